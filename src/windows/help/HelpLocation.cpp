/*
 * Lists the places for the help file, the executable's folder before VORANTEL_DATA_DIR when the
 * build defines it, and picks the first that holds a file; a folder of that name is passed over.
 */
#include "HelpLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorantel {

QStringList helpFileCandidates() {
    const QString name = QString::fromLatin1(kHelpFileName);
    QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(name)};
#ifdef VORANTEL_DATA_DIR
    const QString installed = QDir(QStringLiteral(VORANTEL_DATA_DIR)).filePath(name);
    if (!candidates.contains(installed)) candidates.append(installed);
#endif
    return candidates;
}

QString findHelpFile() {
    for (const QString& candidate : helpFileCandidates()) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

} // namespace vorantel
