// A stand-in for the game's Show help command: opens the help the way the
// main window does and reports what it shows, so a test can run it from a
// folder of any name. Exit status 0 only when the help file opened.
#include "qt/HelpBrowser.h"
#include "qt/HelpWindow.h"
#include "qt/ShowHelp.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget owner;
    owner.show();
    vorantel::showHelp(&owner);
    const auto* window = owner.findChild<vorantel::HelpWindow*>();
    QTextStream out(stdout);
    out << "folder: " << QCoreApplication::applicationDirPath() << '\n';
    if (!window || !window->isOpen()) {
        out << "not opened: " << (window ? window->message() : QStringLiteral("no window")) << '\n';
        return 1;
    }
    out << "opened: " << window->browser()->currentPath() << '\n';
    return 0;
}
