// Build-time tool: turns the program icon's pixel art into the PNG files a
// desktop icon theme wants. (The .ico files come from vorantel-ico-from-xpm,
// which needs no toolkit, so the Windows build makes them too.)
//
//   vorantel-render-icon png <source image> <factor> <output.png>
//       every source pixel becomes a factor x factor block of the same colour,
//       so a 16 x 16 drawing stays crisp at 48 x 48 instead of turning to mush
//
// Only QImage is used (the XPM and PNG codecs are built into Qt GUI), so the
// tool needs no display and no image format plugin.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "vorantel-render-icon: %s\n", message.c_str());
    return EXIT_FAILURE;
}

QImage load(const char* path)
{
    QImage image(QString::fromLocal8Bit(path));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// Nearest-neighbour by hand rather than QImage::scaled, whose fast path is
// free to sample at pixel centres in ways that are not promised to repeat
// every source pixel exactly factor times.
QImage blowUp(const QImage& source, int factor)
{
    QImage target(source.width() * factor, source.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            target.setPixel(x, y, source.pixel(x / factor, y / factor));
        }
    }
    return target;
}

int renderPng(const char* sourcePath, const char* factorText, const char* outputPath)
{
    const int factor = std::atoi(factorText);
    if (factor < 1 || factor > 64) return fail(std::string("bad factor ") + factorText);
    const QImage source = load(sourcePath);
    if (source.isNull()) return fail(std::string("cannot read ") + sourcePath);
    if (!blowUp(source, factor).save(QString::fromLocal8Bit(outputPath), "PNG")) {
        return fail(std::string("cannot write ") + outputPath);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "png" && argc == 5) return renderPng(argv[2], argv[3], argv[4]);
    return fail("usage: png <source> <factor> <output.png>");
}
