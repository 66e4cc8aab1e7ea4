// Title bars the game draws itself, where the desktop draws none.
//
// Natively on GNOME's Wayland compositor mutter decorates no Wayland window:
// each program draws its own title bar. Qt 6.4's fallback looks like no
// desktop's and offers minimise and maximise on windows that refuse both.
// There the toolkit's decoration is switched off and every window of the
// game gets this bar instead: GNOME's look (as mutter draws it for X11
// windows: 37 px, the Adwaita title-bar gradient, the bold title centred)
// and GNOME's one button, close. Dragging the bar moves the window; a
// sizable window is resized from its edges and maximised by a double click,
// as GNOME does.
#pragma once

#include <QObject>
#include <QWidget>

class QAbstractButton;
class QApplication;

namespace vorantel {

// The bar at the top of one window.
class ClientTitleBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 37;
    explicit ClientTitleBar(QWidget* window);

    QAbstractButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(); // the window's width and title
    QAbstractButton* close_;
};

// Gives every window of the program a ClientTitleBar as it is first shown:
// the window's contents move down by the bar's height and the window grows
// by it, so its designed client area stays whole below the bar.
class ClientDecorations final : public QObject {
public:
    explicit ClientDecorations(QApplication& app);

    // Whether the game draws its title bars on this desktop: natively on
    // GNOME's Wayland session. Read before the application is made, so that
    // the toolkit's own decoration is switched off in time (prepare()).
    static bool wanted(const char* platformName);
    static void prepare();

    // Puts the bar on one window; does nothing to a window that has one.
    static ClientTitleBar* decorate(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vorantel
