// The tests' eyes on the game's windows under Wine: a Windows program that
// reads commands from its input, one a line, fields split by tabs, and
// answers each with one line of JSON. It reads what the windows hold from
// outside, as any other program could (window texts, states, rectangles,
// the screen's pixels) and compares places with the design's own table.
//   windows                    visible top-level windows, the foreground one
//   controls HWND              every control in the window, the focus
//   layout HWND DPI            each designed control: where it is, where the
//                              design puts it at DPI
//   ink HWND INDEX DPI         a label's ink on the screen and all its text has
//   settext HWND TEXT          gives a control a text and has the window redrawn
//   capture HWND PATH          the window as shown, into a BMP file
//   move HWND X Y              moves a window (out of the way of a picture)
//   area HWND INDEX DPI        what the screen shows in a control's designed
//                              box (the shapes and the picture have no window)
//   weight HWND INDEX DPI      the ink a label's text (the frame's caption)
//                              lays on the screen, and the same text's drawn
//                              regular in the same colours
//   frame HWND INDEX DPI       where the frame's etched edge and its caption
//                              lie on the screen
//   bits HWND INDEX            a control's pixels as the screen shows them:
//                              a row of 0 (its commonest colour) and 1 (any
//                              other) for each row
//   picture HWND INDEX PATH    a control's client area as shown, into a BMP file
//   listview HWND INDEX        a list view's columns (caption, width,
//                              alignment) and the texts of its rows
//   combo HWND INDEX           a combo box's choices and the one chosen
//   records PATH MODE DPI      what the records window should show of the
//                              records file at PATH for MODE at DPI, from the
//                              records library and the design: the figures'
//                              texts, the list's rows, the chart's notice,
//                              ticks, dates and points in picChart's pixels,
//                              and every key's box in picKeys, its face
//                              colour and its tool tip
#include "JsonText.h"
#include "ScreenInk.h"
#include "support/PictureMeasures.h"

#include "design/WindowDesign.h"
#include "InspectorRecords.h"

#include <windows.h>

#include <cmath>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorantel;
using namespace vorantel::inspector;

namespace {

constexpr int kFirstControlId = 1000;

HWND parseHandle(const std::string& text)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(text.c_str(), nullptr, 10)));
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The text a control holds, asked of it: an edit control keeps its text to
// itself, so the window's caption alone would not do.
std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    text.resize(copied);
    return text;
}

const design::Window* designOf(HWND window)
{
    const std::string name = utf8(className(window));
    for (const design::Window* w : {&design::kTyping, &design::kResult, &design::kAbout, &design::kRecords}) {
        if (w->name == name) return w;
    }
    return nullptr;
}

std::vector<HWND> descendants(HWND window)
{
    std::vector<HWND> all;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND controlWithId(HWND window, int id)
{
    for (HWND child : descendants(window)) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

// A child's window rectangle in the client coordinates of top.
RECT boxIn(HWND top, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT clientOnScreen(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}

std::string windowsAnswer()
{
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND w, LPARAM list) {
            if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    std::string out = "{\"foreground\":" + handle(GetForegroundWindow()) + ",\"windows\":[";
    bool first = true;
    for (HWND w : tops) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        RECT frame{};
        GetWindowRect(w, &frame);
        out += first ? "" : ",";
        first = false;
        out += "{\"hwnd\":" + handle(w) + ",\"class\":" + quoted(className(w)) + ",\"title\":" + quoted(textOf(w)) +
               ",\"pid\":" + std::to_string(pid) + ",\"enabled\":" + flag(IsWindowEnabled(w)) +
               ",\"owner\":" + handle(GetWindow(w, GW_OWNER)) + ",\"rect\":" + box(frame) +
               ",\"client\":" + box(clientOnScreen(w)) + "}";
    }
    return out + "]}";
}

std::string controlsAnswer(HWND top)
{
    if (!IsWindow(top)) return "{\"error\":\"no such window\"}";
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &thread);
    std::string out = "{\"focus\":" + handle(thread.hwndFocus) + ",\"active\":" + handle(thread.hwndActive) +
                      ",\"controls\":[";
    bool first = true;
    for (HWND child : descendants(top)) {
        const std::wstring kind = className(child);
        std::string checked = "null";
        if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            DWORD_PTR state = 0;
            SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
            checked = flag(state == BST_CHECKED);
        }
        out += first ? "" : ",";
        first = false;
        out += "{\"hwnd\":" + handle(child) + ",\"id\":" + std::to_string(GetDlgCtrlID(child)) +
               ",\"class\":" + quoted(kind) + ",\"text\":" + quoted(textOf(child)) +
               ",\"enabled\":" + flag(IsWindowEnabled(child)) + ",\"visible\":" + flag(IsWindowVisible(child)) +
               ",\"checked\":" + checked + ",\"box\":" + box(boxIn(top, child)) + "}";
    }
    return out + "]}";
}

std::string_view kindName(design::Kind kind)
{
    switch (kind) {
    case design::Kind::Label: return "Label";
    case design::Kind::Button: return "Button";
    case design::Kind::Option: return "Option";
    case design::Kind::Frame: return "Frame";
    case design::Kind::TextBox: return "TextBox";
    case design::Kind::Tile: return "Tile";
    case design::Kind::Outline: return "Outline";
    case design::Kind::Picture: return "Picture";
    case design::Kind::ComboBox: return "ComboBox";
    case design::Kind::ListView: return "ListView";
    case design::Kind::Canvas: return "Canvas";
    }
    return "";
}

RECT designPixels(const design::Box& b, int dpi)
{
    const int left = design::pixels(b.left, dpi), top = design::pixels(b.top, dpi);
    return {left, top, left + design::pixels(b.width, dpi), top + design::pixels(b.height, dpi)};
}

std::string layoutAnswer(HWND top, int dpi)
{
    const design::Window* window = designOf(top);
    if (window == nullptr) return "{\"error\":\"not a window of the game\"}";
    RECT client{};
    GetClientRect(top, &client);
    const RECT designed{0, 0, design::pixels(window->clientWidth, dpi), design::pixels(window->clientHeight, dpi)};
    std::string out = "{\"caption\":" + quoted(textOf(top)) + ",\"captionDesigned\":" + quoted(window->caption) +
                      ",\"client\":" + box(clientOnScreen(top)) + ",\"clientDesigned\":" + box(designed);
    if (window == &design::kAbout) {
        // The version window opens at a fixed place on the screen.
        out += ",\"placeDesigned\":[" + std::to_string(design::pixels(design::kAboutLeft, dpi)) + "," +
               std::to_string(design::pixels(design::kAboutTop, dpi)) + "]";
    }
    out += ",\"controls\":[";
    for (std::size_t i = 0; i < window->controls.size(); ++i) {
        const design::Control& c = window->controls[i];
        HWND child = controlWithId(top, kFirstControlId + static_cast<int>(i));
        RECT actual{};
        if (child != nullptr) {
            actual = boxIn(top, child);
            if (!c.parent.empty()) {
                // Measured inside the control it sits in, as designed.
                const auto parentIndex = static_cast<int>(design::find(*window, c.parent) - window->controls.data());
                HWND parent = controlWithId(top, kFirstControlId + parentIndex);
                const RECT origin = parent != nullptr ? boxIn(top, parent) : RECT{};
                OffsetRect(&actual, -origin.left, -origin.top);
            }
        }
        out += i == 0 ? "" : ",";
        out += "{\"name\":" + quoted(c.name) + ",\"found\":" + flag(child != nullptr) +
               ",\"autoSize\":" + flag(c.autoSize) + ",\"box\":" + box(actual) +
               ",\"designed\":" + box(designPixels(c.box, dpi)) +
               ",\"text\":" + quoted(child != nullptr ? textOf(child) : std::wstring()) +
               ",\"textDesigned\":" + quoted(c.text) + ",\"kind\":" + quoted(kindName(c.kind)) +
               ",\"align\":" + quoted(c.align == design::Align::Left    ? "Left"
                                       : c.align == design::Align::Right ? "Right"
                                                                         : "Centre") +
               "}";
    }
    return out + "]}";
}

COLORREF colourOf(const design::Colour& colour)
{
    if (const auto* rgb = std::get_if<Rgb>(&colour)) return RGB(rgb->r, rgb->g, rgb->b);
    switch (std::get<design::SchemeColour>(colour)) {
    case design::SchemeColour::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case design::SchemeColour::ButtonText: return GetSysColor(COLOR_BTNTEXT);
    case design::SchemeColour::Highlight3D: return GetSysColor(COLOR_3DHILIGHT);
    case design::SchemeColour::Shadow3D: return GetSysColor(COLOR_3DSHADOW);
    case design::SchemeColour::MenuText: return GetSysColor(COLOR_MENUTEXT);
    case design::SchemeColour::WindowBackground: return GetSysColor(COLOR_WINDOW);
    }
    return 0;
}

// Whether the face of the font in dc wants greys at its size, by its gasp
// table (none: at every size).
bool faceSmooths(HDC dc)
{
    constexpr DWORD kGasp = 'g' | 'a' << 8 | 's' << 16 | 'p' << 24;
    const DWORD size = GetFontData(dc, kGasp, 0, nullptr, 0);
    TEXTMETRICW metrics{};
    if (size == GDI_ERROR || size < 4 || !GetTextMetricsW(dc, &metrics)) return true;
    std::vector<unsigned char> table(size);
    GetFontData(dc, kGasp, 0, table.data(), size);
    const auto word = [&table](std::size_t at) { return static_cast<unsigned>(table[at] << 8 | table[at + 1]); };
    const auto ppem = static_cast<unsigned>(metrics.tmHeight - metrics.tmInternalLeading);
    bool smooths = true;
    for (std::size_t range = 0; range < word(2) && 4 + 4 * range + 3 < table.size(); ++range) {
        smooths = (word(4 + 4 * range + 2) & 0x0002) != 0;
        if (ppem <= word(4 + 4 * range)) break;
    }
    return smooths;
}

// The design's font at dpi, drawn as GDI draws the face at that size: with
// greys only where its gasp table asks for them, the bold too.
HFONT designFont(const design::Font& font, int dpi)
{
    const int height = -static_cast<int>(std::lround(font.points * dpi / 72.0));
    const std::wstring face = wide(design::kLabelFace);
    const auto create = [&](DWORD quality) {
        return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face.c_str());
    };
    HFONT made = create(DEFAULT_QUALITY);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, made);
    const bool smooths = faceSmooths(screen);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    if (smooths) return made;
    DeleteObject(made);
    return create(NONANTIALIASED_QUALITY);
}

// The family the font is drawn in, after the substitutes: not the name asked for.
std::wstring drawnFamily(HFONT font)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    std::wstring family;
    const UINT size = GetOutlineTextMetricsW(screen, 0, nullptr);
    if (size > 0) {
        std::vector<char> buffer(size);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        if (GetOutlineTextMetricsW(screen, size, metrics) > 0) {
            family = reinterpret_cast<const wchar_t*>(buffer.data() +
                                                      reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName));
        }
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return family;
}

std::string inkBox(const Ink& ink)
{
    return "{\"top\":" + std::to_string(ink.top) + ",\"bottom\":" + std::to_string(ink.bottom) +
           ",\"left\":" + std::to_string(ink.left) + ",\"right\":" + std::to_string(ink.right) +
           ",\"rows\":" + std::to_string(std::max(ink.rows(), 0)) +
           ",\"columns\":" + std::to_string(std::max(ink.columns(), 0)) + "}";
}

// What a cut leaves: less ink than the text has, with ink on the edge it was
// cut at; or much less ink (a line wrapped out of sight, a part covered).
// GDI places glyphs on whole pixels, so the label's ink and the text drawn
// apart in the same font agree but for a row or a column of a smoothed edge.
std::string inkAnswer(HWND top, int index, int dpi)
{
    const design::Window* window = designOf(top);
    if (window == nullptr || index < 0 || static_cast<std::size_t>(index) >= window->controls.size()) {
        return "{\"error\":\"no such control\"}";
    }
    const design::Control& c = window->controls[static_cast<std::size_t>(index)];
    HWND label = controlWithId(top, kFirstControlId + index);
    if (label == nullptr) return "{\"error\":\"no such control\"}";
    RECT inside = clientOnScreen(label);
    const Pixels shownPixels = readScreen(inside);
    const std::uint32_t background = commonColour(shownPixels);
    const Ink shown = inkIn(shownPixels, background);
    const std::wstring text = textOf(label);
    HFONT font = designFont(c.font, dpi);
    const Ink whole = wholeInk(text, font, colourOf(c.ink), background);
    const std::wstring face = drawnFamily(font);
    DeleteObject(font);

    const bool rowsShort = shown.rows() < whole.rows();
    const bool columnsShort = shown.columns() < whole.columns();
    std::string cuts;
    const auto cut = [&](const char* where) { cuts += (cuts.empty() ? "\"" : ",\"") + std::string(where) + "\""; };
    if (whole.rows() > 0 && shown.rows() <= 0) cut("all of it");
    if (shown.rows() > 0 && rowsShort && shown.bottom == shownPixels.height - 1) cut("at the bottom");
    if (shown.rows() > 0 && rowsShort && shown.top == 0) cut("at the top");
    if (shown.rows() > 0 && columnsShort && shown.left == 0) cut("at the left");
    if (shown.rows() > 0 && columnsShort && shown.right == shownPixels.width - 1) cut("at the right");
    if (shown.rows() > 0 && (shown.rows() < whole.rows() - 1 || shown.columns() < whole.columns() - 1)) {
        cut("inside the box");
    }
    return "{\"name\":" + quoted(c.name) + ",\"text\":" + quoted(text) + ",\"face\":" + quoted(face) +
           ",\"inside\":" + box(inside) +
           ",\"shown\":" + inkBox(shown) + ",\"whole\":" + inkBox(whole) + ",\"cuts\":[" + cuts + "]}";
}

std::string bitsAnswer(HWND top, int index)
{
    HWND control = controlWithId(top, kFirstControlId + index);
    if (control == nullptr) return "{\"error\":\"no such control\"}";
    const Pixels pixels = readScreen(clientOnScreen(control));
    const std::uint32_t background = commonColour(pixels);
    std::string rows;
    for (int y = 0; y < pixels.height; ++y) {
        rows += y == 0 ? "\"" : ",\"";
        for (int x = 0; x < pixels.width; ++x) rows += pixels.at(x, y) == background ? '0' : '1';
        rows += "\"";
    }
    return "{\"rows\":[" + rows + "]}";
}

std::string settextAnswer(HWND control, const std::string& text)
{
    const std::wstring w = wide(text);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), SMTO_ABORTIFHUNG, 2000,
                             &result)) {
        return "{\"error\":\"the window did not answer\"}";
    }
    // A transparent label shows the window behind it: all of it is drawn again.
    HWND top = GetAncestor(control, GA_ROOT);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    return "{\"ok\":true}";
}

std::string captureAnswer(HWND window, const std::string& path)
{
    RECT frame{};
    if (!GetWindowRect(window, &frame)) return "{\"error\":\"no such window\"}";
    const Pixels pixels = readScreen(frame);
    if (!writeBmp(pixels, wide(path))) return "{\"error\":\"cannot write the file\"}";
    return "{\"ok\":true,\"rect\":" + box(frame) + "}";
}

std::string colour(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

testing::Picture pictureOf(const Pixels& pixels)
{
    return {pixels.width, pixels.height, pixels.data};
}

// The frame's caption as the design places it at dpi: its left end and the
// column after its end, with the pads that clear it of the edge, and its
// line's height.
struct CaptionPlace {
    int left = 0, right = 0, height = 0;
};

CaptionPlace captionPlace(const std::wstring& caption, HFONT font, int dpi)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int left = MulDiv(design::kFrameCaptionIndent, dpi, 96);
    return {left, left + extent.cx + 2 * MulDiv(design::kFrameCaptionPad, dpi, 96), extent.cy};
}

std::string weightAnswer(HWND top, int index, int dpi)
{
    const design::Window* window = designOf(top);
    if (window == nullptr || index < 0 || static_cast<std::size_t>(index) >= window->controls.size()) {
        return "{\"error\":\"no such control\"}";
    }
    const design::Control& c = window->controls[static_cast<std::size_t>(index)];
    HWND control = controlWithId(top, kFirstControlId + index);
    if (control == nullptr || (c.kind != design::Kind::Label && c.kind != design::Kind::Frame)) {
        return "{\"error\":\"no label or frame\"}";
    }
    const std::wstring text = textOf(control);
    HFONT font = designFont(c.font, dpi);
    RECT area = clientOnScreen(control);
    if (c.kind == design::Kind::Label) {
        // A label without a background shows the text of the ones it overlaps
        // too: only its part left of where another such label's box begins.
        for (std::size_t i = 0; i < window->controls.size(); ++i) {
            const design::Control& other = window->controls[i];
            HWND otherWindow = controlWithId(top, kFirstControlId + static_cast<int>(i));
            if (static_cast<int>(i) == index || other.kind != design::Kind::Label || other.background || !otherWindow) {
                continue;
            }
            const RECT box = clientOnScreen(otherWindow);
            RECT overlap{};
            if (IntersectRect(&overlap, &box, &area) && box.left > area.left) area.right = std::min(area.right, box.left);
        }
    }
    if (c.kind == design::Kind::Frame) {
        // The caption's place, which it clears of the edge.
        const CaptionPlace place = captionPlace(text, font, dpi);
        area = {area.left + place.left, area.top, area.left + place.right, area.top + place.height};
    }
    const Pixels shownPixels = readScreen(area);
    const std::uint32_t background = commonColour(shownPixels);
    const COLORREF ink = colourOf(c.ink);
    const std::uint32_t inkRgb = (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink);
    const double shown = testing::inkOf(pictureOf(shownPixels), inkRgb, background);
    DeleteObject(font);
    design::Font regularFont = c.font;
    regularFont.bold = false;
    HFONT regular = designFont(regularFont, dpi);
    const double drawnRegular = testing::inkOf(pictureOf(drawnPixels(text, regular, ink, background)), inkRgb, background);
    DeleteObject(regular);
    char figures[96];
    std::snprintf(figures, sizeof figures, "\"shown\":%.1f,\"regular\":%.1f", shown, drawnRegular);
    return "{\"name\":" + quoted(c.name) + ",\"text\":" + quoted(text) + "," + figures + "}";
}

std::string frameAnswer(HWND top, int index, int dpi)
{
    const design::Window* window = designOf(top);
    if (window == nullptr || index < 0 || static_cast<std::size_t>(index) >= window->controls.size()) {
        return "{\"error\":\"no such control\"}";
    }
    const design::Control& c = window->controls[static_cast<std::size_t>(index)];
    HWND frame = controlWithId(top, kFirstControlId + index);
    if (frame == nullptr || c.kind != design::Kind::Frame) return "{\"error\":\"no frame\"}";
    HFONT font = designFont(c.font, dpi);
    const CaptionPlace place = captionPlace(textOf(frame), font, dpi);
    DeleteObject(font);
    const Pixels pixels = readScreen(clientOnScreen(frame));
    const COLORREF highlight = colourOf(c.ink), shadow = colourOf(design::kFrameShadow);
    const auto rgb = [](COLORREF colour) {
        return static_cast<std::uint32_t>((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    };
    const COLORREF ground = colourOf(c.background.value_or(design::kBlack));
    // Windows etches its edges one pixel to a line at every dpi.
    const testing::FrameEdges edges = testing::frameEdges(pictureOf(pixels), rgb(highlight), rgb(shadow), rgb(ground), 2);
    std::string gaps;
    for (const auto& [first, last] : edges.topGaps) {
        gaps += (gaps.empty() ? "[" : ",[") + std::to_string(first) + "," + std::to_string(last) + "]";
    }
    const testing::InkBox& caption = edges.caption;
    return "{\"name\":" + quoted(c.name) + ",\"width\":" + std::to_string(pixels.width) +
           ",\"height\":" + std::to_string(pixels.height) + ",\"top\":" + std::to_string(edges.top) +
           ",\"leftMissing\":" + std::to_string(edges.leftMissing) +
           ",\"rightMissing\":" + std::to_string(edges.rightMissing) +
           ",\"bottomMissing\":" + std::to_string(edges.bottomMissing) + ",\"topGaps\":[" + gaps + "]" +
           ",\"caption\":{\"top\":" + std::to_string(caption.top) + ",\"bottom\":" + std::to_string(caption.bottom) +
           ",\"left\":" + std::to_string(caption.left) + ",\"right\":" + std::to_string(caption.right) + "}" +
           ",\"captionDesigned\":{\"left\":" + std::to_string(place.left) + ",\"right\":" + std::to_string(place.right) +
           ",\"height\":" + std::to_string(place.height) + "}" +
           ",\"outerTopLeft\":" + quoted(colour(pixels.height > edges.top && edges.top >= 1 ? pixels.at(0, edges.top - 1) : 0)) +
           ",\"outerBottomRight\":" + quoted(colour(pixels.at(pixels.width - 1, pixels.height - 1))) +
           ",\"highlight\":" + quoted(colour(rgb(highlight))) + ",\"shadow\":" + quoted(colour(rgb(shadow))) + "}";
}

std::string areaAnswer(HWND top, int index, int dpi)
{
    const design::Window* window = designOf(top);
    if (window == nullptr || index < 0 || static_cast<std::size_t>(index) >= window->controls.size()) {
        return "{\"error\":\"no such control\"}";
    }
    const design::Control& c = window->controls[static_cast<std::size_t>(index)];
    RECT area = designPixels(c.box, dpi);
    MapWindowPoints(top, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    const Pixels pixels = readScreen(area);
    const std::uint32_t common = commonColour(pixels);
    return "{\"name\":" + quoted(c.name) + ",\"area\":" + box(area) + ",\"common\":" + quoted(colour(common)) +
           ",\"ink\":" + inkBox(inkIn(pixels, common)) + "}";
}

std::string pictureAnswer(HWND top, int index, const std::string& path)
{
    HWND control = controlWithId(top, kFirstControlId + index);
    if (control == nullptr) return "{\"error\":\"no such control\"}";
    const RECT area = clientOnScreen(control);
    const Pixels pixels = readScreen(area);
    if (!writeBmp(pixels, wide(path))) return "{\"error\":\"cannot write the file\"}";
    return "{\"ok\":true,\"area\":" + box(area) + "}";
}

// Memory in another process for the messages whose pointers a control of
// that process fills in (the list view's and the header's own messages are
// not carried between processes).
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) memory_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    bool ok() const { return memory_ != nullptr; }
    char* at(std::size_t offset) const { return static_cast<char*>(memory_) + offset; }
    void write(std::size_t offset, const void* data, std::size_t size) const
    {
        WriteProcessMemory(process_, at(offset), data, size, nullptr);
    }
    void read(std::size_t offset, void* data, std::size_t size) const
    {
        ReadProcessMemory(process_, at(offset), data, size, nullptr);
    }

private:
    std::size_t size_;
    HANDLE process_ = nullptr;
    void* memory_ = nullptr;
};

LRESULT sent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

std::string listviewAnswer(HWND top, int index)
{
    HWND list = controlWithId(top, kFirstControlId + index);
    if (list == nullptr) return "{\"error\":\"no such control\"}";
    constexpr std::size_t kText = 512, kChars = 1024;
    RemoteBuffer remote(list, kText + kChars * sizeof(wchar_t));
    if (!remote.ok()) return "{\"error\":\"no memory in the program\"}";
    const auto text = [&]() {
        std::wstring read(kChars, L'\0');
        remote.read(kText, read.data(), kChars * sizeof(wchar_t));
        read.resize(wcsnlen(read.c_str(), kChars));
        return read;
    };
    HWND header = reinterpret_cast<HWND>(sent(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(header ? sent(header, HDM_GETITEMCOUNT, 0, 0) : 0);
    std::string out = "{\"columns\":[";
    for (int column = 0; column < columns; ++column) {
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        item.pszText = reinterpret_cast<LPWSTR>(remote.at(kText));
        item.cchTextMax = static_cast<int>(kChars);
        remote.write(0, &item, sizeof item);
        const wchar_t none = 0;
        remote.write(kText, &none, sizeof none);
        sent(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote.at(0)));
        remote.read(0, &item, sizeof item);
        const int format = item.fmt & LVCFMT_JUSTIFYMASK;
        out += (column == 0 ? "" : ",");
        out += "{\"caption\":" + quoted(text()) + ",\"width\":" + std::to_string(item.cx) + ",\"align\":" +
               quoted(format == LVCFMT_RIGHT ? "Right" : format == LVCFMT_CENTER ? "Centre" : "Left") + "}";
    }
    out += "],\"rows\":[";
    const auto rows = static_cast<int>(sent(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        out += (row == 0 ? "[" : ",[");
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(remote.at(kText));
            item.cchTextMax = static_cast<int>(kChars);
            remote.write(0, &item, sizeof item);
            sent(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0)));
            out += (column == 0 ? "" : ",") + quoted(text());
        }
        out += "]";
    }
    return out + "]}";
}

std::string comboAnswer(HWND top, int index)
{
    HWND combo = controlWithId(top, kFirstControlId + index);
    if (combo == nullptr) return "{\"error\":\"no such control\"}";
    const auto count = static_cast<int>(sent(combo, CB_GETCOUNT, 0, 0));
    std::string out = "{\"selected\":" + std::to_string(sent(combo, CB_GETCURSEL, 0, 0)) + ",\"items\":[";
    for (int item = 0; item < count; ++item) {
        const auto length = static_cast<std::size_t>(sent(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0));
        std::wstring text(length + 1, L'\0');
        sent(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
        text.resize(wcsnlen(text.c_str(), length + 1));
        out += (item == 0 ? "" : ",") + quoted(text);
    }
    return out + "]}";
}

std::string moveAnswer(HWND window, int x, int y)
{
    if (!SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        return "{\"error\":\"the window did not move\"}";
    }
    return "{\"ok\":true}";
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == '\t') {
            out.emplace_back();
        } else if (c != '\r' && c != '\n') {
            out.back() += c;
        }
    }
    return out;
}

std::string answer(const std::vector<std::string>& f)
{
    const std::string& command = f[0];
    const auto arg = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    if (command == "windows") return windowsAnswer();
    if (command == "controls") return controlsAnswer(parseHandle(arg(1)));
    if (command == "layout") return layoutAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()));
    if (command == "ink") return inkAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    if (command == "settext") return settextAnswer(parseHandle(arg(1)), arg(2));
    if (command == "capture") return captureAnswer(parseHandle(arg(1)), arg(2));
    if (command == "area") return areaAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    if (command == "weight") return weightAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    if (command == "frame") return frameAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    if (command == "bits") return bitsAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()));
    if (command == "picture") return pictureAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), arg(3));
    if (command == "listview") return listviewAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()));
    if (command == "combo") return comboAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()));
    if (command == "records") return vorantel::inspector::recordsAnswer(arg(1), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    if (command == "move") return moveAnswer(parseHandle(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
    return "{\"error\":\"unknown command\"}";
}

} // namespace

int main()
{
    // Rectangles and pixels as the screen has them, whatever the program's
    // own awareness of the screen's scale.
    SetProcessDPIAware();
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        const std::vector<std::string> f = fields(buffer);
        if (f[0] == "quit") break;
        if (f[0].empty()) continue;
        const std::string out = answer(f) + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    return EXIT_SUCCESS;
}
