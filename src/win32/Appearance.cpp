#include "Appearance.h"

#include "Text.h"

#include <cmath>
#include <vector>
#include <variant>

namespace vorantel::win32 {
namespace {

int systemColourIndex(design::SchemeColour colour)
{
    switch (colour) {
    case design::SchemeColour::HighlightText:
        return COLOR_HIGHLIGHTTEXT;
    case design::SchemeColour::ButtonText:
        return COLOR_BTNTEXT;
    case design::SchemeColour::Highlight3D:
        return COLOR_3DHIGHLIGHT;
    case design::SchemeColour::Shadow3D:
        return COLOR_3DSHADOW;
    case design::SchemeColour::MenuText:
        return COLOR_MENUTEXT;
    case design::SchemeColour::WindowBackground:
        return COLOR_WINDOW;
    }
    return COLOR_WINDOWTEXT;
}

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool haveFace(const std::wstring& face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // copy() adds no terminator; the zeroed struct and the limit of LF_FACESIZE - 1 characters
    // leave one in place. noteFace() sets found through its LPARAM at the first match, so no match
    // leaves it false.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::wstring chooseLabelFace()
{
    const std::wstring designed = widen(design::kLabelFace);
    if (haveFace(designed)) return designed;
    // Windows without the designed face: its successors, newest first.
    for (const wchar_t* face : {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic"}) {
        if (haveFace(face)) return face;
    }
    // Let the font mapper find what it can for the name.
    return designed;
}

// Whether the face of font asks for grey smoothing at font's size: its gasp
// table's range for the size has the grey flag (a face without one may be
// smoothed at every size).
bool smoothedAtSize(HFONT font)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    constexpr DWORD kGasp = 'g' | 'a' << 8 | 's' << 16 | 'p' << 24;
    constexpr unsigned kDoGray = 0x0002;
    bool smoothed = true;
    const DWORD size = GetFontData(screen, kGasp, 0, nullptr, 0);
    TEXTMETRICW metrics{};
    if (size != GDI_ERROR && size >= 4 && GetTextMetricsW(screen, &metrics)) {
        std::vector<unsigned char> table(size);
        GetFontData(screen, kGasp, 0, table.data(), size);
        const auto word = [&table](std::size_t at) { return static_cast<unsigned>(table[at] << 8 | table[at + 1]); };
        const unsigned ppem = static_cast<unsigned>(metrics.tmHeight - metrics.tmInternalLeading);
        const std::size_t ranges = word(2);
        for (std::size_t range = 0; range < ranges && 4 + 4 * range + 3 < table.size(); ++range) {
            smoothed = (word(4 + 4 * range + 2) & kDoGray) != 0;
            if (ppem <= word(4 + 4 * range)) break;
        }
    }
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return smoothed;
}

} // namespace

COLORREF colourRef(Rgb colour)
{
    return RGB(colour.r, colour.g, colour.b);
}

COLORREF colourRef(const design::Colour& colour)
{
    if (const auto* scheme = std::get_if<design::SchemeColour>(&colour)) {
        return GetSysColor(systemColourIndex(*scheme));
    }
    return colourRef(std::get<Rgb>(colour));
}

Brushes::~Brushes()
{
    for (auto& [colour, brush] : solid_) DeleteObject(brush);
}

HBRUSH Brushes::brush(const design::Colour& colour)
{
    if (const auto* scheme = std::get_if<design::SchemeColour>(&colour)) {
        // The system owns this brush, so it stays out of solid_, whose entries the destructor
        // deletes.
        return GetSysColorBrush(systemColourIndex(*scheme));
    }
    const COLORREF ref = colourRef(colour);
    auto found = solid_.find(ref);
    if (found == solid_.end()) found = solid_.emplace(ref, CreateSolidBrush(ref)).first;
    return found->second;
}

const std::wstring& labelFace()
{
    static const std::wstring face = chooseLabelFace();
    return face;
}

Fonts::~Fonts()
{
    for (auto& [key, font] : label_) DeleteObject(font);
    // This may be the stock font that font() falls back on; DeleteObject does no harm to stock
    // objects.
    if (toolkit_) DeleteObject(toolkit_);
}

HFONT Fonts::font(const design::Font& font)
{
    if (!font.labelFace) {
        if (!toolkit_) {
            // The message font of the player's settings, at this window's DPI.
            NONCLIENTMETRICSW metrics{};
            metrics.cbSize = sizeof metrics;
            if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_)) {
                toolkit_ = CreateFontIndirectW(&metrics.lfMessageFont);
            }
            if (!toolkit_) toolkit_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        }
        return toolkit_;
    }
    const std::pair key{std::lround(font.points * 100), font.bold};
    auto found = label_.find(key);
    if (found == label_.end()) {
        const int height = -static_cast<int>(std::lround(font.points * dpi_ / 72.0));
        const auto create = [&](DWORD quality) {
            return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                               DEFAULT_PITCH | FF_DONTCARE, labelFace().c_str());
        };
        HFONT made = create(DEFAULT_QUALITY);
        // Where the face wants no greys at this size (IPA P Gothic below 17
        // pixels), its simulated bold gets none either, as its regular weight
        // does. Wine smooths a bold it makes whatever the face says; on the
        // counters' white ground that bold showed lighter than the regular.
        if (made && !smoothedAtSize(made)) {
            DeleteObject(made);
            made = create(NONANTIALIASED_QUALITY);
        }
        found = label_.emplace(key, made).first;
    }
    return found->second;
}

} // namespace vorantel::win32
