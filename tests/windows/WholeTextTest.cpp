// Every entry of the report and every prompt is shown whole on Windows, at
// 96, 144 and 192 dpi, in the face the prefix gives for "ＭＳ Ｐゴシック" (IPA
// P Gothic): a line of the report too wide for its box breaks only where one
// entry ends and the next begins; a prompt wider than lblTxt is drawn smaller
// until all of it is inside; the rest of a prompt holds still while it is
// typed; 英大小文字と記号 breaks after と; and a label being drawn anew never
// reaches the screen blank, whenever Wine puts the window on it.
//
// The windows run in this process, on test seams, on a screen of the dpi
// VORANTEL_TEST_DPI names (the prefix is set to it before the run); what
// they show is read from the window's own surface (what Wine puts on the X
// server) or, where the moment matters, from the screen.
#include "ScreenInk.h"

#include "design/WindowDesign.h"
#include "lesson/MissTally.h"
#include "lesson/Report.h"
#include "support/Fakes.h"
#include "support/InkShift.h"
#include "win32/Text.h"
#include "win32/frmResult.h"
#include "win32/frmTyping.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vorantel::win32 {
namespace {

using inspector::Ink;
using inspector::Pixels;

// Runs what the window has to do now: its paints, its posted messages.
void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps until done() holds, or about ten seconds have gone.
bool pumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i) {
        pump();
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    pump();
    return done();
}

// Pixels of a rectangle read through a DC: a window's client area from its
// own surface, or the screen.
Pixels readFrom(HDC source, int left, int top, int width, int height)
{
    Pixels out{width, height, {}};
    if (width <= 0 || height <= 0) return out;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC canvas = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(canvas, bitmap);
    BitBlt(canvas, 0, 0, width, height, source, left, top, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    out.data.assign(words, words + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& p : out.data) p &= 0xffffff;
    SelectObject(canvas, old);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    return out;
}

// The client area as the window has drawn it.
Pixels drawn(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    Pixels out = readFrom(dc, 0, 0, client.right, client.bottom);
    ReleaseDC(window, dc);
    return out;
}

// The client area as the screen shows it now: what Wine has put there.
Pixels onScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HDC screen = GetDC(nullptr);
    Pixels out = readFrom(screen, client.left, client.top, client.right - client.left, client.bottom - client.top);
    ReleaseDC(nullptr, screen);
    return out;
}

testing::InkImage inkImage(const Pixels& pixels, std::uint32_t background)
{
    testing::InkImage out{pixels.width, pixels.height, std::vector<int>(pixels.data.size())};
    for (std::size_t i = 0; i < pixels.data.size(); ++i) {
        const std::uint32_t p = pixels.data[i];
        int most = 0;
        for (const int shift : {0, 8, 16}) {
            most = std::max(
                most, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((background >> shift) & 0xff)));
        }
        out.ink[i] = most;
    }
    return out;
}

HFONT fontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

int fontHeight(HFONT font)
{
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    return static_cast<int>(std::abs(logical.lfHeight));
}

SIZE extentIn(HFONT font, const std::wstring& text)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return extent;
}

std::wstring textOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The screen's dpi the run was started at.
UINT testDpi()
{
    const char* asked = std::getenv("VORANTEL_TEST_DPI");
    return asked != nullptr ? static_cast<UINT>(std::atoi(asked)) : 96U;
}

// --- The report ------------------------------------------------------------

struct Tally {
    const char* what;
    std::vector<int> counts; // misses on the characters from space on
};

std::vector<Tally> tallies()
{
    std::vector<Tally> all;
    for (const int count : {12, 229, 4096, 32767}) {
        for (const int characters : {1, 5, 94}) {
            all.push_back({"", std::vector<int>(static_cast<std::size_t>(characters), count)});
        }
    }
    std::vector<int> rising, falling;
    for (int i = 0; i < 94; ++i) {
        const int count = std::vector<int>{3, 42, 229, 4096, 32767}[static_cast<std::size_t>(i % 5)];
        rising.push_back(count);
        falling.insert(falling.begin(), count);
    }
    all.push_back({"", rising});
    all.push_back({"", falling});
    return all;
}

TEST(ReportLines, BreakOnlyBetweenEntries)
{
    const UINT dpi = testDpi();
    int lines = 0, wrapped = 0, shortOfRoom = 0;
    for (const Tally& tally : tallies()) {
        MissTally misses;
        for (std::size_t slot = 0; slot < tally.counts.size(); ++slot) {
            for (int i = 0; i < tally.counts[slot]; ++i) misses.charge(static_cast<int>(slot));
        }
        frmResult window(GetModuleHandleW(nullptr), nullptr, misses);
        ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
        pump();
        ASSERT_EQ(GetDpiForWindow(window.hwnd()), dpi);
        HWND box = window.control("lblResult");
        ASSERT_NE(box, nullptr);
        const std::wstring text = textOf(box);
        // The text is the report's, whatever its lines.
        ASSERT_EQ(text, widen(buildReport(misses)));
        const auto startsEntry = [&](std::size_t at) {
            return at == 0 || text[at - 1] == L'\u3000' || text[at - 1] == L'\n';
        };
        RECT format{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const LONG room = format.right - format.left;
        HFONT font = fontOf(box);
        const int count = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            const auto start = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
            const auto length = static_cast<std::size_t>(SendMessageW(box, EM_LINELENGTH, start, 0));
            const std::wstring shown = text.substr(start, length);
            const std::string where = "line " + std::to_string(line) + " at " + std::to_string(dpi) + " dpi, " +
                                      std::to_string(length) + " units from " + std::to_string(start) + " of " +
                                      std::to_string(tally.counts.size()) + " entries of " +
                                      std::to_string(tally.counts.front()) + " misses";
            ASSERT_TRUE(startsEntry(start)) << where << ": begins inside an entry";
            const std::size_t end = start + length;
            const bool wraps = end < text.size() && text[end] != L'\r';
            if (wraps) {
                ++wrapped;
                ASSERT_TRUE(startsEntry(end)) << where << ": breaks inside an entry";
                const auto entries = std::count(shown.begin(), shown.end(), L'\u3000');
                if (entries > 1) {
                    EXPECT_LE(extentIn(font, shown).cx, room) << where << ": wider than the box";
                }
                // Whether the next entry would have fitted too: Wine's edit
                // control tries breaks from a guess at the width leftwards.
                std::size_t next = end;
                while (next < text.size() && text[next] != L'\u3000') ++next;
                if (extentIn(font, text.substr(start, next + 1 - start)).cx <= room) ++shortOfRoom;
            }
            ++lines;
        }
    }
    std::printf("%d lines at %u dpi, %d broken before the end of their entries, %d of them with room for one more\n",
                lines, dpi, wrapped, shortOfRoom);
    EXPECT_GT(wrapped, 0) << "no line was too wide for the box: the test shows nothing";
}

// --- Prompts ---------------------------------------------------------------

// A generated prompt and the draws that make its mode generate it.
struct Generated {
    int mode;            // optMode index
    int lengthRange;     // n = nearest(r × lengthRange), n + 1 characters
    int codeRange, base; // codes nearest(r × codeRange + base)
};
constexpr Generated kRnd1{3, 12, 25, 97};
constexpr Generated kRnd2{4, 7, 59, 65};
constexpr Generated kNumber{5, 8, 9, 48};

double drawFor(int value, int base, int range)
{
    return std::max(0.0, (value - base - 0.25) / range);
}

struct Prompt {
    Generated mode;
    std::string text;
    std::vector<double> draws() const
    {
        std::vector<double> out{drawFor(static_cast<int>(text.size()) - 1, 0, mode.lengthRange)};
        for (const char c : text) out.push_back(drawFor(c, mode.base, mode.codeRange));
        return out;
    }
};

// A lesson in the prompt's mode, started, its first prompt on show.
struct PromptLesson {
    explicit PromptLesson(const Prompt& prompt, UINT dpi)
        : random(prompt.draws()), window(GetModuleHandleW(nullptr), sound, random, 100'000, {})
    {
        window.show();
        EXPECT_EQ(GetDpiForWindow(window.hwnd()), dpi);
        click(window.control(mode(prompt.mode.mode)));
        click(window.control("cmdStart"));
        pumpUntil([this] { return GetFocus() == window.hwnd(); });
        label = window.control("lblTxt");
    }
    static std::string mode(int index) { return "optMode" + std::to_string(index); }
    void click(HWND button)
    {
        SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        pump();
    }
    void type(wchar_t c)
    {
        SendMessageW(window.hwnd(), WM_CHAR, c, 0);
        pump();
    }
    testing::FakeSound sound;
    testing::ScriptedRandom random;
    frmTyping window;
    HWND label = nullptr;
};

std::vector<Prompt> widestPrompts()
{
    return {{kRnd1, "mmmmmmmmmmmmm"}, {kRnd1, "wwwwwwwwwwwww"}, {kRnd2, "WWWWWWWW"},    {kRnd2, "MMMMMMMM"},
            {kRnd2, "mmmmmmmm"},      {kRnd2, "_`_`_`_`"},      {kNumber, "000000000"}, {kNumber, "888888888"},
            {kRnd1, "gjpqybdfhklty"}, {kRnd2, "Q[|{_gjy"}};
}

TEST(Prompts, WidestAreWholeInLblTxt)
{
    const UINT dpi = testDpi();
    const design::Control* designed = design::find(design::kTyping, "lblTxt");
    ASSERT_NE(designed, nullptr);
    for (const Prompt& prompt : widestPrompts()) {
        PromptLesson lesson(prompt, dpi);
        const std::wstring text(prompt.text.begin(), prompt.text.end());
        ASSERT_EQ(textOf(lesson.label), text);
        RECT box{};
        GetWindowRect(lesson.label, &box);
        MapWindowPoints(nullptr, lesson.window.hwnd(), reinterpret_cast<POINT*>(&box), 2);
        const int scale = static_cast<int>(dpi);
        EXPECT_EQ(box.left, design::pixels(designed->box.left, scale)) << prompt.text << ": lblTxt left its box";
        EXPECT_EQ(box.right - box.left, design::pixels(designed->box.width, scale)) << prompt.text;

        HFONT font = fontOf(lesson.label);
        const int height = fontHeight(font);
        const int own = static_cast<int>(std::lround(designed->font.points * dpi / 72.0));
        const Pixels shownPixels = drawn(lesson.label);
        const Ink shown = inspector::inkIn(shownPixels, 0);
        const Ink whole = inspector::wholeInk(text, font, RGB(255, 255, 128), 0);
        const std::string report = prompt.text + " at " + std::to_string(dpi) + " dpi, " + std::to_string(height) +
                                   " px of " + std::to_string(own) + ": shows " + std::to_string(shown.columns()) +
                                   " x " + std::to_string(shown.rows()) + " of " + std::to_string(whole.columns()) +
                                   " x " + std::to_string(whole.rows()) + " in " + std::to_string(shownPixels.width);
        std::printf("%s\n", report.c_str());
        EXPECT_GE(shown.columns(), whole.columns() - 1) << report;
        EXPECT_GE(shown.rows(), whole.rows() - 1) << report;
        EXPECT_LE(height, own) << report;
        if (height < own) {
            // Smaller only where it does not fit, and no smaller than fits.
            const int edge = 2 * GetSystemMetricsForDpi(SM_CXBORDER, dpi);
            LOGFONTW logical{};
            GetObjectW(font, sizeof logical, &logical);
            logical.lfHeight = -(height + 1);
            HFONT larger = CreateFontIndirectW(&logical);
            EXPECT_GT(extentIn(larger, text).cx + edge, box.right - box.left) << report << ": a pixel larger fits";
            DeleteObject(larger);
            logical.lfHeight = -own;
            HFONT designedFont = CreateFontIndirectW(&logical);
            EXPECT_GT(extentIn(designedFont, text).cx + edge, box.right - box.left) << report << ": fits as designed";
            DeleteObject(designedFont);
        }
    }
}

TEST(Prompts, HoldStillWhileTyped)
{
    const UINT dpi = testDpi();
    for (const Prompt& prompt : widestPrompts()) {
        PromptLesson lesson(prompt, dpi);
        ASSERT_EQ(GetFocus(), lesson.window.hwnd()) << "the window holds the keyboard";
        const int em = fontHeight(fontOf(lesson.label));
        testing::InkImage before = inkImage(drawn(lesson.label), 0);
        double mostUnlike = 0;
        for (std::size_t typed = 1; typed < prompt.text.size(); ++typed) {
            lesson.type(static_cast<wchar_t>(prompt.text[typed - 1]));
            const std::string rest = prompt.text.substr(typed);
            ASSERT_EQ(textOf(lesson.label), std::wstring(rest.begin(), rest.end()));
            const testing::InkImage after = inkImage(drawn(lesson.label), 0);
            const testing::InkShift shift = testing::restShift(before, after, 2 * em);
            const std::string report = prompt.text + " at " + std::to_string(dpi) + " dpi after " +
                                       std::to_string(typed) + " key(s): the rest moved " + std::to_string(-shift.dy) +
                                       " row(s) down, its columns " + std::to_string(shift.columnMismatch) + " unlike";
            ASSERT_TRUE(shift.found) << report;
            EXPECT_EQ(shift.dy, 0) << report;
            // The same glyphs at the same size.
            EXPECT_LT(shift.columnMismatch, 0.3) << report;
            mostUnlike = std::max(mostUnlike, shift.columnMismatch);
            before = after;
        }
        std::printf("%s at %u dpi: still, its columns at most %.3f unlike\n", prompt.text.c_str(), dpi, mostUnlike);
    }
}

// --- The long mode caption -------------------------------------------------

// Bands of rows with ink, and the columns each band spans.
std::vector<Ink> inkLines(const Pixels& pixels, std::uint32_t background, int fromColumn)
{
    std::vector<Ink> lines;
    for (int y = 0; y < pixels.height; ++y) {
        int left = pixels.width, right = -1;
        for (int x = fromColumn; x < pixels.width; ++x) {
            if (pixels.at(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) continue;
        if (lines.empty() || lines.back().bottom != y - 1) {
            lines.push_back({y, y, left, right});
        } else {
            lines.back().bottom = y;
            lines.back().left = std::min(lines.back().left, left);
            lines.back().right = std::max(lines.back().right, right);
        }
    }
    return lines;
}

TEST(ModeCaption, LongOneBreaksAfterTo)
{
    const UINT dpi = testDpi();
    testing::FakeSound sound;
    testing::ScriptedRandom random{{0.0}};
    frmTyping window(GetModuleHandleW(nullptr), sound, random, 100'000, {});
    window.show();
    pump();
    ASSERT_EQ(GetDpiForWindow(window.hwnd()), dpi);
    HWND option = window.control("optMode4");
    ASSERT_EQ(textOf(option), L"英大小文字と記号");
    // The caption, right of the option's mark.
    const int mark = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + MulDiv(2, static_cast<int>(dpi), 96);
    const Pixels pixels = drawn(option);
    // VORANTEL_KEEP_OPTION=<Windows path prefix> keeps the picture, <prefix><dpi>.bmp, for a look.
    if (const char* keep = std::getenv("VORANTEL_KEEP_OPTION")) {
        inspector::writeBmp(pixels, widen(std::string(keep) + std::to_string(dpi) + ".bmp"));
    }
    const std::vector<Ink> lines = inkLines(pixels, inspector::commonColour(pixels), mark);
    const double em = fontHeight(fontOf(option)) > 0 ? fontHeight(fontOf(option)) : 12.0 * dpi / 96;
    std::string widths;
    for (const Ink& line : lines) widths += " " + std::to_string(line.columns() / em);
    const std::string report =
        std::to_string(lines.size()) + " line(s) at " + std::to_string(dpi) + " dpi, of" + widths + " em";
    std::printf("%s\n", report.c_str());
    ASSERT_EQ(lines.size(), 2U) << report;
    // "記号" alone takes nearly two ems of ink, "と記号" well over two, "号" one.
    EXPECT_LT(lines[1].columns(), 2.4 * em) << report << ": the second line is not 記号";
    EXPECT_GT(lines[1].columns(), 1.5 * em) << report << ": the second line is not 記号";
    EXPECT_GT(lines[0].columns(), 5.3 * em) << report << ": the first line is not 英大小文字と";
}

// --- Labels drawn anew -----------------------------------------------------

// Looks at the screen at the moments Wine may put the window on it while a
// label is being drawn: Wine does so whenever the thread waits for messages,
// and in the middle of drawing that has gone on for 50 ms. The probe makes
// it happen each time the label's drawing asks for a label's text (between
// clearing its box and writing it, in a drawing done in place).
struct ScreenWatch {
    static LRESULT CALLBACK probe(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        auto* watch = reinterpret_cast<ScreenWatch*>(self);
        if (message == WM_PAINT) ++watch->painting;
        if (message == WM_GETTEXT && watch->painting > 0 && !watch->looking) {
            watch->looking = true;
            MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0); // Wine flushes the window here
            const Pixels shown = onScreen(label);
            const Ink ink = inspector::inkIn(shown, inspector::commonColour(shown));
            watch->seen.push_back({label, ink.rows() > 0 ? ink.columns() : 0});
            watch->looking = false;
        }
        const LRESULT result = DefSubclassProc(label, message, wParam, lParam);
        if (message == WM_PAINT) --watch->painting;
        return result;
    }
    int painting = 0;
    bool looking = false;
    struct Look {
        HWND label;
        int columns; // of ink the screen showed
    };
    std::vector<Look> seen;
};

TEST(LabelsDrawnAnew, NeverReachTheScreenBlank)
{
    testing::FakeSound sound;
    testing::ScriptedRandom random{{0.0}};
    frmTyping window(GetModuleHandleW(nullptr), sound, random, 100'000, {});
    window.show();
    // Until the screen shows the window.
    ASSERT_TRUE(pumpUntil([&] { return inspector::inkIn(onScreen(window.control("lblTime")), 0).rows() > 0; }));
    ScreenWatch watch;
    const char* names[] = {"lblTime", "lbltimePoint", "lblTime2"};
    for (const char* name : names)
        SetWindowSubclass(window.control(name), ScreenWatch::probe, 91, reinterpret_cast<DWORD_PTR>(&watch));
    // A lesson: the prompt, the first key, two seconds of the clock.
    SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window.control("cmdStart")), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window.control("cmdStart")));
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == window.hwnd(); }));
    const std::wstring prompt = textOf(window.control("lblTxt"));
    ASSERT_FALSE(prompt.empty());
    SendMessageW(window.hwnd(), WM_CHAR, prompt[0], 0);
    ASSERT_TRUE(pumpUntil([&] { return textOf(window.control("lblTime")) == L"58"; }));
    for (const char* name : names) RemoveWindowSubclass(window.control(name), ScreenWatch::probe, 91);
    const auto blank =
        std::count_if(watch.seen.begin(), watch.seen.end(), [](const auto& look) { return look.columns == 0; });
    std::printf("the screen looked at %zu times while labels were drawn, blank %td times\n", watch.seen.size(), blank);
    for (const char* name : names) {
        EXPECT_TRUE(std::any_of(watch.seen.begin(), watch.seen.end(),
                                [&](const auto& look) { return look.label == window.control(name); }))
            << name << " was not drawn anew while the clock ran";
    }
    EXPECT_EQ(blank, 0) << "a label showed on the screen without its text";
}

} // namespace
} // namespace vorantel::win32
