// The real vorantel program on a private X server survives what its desktop
// throws at it: a flood of tens of thousands of XTest keys (it stays alive
// and the next keys still change its counts on the screen), no sound server,
// no Japanese font (it draws in a fallback face), and no display or a
// display that goes away (a clear message and a non-zero exit, never a hang).
#include "ProgramRun.h"
#include "QuietServer.h"
#include "XKeys.h"
#include "XvfbServer.h"
#include "support/FontConfig.h"
#include "qt/Twips.h"
#include "design/WindowDesign.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vorantel::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Vorantel Ver. 1.0";
// The client area is 9750 x 5655 twips, 650 x 377 px at 96 dpi; the menu bar
// sits above it. Places of the labels in it, in px, from the windows' design
// table.
constexpr int kClientHeight = 377;
struct Box {
    int x, y, w, h;
};
Box boxOf(const char* name)
{
    const design::Control* label = design::find(design::kTyping, name);
    if (label == nullptr) throw std::logic_error(std::string("no label ") + name);
    return {twips(label->box.left), twips(label->box.top), twips(label->box.width), twips(label->box.height)};
}
const Box kPrompt = boxOf("lblTxt");
const Box kTotal = boxOf("lblTotal");
const Box kTrue = boxOf("lblTrue");
const Box kFalse = boxOf("lblFalse");

std::vector<std::uint32_t> pixelsOf(XKeys& keys, XKeys::Window window, Box box)
{
    const XKeys::Snapshot shot = keys.snapshot(window);
    const int top = shot.height - kClientHeight;
    return shot.region(box.x, top + box.y, box.w, box.h);
}

// Waits until box shows the same pixels for stable in a row.
bool settles(XKeys& keys, XKeys::Window window, Box box, std::chrono::seconds limit, std::chrono::seconds stable = 1s)
{
    const auto deadline = Clock::now() + limit;
    auto last = pixelsOf(keys, window, box);
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        auto now = pixelsOf(keys, window, box);
        if (now != last) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= stable) {
            return true;
        }
    }
    return false;
}

// Waits until box differs from before; how long it took.
std::optional<Clock::duration> changes(XKeys& keys, XKeys::Window window, Box box,
                                       const std::vector<std::uint32_t>& before, Clock::time_point from)
{
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        if (pixelsOf(keys, window, box) != before) {
            return Clock::now() - from;
        }
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

long long msOf(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfbInstalled()) << "needs Xvfb (scripts/install-deps test)";
        ASSERT_TRUE(x.start()) << x.error();
        keys = std::make_unique<XKeys>(x.display());
        ASSERT_TRUE(keys->ok() && keys->hasXTest());
        ::mkdir((home.path + "/run").c_str(), 0700);
    }

    // The program's environment on this desktop; no sound server unless told.
    std::map<std::string, std::string> desktop(std::map<std::string, std::string> more = {})
    {
        std::map<std::string, std::string> env = {
            {"DISPLAY", x.display()},
            {"QT_QPA_PLATFORM", ""},
            {"WAYLAND_DISPLAY", ""},
            {"HOME", home.path},
            {"XDG_RUNTIME_DIR", home.path + "/run"},
            {"XDG_CONFIG_HOME", home.path + "/config"},
            // The player's records of this test alone.
            {"XDG_DATA_HOME", home.path + "/data"},
            {"PULSE_SERVER", "unix:" + home.path + "/no-sound-server"},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
        };
        for (auto& [name, value] : more) {
            env[name] = value;
        }
        return env;
    }

    // Starts the program, finds its window, gives it the keyboard and
    // starts a lesson with Space on the focused Start button.
    XKeys::Window startLesson(ProgramRun& program)
    {
        const XKeys::Window window = keys->findWindow(kTitle, 30s);
        if (window == 0) {
            ADD_FAILURE() << "no window; the program said:\n" << program.output();
            return 0;
        }
        keys->focus(window);
        std::this_thread::sleep_for(300ms);
        const auto before = pixelsOf(*keys, window, kPrompt);
        keys->type(U" ");
        EXPECT_TRUE(changes(*keys, window, kPrompt, before, Clock::now())) << "Space showed no prompt";
        return window;
    }

    // Types every character a C++ term starts with (letters, "M", "#", a
    // backslash): at least one is right, so the count of correct keys on the
    // screen must change. (The prompt itself may come round to the same word.)
    void expectKeysAnswered(XKeys::Window window, const char* when)
    {
        ASSERT_TRUE(settles(*keys, window, kTrue, 60s)) << when;
        const auto before = pixelsOf(*keys, window, kTrue);
        const auto sent = Clock::now();
        keys->type(U"abcdefghijklmnopqrstuvwxyzM#\\");
        const auto took = changes(*keys, window, kTrue, before, sent);
        ASSERT_TRUE(took) << "the count of correct keys did not change " << when;
        std::printf("[ figures  ] the count of correct keys changed %lld ms after the keys %s\n", msOf(*took), when);
    }

    void expectCleanClose(ProgramRun& program, XKeys::Window window)
    {
        keys->close(window);
        const auto status = program.wait(30s);
        ASSERT_TRUE(status) << "the program did not end when its window was closed";
        EXPECT_EQ(*status, 0) << program.output();
    }

    XvfbServer x;
    TempFolder home;
    std::unique_ptr<XKeys> keys;
};

TEST_F(RealProgram, FloodOfFortyThousandKeysInOneLessonLeavesItAnswering)
{
    PrivatePulseServer sound;
    ASSERT_TRUE(startQuietly(sound)) << sound.error();
    ProgramRun program(VORANTEL_PROGRAM, desktop({{"PULSE_SERVER", sound.address()}}));
    const XKeys::Window window = startLesson(program);
    ASSERT_NE(window, 0UL);

    // "x" and "~" are misses in nearly every C++ term; 40000 of them pass
    // the counters' hold at 32767 well inside the lesson's 60 seconds.
    const auto ex = keys->strokeFor(U'x');
    const auto tilde = keys->strokeFor(U'~');
    ASSERT_TRUE(ex && tilde);
    const auto begin = Clock::now();
    const XKeys::FloodResult flood = keys->flood({*ex, *tilde}, 40000);
    // Settled for three seconds: a busy machine may hold the program up for a
    // moment, but not for that long while keys are waiting.
    ASSERT_TRUE(settles(*keys, window, kTotal, 90s, 3s)) << "the keystroke count never settled";
    std::printf("[ figures  ] %ld keys sent in %.2f s (%.0f keys/s); the count settled %lld ms after the first\n",
                flood.sent, flood.seconds, flood.rate(), msOf(Clock::now() - begin));
    EXPECT_EQ(flood.sent, 40000);
    ASSERT_TRUE(program.running()) << program.output();
    // Every key was a miss: the keystroke and miss counts, in boxes alike,
    // show the same text, pixel for pixel.
    const auto total = pixelsOf(*keys, window, kTotal);
    EXPECT_EQ(total, pixelsOf(*keys, window, kFalse)) << "keystrokes and misses differ on the screen";
    // The typing below is judged (the correct keys' count moves) while the
    // keystroke count stays as it was: it holds at 32767.
    expectKeysAnswered(window, "after the flood");
    EXPECT_EQ(pixelsOf(*keys, window, kTotal), total) << "the keystroke count moved past its hold";
    ASSERT_TRUE(program.running()) << program.output();
    expectCleanClose(program, window);
}

TEST_F(RealProgram, NoSoundServerAtStart)
{
    ProgramRun program(VORANTEL_PROGRAM, desktop());
    const XKeys::Window window = startLesson(program);
    ASSERT_NE(window, 0UL);
    expectKeysAnswered(window, "without a sound server");
    ASSERT_TRUE(program.running()) << program.output();
    expectCleanClose(program, window);
}

TEST_F(RealProgram, NoJapaneseFontDrawsInAFallbackFace)
{
    // A font configuration that knows DejaVu and nothing else, with the
    // system's usual rules.
    const std::string conf = home.path + "/fonts.conf";
    {
        std::ofstream out(conf);
        out << oneFolderFontConfig("/usr/share/fonts/truetype/dejavu", home.path + "/fontcache");
    }
    ProgramRun japanese("/usr/bin/fc-list", {{"FONTCONFIG_FILE", conf}});
    ASSERT_TRUE(japanese.wait(60s));
    ProgramRun program(VORANTEL_PROGRAM, desktop({{"FONTCONFIG_FILE", conf}}));
    const XKeys::Window window = startLesson(program);
    ASSERT_NE(window, 0UL);
    const std::string fonts = japanese.output();
    EXPECT_EQ(fonts.find("IPA"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVu"), std::string::npos) << fonts;
    // The prompt is drawn: its box holds more than one colour.
    const auto prompt = pixelsOf(*keys, window, kPrompt);
    ASSERT_FALSE(prompt.empty());
    EXPECT_NE(std::count(prompt.begin(), prompt.end(), prompt.front()), static_cast<long>(prompt.size()));
    expectKeysAnswered(window, "with only DejaVu installed");
    ASSERT_TRUE(program.running()) << program.output();
    expectCleanClose(program, window);
}

TEST_F(RealProgram, DisplayThatGoesAwayEndsItWithAnError)
{
    ProgramRun program(VORANTEL_PROGRAM, desktop());
    const XKeys::Window window = startLesson(program);
    ASSERT_NE(window, 0UL);
    keys->type(U"intx");
    keys.reset();
    x.stop();
    const auto status = program.wait(30s);
    ASSERT_TRUE(status) << "the program hung when its display went away";
    EXPECT_NE(*status, 0);
    std::printf("[ figures  ] exit status %d; it said: %s\n", *status, program.output().c_str());
}

struct NoDisplay {
    const char* name;
    const char* display;
};

void PrintTo(const NoDisplay& row, std::ostream* out)
{
    *out << row.name;
}

class WithoutADisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutADisplay, ClearErrorAndNonZeroExit)
{
    TempFolder home;
    ProgramRun program(VORANTEL_PROGRAM, {{"DISPLAY", GetParam().display},
                                          {"QT_QPA_PLATFORM", ""},
                                          {"WAYLAND_DISPLAY", ""},
                                          {"HOME", home.path},
                                          {"XDG_DATA_HOME", home.path + "/data"},
                                          {"XDG_RUNTIME_DIR", home.path}});
    const auto status = program.wait(60s);
    ASSERT_TRUE(status) << "the program did not end without a display";
    EXPECT_NE(*status, 0);
    EXPECT_NE(program.output().find("could not connect to display"), std::string::npos) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Displays, WithoutADisplay,
                         ::testing::Values(NoDisplay{"NoServerOnTheDisplay", ":4093"},
                                           NoDisplay{"MalformedName", "not a display"}, NoDisplay{"Unset", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace vorantel::testing
