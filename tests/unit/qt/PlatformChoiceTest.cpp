// The game asks for XWayland exactly on GNOME's Wayland sessions without
// fractional scaling, and leaves every other session, and any platform the
// player chose, to the toolkit's default.
#include "qt/PlatformChoice.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vorantel;

namespace {

// Runs chosenPlatform over a table of desktop sessions and compares its answer with a platform
// string, or with nullopt where the default must stand. As the rows use them, a session's values
// are the platform already chosen, the Wayland display, the X display, the desktop's name and
// whether scaling is fractional. The name matching that tells GNOME from other desktops is then
// checked on its own through desktopIs.
struct Case {
    const char* name; // the case's test name
    const char* what;
    DesktopSession session;
    std::optional<std::string> platform;
};

void PrintTo(const Case& each, std::ostream* out)
{
    *out << each.what;
}

// Qt tries the platforms of such a list in order, so Wayland remains the fallback if xcb cannot
// start.
const std::optional<std::string> kXWayland = "xcb;wayland";
const std::optional<std::string> kDefault = std::nullopt;

class PlatformChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlatformChoiceTest, ChoosesTheWindowSystem)
{
    EXPECT_EQ(chosenPlatform(GetParam().session), GetParam().platform) << GetParam().what;
}

// The fractional, no-XWayland, X11 and player's-choice rows each change one value of the first
// row, so each shows that this condition alone is enough to keep the default.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    ::testing::Values(
        Case{"GnomeWholeScales", "GNOME on Wayland, whole scales", {"", "wayland-0", ":0", "GNOME", false}, kXWayland},
        Case{"UbuntusGnome", "Ubuntu's GNOME", {"", "wayland-0", ":0", "ubuntu:GNOME", false}, kXWayland},
        Case{"GnomeFractional", "GNOME with fractional scaling", {"", "wayland-0", ":0", "GNOME", true}, kDefault},
        Case{"GnomeWithoutXWayland", "GNOME without XWayland", {"", "wayland-0", "", "GNOME", false}, kDefault},
        Case{"GnomeOnX11", "GNOME on X11", {"", "", ":0", "GNOME", false}, kDefault},
        Case{"PlayerChoseWayland", "the player chose Wayland", {"wayland", "wayland-0", ":0", "GNOME", false}, kDefault},
        Case{"KdeOnWayland", "KDE Plasma on Wayland", {"", "wayland-0", ":1", "KDE", false}, kDefault},
        Case{"Sway", "sway", {"", "wayland-1", ":2", "sway", false}, kDefault},
        Case{"NameOnlyContainsGnome", "a desktop whose name only contains GNOME", {"", "wayland-0", ":0", "GNOME-Flashback-X", false},
             kDefault}),
    [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

TEST(DesktopIsTest, MatchesWholeNamesOfTheListCaseAside)
{
    // The list is split at colons only: "ubuntu:GNOME" contains the name GNOME, while
    // "GNOME-Classic" is one different name.
    EXPECT_TRUE(desktopIs("GNOME", "GNOME"));
    EXPECT_TRUE(desktopIs("ubuntu:GNOME", "gnome"));
    EXPECT_TRUE(desktopIs("gnome", "GNOME"));
    EXPECT_FALSE(desktopIs("GNOME-Classic", "GNOME"));
    EXPECT_FALSE(desktopIs("", "GNOME"));
}

} // namespace
