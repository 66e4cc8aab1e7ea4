// How a designed window draws what the system's controls would not draw as
// designed: the shapes and the picture, the frame's caption in its colour,
// the labels without a background of their own, and every control's colours.
#include "DesignedWindow.h"

#include "Text.h"

#include <commctrl.h>

#include <algorithm>

namespace vorantel::win32 {

void DesignedWindow::paintShapes(HDC dc)
{
    for (std::size_t position = 0; position < design_.controls.size(); ++position) {
        const design::Control& control = design_.controls[position];
        const RECT box = boxOf(position);
        switch (control.kind) {
        case design::Kind::Tile:
            FillRect(dc, &box, brushes_.brush(control.background.value_or(control.ink)));
            break;
        case design::Kind::Outline: {
            const int w = std::max(1, MulDiv(control.shapeBorderPixels, static_cast<int>(dpi_), 96));
            HBRUSH ink = brushes_.brush(control.ink);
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

LRESULT CALLBACK DesignedWindow::frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR window)
{
    switch (message) {
    case WM_ERASEBKGND:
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
    const int indent = MulDiv(8, static_cast<int>(dpi_), 96);
    RECT text{indent, 0, indent + extent.cx + 2 * MulDiv(2, static_cast<int>(dpi_), 96), extent.cy};
    FillRect(dc, &text, brushes_.brush(control.background.value_or(design_.background)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, inks_[position].value_or(colourRef(control.ink)));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
}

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
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, align | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, previous);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previousCanvas);
    DeleteObject(canvas);
    DeleteDC(dc);
}

void DesignedWindow::repaintOverlaps(std::size_t position)
{
    if (position >= children_.size() || !children_[position]) return;
    RECT mine{};
    GetWindowRect(children_[position], &mine);
    for (std::size_t other = 0; other < children_.size(); ++other) {
        if (!isClearLabel(other)) continue;
        RECT box{}, overlap{};
        GetWindowRect(children_[other], &box);
        if (IntersectRect(&overlap, &box, &mine)) InvalidateRect(children_[other], nullptr, TRUE);
    }
}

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
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(brushes_.brush(background));
}

} // namespace vorantel::win32
