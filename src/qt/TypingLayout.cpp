/*
 * Holds the main window's labels as one constant table and looks rows up by name. Rows with a
 * field show values that change through that field, while rows with std::nullopt are fixed
 * captions. Row order is drawing order, so moving a row can change which label covers another.
 */
#include "TypingLayout.h"

namespace vorantel {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

// Boxes may overlap: lbltimePoint spans 3465 to 3705 twips and lblTime2 starts at 3615, so the
// later row lies on top for 90 twips (6 px). The count 17 is repeated in the header; with fewer
// rows the rest would be zeroed, with a null name that the search must not compare.
const std::array<LabelLayout, 17> kTypingLabels{{
    {"lblTxt", Label::lblTxt, "", 615, 1440, 8775, 1095, Ink::PaleYellow, false, kCentre, 48, true},
    {"lblJpn", Label::lblJpn, "", 1095, 960, 7815, 495, Ink::Orange, false, kCentre, 15.75, true},
    {"lblMessage", Label::lblMessage, "", 3975, 240, 2055, 495, Ink::Red, false, kCentre, 24, false},
    {"Label2", std::nullopt, "残り時間", 1380, 2910, 1335, 255, Ink::HighlightText, false, kRight, 12, false},
    {"lblTime", Label::lblTime, "60", 2940, 2700, 495, 495, Ink::HighlightText, false, kRight, 24, false},
    {"lbltimePoint", Label::lbltimePoint, "．", 3465, 2760, 240, 375, Ink::HighlightText, false, kLeft, 18, false},
    {"lblTime2", Label::lblTime2, "0", 3615, 2790, 255, 375, Ink::HighlightText, false, kLeft, 18, false},
    {"Label6", std::nullopt, "秒", 4035, 2910, 375, 255, Ink::HighlightText, false, kLeft, 12, false},
    {"Label1", std::nullopt, "タイプ数", 675, 3510, 855, 255, Ink::HighlightText, false, kCentre, 9, false},
    {"Label3", std::nullopt, "正解数", 1875, 3510, 855, 255, Ink::HighlightText, false, kCentre, 9, false},
    {"Label5", std::nullopt, "ミス数", 2955, 3510, 855, 255, Ink::HighlightText, false, kCentre, 9, false},
    {"Label4", std::nullopt, "速度", 4035, 3510, 855, 255, Ink::HighlightText, false, kCentre, 9, false},
    {"lblTotal", Label::lblTotal, "0", 675, 3870, 855, 255, Ink::ButtonText, true, kCentre, 9.75, false},
    {"lblTrue", Label::lblTrue, "0", 1875, 3870, 855, 255, Ink::ButtonText, true, kCentre, 9.75, false},
    {"lblFalse", Label::lblFalse, "0", 2955, 3870, 855, 255, Ink::ButtonText, true, kCentre, 9.75, false},
    {"lblSpeed", Label::lblSpeed, "0", 4035, 3870, 855, 255, Ink::ButtonText, true, kCentre, 9.75, false},
    {"Label7", std::nullopt, "文字/分", 4980, 3960, 720, 255, Ink::HighlightText, false, kLeft, 9, false},
}};

const LabelLayout* findTypingLabel(std::string_view name)
{
    for (const LabelLayout& label : kTypingLabels) {
        // Compares the whole text, case included: "lbltimePoint" is found, "lblTimePoint" is not.
        if (name == label.name) return &label;
    }
    return nullptr;
}

} // namespace vorantel
