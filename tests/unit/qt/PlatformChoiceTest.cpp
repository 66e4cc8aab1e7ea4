// The game asks for XWayland exactly on GNOME's Wayland sessions without
// fractional scaling, and leaves every other session, and any platform the
// player chose, to the toolkit's default.
#include "qt/PlatformChoice.h"

#include <gtest/gtest.h>

using namespace vorantel;

namespace {

struct Case {
    const char* what;
    DesktopSession session;
    std::optional<std::string> platform;
};

const std::optional<std::string> kXWayland = "xcb;wayland";
const std::optional<std::string> kDefault = std::nullopt;

class PlatformChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlatformChoiceTest, ChoosesTheWindowSystem)
{
    EXPECT_EQ(chosenPlatform(GetParam().session), GetParam().platform) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    ::testing::Values(
        Case{"GNOME on Wayland, whole scales", {"", "wayland-0", ":0", "GNOME", false}, kXWayland},
        Case{"Ubuntu's GNOME", {"", "wayland-0", ":0", "ubuntu:GNOME", false}, kXWayland},
        Case{"GNOME with fractional scaling", {"", "wayland-0", ":0", "GNOME", true}, kDefault},
        Case{"GNOME without XWayland", {"", "wayland-0", "", "GNOME", false}, kDefault},
        Case{"GNOME on X11", {"", "", ":0", "GNOME", false}, kDefault},
        Case{"the player chose Wayland", {"wayland", "wayland-0", ":0", "GNOME", false}, kDefault},
        Case{"KDE Plasma on Wayland", {"", "wayland-0", ":1", "KDE", false}, kDefault},
        Case{"sway", {"", "wayland-1", ":2", "sway", false}, kDefault},
        Case{"a desktop whose name only contains GNOME", {"", "wayland-0", ":0", "GNOME-Flashback-X", false},
             kDefault}));

TEST(DesktopIsTest, MatchesWholeNamesOfTheListCaseAside)
{
    EXPECT_TRUE(desktopIs("GNOME", "GNOME"));
    EXPECT_TRUE(desktopIs("ubuntu:GNOME", "gnome"));
    EXPECT_TRUE(desktopIs("gnome", "GNOME"));
    EXPECT_FALSE(desktopIs("GNOME-Classic", "GNOME"));
    EXPECT_FALSE(desktopIs("", "GNOME"));
}

} // namespace
