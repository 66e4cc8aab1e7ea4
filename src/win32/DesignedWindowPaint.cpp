// How a designed window draws what the system's controls would not draw as
// designed: the shapes and the picture, the frame's caption in its colour,
// the labels without a background of their own, and every control's colours.
#include "DesignedWindow.h"

#include "Text.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <cstdint>

namespace vorantel::win32 {

// Goes through the controls in design order, so a later shape covers an earlier one where they
// overlap. The boxes from boxOf are client pixels, so dc must have its origin at the corner of the
// window's client area.
void DesignedWindow::paintShapes(HDC dc)
{
    for (std::size_t position = 0; position < design_.controls.size(); ++position) {
        const design::Control& control = design_.controls[position];
        const RECT box = boxOf(position);
        switch (control.kind) {
        case design::Kind::Tile:
            // A tile with no background of its own is filled with its ink.
            FillRect(dc, &box, brushes_.brush(control.background.value_or(control.ink)));
            break;
        case design::Kind::Outline: {
            // The border is given for 96 DPI: 2 pixels become 3 at 144 DPI. A result of 0 is
            // raised to 1, so an outline never vanishes.
            const int w = std::max(1, MulDiv(control.shapeBorderPixels, static_cast<int>(dpi_), 96));
            HBRUSH ink = brushes_.brush(control.ink);
            // All four strips lie inside the box. They overlap at the corners, which does not show
            // because they share one ink.
            const RECT strips[] = {{box.left, box.top, box.right, box.top + w},
                                   {box.left, box.bottom - w, box.right, box.bottom},
                                   {box.left, box.top, box.left + w, box.bottom},
                                   {box.right - w, box.top, box.right, box.bottom}};
            for (const RECT& strip : strips) FillRect(dc, &strip, ink);
            break;
        }
        case design::Kind::Picture:
            if (picture_) {
                DrawIconEx(dc, box.left, box.top, picture_, box.right - box.left, box.bottom - box.top, 0, nullptr,
                           DI_NORMAL);
            }
            break;
        default:
            break;
        }
    }
}

// The subclass's reference data carries the DesignedWindow, so the frame's painting can use the
// window's fonts, brushes and inks.
LRESULT CALLBACK DesignedWindow::frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR window)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done, which avoids flicker; paintFrame fills the whole client area
        // itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(frame, &paint);
        reinterpret_cast<DesignedWindow*>(window)->paintFrame(frame, dc);
        EndPaint(frame, &paint);
        return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The system's handler goes first, so the new caption is already stored when paintFrame
        // reads it. The whole frame is then repainted, since the gap in the line is as wide as the
        // caption.
        const LRESULT result = DefSubclassProc(frame, message, wParam, lParam);
        InvalidateRect(frame, nullptr, TRUE);
        return result;
    }
    default:
        return DefSubclassProc(frame, message, wParam, lParam);
    }
}

void DesignedWindow::paintFrame(HWND frame, HDC dc)
{
    const std::size_t position = positionOf(frame);
    if (position == std::string_view::npos) return;
    const design::Control& control = design_.controls[position];
    RECT client{};
    GetClientRect(frame, &client);
    FillRect(dc, &client, brushes_.brush(control.background.value_or(design_.background)));
    HGDIOBJ previous = SelectObject(dc, fontOf(position));
    const std::wstring caption = windowText(frame);
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    // The line runs through the middle of the caption, broken where it stands.
    RECT line = client;
    line.top = extent.cy / 2;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_RECT);
    const int indent = MulDiv(design::kFrameCaptionIndent, static_cast<int>(dpi_), 96);
    RECT text{indent, 0, indent + extent.cx + 2 * MulDiv(design::kFrameCaptionPad, static_cast<int>(dpi_), 96),
              extent.cy};
    FillRect(dc, &text, brushes_.brush(control.background.value_or(design_.background)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, inks_[position].value_or(colourRef(control.ink)));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
}

// children_ and the design's controls share their index; a control with no child window has a null
// entry and is never a clear label.
bool DesignedWindow::isClearLabel(std::size_t position) const
{
    const design::Control& control = design_.controls[position];
    return children_[position] && control.kind == design::Kind::Label && !control.background;
}

LRESULT CALLBACK DesignedWindow::clearLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR window)
{
    auto* self = reinterpret_cast<DesignedWindow*>(window);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(label, &paint);
        self->paintClearLabel(label, dc);
        EndPaint(label, &paint);
        return 0;
    }
    case WM_SETTEXT: {
        // The text only: the system's label would draw it at once, clearing
        // its box and then writing, outside the paint below.
        const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
        self->repaintOverlaps(self->positionOf(label));
        return result;
    }
    default:
        return DefSubclassProc(label, message, wParam, lParam);
    }
}

void DesignedWindow::paintClearLabel(HWND label, HDC target)
{
    RECT client{};
    GetClientRect(label, &client);
    // Drawn apart and copied in one go: Wine puts a window's drawing on the
    // screen whenever its thread waits and once any drawing has gone on for
    // 50 ms, so a label cleared first and written after could show blank
    // (the seconds of 残り時間 gone for a frame).
    HDC dc = CreateCompatibleDC(target);
    HBITMAP canvas = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ previousCanvas = SelectObject(dc, canvas);
    FillRect(dc, &client, brushes_.brush(design_.background));
    POINT origin{0, 0};
    MapWindowPoints(label, hwnd_, &origin, 1);
    RECT mine = client;
    OffsetRect(&mine, origin.x, origin.y);
    SetBkMode(dc, TRANSPARENT);
    // Back to front, as the design lists them.
    for (std::size_t position = 0; position < children_.size(); ++position) {
        if (!isClearLabel(position)) continue;
        HWND other = children_[position];
        RECT box{};
        GetClientRect(other, &box);
        MapWindowPoints(other, hwnd_, reinterpret_cast<POINT*>(&box), 2);
        RECT overlap{};
        if (!IntersectRect(&overlap, &box, &mine)) continue;
        OffsetRect(&box, -origin.x, -origin.y);
        const design::Control& control = design_.controls[position];
        const std::wstring text = windowText(other);
        HGDIOBJ previous = SelectObject(dc, fontOf(position));
        SetTextColor(dc, inks_[position].value_or(colourRef(control.ink)));
        const UINT align = control.align == design::Align::Centre  ? DT_CENTER
                           : control.align == design::Align::Right ? DT_RIGHT
                                                                   : DT_LEFT;
        // Set where its ink stays inside its box, and cut at the box: a
        // label shows nothing outside it, also where it overlaps another.
        // A label with an access key underlines it, as the system's label does.
        const UINT prefix = control.buddy.empty() ? DT_NOPREFIX : 0;
        RECT place = box;
        OffsetRect(&place, inkShift(position, dc, box, text, fontOf(position)), 0);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, align | DT_NOCLIP | prefix | DT_EXPANDTABS);
        RestoreDC(dc, saved);
        SelectObject(dc, previous);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previousCanvas);
    DeleteObject(canvas);
    DeleteDC(dc);
}

DesignedWindow::InkColumns DesignedWindow::inkOf(std::size_t position, HFONT font, const std::wstring& text) const
{
    MeasuredInk& measured = measuredInks_[position];
    if (measured.font == font && measured.text == text) return measured.ink;
    measured.font = font;
    measured.text = text;
    measured.ink = {};
    if (text.empty() || font == nullptr) return measured.ink;

    // Drawn white on black on a canvas with an em of room on every side.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int room = std::max<int>(metrics.tmHeight, 1);
    const int width = extent.cx + 2 * room, height = metrics.tmHeight + 2 * room;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (canvas != nullptr) {
        HGDIOBJ previousCanvas = SelectObject(dc, canvas);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutW(dc, room, room, text.c_str(), static_cast<int>(text.size()));
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        const auto columnInked = [&](int x) {
            for (int y = 0; y < height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                if (pixels[at + static_cast<std::size_t>(x)] & 0xffffff) return true;
            }
            return false;
        };
        int first = 0;
        while (first < width && !columnInked(first)) ++first;
        if (first < width) {
            int last = width - 1;
            while (!columnInked(last)) --last;
            measured.ink = {first - room, last + 1 - room};
        }
        SelectObject(dc, previousCanvas);
        DeleteObject(canvas);
    }
    SelectObject(dc, previousFont);
    DeleteDC(dc);
    return measured.ink;
}

LONG DesignedWindow::inkShift(std::size_t position, HDC dc, const RECT& box, const std::wstring& text, HFONT font) const
{
    const InkColumns ink = inkOf(position, font, text);
    const LONG width = box.right - box.left;
    if (ink.empty() || ink.right - ink.left > width) return 0;
    // Where the alignment sets the text's advance.
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    LONG origin = box.left;
    if (design_.controls[position].align == design::Align::Right) origin = box.right - extent.cx;
    if (design_.controls[position].align == design::Align::Centre) origin = box.left + (width - extent.cx) / 2;
    if (origin + ink.left < box.left) return box.left - (origin + ink.left);
    if (origin + ink.right > box.right) return box.right - (origin + ink.right);
    return 0;
}

void DesignedWindow::repaintOverlaps(std::size_t position)
{
    // The range test also stops npos, which positionOf gives for an unknown window.
    if (position >= children_.size() || !children_[position]) return;
    RECT mine{};
    // Screen coordinates serve for both rectangles, so nothing needs mapping. The label at
    // position overlaps itself and is therefore repainted as well.
    GetWindowRect(children_[position], &mine);
    for (std::size_t other = 0; other < children_.size(); ++other) {
        if (!isClearLabel(other)) continue;
        RECT box{}, overlap{};
        GetWindowRect(children_[other], &box);
        if (IntersectRect(&overlap, &box, &mine)) InvalidateRect(children_[other], nullptr, TRUE);
    }
}

namespace {

// The box of what dc shows in area unlike background; empty if nothing.
RECT inkBox(HDC dc, const RECT& area, COLORREF background)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    RECT box{area.right, area.bottom, area.left, area.top};
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        DeleteDC(memory);
        return {};
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::uint32_t ground = GetRValue(background) << 16 | GetGValue(background) << 8 | GetBValue(background);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
                 0xffffff) == ground) {
                continue;
            }
            box.left = std::min<LONG>(box.left, area.left + x);
            box.right = std::max<LONG>(box.right, area.left + x + 1);
            box.top = std::min<LONG>(box.top, area.top + y);
            box.bottom = std::max<LONG>(box.bottom, area.top + y + 1);
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return box.right > box.left ? box : RECT{};
}

} // namespace

LRESULT CALLBACK DesignedWindow::optionProc(HWND option, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR window)
{
    auto* self = reinterpret_cast<DesignedWindow*>(window);
    switch (message) {
    case WM_PAINT: {
        // Only a whole painting shows the focus frame; the option's quick
        // repaints of its focus or mark alone are followed by one.
        HWND outer = std::exchange(self->optionPainted_, option);
        const LRESULT result = DefSubclassProc(option, message, wParam, lParam);
        self->optionPainted_ = outer;
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_ENABLE: {
        const LRESULT result = DefSubclassProc(option, message, wParam, lParam);
        InvalidateRect(option, nullptr, TRUE);
        return result;
    }
    default:
        return DefSubclassProc(option, message, wParam, lParam);
    }
}

LRESULT DesignedWindow::optionDrawn(const NMCUSTOMDRAW& draw)
{
    if (draw.dwDrawStage == CDDS_PREPAINT) {
        // The option's own focus frame lies on the caption's line boxes, and
        // the label face's glyphs fill them to their top and bottom rows:
        // the frame is drawn here instead.
        return CDRF_NOTIFYPOSTPAINT | CDRF_SKIPPOSTPAINT;
    }
    if (draw.dwDrawStage != CDDS_POSTPAINT || !(draw.uItemState & CDIS_FOCUS) ||
        draw.hdr.hwndFrom != optionPainted_) {
        return CDRF_DODEFAULT;
    }
    // Where the option sets its caption: right of its mark, as many lines as
    // the caption takes, in the middle of the option's height.
    HDC dc = draw.hdc;
    HWND option = draw.hdr.hwndFrom;
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(option, WM_GETFONT, 0, 0)));
    INT zeroWidth = 0;
    GetCharWidthW(dc, L'0', L'0', &zeroWidth);
    RECT client = draw.rc;
    RECT text = client;
    text.left += MulDiv(12, static_cast<int>(dpi_), 96) + 1 + zeroWidth / 2;
    const std::wstring caption = windowText(option);
    RECT measured = text;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    const LONG height = measured.bottom - measured.top;
    text.right = std::min(client.right, measured.right);
    text.top = client.top + (client.bottom - client.top - height) / 2;
    text.bottom = text.top + height;
    SelectObject(dc, previous);
    // Around the caption's line boxes, and a pixel clear of its ink, which
    // may reach past them (a glyph past its advance, a margin the option
    // keeps): the ink as the option has just drawn it.
    RECT frame = text;
    const RECT ink = inkBox(dc, {text.left - 1, client.top, client.right, client.bottom},
                            colourRef(design_.controls[positionOf(option)].background.value_or(design_.background)));
    if (!IsRectEmpty(&ink)) {
        const RECT clear{ink.left - 1, ink.top - 1, ink.right + 1, ink.bottom + 1};
        UnionRect(&frame, &frame, &clear);
    }
    InflateRect(&frame, 1, 1);
    // Inside the option, below the rows the option above covers (the design
    // spaces them 480 twips apart, 495 high).
    RECT inside = client;
    const RECT mine = boxOf(positionOf(option));
    for (std::size_t other = 0; other < design_.controls.size(); ++other) {
        if (design_.controls[other].kind != design::Kind::Option || children_[other] == option) continue;
        const RECT box = boxOf(other);
        if (box.top < mine.top && box.bottom > mine.top && box.left < mine.right && box.right > mine.left) {
            inside.top = std::max(inside.top, box.bottom - mine.top);
        }
    }
    IntersectRect(&frame, &frame, &inside);
    DrawFocusRect(dc, &frame);
    return CDRF_DODEFAULT;
}

// Sets the colours in dc and returns the brush with which the system paints the control's
// background; the system does not delete that brush. Buttons and unknown children get the default
// colours.
LRESULT DesignedWindow::controlColour(HDC dc, HWND child)
{
    const std::size_t position = positionOf(child);
    if (position == std::string_view::npos || design_.controls[position].kind == design::Kind::Button) {
        return DefWindowProcW(hwnd_, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    }
    const design::Control& control = design_.controls[position];
    // A transparent control shows the window's background through it.
    const design::Colour background = control.background.value_or(design_.background);
    SetTextColor(dc, inks_[position].value_or(colourRef(control.ink)));
    SetBkColor(dc, colourRef(background));
    // Text cells are filled with the same colour as the brush, so new text covers the old.
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(brushes_.brush(background));
}

} // namespace vorantel::win32
