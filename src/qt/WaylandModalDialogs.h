// Natively on GNOME's Wayland compositor the game's modal windows are told
// to be modal dialogs (gtk_shell1), as GNOME's own programs do: xdg-shell
// alone lets a toplevel name its parent but not that it is a dialog, and
// mutter then places the quit question and the result and version windows
// as new ordinary windows, anywhere on the screen. As dialogs it places them
// over the main window and keeps them there.
#pragma once

#include <QObject>

#include <memory>

class QGuiApplication;

namespace vorantel {

class WaylandModalDialogs final : public QObject {
public:
    // Does nothing unless the program runs natively on a Wayland compositor
    // that offers gtk_shell1.
    explicit WaylandModalDialogs(QGuiApplication& app);
    ~WaylandModalDialogs() override;

    // Whether the compositor offered gtk_shell1 (so modal windows are marked).
    bool active() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shell;
    std::unique_ptr<Shell> shell_;
};

} // namespace vorantel
