/*
 * Decides from the session's values whether to ask for XWayland; each check that fails leaves the
 * toolkit's default.
 */
#include "PlatformChoice.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vorantel {
namespace {

std::string lower(std::string text)
{
    // std::tolower is undefined for a negative char, hence the unsigned one.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool desktopIs(const std::string& currentDesktop, const std::string& name)
{
    std::istringstream list(currentDesktop);
    std::string entry;
    while (std::getline(list, entry, ':')) {
        // Whole entries are compared: "ubuntu:GNOME" matches "gnome", "GNOME-Classic" alone does
        // not.
        if (lower(entry) == lower(name)) return true;
    }
    return false;
}

std::optional<std::string> chosenPlatform(const DesktopSession& session)
{
    if (!session.qtPlatform.empty()) return std::nullopt;
    // Without both displays there is no XWayland to choose.
    if (session.waylandDisplay.empty() || session.x11Display.empty()) return std::nullopt;
    if (!desktopIs(session.currentDesktop, "GNOME")) return std::nullopt;
    if (session.gnomeFractionalScaling) return std::nullopt;
    // Natively should XWayland be gone after all.
    return std::string("xcb;wayland");
}

} // namespace vorantel
