// Which of the toolkit's window systems the game asks for at start-up.
//
// On a Wayland session the toolkit runs natively by default. On GNOME that
// costs the desktop's look: mutter draws no title bar for Wayland programs
// (Qt 6.4 then draws its own, with minimise and maximise buttons the game
// refuses) and places their dialogs as ordinary windows, while through
// XWayland mutter draws its own title bar with only the buttons the window
// allows and places dialogs over their parent. XWayland costs sharpness only
// where mutter scales X11 windows up: with its fractional scaling on
// ("scale-monitor-framebuffer"), at any scale but 1. Without it GNOME's
// scales are whole and it hands X11 programs their scale, so they draw sharp.
// So on GNOME the game runs through XWayland unless fractional scaling is on.
// Elsewhere (KDE Plasma, whose KWin decorates Wayland windows and places
// their dialogs) and wherever the player chose a platform, the toolkit's
// default stands.
#pragma once

#include <optional>
#include <string>

namespace vorantel {

struct DesktopSession {
    std::string qtPlatform;     // QT_QPA_PLATFORM: the player's own choice
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string x11Display;     // DISPLAY: XWayland's, on a Wayland session
    std::string currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    bool gnomeFractionalScaling = false;
};

// The platform to ask the toolkit for ("xcb"), or nothing for its default.
std::optional<std::string> chosenPlatform(const DesktopSession& session);

// Whether a desktop named in XDG_CURRENT_DESKTOP's list, case aside.
bool desktopIs(const std::string& currentDesktop, const std::string& name);

} // namespace vorantel
