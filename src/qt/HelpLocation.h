// Where the game looks for its help file.
#pragma once

#include <QString>
#include <QStringList>

namespace vorantel {

inline constexpr char kHelpFileName[] = "vorantel.chm";

// Beside the executable first, then the installed package's data folder.
// Paths are joined with QDir: no shell, no quoting, any characters.
QStringList helpFileCandidates();
// The first candidate that is a file, or an empty string.
QString findHelpFile();

} // namespace vorantel
