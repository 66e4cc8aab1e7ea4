// A top-level window built from its design table: one child window per
// control (labels, buttons, options, the frame, the text box), the shapes
// and the picture drawn by the window itself, all placed from twips at the
// window's own DPI and placed again when it moves to a screen of another.
#pragma once

#include "Appearance.h"
#include "design/WindowDesign.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel::win32 {

class DesignedWindow {
public:
    DesignedWindow(const DesignedWindow&) = delete;
    DesignedWindow& operator=(const DesignedWindow&) = delete;
    virtual ~DesignedWindow();

    HWND hwnd() const { return hwnd_; }
    const design::Window& design() const { return design_; }
    // The child window of the control at position in the design, or null.
    HWND control(std::size_t position) const;
    HWND control(std::string_view name) const;
    // The control's position in the design; npos for a window not of ours.
    std::size_t positionOf(HWND child) const;

    // Whether hwnd is a top-level window of the program (for the dialog
    // keys of the message loop).
    static bool isProgramWindow(HWND hwnd);

    // A modal window sets this when it has been closed.
    bool closed() const { return closed_; }

protected:
    DesignedWindow(HINSTANCE instance, const design::Window& design);

    // Creates the window (hidden) with its controls, sized for its design at
    // its DPI. icon: resource id of its icon (0 for none).
    void create(HWND owner, DWORD style, DWORD exStyle, HMENU menu, int iconId);

    // Message handling; the default gives colours, painting, DPI changes and
    // focus memory, then DefWindowProc.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The focus when the window is activated again.
    virtual void restoreFocus();
    // After every layout, for what a window places beyond its table.
    virtual void laidOut() {}
    // A canvas's messages (a control the window draws itself and that may
    // take the keyboard). The default paints it through paintCanvas, off
    // the screen and then in one go, takes the arrow keys and the keyboard
    // on a click, and shows its focus with a dotted frame.
    virtual LRESULT canvasMessage(std::size_t position, HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void paintCanvas(std::size_t /*position*/, HDC /*dc*/, const RECT& /*client*/) {}

    // Text colour of a control in place of its designed ink.
    void setInk(std::size_t position, COLORREF ink);
    // Places a label again after its text changed, so all of it shows: a
    // label without a border grows; one with a border (its box is seen)
    // keeps its box and draws a text too wide for it smaller. The rest of a
    // text, its beginning taken away (a prompt as it is typed), keeps the
    // size the whole text was drawn at.
    void fitLabel(std::size_t position);

    // Places the window so its client area has the designed size, centred on
    // its screen's work area, or with the client's top-left at a point.
    void centreOnScreen();
    void placeClientAt(POINT screenPoint);
    // Makes the client area the designed size, keeping the top-left corner.
    void sizeToDesign();

    UINT dpi() const { return dpi_; }
    int px(int twips) const { return design::pixels(twips, static_cast<int>(dpi_)); }
    RECT boxOf(std::size_t position) const; // pixels in the client area
    void markClosed() { closed_ = true; }

    HINSTANCE instance_;
    HFONT fontOf(std::size_t position);
    // A font of the design at this window's DPI, kept with the window's.
    HFONT fontAt(const design::Font& font);
    HWND savedFocus_ = nullptr;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK canvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
    static void registerClass(HINSTANCE instance, const wchar_t* name);
    static void registerCanvasClass(HINSTANCE instance);
    void fillControl(std::size_t position);
    void placeCombo(std::size_t position, const RECT& box);

    void createControls();
    void createToolTips();
    void layout();
    void loadIcons();
    void paintShapes(HDC dc);
    // The frame draws its caption in its designed colour, which a group box
    // of the system would not.
    static LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR window);
    void paintFrame(HWND frame, HDC dc);
    // A label with no background of its own lets the window show through:
    // where such labels overlap, each draws the text of the others too.
    static LRESULT CALLBACK clearLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR window);
    void paintClearLabel(HWND label, HDC target);
    bool isClearLabel(std::size_t position) const;
    // Repaints the clear labels that overlap the one at position.
    void repaintOverlaps(std::size_t position);
    LRESULT controlColour(HDC dc, HWND child);
    // An option draws its own mark and caption, and its focus frame is
    // drawn here, clear of the caption's glyphs.
    static LRESULT CALLBACK optionProc(HWND option, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR window);
    LRESULT optionDrawn(const NMCUSTOMDRAW& draw);
    HWND optionPainted_ = nullptr;
    // A label's box: sized to its text where the design says so, else grown
    // until all of the text shows (and, for a label drawn here, its ink).
    RECT fittedBox(std::size_t position, RECT box) const;
    // The columns a text's ink takes around the place its advance begins:
    // a bold glyph may reach past its advance on either side (the simulated
    // bold "V" of lblTitle a pixel left of it at 192 dpi).
    struct InkColumns {
        LONG left = 0, right = 0; // right: one past the last column
        bool empty() const { return right <= left; }
    };
    // The ink of the clear label at position's text in font, measured once
    // for each text and font.
    InkColumns inkOf(std::size_t position, HFONT font, const std::wstring& text) const;
    // How far a label's text, aligned in box, moves so that its ink stays
    // inside: in by the ink past the box, if the box is wide enough for all
    // of it; 0 for most.
    LONG inkShift(std::size_t position, HDC dc, const RECT& box, const std::wstring& text, HFONT font) const;
    RECT fittedOption(std::size_t position, RECT box) const;
    // The largest size, up to the designed one, at which the label with a
    // border at position shows all of source (or in room pixels); its font
    // then goes to the label.
    void fitFont(std::size_t position, const std::wstring& source, std::optional<LONG> room = std::nullopt);
    // A label without a border grows with its text, but never past the
    // window's right edge: a text that would reach beyond it (its box as
    // fitted) is drawn smaller. Whether its font was fitted again.
    bool keepInside(std::size_t position, const RECT& fitted);
    // The text a label shows: an access key's "&" is no character of it.
    std::wstring shownText(std::size_t position) const;

    const design::Window& design_;
    HWND hwnd_ = nullptr;
    HWND toolTips_ = nullptr;
    std::vector<HWND> children_;
    std::vector<std::optional<COLORREF>> inks_;
    // Labels with a border drawn smaller than designed: their font's height
    // in pixels, and the text that size was found for.
    std::vector<std::optional<int>> fittedHeights_;
    std::vector<std::wstring> fittedFor_;
    struct MeasuredInk {
        HFONT font = nullptr;
        std::wstring text;
        InkColumns ink;
    };
    mutable std::vector<MeasuredInk> measuredInks_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::unique_ptr<Fonts> fonts_;
    Brushes brushes_;
    int iconId_ = 0;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HICON picture_ = nullptr;
    bool closed_ = false;
};

} // namespace vorantel::win32
