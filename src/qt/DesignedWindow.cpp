/*
 * Turns entries of the design table into the values Qt's widgets take, keeping no state, so a
 * scheme colour or the interface font is asked for anew at each call.
 */
#include "DesignedWindow.h"

#include "Appearance.h"
#include "Twips.h"

#include <QPalette>

#include <stdexcept>
#include <string>

namespace vorantel {

QString fromUtf8(std::string_view text)
{
    // The length goes along because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect designedRect(const design::Box& box)
{
    return twipsRect(box.left, box.top, box.width, box.height);
}

QSize designedClientSize(const design::Window& window)
{
    return twipsSize(window.clientWidth, window.clientHeight);
}

QColor designedColour(const design::Colour& colour)
{
    // A fixed colour is used as it stands; otherwise the variant must hold a SchemeColour, or
    // std::get throws.
    if (const Rgb* rgb = std::get_if<Rgb>(&colour)) return {rgb->r, rgb->g, rgb->b};
    switch (std::get<design::SchemeColour>(colour)) {
    case design::SchemeColour::HighlightText:
        return schemeColour(QPalette::HighlightedText);
    case design::SchemeColour::ButtonText:
        return schemeColour(QPalette::ButtonText);
    case design::SchemeColour::Highlight3D:
        // Light is the bevel's bright edge; QPalette::Highlight would be the selection's
        // background.
        return schemeColour(QPalette::Light);
    case design::SchemeColour::Shadow3D:
        return schemeColour(QPalette::Dark);
    case design::SchemeColour::MenuText:
        return schemeColour(QPalette::WindowText);
    case design::SchemeColour::WindowBackground:
        return schemeColour(QPalette::Base);
    }
    // Reached only by a value that no case names: the QColor is invalid, not black.
    return {};
}

QFont designedFont(const design::Font& font)
{
    if (font.labelFace) return labelFont(font.points, font.bold);
    // The toolkit's font: the game's own interface font (see interfaceFont).
    QFont chosen = interfaceFont();
    // Zero points keep the interface font's own size, as Qt takes only sizes above zero.
    if (font.points > 0) chosen.setPointSizeF(font.points);
    chosen.setBold(font.bold);
    return chosen;
}

Qt::Alignment designedAlignment(design::Align align)
{
    switch (align) {
    case design::Align::Left:
        return Qt::AlignLeft | Qt::AlignTop;
    case design::Align::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case design::Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Returns a reference to the control find() points at, not a copy, so it must not outlive the
// design.
const design::Control& designed(const design::Window& window, std::string_view name)
{
    if (const design::Control* control = design::find(window, name)) return *control;
    throw std::logic_error("the design of " + std::string(window.name) + " has no " + std::string(name));
}

} // namespace vorantel
