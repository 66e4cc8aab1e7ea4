// Prints the box of a main-window label in px at 96 dpi, "left top width
// height", from the windows' design table, for the tests that read the
// real program's pixels from a shell script.
//   vorantel-layout-box <label name>
#include "design/WindowDesign.h"
#include "qt/Twips.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const vorantel::design::Control* label =
        argc == 2 ? vorantel::design::find(vorantel::design::kTyping, argv[1]) : nullptr;
    if (label == nullptr || label->kind != vorantel::design::Kind::Label) {
        std::fprintf(stderr, "usage: vorantel-layout-box <label name of the main window>\n");
        return 2;
    }
    using vorantel::twips;
    const vorantel::design::Box& box = label->box;
    std::printf("%d %d %d %d\n", twips(box.left), twips(box.top), twips(box.width), twips(box.height));
    return 0;
}
