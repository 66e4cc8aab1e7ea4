// The program's windows carry the id of its desktop entry on X11 as they do
// natively on Wayland (the app id), so that GNOME Shell and KWin find the
// entry's name and icon whichever backend the game runs on.
#pragma once

#include <QObject>
#include <QString>

class QGuiApplication;

namespace vorantel {

// The instance part of the windows' WM_CLASS; the class part is the entry's id.
inline constexpr char kWindowInstanceName[] = "vorantel";

// Names every top-level window, as its X11 window is made and before it is
// mapped: WM_CLASS ("vorantel", desktopId), the desktop entry's StartupWMClass;
// _GTK_APPLICATION_ID, which GNOME Shell reads first; and
// _KDE_NET_WM_DESKTOP_FILE, KWin's app id. On any other platform it does
// nothing: Wayland's app id comes from QGuiApplication::desktopFileName.
class DesktopIdentity final : public QObject {
public:
    DesktopIdentity(QGuiApplication& app, QString desktopId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString desktopId_;
};

} // namespace vorantel
