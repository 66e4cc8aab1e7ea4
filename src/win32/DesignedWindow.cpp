/*
 * Builds a real window from a design::Window table and keeps it true to that table at any DPI.
 * create() makes the window, its fonts, child controls, tool tips and icons, then layout() gives
 * every child its font and place. A control's position in the table is the key throughout: it
 * indexes children_, inks_ and the fitted and measured values, and it gives the child's id. The
 * window procedures find the object through GWLP_USERDATA and pass messages on to handle() or
 * canvasMessage(). A DPI change replaces the fonts and icons and runs layout() again; a changed
 * label text needs only fitLabel().
 */
#include "DesignedWindow.h"

#include "ControlIds.h"
#include "Fault.h"
#include "Text.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorantel::win32 {
namespace {

// The handles of all live windows of this class, added at WM_NCCREATE and removed at WM_NCDESTROY
// by windowProc. The list is made at its first use, so no order of static initialisation matters.
std::vector<HWND>& programWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

constexpr const wchar_t* kCanvasClass = L"VorantelCanvas";

// These kinds get no child window, so their entry in children_ stays null. Code that walks
// children_ has to expect that.
bool isPainted(design::Kind kind)
{
    return kind == design::Kind::Tile || kind == design::Kind::Outline || kind == design::Kind::Picture;
}

// The STATIC style for an alignment; a value outside the three falls back to left.
DWORD alignStyle(design::Align align)
{
    switch (align) {
    case design::Align::Left:
        return SS_LEFT;
    case design::Align::Centre:
        return SS_CENTER;
    case design::Align::Right:
        return SS_RIGHT;
    }
    return SS_LEFT;
}

} // namespace

// Only sizes the per-control vectors, one entry for each control of the design; there is no window
// until create() is called. The vectors are never resized later, so a position valid for one is
// valid for all of them.
DesignedWindow::DesignedWindow(HINSTANCE instance, const design::Window& design)
    : instance_(instance), design_(design), children_(design.controls.size(), nullptr), inks_(design.controls.size()),
      fittedHeights_(design.controls.size()), fittedFor_(design.controls.size()), measuredInks_(design.controls.size())
{}

// DestroyWindow sends its last messages through windowProc before it returns, while the members
// are still alive, and WM_NCDESTROY clears hwnd_. If the window was destroyed earlier, hwnd_ is
// null already and nothing is destroyed twice. The icons go after the window that was showing
// them.
DesignedWindow::~DesignedWindow()
{
    if (hwnd_) DestroyWindow(hwnd_);
    for (HICON icon : {bigIcon_, smallIcon_, picture_}) {
        if (icon) DestroyIcon(icon);
    }
}

// Looks the handle up in the list windowProc keeps, so a window counts from WM_NCCREATE until
// WM_NCDESTROY. The handle is only compared, never used, so a stale or null one simply gives
// false.
bool DesignedWindow::isProgramWindow(HWND hwnd)
{
    const auto& windows = programWindows();
    return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

void DesignedWindow::registerClass(HINSTANCE instance, const wchar_t* name)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A second window of the same design finds its class registered already and shares it.
    if (GetClassInfoExW(instance, name, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

// The steps depend on each other: the fonts need the DPI, which needs the window; the tool tips
// need the child handles; layout() needs all of these, as it sets fonts, measures texts and places
// the tools of the frames.
void DesignedWindow::create(HWND owner, DWORD style, DWORD exStyle, HMENU menu, int iconId)
{
    const std::wstring className = widen(design_.name);
    registerClass(instance_, className.c_str());
    iconId_ = iconId;
    // The 100 by 100 size is a placeholder until sizeToDesign(). The object travels as the
    // creation parameter, and windowProc stores the new handle in hwnd_ at WM_NCCREATE, so the
    // return value is not needed. WS_CLIPCHILDREN keeps the background fill from painting over the
    // children.
    CreateWindowExW(exStyle, className.c_str(), widen(design_.caption).c_str(), style | WS_CLIPCHILDREN, 0, 0, 100, 100,
                    owner, menu, instance_, this);
    // hwnd_ is also null when creation failed after WM_NCCREATE, because WM_NCDESTROY cleared it
    // again.
    if (!hwnd_) return;
    dpi_ = GetDpiForWindow(hwnd_);
    fonts_ = std::make_unique<Fonts>(dpi_);
    createControls();
    createToolTips();
    loadIcons();
    sizeToDesign();
    layout();
}

// Ties a window handle to its object for the window's whole life and sends everything between
// creation and destruction to handle(). It is the one place that sets and clears hwnd_.
LRESULT CALLBACK DesignedWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<DesignedWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The creation parameter is readable only here, so the pointer is stored in the window for all
    // later messages. hwnd_ has to be set now, as handle() uses it for the messages that follow
    // while CreateWindowExW is still running.
    if (message == WM_NCCREATE) {
        self = static_cast<DesignedWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
        programWindows().push_back(hwnd);
    }
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
    // object yet.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message of a window. The handle is taken out of the list, the window and the
    // object, so that neither refers to the other once Windows may give the handle to a new
    // window.
    if (message == WM_NCDESTROY) {
        auto& windows = programWindows();
        windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return self->handle(message, wParam, lParam);
    } catch (const std::exception& fault) {
        // No exception may unwind through Windows' own frames: a handler
        // that failed leaves state that can no longer be trusted.
        static bool reported = false;
        // The flag is set before the report is made, so a second fault that arrives while the
        // first is being reported does not report again. Every fault still posts the quit message.
        if (!reported) {
            reported = true;
            reportFault(nullptr, fault);
        }
        PostQuitMessage(kFaultExitCode);
        return 0;
    }
}

// Null for a position outside the table as well as for a painted control.
HWND DesignedWindow::control(std::size_t position) const
{
    return position < children_.size() ? children_[position] : nullptr;
}

// The first control of that name wins. Null means either that no control has the name or that the
// one that has it is painted.
HWND DesignedWindow::control(std::string_view name) const
{
    for (std::size_t position = 0; position < design_.controls.size(); ++position) {
        if (design_.controls[position].name == name) return children_[position];
    }
    return nullptr;
}

std::size_t DesignedWindow::positionOf(HWND child) const
{
    // Without this check a null handle would match the null entry of the first painted control.
    if (!child) return std::string_view::npos;
    const auto found = std::find(children_.begin(), children_.end(), child);
    return found == children_.end() ? std::string_view::npos : static_cast<std::size_t>(found - children_.begin());
}

// Creates the child windows in keyboard order but files each under its table position, so ids and
// lookups do not depend on the order. Fonts and places are left to layout().
void DesignedWindow::createControls()
{
    const auto& controls = design_.controls;
    // Creation order is the keyboard order: first the controls the table
    // orders, then the others, so that Tab walks them as designed. The frame
    // comes after its options and so lies beneath them.
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A tabOrder of 0 means none and sorts last. The sort is stable, so controls without one keep
    // their table order: tab orders 0, 2, 0, 1 at positions 0 to 3 give the order 3, 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&controls](std::size_t a, std::size_t b) {
        const int left = controls[a].tabOrder, right = controls[b].tabOrder;
        return left != 0 && (right == 0 || left < right);
    });
    // A label whose access key hands the keyboard to a control comes right
    // before it: the dialog keys give it to the control after the label.
    for (std::size_t position = 0; position < controls.size(); ++position) {
        if (controls[position].buddy.empty()) continue;
        const auto buddy = std::find_if(order.begin(), order.end(), [&](std::size_t p) {
            return controls[p].name == controls[position].buddy;
        });
        if (buddy == order.end()) continue;
        // The buddy's position is copied out because the erase below makes the iterator invalid;
        // the buddy is then looked up again. With the order 3, 1, 0, 2 and a label at 2 whose
        // buddy is 1, the result is 3, 2, 1, 0.
        const std::size_t buddyPosition = *buddy;
        order.erase(std::remove(order.begin(), order.end(), position), order.end());
        order.insert(std::find(order.begin(), order.end(), buddyPosition), position);
    }
    // The class has to exist before the loop creates the first canvas.
    registerCanvasClass(instance_);
    for (const std::size_t position : order) {
        const design::Control& control = controls[position];
        if (isPainted(control.kind)) continue;
        const wchar_t* windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        switch (control.kind) {
        case design::Kind::Label:
            // A label with an access key shows it underlined.
            style |= WS_GROUP | (control.buddy.empty() ? SS_NOPREFIX : 0) | alignStyle(control.align);
            // The border takes up room inside the label, which fitFont() and fittedBox() allow
            // for.
            if (control.border) exStyle |= WS_EX_STATICEDGE;
            break;
        case design::Kind::Button:
            windowClass = L"BUTTON";
            // WS_GROUP on this and the other kinds ends the group of options before it, so the
            // arrow keys stay within the options.
            style |= WS_GROUP | WS_TABSTOP | (control.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case design::Kind::Option:
            windowClass = L"BUTTON";
            // One group of six; the checked one holds the group's tab stop. A
            // caption too long for its line goes on to a second.
            style |=
                BS_AUTORADIOBUTTON | BS_MULTILINE | (control.optionIndex == kFirstMode ? WS_GROUP | WS_TABSTOP : 0);
            break;
        case design::Kind::Frame:
            windowClass = L"BUTTON";
            style |= WS_GROUP | BS_GROUPBOX;
            break;
        case design::Kind::TextBox:
            windowClass = L"EDIT";
            style |= WS_GROUP | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case design::Kind::ComboBox:
            windowClass = WC_COMBOBOXW;
            style |= WS_GROUP | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case design::Kind::ListView:
            windowClass = WC_LISTVIEWW;
            // The heading style leaves the column captions unclickable, and the selection stays
            // visible when the keyboard is elsewhere.
            style |= WS_GROUP | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case design::Kind::Canvas:
            windowClass = kCanvasClass;
            // A canvas without a tab order gets no WS_TABSTOP, and canvasMessage() reads that same
            // style to decide whether a click gives it the keyboard.
            style |= WS_GROUP | (control.tabOrder != 0 ? WS_TABSTOP : 0);
            break;
        default:
            break;
        }
        // Created with no size, as layout() places it once fonts are set. For a child window the
        // menu argument carries its id, here the one controlId() derives from the table position:
        // position 17 gives 1017.
        HWND child =
            CreateWindowExW(exStyle, windowClass, widen(control.text).c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(position))), instance_, nullptr);
        if (control.kind == design::Kind::Option) {
            // Drawn plainly, so their text takes the designed colour.
            SetWindowTheme(child, L"", L"");
            SetWindowSubclass(child, optionProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
        if (control.kind == design::Kind::Frame) {
            SetWindowSubclass(child, frameProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
        // A label without a background of its own gets its own procedure; one with a background is
        // left to the STATIC class and the colours from WM_CTLCOLORSTATIC.
        if (control.kind == design::Kind::Label && !control.background) {
            SetWindowSubclass(child, clearLabelProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
        // canvasProc finds its object here. Until this line runs, the canvas's messages, those of
        // its creation among them, get the default handling.
        if (control.kind == design::Kind::Canvas) {
            SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        // Stored before fillControl(), which takes the handle from children_.
        children_[position] = child;
        fillControl(position);
    }
}

// Puts in the content the table fixes: the items of a combo box, and the colours and columns of a
// list. Other kinds already have their text from creation.
void DesignedWindow::fillControl(std::size_t position)
{
    const design::Control& control = design_.controls[position];
    HWND child = children_[position];
    if (control.kind == design::Kind::ComboBox) {
        for (const std::string_view item : control.items) {
            SendMessageW(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
        }
    }
    if (control.kind == design::Kind::ListView) {
        SendMessageW(child, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                     LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // The list does not ask its parent for colours through WM_CTLCOLOR messages, so they are
        // set on it directly. Ground and text ground are the same, else the cells would stand out
        // as blocks.
        const COLORREF ground = colourRef(control.background.value_or(design_.background));
        SendMessageW(child, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ground));
        SendMessageW(child, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ground));
        SendMessageW(child, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colourRef(control.ink)));
        for (std::size_t column = 0; column < control.columns.size(); ++column) {
            const design::ListColumn& designed = control.columns[column];
            // A named copy, because LVCOLUMNW wants a writable pointer that stays valid until the
            // message has been handled.
            std::wstring caption = widen(designed.caption);
            LVCOLUMNW item{};
            item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            item.fmt = designed.align == design::Align::Right    ? LVCFMT_RIGHT
                       : designed.align == design::Align::Centre ? LVCFMT_CENTER
                                                                 : LVCFMT_LEFT;
            // The width at the DPI of creation; layout() sets it again whenever the DPI changes.
            item.cx = px(designed.width);
            item.pszText = caption.data();
            item.iSubItem = static_cast<int>(column);
            SendMessageW(child, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// Canvases of all windows share this class; what one shows is decided by paintCanvas() from its
// position.
void DesignedWindow::registerCanvasClass(HINSTANCE instance)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kCanvasClass, &existing)) return;
    WNDCLASSEXW canvasClass{};
    canvasClass.cbSize = sizeof canvasClass;
    canvasClass.style = CS_DBLCLKS;
    canvasClass.lpfnWndProc = canvasProc;
    canvasClass.hInstance = instance;
    canvasClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    canvasClass.lpszClassName = kCanvasClass;
    RegisterClassExW(&canvasClass);
}

// The counterpart of windowProc for canvases. It turns the handle into a table position and keeps
// exceptions from leaving through Windows' frames in the same way.
LRESULT CALLBACK DesignedWindow::canvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<DesignedWindow*>(GetWindowLongPtrW(canvas, GWLP_USERDATA));
    if (!self || message == WM_NCDESTROY) return DefWindowProcW(canvas, message, wParam, lParam);
    const std::size_t position = self->positionOf(canvas);
    if (position == std::string_view::npos) return DefWindowProcW(canvas, message, wParam, lParam);
    try {
        return self->canvasMessage(position, canvas, message, wParam, lParam);
    } catch (const std::exception& fault) {
        // This flag is separate from the one in windowProc, so each of the two procedures can
        // report one fault.
        static bool reported = false;
        if (!reported) {
            reported = true;
            reportFault(nullptr, fault);
        }
        PostQuitMessage(kFaultExitCode);
        return 0;
    }
}

// Handles what every canvas has in common: drawing without flicker, the focus rectangle and taking
// the keyboard. The picture itself comes from paintCanvas().
LRESULT DesignedWindow::canvasMessage(std::size_t position, HWND canvas, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims the erasing is done, since WM_PAINT covers the whole area; a separate erase would
    // show as a flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC target = BeginPaint(canvas, &paint);
        RECT client{};
        GetClientRect(canvas, &client);
        // Drawn apart and copied in one go, as the clear labels are.
        HDC dc = CreateCompatibleDC(target);
        // A canvas with an empty client area still gets a bitmap of 1 by 1 pixel in the target's
        // format.
        HBITMAP picture = CreateCompatibleBitmap(target, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        HGDIOBJ previous = SelectObject(dc, picture);
        const design::Control& control = design_.controls[position];
        FillRect(dc, &client, brushes_.brush(control.background.value_or(design_.background)));
        paintCanvas(position, dc, client);
        if (GetFocus() == canvas) {
            // DrawFocusRect draws with the text and background colours of the device context, and
            // paintCanvas() may have left others there. Black on white gives the usual dotted
            // line.
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &client);
        }
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // The bitmap must be out of the device context before it is deleted, as GDI does not
        // delete one that is still selected.
        SelectObject(dc, previous);
        DeleteObject(picture);
        DeleteDC(dc);
        EndPaint(canvas, &paint);
        return 0;
    }
    // Lets the arrow keys reach the canvas instead of moving the focus; Tab is not claimed and
    // still moves on.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    // Either change adds or removes the focus rectangle, so the whole canvas is drawn again. No
    // erase is needed, as the drawing covers everything.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(canvas, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetWindowLongPtrW(canvas, GWL_STYLE) & WS_TABSTOP) SetFocus(canvas);
        return 0;
    default:
        return DefWindowProcW(canvas, message, wParam, lParam);
    }
}

// Runs after createControls(), as it needs the handles. One tool tip window serves all controls,
// and none is made when no control has a text; layout() therefore checks toolTips_ for null.
void DesignedWindow::createToolTips()
{
    const auto& controls = design_.controls;
    if (std::none_of(controls.begin(), controls.end(), [](const auto& c) { return !c.toolTip.empty(); })) return;
    toolTips_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
    for (std::size_t position = 0; position < controls.size(); ++position) {
        const design::Control& control = controls[position];
        if (control.toolTip.empty() || !children_[position]) continue;
        std::wstring text = widen(control.toolTip);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd_;
        tool.lpszText = text.data();
        if (control.kind == design::Kind::Frame) {
            // A group box lets the mouse through to the window: the tool is
            // the frame's area of the window, placed with the layout.
            tool.uFlags = TTF_SUBCLASS;
            // The control id names this tool, and layout() uses the same id to find it when it
            // moves the rectangle. Until then the rectangle is empty and the tip cannot show.
            tool.uId = static_cast<UINT_PTR>(controlId(position));
        } else {
            // The tool is the child window itself, so it follows the child and layout() need not
            // move it.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.uId = reinterpret_cast<UINT_PTR>(children_[position]);
        }
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

HFONT DesignedWindow::fontAt(const design::Font& font)
{
    return fonts_->font(font);
}

// The designed font, or the smaller one fitFont() settled on. The pixel height is turned back into
// points because Fonts works in points: 11 pixels at 96 DPI are 8.25 points, which Fonts rounds to
// 11 pixels again.
HFONT DesignedWindow::fontOf(std::size_t position)
{
    design::Font font = design_.controls[position].font;
    if (const std::optional<int>& height = fittedHeights_[position]) font.points = *height * 72.0 / dpi_;
    return fonts_->font(font);
}

// The designed box in the window's client pixels, before any fitting. A control with a parent is
// placed relative to it, one level deep: the parent's own parent is not followed.
RECT DesignedWindow::boxOf(std::size_t position) const
{
    const design::Control& control = design_.controls[position];
    int left = control.box.left, top = control.box.top;
    if (!control.parent.empty()) {
        if (const design::Control* parent = design::find(design_, control.parent)) {
            left += parent->box.left;
            top += parent->box.top;
        }
    }
    RECT box{px(left), px(top), 0, 0};
    // The width is scaled by itself and then added, so two controls of the same designed width are
    // equally wide wherever they stand.
    box.right = box.left + px(control.box.width);
    box.bottom = box.top + px(control.box.height);
    return box;
}

namespace {

// A text on one line in the child's own font: its own text unless given.
SIZE textExtent(HWND child, const std::wstring& given = {})
{
    const std::wstring text = given.empty() ? windowText(child) : given;
    HDC dc = GetDC(child);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(child, dc);
    return extent;
}

} // namespace

// Finds the largest font, from the designed height downwards one pixel at a time, in which source
// fits on one line. Without within, the room is the box less a border on each side. At 96 DPI a
// 12-point font starts at 16 pixels; if 16 and 15 are too wide and 14 fits, fittedHeights_ holds
// 14.
void DesignedWindow::fitFont(std::size_t position, const std::wstring& source, std::optional<LONG> within)
{
    const design::Control& control = design_.controls[position];
    HWND child = children_[position];
    // Remembered so that fitLabel() can tell whether a later text still belongs to this size, and
    // so that layout() can fit the same text at another DPI.
    fittedFor_[position] = source;
    fittedHeights_[position].reset();
    const RECT box = boxOf(position);
    const LONG room = within.value_or(box.right - box.left - 2 * GetSystemMetricsForDpi(SM_CXBORDER, dpi_));
    const int designed = static_cast<int>(std::lround(control.font.points * dpi_ / 72.0));
    HDC dc = GetDC(child);
    // Ends at 2 pixels at the latest, and that height is kept even if the text is still too wide.
    for (int height = designed; height > 1; --height) {
        // Set before fontOf(), which reads it to choose the font to try. The designed height is
        // stored as no value, so an entry with a value always means a reduced size.
        fittedHeights_[position] = height < designed ? std::optional<int>(height) : std::nullopt;
        HGDIOBJ previous = SelectObject(dc, fontOf(position));
        SIZE extent{};
        GetTextExtentPoint32W(dc, source.c_str(), static_cast<int>(source.size()), &extent);
        SelectObject(dc, previous);
        if (extent.cx <= room) break;
    }
    ReleaseDC(child, dc);
    // No redraw is asked for here; the callers place the label afterwards.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(position)), FALSE);
}

// The text as the label draws it, without the marks of its access key, so that measuring does not
// count them. "&Save && go" becomes "Save & go"; a single "&" at the very end stays. A label
// without a buddy shows every "&" as it is.
std::wstring DesignedWindow::shownText(std::size_t position) const
{
    const std::wstring text = windowText(children_[position]);
    if (design_.controls[position].buddy.empty()) return text;
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i; // "&&" shows one
        shown += text[i];
    }
    return shown;
}

// Shrinks the font of a plain left-aligned label that would run past the right edge of the window.
// fitted is the box fittedBox() gave for the current font. True means the font was chosen anew, so
// the caller has to work out the box again.
bool DesignedWindow::keepInside(std::size_t position, const RECT& fitted)
{
    const design::Control& control = design_.controls[position];
    if (control.kind != design::Kind::Label || control.border || control.autoSize ||
        control.align != design::Align::Left) {
        return false;
    }
    // Fitted again only where the text does not fit at the designed size (as
    // the label draws it now, it reaches past the window's edge) or the
    // label is drawn smaller already: this runs on every counter's change.
    const LONG edge = px(design_.clientWidth);
    if (!fittedHeights_[position] && fitted.right <= edge) return false;
    // The room runs from the label's designed left edge to the window's edge, not just to the end
    // of its box. A label that was shrunk before goes back to the designed size here when its new
    // text allows it.
    fitFont(position, shownText(position), edge - boxOf(position).left);
    return true;
}

// The box a label needs for its present text and font. An autoSize label takes the size of its
// text; any other only grows beyond the designed box and never shrinks below it. The font must
// already be set on the child.
RECT DesignedWindow::fittedBox(std::size_t position, RECT box) const
{
    const design::Control& control = design_.controls[position];
    HWND child = children_[position];
    const SIZE extent = textExtent(child, control.buddy.empty() ? std::wstring() : shownText(position));
    const int edge = control.border ? 2 * GetSystemMetricsForDpi(SM_CXBORDER, dpi_) : 0;
    LONG width = extent.cx + edge;
    const LONG height = extent.cy + edge;
    if (isClearLabel(position) && !control.border) {
        // Its ink as well, where a glyph reaches past the advance: the label
        // draws the text moved in by that much (inkShift), so the box holds
        // the ink from the edge its alignment keeps.
        const std::wstring text = windowText(child);
        const InkColumns ink = inkOf(position, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), text);
        // Ink from -2 to 50 with an advance of 49 gives a width of 52. A positive left edge counts
        // as 0, so the blank before the first glyph stays part of the width.
        if (!ink.empty()) width = std::max(width, ink.right - std::min(ink.left, LONG{0}));
    }
    const LONG designedWidth = box.right - box.left;
    if (control.autoSize || width > designedWidth) {
        // Sized to the text, or grown until all of it shows, away from the
        // edge its alignment holds.
        const LONG newWidth = control.autoSize ? width : std::max(width, designedWidth);
        switch (control.align) {
        case design::Align::Left:
            box.right = box.left + newWidth;
            break;
        case design::Align::Right:
            box.left = box.right - newWidth;
            break;
        case design::Align::Centre:
            // Grows equally to both sides: a box from 100 to 150 that needs 70 pixels starts at
            // 100 + (50 - 70) / 2 = 90 and ends at 160.
            box.left = box.left + (designedWidth - newWidth) / 2;
            box.right = box.left + newWidth;
            break;
        }
    }
    // Height is added at the bottom only, so the top edge stays where the design puts it.
    if (control.autoSize || height > box.bottom - box.top) box.bottom = box.top + height;
    return box;
}

RECT DesignedWindow::fittedOption(std::size_t position, RECT box) const
{
    // The caption in the window's font can be wider than the designed box:
    // the option grows to the right, as far as its frame's inner edge.
    const design::Control& control = design_.controls[position];
    const design::Control* frame = design::find(design_, control.parent);
    if (!frame) return box;
    HWND child = children_[position];
    const SIZE extent = textExtent(child);
    // The room the round mark and the gap after it take before the caption; the gap is 8 pixels at
    // 96 DPI and 12 at 144.
    const LONG mark = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) + MulDiv(8, static_cast<int>(dpi_), 96);
    LONG wanted = mark + extent.cx;
    // Stops 4 pixels, scaled by the DPI, short of the frame's right edge so that the option does
    // not cover the frame's line.
    const LONG limit = px(frame->box.left + frame->box.width) - MulDiv(4, static_cast<int>(dpi_), 96);
    if (box.left + wanted > limit && !control.firstLine.empty()) {
        // Two lines whatever the width: wide enough for the first as
        // designed, so the second begins where the design breaks it.
        wanted = mark + textExtent(child, widen(control.firstLine)).cx;
    }
    // The box never gets narrower than designed, even if the limit lies inside it. With left 10,
    // right 90, a wanted width of 100 and a limit of 105, the right edge becomes 105.
    if (box.left + wanted > box.right) box.right = std::max(box.right, std::min(box.left + wanted, limit));
    return box;
}

// Gives every child its font and place for the current DPI. For each child the font comes first,
// since the boxes of labels and options are measured with the font the child holds. Safe to
// repeat, as each box starts again from the design.
void DesignedWindow::layout()
{
    // Measured again in the fonts of this dpi (a font of the last one may
    // have left its handle to a new one).
    measuredInks_.assign(measuredInks_.size(), MeasuredInk{});
    for (std::size_t position = 0; position < children_.size(); ++position) {
        HWND child = children_[position];
        if (!child) continue;
        const bool clearOfBorder =
            design_.controls[position].kind == design::Kind::Label && !design_.controls[position].border;
        // Found again at this dpi.
        if (clearOfBorder) fittedHeights_[position].reset();
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(position)), FALSE);
        if (design_.controls[position].kind == design::Kind::Label && design_.controls[position].border) {
            // The size at this dpi for the text the label's size was found for.
            fitFont(position, fittedFor_[position].empty() ? windowText(child) : fittedFor_[position]);
        }
        RECT box = boxOf(position);
        if (design_.controls[position].kind == design::Kind::Label) box = fittedBox(position, box);
        // keepInside() may have changed the font, so the box is measured again from the designed
        // one, not from the box already grown.
        if (clearOfBorder && keepInside(position, box)) box = fittedBox(position, boxOf(position));
        if (design_.controls[position].kind == design::Kind::Option) box = fittedOption(position, box);
        // placeCombo() moves the combo box itself, because its height follows other rules.
        if (design_.controls[position].kind == design::Kind::ComboBox) {
            placeCombo(position, box);
            continue;
        }
        MoveWindow(child, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
        if (design_.controls[position].kind == design::Kind::ListView) {
            const auto& columns = design_.controls[position].columns;
            for (std::size_t column = 0; column < columns.size(); ++column) {
                SendMessageW(child, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(px(columns[column].width), 0));
            }
        }
        if (toolTips_ && design_.controls[position].kind == design::Kind::Frame &&
            !design_.controls[position].toolTip.empty()) {
            // Window and id together name the tool added in createToolTips(); only its rectangle
            // is replaced.
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = hwnd_;
            tool.uId = static_cast<UINT_PTR>(controlId(position));
            tool.rect = box;
            SendMessageW(toolTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    // Called once all children stand in their final places, before the window is drawn again.
    laidOut();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void DesignedWindow::placeCombo(std::size_t position, const RECT& box)
{
    // A drop-down list's own height is its font's and its item's: the item
    // height is set so that the closed box has the designed height, found
    // by trying, as what the combo box adds to the height asked for is its
    // own (Wine adds two pixels Windows does not). The height given to the
    // window is that of the list when dropped down.
    HWND combo = children_[position];
    const LONG designed = box.bottom - box.top;
    // An empty list still gets room for one item when dropped down.
    const auto items = static_cast<LONG>(std::max<std::size_t>(design_.controls[position].items.size(), 1));
    const auto list = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    auto asked = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // Each round places the box, measures what it shows closed and corrects the item height by the
    // difference. With 20 designed, 24 shown and 18 asked for, the next try asks for 14. Four
    // rounds bound the search should the combo box never reach the height exactly.
    for (int round = 0; round < 4; ++round) {
        MoveWindow(combo, box.left, box.top, box.right - box.left, designed + items * list + 2 * px(15), TRUE);
        RECT closed{};
        GetWindowRect(combo, &closed);
        const LONG shown = closed.bottom - closed.top;
        if (shown == designed) break;
        asked = std::max<LONG>(asked + designed - shown, 1);
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
    }
}

// To be called after a label's text has changed: fits the font if need be, then moves the label
// only when its box really differs. A painted control has no child and is passed over.
void DesignedWindow::fitLabel(std::size_t position)
{
    HWND child = control(position);
    if (!child) return;
    if (design_.controls[position].kind == design::Kind::Label && design_.controls[position].border) {
        const std::wstring text = windowText(child);
        const std::wstring& source = fittedFor_[position];
        // True when the text is the tail of the one the font was fitted to, as "def" is of
        // "abcdef". Such a text keeps the font, so a label that is used up from the front does not
        // change size as it shortens. An empty text does not count and brings the designed size
        // back.
        const bool rest = !text.empty() && source.size() >= text.size() &&
                          source.compare(source.size() - text.size(), text.size(), text) == 0;
        if (!rest) fitFont(position, text);
    }
    RECT box = fittedBox(position, boxOf(position));
    if (!design_.controls[position].border && keepInside(position, box)) box = fittedBox(position, boxOf(position));
    RECT now{};
    // GetWindowRect answers in screen coordinates, while the box is in those of the window's
    // client area; both corners are converted before comparing.
    GetWindowRect(child, &now);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&now, &box)) {
        MoveWindow(child, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
        // The old area is redrawn by the window, so nothing of the label's former place remains
        // where the new box does not cover it.
        InvalidateRect(hwnd_, &now, TRUE);
        repaintOverlaps(position);
    }
}

// Changes the colour of one control's text. Setting the same ink again does nothing, which spares
// needless redraws. position must be one of the table's, as inks_ is indexed without a check.
void DesignedWindow::setInk(std::size_t position, COLORREF ink)
{
    if (inks_[position] == ink) return;
    inks_[position] = ink;
    if (HWND child = control(position)) InvalidateRect(child, nullptr, TRUE);
    repaintOverlaps(position);
}

// Loads the icons at the sizes of the current DPI; runs at creation and after each DPI change. The
// window is given the new icons before the old ones are destroyed, so it never holds a dead
// handle.
void DesignedWindow::loadIcons()
{
    const auto load = [this](int size) -> HICON {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(iconId_), IMAGE_ICON, size, size, 0));
    };
    HICON big = nullptr, small = nullptr, picture = nullptr;
    // An icon id of 0 means no icon: all three stay null, and the messages below clear what the
    // window had.
    if (iconId_ != 0) {
        big = load(GetSystemMetricsForDpi(SM_CXICON, dpi_));
        small = load(GetSystemMetricsForDpi(SM_CXSMICON, dpi_));
        // Only the first picture in the table is looked for, and its width serves as both width
        // and height of the icon.
        if (const design::Control* image = [this]() -> const design::Control* {
                for (const auto& c : design_.controls) {
                    if (c.kind == design::Kind::Picture) return &c;
                }
                return nullptr;
            }()) {
            picture = load(px(image->box.width));
        }
    }
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    for (HICON icon : {bigIcon_, smallIcon_, picture_}) {
        if (icon) DestroyIcon(icon);
    }
    bigIcon_ = big;
    smallIcon_ = small;
    picture_ = picture;
}

// Sizes the window so that its client area has the designed size, and leaves its position alone.
// AdjustWindowRectExForDpi adds the frame and a menu bar of one line.
void DesignedWindow::sizeToDesign()
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    const int width = px(design_.clientWidth), height = px(design_.clientHeight);
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, style, GetMenu(hwnd_) != nullptr, exStyle, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more than one line: make up for it.
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The shortfall is added to the outer size: if a second menu line takes 20 pixels, the client
    // area is 20 too low and the window becomes 20 higher.
    if (client.right != width || client.bottom != height) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Centres within the work area, which leaves out the taskbar. The area's own left and top are
// added because a monitor need not start at 0, 0: a window 600 wide on an area from 1920 to 3840
// goes to 2580.
void DesignedWindow::centreOnScreen()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left, height = window.bottom - window.top;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the window so that the top left of its client area, not of its frame, lands on the point.
// With a frame 8 pixels wide and 31 high above the client area, the point 100, 100 puts the window
// at 92, 69.
void DesignedWindow::placeClientAt(POINT screenPoint)
{
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT client{0, 0};
    ClientToScreen(hwnd_, &client);
    SetWindowPos(hwnd_, nullptr, screenPoint.x - (client.x - window.left), screenPoint.y - (client.y - window.top), 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the keyboard back to the control that had it when the window was last deactivated. That
// control may have been destroyed, disabled or hidden since; then the first tab stop gets it, or
// the window itself when there is none to take it.
void DesignedWindow::restoreFocus()
{
    if (savedFocus_ && IsWindow(savedFocus_) && IsWindowEnabled(savedFocus_) && IsWindowVisible(savedFocus_)) {
        SetFocus(savedFocus_);
        return;
    }
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    SetFocus(first && IsWindowEnabled(first) ? first : hwnd_);
}

// The messages every designed window treats alike; the rest get the default handling.
LRESULT DesignedWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY: {
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        // Only options have their custom drawing answered here; the same notification from another
        // child, such as a list, goes to the default handling.
        if (draw->hdr.code == NM_CUSTOMDRAW) {
            const std::size_t position = positionOf(draw->hdr.hwndFrom);
            if (position != std::string_view::npos && design_.controls[position].kind == design::Kind::Option) {
                return optionDrawn(*draw);
            }
        }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    // Returning 1 tells Windows the ground is done. The children's areas are left out because of
    // WS_CLIPCHILDREN.
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brushes_.brush(design_.background));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd_, &paint);
        // The painted kinds have no child window, so their drawing belongs to the window's own
        // WM_PAINT.
        paintShapes(dc);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_DPICHANGED: {
        // Set before anything else, as the sizes, fonts and icons below are all worked out from
        // it.
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        // The suggested size is only a scaled one. A window the user cannot resize is sized from
        // the design again, while a sizable one keeps the suggestion.
        if (design_.border != design::Border::Sizable) sizeToDesign();
        // New fonts for the new DPI; the old ones go once no control uses them.
        const std::unique_ptr<Fonts> old = std::move(fonts_);
        fonts_ = std::make_unique<Fonts>(dpi_);
        loadIcons();
        // Hands each child a font from the new set. The old set is freed when this case is left,
        // so this call has to come before the return.
        layout();
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Only a focus inside this window is remembered; otherwise the last one saved stays.
            if (focus && (focus == hwnd_ || IsChild(hwnd_, focus))) savedFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            restoreFocus();
        }
        return 0;
    case WM_SYSCOLORCHANGE:
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_NEXTDLGCTL: {
        // As a dialog does: the dialog keys ask for it when a label's access
        // key gives the keyboard to the control after the label.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

} // namespace vorantel::win32
