/*
 * Writes the desktop entry's id into X11 properties of the top-level windows. The filter installed
 * on the application sees the event Qt sends when a window's native surface has been created, and
 * hands the window's X11 id to nameWindow, which sets three properties over Qt's own xcb
 * connection. Where the constructor finds no X11 platform, no filter is installed and nothing else
 * here runs.
 */
#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>


#include <cstdlib>
#include <string>
#include <string_view>

namespace vorantel {
namespace {

// Waits for the server's answer. The 0 lets the server create an atom it does not know yet, so
// XCB_ATOM_NONE stands for a failed request.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply); // xcb hands out malloc'ed replies
    return found;
}

void setProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                 std::string_view value)
{
    // A failed atom lookup leaves out that one property; the others are still set.
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return;
    // Format 8 counts the value in bytes, so null bytes inside it are kept.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(value.size()), value.data());
}

void nameWindow(xcb_connection_t* connection, xcb_window_t window, const QByteArray& desktopId)
{
    const std::string_view id(desktopId.constData(), std::size_t(desktopId.size()));
    // WM_CLASS: two strings, each ended by a null byte.
    std::string wmClass(kWindowInstanceName);
    // The string holds the nulls as ordinary characters: with the id "abc" the value is 9 + 4 = 13
    // bytes.
    wmClass.push_back('\0');
    wmClass.append(id);
    wmClass.push_back('\0');
    setProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    setProperty(connection, window, atom(connection, "_GTK_APPLICATION_ID"), utf8, id);
    setProperty(connection, window, atom(connection, "_KDE_NET_WM_DESKTOP_FILE"), utf8, id);
    // xcb only queues the requests; this sends them now.
    xcb_flush(connection);
}

} // namespace

DesktopIdentity::DesktopIdentity(QGuiApplication& app, QString desktopId)
    : QObject(&app), desktopId_(std::move(desktopId))
{
    // Only the X11 platform: the offscreen one offers the same interface,
    // with no connection behind it.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") &&
        app.nativeInterface<QNativeInterface::QX11Application>() != nullptr) {
        app.installEventFilter(this);
    }
}

bool DesktopIdentity::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        auto* window = qobject_cast<QWindow*>(watched);
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (window != nullptr && window->isTopLevel() && x11 != nullptr && x11->connection() != nullptr) {
            // The temporary from toUtf8 lives until the call returns, which the view inside
            // nameWindow relies on.
            nameWindow(x11->connection(), static_cast<xcb_window_t>(window->winId()), desktopId_.toUtf8());
        }
    }
    // False lets the event go on to its receiver.
    return false;
}

} // namespace vorantel
