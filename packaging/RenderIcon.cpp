// Build-time tool: turns the program icon's pixel art into the PNG files a
// desktop icon theme wants, and into the .ico a Windows executable carries.
//
//   vorantel-render-icon png <source image> <factor> <output.png>
//       every source pixel becomes a factor x factor block of the same colour,
//       so a 16 x 16 drawing stays crisp at 48 x 48 instead of turning to mush
//   vorantel-render-icon ico <output.ico> <source image>...
//       one icon file holding each source image as a PNG entry
//
// Only QImage is used (the XPM and PNG codecs are built into Qt GUI), so the
// tool needs no display and no image format plugin.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>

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

void appendLittleEndian16(QByteArray& bytes, int value)
{
    const auto field = qToLittleEndian(static_cast<quint16>(value));
    bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
}

void appendLittleEndian32(QByteArray& bytes, qsizetype value)
{
    const auto field = qToLittleEndian(static_cast<quint32>(value));
    bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
}

// ICONDIR, one ICONDIRENTRY per image, then the PNG data of each image.
int renderIco(const char* outputPath, int count, char** sourcePaths)
{
    QList<QByteArray> pngs;
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        const QImage image = load(sourcePaths[i]);
        if (image.isNull() || image.width() > 256 || image.height() > 256) {
            return fail(std::string("cannot use ") + sourcePaths[i]);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.append(png);
        images.append(image);
    }

    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    QByteArray ico;
    appendLittleEndian16(ico, 0); // reserved
    appendLittleEndian16(ico, 1); // type: icon
    appendLittleEndian16(ico, count);
    qsizetype offset = kHeaderSize + kEntrySize * count;
    for (int i = 0; i < count; ++i) {
        ico.append(static_cast<char>(images[i].width() % 256)); // 0 stands for 256
        ico.append(static_cast<char>(images[i].height() % 256));
        ico.append('\0');              // no palette
        ico.append('\0');              // reserved
        appendLittleEndian16(ico, 1);  // colour planes
        appendLittleEndian16(ico, 32); // bits per pixel
        appendLittleEndian32(ico, pngs[i].size());
        appendLittleEndian32(ico, offset);
        offset += pngs[i].size();
    }
    for (const QByteArray& png : pngs) ico.append(png);

    QFile file(QString::fromLocal8Bit(outputPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        return fail(std::string("cannot write ") + outputPath);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "png" && argc == 5) return renderPng(argv[2], argv[3], argv[4]);
    if (mode == "ico" && argc >= 4) return renderIco(argv[2], argc - 3, argv + 3);
    return fail("usage: png <source> <factor> <output.png> | ico <output.ico> <source>...");
}
