#include "ShowHelp.h"

#include "HelpLocation.h"
#include "HelpWindow.h"

namespace vorantel {

void showHelp(QWidget* owner) {
    HelpWindow* window = owner ? owner->findChild<HelpWindow*>(QStringLiteral("helpWindow"), Qt::FindDirectChildrenOnly)
                               : nullptr;
    if (!window) {
        window = new HelpWindow(owner);
        window->openFile(findHelpFile());
    } else if (!window->isOpen()) {
        // The file may have been put in place since the last try.
        window->openFile(findHelpFile());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vorantel
