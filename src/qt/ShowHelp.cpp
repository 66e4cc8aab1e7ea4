#include "ShowHelp.h"

#include "HelpLocation.h"
#include "HelpWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace vorantel {

void showHelp(QWidget* owner)
{
    HelpWindow* window =
        owner ? owner->findChild<HelpWindow*>(QStringLiteral("helpWindow"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(owner);
        window->openFile(findHelpFile());
        // Centred on the owner's screen, as the game's own windows open.
        if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
            window->move(screen->availableGeometry().center() - window->rect().center());
        }
    } else if (!window->isOpen()) {
        // The file may have been put in place since the last try.
        window->openFile(findHelpFile());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vorantel
