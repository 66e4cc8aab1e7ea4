// The program's pictures: the program icon (a keyboard at a slant with its
// cable) and the version window's upright keyboard.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vorantel {

// 16 x 16 and 32 x 32.
QIcon programIcon();
QIcon aboutIcon();
// The 32 x 32 picture the version window shows.
QPixmap aboutPicture();

} // namespace vorantel
