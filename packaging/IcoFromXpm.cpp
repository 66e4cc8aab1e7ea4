// Build-time tool: writes the Windows icon file an executable carries from
// the program's XPM drawings, with no toolkit, so the Windows build (which
// has no Qt) makes its icons itself.
//
//   vorantel-ico-from-xpm <output.ico> <drawing.xpm>...
//
// Each drawing becomes one image of the icon, in the order given, with its
// pixels as drawn and "None" as the transparent pixels.
#include "icon/IconFile.h"
#include "icon/XpmReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "vorantel-ico-from-xpm: %s\n", message.c_str());
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return fail("usage: vorantel-ico-from-xpm <output.ico> <drawing.xpm>...");
    std::vector<vorantel::icon::Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) return fail(std::string("cannot read ") + argv[i]);
        if (text.empty()) return fail(std::string("cannot read ") + argv[i] + " or it is empty");
        auto read = vorantel::icon::readXpm(text);
        if (const auto* error = std::get_if<std::string>(&read)) return fail(std::string(argv[i]) + ": " + *error);
        pictures.push_back(std::get<vorantel::icon::Picture>(std::move(read)));
    }
    const auto written = vorantel::icon::iconFile(pictures);
    if (const auto* error = std::get_if<std::string>(&written)) return fail(*error);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(written);

    // Written beside the target and renamed over it, so an interrupted build
    // never leaves half an icon that looks up to date.
    const std::string output = argv[1];
    const std::string partial = output + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(partial.c_str());
            return fail("cannot write " + partial);
        }
    }
    std::remove(output.c_str()); // Windows' rename does not replace a file
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail("cannot rename " + partial + " to " + output);
    }
    return EXIT_SUCCESS;
}
