// Prints the box of a main-window label in px at 96 dpi, "left top width
// height", from the window's own layout table, for the tests that read the
// real program's pixels from a shell script.
//   vorantel-layout-box <label name>
#include "qt/Twips.h"
#include "qt/TypingLayout.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const vorantel::LabelLayout* label = argc == 2 ? vorantel::findTypingLabel(argv[1]) : nullptr;
    if (label == nullptr) {
        std::fprintf(stderr, "usage: vorantel-layout-box <label name of the main window>\n");
        return 2;
    }
    using vorantel::twips;
    std::printf("%d %d %d %d\n", twips(label->left), twips(label->top), twips(label->width), twips(label->height));
    return 0;
}
