/*
 * Lists the places the help file may lie in, in order of preference, and picks the first that
 * exists as a file. The application object must exist first, as Qt needs it for the program's
 * folder.
 */
#include "HelpLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorantel {

QStringList helpFileCandidates()
{
    const QString name = QString::fromLatin1(kHelpFileName);
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList candidates{programDir.filePath(name)};
    const auto add = [&candidates](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // Two routes to one folder give one entry: /opt/bin/../share cleans to /opt/share.
        if (!candidates.contains(clean)) candidates.append(clean);
    };
#ifdef VORANTEL_DATA_DIR_FROM_BIN
    // The data folder of the tree the program was installed into, wherever that tree is.
    add(programDir.filePath(QStringLiteral(VORANTEL_DATA_DIR_FROM_BIN "/") + name));
#endif
#ifdef VORANTEL_DATA_DIR
    add(QDir(QStringLiteral(VORANTEL_DATA_DIR)).filePath(name));
#endif
    return candidates;
}

QString findHelpFile()
{
    for (const QString& candidate : helpFileCandidates()) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

} // namespace vorantel
