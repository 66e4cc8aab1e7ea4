// The main window's labels as the layout draws them: name, the display
// field each binds, initial text, place and size in twips, colour, font size.
// The window builds its labels from this table, and the tests that look at
// the real window's pixels find each label's box in it.
#pragma once

#include "lesson/Display.h"

#include <qnamespace.h>

#include <array>
#include <optional>
#include <string_view>

namespace vorantel {

// Colours of the layout: fixed ones, and roles of the user's scheme.
enum class Ink { HighlightText, ButtonText, PaleYellow, Orange, Red };

struct LabelLayout {
    const char* name;
    std::optional<Label> field; // the display field it binds, if any
    const char* text;
    int left, top, width, height; // twips
    Ink ink;
    bool opaque; // a white box (system highlight text) instead of transparent
    Qt::Alignment alignment;
    double points;
    bool border;
};

// Back to front.
extern const std::array<LabelLayout, 17> kTypingLabels;

// The label of that name, or null.
const LabelLayout* findTypingLabel(std::string_view name);

} // namespace vorantel
