/*
 * Shows a player's stored lessons in a modal-style window: three summary labels, a chart, a
 * keyboard map coloured by misses, a list and an export button. The constructor reads the records
 * once into all_. showMode then derives view_ from them for the chosen mode, and the list, the
 * painting and the tooltips read view_, so it has to be replaced before they are refreshed.
 * Messages arrive through handle for the window and canvasMessage for the two drawn areas. The
 * keyboard map shares focusedKey_ between mouse, arrow keys, painting and a tooltip placed by
 * hand. Export works from the records file, not from view_.
 */
#include "frmRecords.h"

#include "ControlIds.h"
#include "PlayerRecords.h"
#include "QuestionBox.h"
#include "Text.h"
#include "records/ExportCommand.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace vorantel::win32 {
namespace {

// Posted to the window once it shows: what the reading found is told over it.
constexpr UINT kTellLoadMessage = WM_APP + 10;
// Id of the single tool in focusTip_. The constructor registers it, and showing or hiding the tip
// must name the same id and window to reach it.
constexpr UINT_PTR kFocusTool = 1;

std::wstring plain(std::string_view text)
{
    return widen(text);
}

// The width is raised to at least one pixel, so a scaled width that rounds to 0 still gives a
// drawn line. The caller deletes the pen.
HPEN linePen(COLORREF colour, int width)
{
    return CreatePen(PS_SOLID, std::max(width, 1), colour);
}

// FillRect leaves out the right and bottom edges, so a box from 10 to 12 is two pixels wide. The
// line and tick arithmetic below counts on that.
void fill(HDC dc, const RECT& box, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

// A frame of width lines inside box.
void frame(HDC dc, const RECT& box, COLORREF colour, int width)
{
    // The four strips overlap at the corners, which does no harm because they share one opaque
    // colour.
    fill(dc, {box.left, box.top, box.right, box.top + width}, colour);
    fill(dc, {box.left, box.bottom - width, box.right, box.bottom}, colour);
    fill(dc, {box.left, box.top, box.left + width, box.bottom}, colour);
    fill(dc, {box.right - width, box.top, box.right, box.bottom}, colour);
}

SIZE extentOf(HDC dc, const std::wstring& text)
{
    // Starts at zero, so a failed measurement yields an empty size and not random numbers.
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Text with its top left at (x, y).
void textAt(HDC dc, int x, int y, const std::wstring& text)
{
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

frmRecords::frmRecords(HINSTANCE instance, HWND owner, const PlayerRecords* records, int mode, Teller tell)
    : DesignedWindow(instance, design::kRecords), records_(records), tell_(std::move(tell))
{
    // The controls are found by name before the window is created, so a design that lacks one of
    // them stops the constructor with an exception at once.
    combo_ = position("cboMode");
    lessons_ = position("lblLessons");
    best_ = position("lblBest");
    average_ = position("lblAverage");
    chart_ = position("picChart");
    keys_ = position("picKeys");
    list_ = position("lstLessons");
    export_ = position("cmdExport");
    close_ = position("cmdClose");

    // Read before the window is created, as showMode needs all_ below. load waits for the writer
    // first, so a lesson just finished is included. With no records object, all_ stays empty.
    if (records_) {
        LoadResult loaded = records_->load();
        all_ = std::move(loaded.records);
        loadOutcome_ = loaded.outcome;
    }

    // An owned popup with a dialog frame: no task-bar entry of its own.
    create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, nullptr, 0);
    if (!hwnd()) throw std::runtime_error("the records window could not be created");
    // Tips for the mouse: placeKeyTips gives this control one rectangle per key that has a text.
    // TTS_NOPREFIX keeps an ampersand in a text as it is.
    keyTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, instance,
                               nullptr);
    // A second control for the keyboard, since its tip must appear under the focused key wherever
    // the mouse is.
    focusTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // A tracking tip appears when TTM_TRACKACTIVATE tells it to, and TTF_ABSOLUTE puts it exactly
    // at the screen position given by TTM_TRACKPOSITION.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = control(keys_);
    tool.uId = kFocusTool;
    // showFocusedTip puts in the real text before it activates the tip.
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(focusTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    // A mode out of range is pulled to the nearest valid one. The combo box counts from 0, hence
    // the subtraction of kFirstMode, which the selection handler adds back. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so showMode has to be called here.
    const int shown = std::clamp(mode, kFirstMode, kLastMode);
    SendMessageW(control(combo_), CB_SETCURSEL, static_cast<WPARAM>(shown - kFirstMode), 0);
    showMode(shown);
    placeOverOwner(owner);
    savedFocus_ = control(combo_);
    // Posted and not called, so that the constructor is finished before handle passes loadOutcome_
    // to tell_.
    if (loadOutcome_.anythingToTell()) PostMessageW(hwnd(), kTellLoadMessage, 0, 0);
}

frmRecords::~frmRecords()
{
    // A tooltip that could not be created has left a null handle, which is skipped.
    for (HWND tips : {keyTips_, focusTip_}) {
        if (tips) DestroyWindow(tips);
    }
}

// Gives the control's index in the design, the number that control() and the canvas callbacks use.
// An unknown name throws, so callers need no check for a missing control.
std::size_t frmRecords::position(std::string_view name) const
{
    const auto& controls = design::kRecords.controls;
    for (std::size_t at = 0; at < controls.size(); ++at) {
        if (controls[at].name == name) return at;
    }
    throw std::logic_error("the records window's design has no " + std::string(name));
}

int frmRecords::scaled(int pixelsAt96) const
{
    // MulDiv rounds to the nearest whole pixel: scaled(1) is 1 at 120 dpi (1.25) and 2 at 144 dpi
    // (1.5).
    return MulDiv(pixelsAt96, static_cast<int>(dpi()), USER_DEFAULT_SCREEN_DPI);
}

void frmRecords::placeOverOwner(HWND owner)
{
    // Centred over the main window, inside the screen's work area.
    RECT over{}, mine{};
    GetWindowRect(owner, &over);
    GetWindowRect(hwnd(), &mine);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = mine.right - mine.left, height = mine.bottom - mine.top;
    // Half the difference in width is added to the owner's left edge: an owner from 100 to 900 and
    // a window 600 wide give 100 + (800 - 600) / 2 = 200. A window wider than its owner gets a
    // negative offset.
    LONG left = over.left + (over.right - over.left - width) / 2;
    LONG top = over.top + (over.bottom - over.top - height) / 2;
    // The right limit is applied first and the left one last, so a window too large for the work
    // area keeps its top left corner visible. With a work area from 0 to 1000 and a width of 1200,
    // min gives at most -200 and max brings it back to 0.
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmRecords::showMode(int mode)
{
    // Computed afresh from all_, which stays untouched, so a change of mode reads no file.
    // Everything below takes its content from the new view_.
    view_ = recordsView(all_, mode);
    SetWindowTextW(control(lessons_), widen(view_.lessons).c_str());
    fitLabel(lessons_);
    SetWindowTextW(control(best_), widen(view_.best).c_str());
    fitLabel(best_);
    SetWindowTextW(control(average_), widen(view_.average).c_str());
    fitLabel(average_);
    // The chart's window text is its notice where it gives one.
    SetWindowTextW(control(chart_), widen(view_.chart.notice).c_str());
    // The list and the mouse tips hold copies of their texts and must be filled again; the two
    // canvases paint straight from view_ and need just a repaint.
    fillList();
    placeKeyTips();
    InvalidateRect(control(chart_), nullptr, FALSE);
    InvalidateRect(control(keys_), nullptr, FALSE);
    // A tip on display would still carry the previous mode's text. Without the keyboard focus on
    // the map no such tip should appear, hence the test.
    if (GetFocus() == control(keys_)) showFocusedTip();
}

void frmRecords::fillList()
{
    HWND list = control(list_);
    // Drawing is held back while rows are added one by one, which would otherwise flicker. The
    // list must be switched on again and invalidated at the end, or it would keep its old picture.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t row = 0; row < view_.rows.size(); ++row) {
        for (std::size_t column = 0; column < view_.rows[row].size(); ++column) {
            std::wstring text = widen(view_.rows[row][column]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(row);
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            // Column 0 creates the row and the later columns set texts in it, so the columns have
            // to be filled in ascending order. A row without columns would add nothing.
            SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void frmRecords::laidOut()
{
    // The mouse tips hold key rectangles in pixels, which are out of date once the layout changes.
    placeKeyTips();
}

// --- The chart ----------------------------------------------------------

void frmRecords::paintChart(HDC dc, const RECT& client)
{
    // Later drawing covers earlier drawing: the grid comes first, then the frame, ticks and
    // labels, and the two series last.
    const ChartSeries& chart = view_.chart;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colourRef(design::kChartText));
    HGDIOBJ previousFont = SelectObject(dc, fontOf(chart_));
    // A notice replaces the whole chart, so axes and values are not looked at. This early return
    // must put the font back, as the normal end does.
    if (!chart.notice.empty()) {
        RECT box = client;
        const std::wstring notice = widen(chart.notice);
        DrawTextW(dc, notice.c_str(), static_cast<int>(notice.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previousFont);
        return;
    }
    const design::Margins& m = design::kChartPlotMargins;
    // The margins around the plot hold the tick labels, the titles above and the dates below.
    const RECT plot{scaled(m.left), scaled(m.top), client.right - scaled(m.right), client.bottom - scaled(m.bottom)};
    const int width = plot.right - plot.left, height = plot.bottom - plot.top;
    const int line = scaled(1);
    const int gap = scaled(6);
    // This count runs the loop over both series, so accuracyValues needs at least as many entries
    // as keysPerMinuteValues.
    const int lessons = static_cast<int>(chart.keysPerMinuteValues.size());

    // The grid at every tick of keys per minute, the plot's frame, and the
    // ticks of both axes beside it with their labels.
    for (const Tick& tick : chart.keysPerMinuteTicks) {
        const int y = chartY(tick.value, chart.keysPerMinute, plot.top, height);
        fill(dc, {plot.left, y, plot.right, y + line}, colourRef(design::kChartGrid));
    }
    // The rectangle is one line larger than the plot on each side, so the frame lies just outside
    // and covers no data.
    frame(dc, {plot.left - line, plot.top - line, plot.right + line, plot.bottom + line},
          colourRef(design::kChartAxis), line);
    const COLORREF axis = colourRef(design::kChartAxis);
    for (const Tick& tick : chart.keysPerMinuteTicks) {
        const int y = chartY(tick.value, chart.keysPerMinute, plot.top, height);
        // With plot.left at 50 and 96 dpi, the tick fills pixels 45 to 48, the frame takes 49, and
        // the label is set to end at 43, centred on the tick's height.
        fill(dc, {plot.left - line - scaled(4), y, plot.left - line, y + line}, axis);
        const std::wstring label = widen(tick.label);
        const SIZE size = extentOf(dc, label);
        textAt(dc, plot.left - line - gap - size.cx, y - size.cy / 2, label);
    }
    for (const Tick& tick : chart.accuracyTicks) {
        const int y = chartY(tick.value, chart.accuracy, plot.top, height);
        fill(dc, {plot.right + line, y, plot.right + line + scaled(4), y + line}, axis);
        const std::wstring label = widen(tick.label);
        const SIZE size = extentOf(dc, label);
        textAt(dc, plot.right + line + gap, y - size.cy / 2, label);
    }

    // The series' names above the plot, each after a stroke of its line.
    const std::wstring keysTitle = widen(design::kChartKeysTitle), accuracyTitle = widen(design::kChartAccuracyTitle);
    const SIZE keysSize = extentOf(dc, keysTitle), accuracySize = extentOf(dc, accuracyTitle);
    // Centres the titles in the strip above the frame: with the plot at 24, a line of 1 and text
    // 15 high, (24 - 1 - 15) / 2 gives 4.
    const int titleY = (plot.top - line - keysSize.cy) / 2;
    const int stroke = scaled(16);
    const int strokeY = titleY + keysSize.cy / 2;
    const int lineWidth = scaled(design::kChartLineWidth);
    // The bottom is reckoned from the top plus lineWidth, not from another half, so odd widths
    // survive: a width of 3 runs from strokeY - 1 up to strokeY + 2, three rows.
    fill(dc, {plot.left, strokeY - lineWidth / 2, plot.left + stroke, strokeY - lineWidth / 2 + lineWidth},
         colourRef(design::kChartKeysLine));
    textAt(dc, plot.left + stroke + gap, titleY, keysTitle);
    // Laid out backwards from the right, so that the accuracy title ends at the plot's right edge.
    const int accuracyLeft = plot.right - accuracySize.cx - stroke - gap;
    fill(dc, {accuracyLeft, strokeY - lineWidth / 2, accuracyLeft + stroke, strokeY - lineWidth / 2 + lineWidth},
         colourRef(design::kChartAccuracyLine));
    textAt(dc, accuracyLeft + stroke + gap, titleY, accuracyTitle);

    // The dates under their lessons, kept inside the picture.
    for (const DateTick& date : chart.dates) {
        const int x = chartX(date.lesson, lessons, plot.left, width);
        fill(dc, {x, plot.bottom + line, x + line, plot.bottom + line + scaled(4)}, axis);
        const std::wstring label = widen(date.label);
        const SIZE size = extentOf(dc, label);
        // A label 60 wide at x 390 in a picture 400 wide would start at 360 and is moved to 340.
        // The inner max keeps the upper bound from falling below 0 for a label wider than the
        // picture, as std::clamp requires.
        const int left = std::clamp<int>(x - size.cx / 2, 0, std::max<int>(client.right - size.cx, 0));
        textAt(dc, left, plot.bottom + line + scaled(4), label);
    }

    // The two series, oldest left: accuracy under keys per minute.
    const auto series = [&](const std::vector<int>& values, const Axis& scale, Rgb colour) {
        std::vector<POINT> points;
        points.reserve(values.size());
        for (int i = 0; i < lessons; ++i) {
            points.push_back({chartX(i, lessons, plot.left, width), chartY(values[static_cast<std::size_t>(i)], scale, plot.top, height)});
        }
        HPEN pen = linePen(colourRef(colour), lineWidth);
        HGDIOBJ previousPen = SelectObject(dc, pen);
        // A polyline needs at least two points, so a single lesson can show only as a dot.
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        // The old pen goes back first, because a GDI object must not be deleted while a device
        // context has it selected. The brush and edge pen below follow the same rule.
        SelectObject(dc, previousPen);
        DeleteObject(pen);
        // Dots are drawn for short histories; beyond the limit the line stands alone.
        if (lessons <= design::kChartPointsUpTo) {
            HPEN edge = linePen(colourRef(colour), 1);
            HBRUSH brush = CreateSolidBrush(colourRef(colour));
            HGDIOBJ previousEdge = SelectObject(dc, edge);
            HGDIOBJ previousBrush = SelectObject(dc, brush);
            const int r = scaled(design::kChartPointRadius);
            // Ellipse leaves out the right and bottom edges, so the extra 1 keeps the dot centred:
            // a radius of 3 covers p.x - 3 to p.x + 3.
            for (const POINT& p : points) Ellipse(dc, p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
            SelectObject(dc, previousBrush);
            SelectObject(dc, previousEdge);
            DeleteObject(brush);
            DeleteObject(edge);
        }
    };
    // Inside the plot: the first and the last lesson's dots are cut by its edge.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, plot.left, plot.top, plot.right, plot.bottom);
    series(chart.accuracyValues, chart.accuracy, design::kChartAccuracyLine);
    series(chart.keysPerMinuteValues, chart.keysPerMinute, design::kChartKeysLine);
    // Lifts the clipping again. The chart's font was selected before SaveDC, so it is still in
    // place here and has to be put back separately.
    RestoreDC(dc, saved);
    SelectObject(dc, previousFont);
}

// --- The keyboard map ---------------------------------------------------

RECT frmRecords::keyBox(int key) const
{
    // Positions are in quarters of a key. Both edges of a key are converted from the grid, not its
    // width, so neighbours share the same rounded edge and the gap between them stays even: a key
    // with x 4 and w 4 ends at at(8) - gap, where the next begins at at(8). An index out of range
    // throws.
    const JisKey& k = kJisKeys.at(static_cast<std::size_t>(key));
    const int gap = scaled(1);
    const auto at = [this](int quarters) { return px(design::kKeysInsetTwips + quarters * design::kKeyQuarterTwips); };
    return {at(k.x), at(k.y), at(k.x + k.w) - gap, at(k.y + k.h) - gap};
}

int frmRecords::keyAt(POINT point) const
{
    // Uses the same boxes as the painting, so a click in the gap between keys hits none and gives
    // -1.
    for (int key = 0; key < kJisKeyCount; ++key) {
        const RECT box = keyBox(key);
        if (PtInRect(&box, point)) return key;
    }
    return -1;
}

void frmRecords::paintKeys(HDC dc, const RECT&)
{
    SetBkMode(dc, TRANSPARENT);
    const int line = scaled(1);
    const int pad = scaled(2);
    const bool focused = GetFocus() == control(keys_);
    for (int key = 0; key < kJisKeyCount; ++key) {
        const KeyView& shown = view_.keys[static_cast<std::size_t>(key)];
        const JisKey& k = kJisKeys[static_cast<std::size_t>(key)];
        const RECT box = keyBox(key);
        // Kept in range because it indexes both the face and the legend colours. Inactive keys
        // ignore it and take their own colours.
        const auto step = static_cast<std::size_t>(std::clamp(shown.step, 0, kMissColourSteps - 1));
        fill(dc, box, colourRef(shown.active ? design::kKeyFaces[step] : design::kKeyInactiveFace));
        if (focused && key == focusedKey_) {
            frame(dc, box, colourRef(design::kKeyFocus), 2 * line);
        } else {
            frame(dc, box, colourRef(design::kKeyEdge), line);
        }
        SetTextColor(dc, colourRef(shown.active ? design::kKeyLegends[step] : design::kKeyInactiveLegend));
        // As on the keycaps: the Shift character (or the key's name) at the
        // top left, the character without Shift at the bottom right. The
        // legend's size is the design's, or smaller where a name is wider
        // than its key.
        const int room = box.right - box.left - 2 * pad;
        for (const bool top : {true, false}) {
            const std::string_view legend = top ? k.top : k.bottom;
            if (legend.empty()) continue;
            const std::wstring text = plain(legend);
            // A copy for each legend, so shrinking one leaves the others at the design's size.
            design::Font font = design::kKeyFont;
            HGDIOBJ previous = SelectObject(dc, fontAt(font));
            SIZE size = extentOf(dc, text);
            // Goes down by half a point until the text fits or 3 points are reached; a name still
            // too wide then is drawn as it is. The variable previous keeps the font from before
            // the first selection, so one restore is enough.
            while (size.cx > room && font.points > 3) {
                font.points -= 0.5;
                SelectObject(dc, fontAt(font));
                size = extentOf(dc, text);
            }
            if (top) {
                textAt(dc, box.left + pad, box.top + pad, text);
            } else {
                textAt(dc, box.right - pad - size.cx, box.bottom - pad - size.cy, text);
            }
            SelectObject(dc, previous);
        }
    }
}

void frmRecords::placeKeyTips()
{
    if (!keyTips_) return;
    HWND keys = control(keys_);
    // Every tool anew: the tips and the keys' places change with the mode and the dpi.
    for (int key = 0; key < kJisKeyCount; ++key) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = keys;
        // Window and id together identify a tool, so removal and adding must use the same formula.
        // Removing a tool that was never added, as on the first call, has no effect.
        tool.uId = static_cast<UINT_PTR>(key) + 2;
        SendMessageW(keyTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    for (int key = 0; key < kJisKeyCount; ++key) {
        const KeyView& shown = view_.keys[static_cast<std::size_t>(key)];
        // A key without a text gets no tool, so the mouse brings up nothing there.
        if (shown.toolTip.empty()) continue;
        std::wstring text = widen(shown.toolTip);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tooltip control watches the canvas's mouse messages itself, so canvasMessage need
        // not pass them on.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = keys;
        tool.uId = static_cast<UINT_PTR>(key) + 2;
        tool.rect = keyBox(key);
        tool.lpszText = text.data();
        SendMessageW(keyTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void frmRecords::showFocusedTip()
{
    if (!focusTip_) return;
    const KeyView& shown = view_.keys[static_cast<std::size_t>(focusedKey_)];
    // Moving to a key without a text must also take away the tip of the key before it.
    if (shown.toolTip.empty()) {
        hideFocusedTip();
        return;
    }
    std::wstring text = widen(shown.toolTip);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = control(keys_);
    tool.uId = kFocusTool;
    tool.lpszText = text.data();
    // Text and position are set before the tip is activated, so it does not first appear with the
    // last key's content.
    SendMessageW(focusTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    const RECT box = keyBox(focusedKey_);
    POINT below{box.left, box.bottom + scaled(2)};
    // keyBox works in the canvas's own coordinates, while TTM_TRACKPOSITION expects those of the
    // screen.
    ClientToScreen(control(keys_), &below);
    SendMessageW(focusTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(below.x, below.y));
    SendMessageW(focusTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void frmRecords::hideFocusedTip()
{
    if (!focusTip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = control(keys_);
    tool.uId = kFocusTool;
    SendMessageW(focusTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void frmRecords::moveKeyFocus(UINT key)
{
    const int count = kJisKeyCount;
    int next = focusedKey_;
    switch (key) {
    case VK_RIGHT:
        // In reading order: along each row, then on to the next.
        next = (focusedKey_ + 1) % count;
        break;
    case VK_LEFT:
        // count is added before the remainder is taken, since -1 % count would be -1 in C++. From
        // key 0 this gives count - 1, the last key.
        next = (focusedKey_ + count - 1) % count;
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    case VK_UP:
    case VK_DOWN: {
        // The nearest row above or below, and in it the key nearest across.
        const JisKey& from = kJisKeys[static_cast<std::size_t>(focusedKey_)];
        // Twice the real centre, to stay in whole numbers: x 10 and w 4 give 24 for a centre of
        // 12. The candidates below are doubled in the same way.
        const int centre = 2 * from.x + from.w;
        int best = -1;
        long bestRow = 0, bestAcross = 0;
        for (int other = 0; other < count; ++other) {
            const JisKey& k = kJisKeys[static_cast<std::size_t>(other)];
            // The distance between the facing edges: going down from y 8 and h 4, a key at y 12
            // gives 0 and is in the next row. A negative value means the same row, the wrong side
            // or the key itself.
            const long row = key == VK_UP ? from.y - (k.y + k.h) : k.y - (from.y + from.h);
            if (row < 0) continue;
            const long across = std::labs(2L * k.x + k.w - centre);
            // The nearer row wins first, then the smaller distance across. On a full tie the key
            // with the lower index stays: from centre 24, keys with doubled centres 20 and 28 are
            // both 4 away, and the first one found is kept.
            if (best < 0 || row < bestRow || (row == bestRow && across < bestAcross)) {
                best = other;
                bestRow = row;
                bestAcross = across;
            }
        }
        // From the outermost row there is no candidate, and the focus stays where it is.
        if (best >= 0) next = best;
        break;
    }
    default:
        return;
    }
    if (next == focusedKey_) return;
    focusedKey_ = next;
    InvalidateRect(control(keys_), nullptr, FALSE);
    showFocusedTip();
}

LRESULT frmRecords::canvasMessage(std::size_t at, HWND canvas, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (at == keys_) {
        switch (message) {
        case WM_GETDLGCODE:
            // Claims the arrow keys for the map; the dialog key handling would otherwise use them
            // to move between controls. Tab is not claimed and still leaves the map.
            return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            moveKeyFocus(static_cast<UINT>(wParam));
            return 0;
        case WM_SETFOCUS:
            showFocusedTip();
            // Breaks instead of returning, so the base class also handles the change of focus.
            break;
        case WM_KILLFOCUS:
            hideFocusedTip();
            break;
        case WM_LBUTTONDOWN: {
            // The casts to short keep the sign, as mouse coordinates can be negative.
            const int key = keyAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            // Set before SetFocus, whose WM_SETFOCUS shows the tip of focusedKey_. A click between
            // keys keeps the old key but still takes the keyboard.
            if (key >= 0) focusedKey_ = key;
            SetFocus(canvas);
            InvalidateRect(canvas, nullptr, FALSE);
            // A canvas that already had the focus gets no new WM_SETFOCUS, so the tip is moved
            // here.
            if (GetFocus() == canvas) showFocusedTip();
            return 0;
        }
        default:
            break;
        }
    }
    return DesignedWindow::canvasMessage(at, canvas, message, wParam, lParam);
}

void frmRecords::paintCanvas(std::size_t at, HDC dc, const RECT& client)
{
    if (at == chart_) paintChart(dc, client);
    if (at == keys_) paintKeys(dc, client);
}

// --- Commands -------------------------------------------------------------

void frmRecords::exportToFile()
{
    std::wstring file = widen(design::kExportFileName);
    // One buffer serves both ways: it offers the suggested name and receives the chosen path, so
    // it is padded with zeros to MAX_PATH * 4 characters.
    file.resize(MAX_PATH * 4, L'\0');
    const std::wstring title = widen(design::kExportTitle);
    // The filter's name and its pattern, each ended by a zero, then one more.
    std::wstring filter = widen(design::kExportFilter);
    filter += L'\0';
    filter += L"*.csv";
    // c_str() adds the second zero that ends the whole list.
    filter += L'\0';
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Cancelling gives zero here, and the window simply stays as it was.
    if (!GetSaveFileNameW(&dialog)) return;
    // Cuts the padding off at the first zero, or it would become part of the path.
    file.resize(wcslen(file.c_str()));
    std::ostringstream errors;
    // Exports from the records file's path, so the mode chosen in the window has no influence on
    // what is written.
    const int status = vorantel::exportRecords(records_ ? records_->path() : std::nullopt,
                                               std::filesystem::path(file), errors);
    std::string said = errors.str();
    while (!said.empty() && said.back() == '\n') said.pop_back();
    if (status != kExportWritten) {
        showNotice(hwnd(), std::string(design::kExportFailed) + said, MB_ICONERROR);
    } else if (!said.empty()) {
        // Written, with what the reading found on the way (a damaged file set aside).
        showNotice(hwnd(), said, MB_ICONWARNING);
    }
}

LRESULT frmRecords::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const auto from = reinterpret_cast<HWND>(lParam);
        if (id == IDCANCEL) {
            // Esc, as 閉じる is the cancel button.
            markClosed();
            return 0;
        }
        if (id == IDOK) {
            // Enter presses the button that holds the keyboard; no button is the default.
            HWND focus = GetFocus();
            // BM_CLICK makes the button send its own BN_CLICKED, so Enter takes the same way
            // through the lines below as a mouse click.
            if (focus == control(export_) || focus == control(close_)) SendMessageW(focus, BM_CLICK, 0, 0);
            return 0;
        }
        if (from == control(close_) && HIWORD(wParam) == BN_CLICKED) markClosed();
        if (from == control(export_) && HIWORD(wParam) == BN_CLICKED) exportToFile();
        if (from == control(combo_) && HIWORD(wParam) == CBN_SELCHANGE) {
            const auto chosen = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL gives a negative value when nothing is selected, and the view is then
            // left alone.
            if (chosen >= 0) showMode(chosen + kFirstMode);
        }
        return 0;
    }
    case kTellLoadMessage:
        if (tell_) tell_(hwnd(), loadOutcome_);
        return 0;
    case WM_CLOSE:
        // Only marks the window as closed. Returning 0 keeps the default handling from destroying
        // it while the object is still in use.
        markClosed();
        return 0;
    default:
        return DesignedWindow::handle(message, wParam, lParam);
    }
}

} // namespace vorantel::win32
