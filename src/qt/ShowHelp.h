// Shows the help file that sits beside the executable.
#pragma once

class QWidget;

namespace vorantel {

// Opens the help window for owner (not modal) and returns at once. A missing
// or unreadable help file leaves the game as it was.
void showHelp(QWidget* owner);

} // namespace vorantel
