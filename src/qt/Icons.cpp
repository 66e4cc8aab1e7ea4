/*
 * Builds the icons and the picture from the program's built-in resources.
 */
#include "Icons.h"

namespace vorantel {
namespace {

QIcon iconOf(const QString& name)
{
    // One file for each size, such as :/icons/program-16.xpm, lets Qt pick the one that fits.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1-16.xpm").arg(name), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/%1-32.xpm").arg(name), QSize(32, 32));
    return icon;
}

} // namespace

QIcon programIcon()
{
    return iconOf(QStringLiteral("program"));
}

QIcon aboutIcon()
{
    return iconOf(QStringLiteral("about"));
}

QPixmap aboutPicture()
{
    return QPixmap(QStringLiteral(":/icons/about-32.xpm"));
}

} // namespace vorantel
