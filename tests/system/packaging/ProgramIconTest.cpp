// Every desktop icon is the program's own drawing with each pixel repeated
// as a whole block, colour for colour, so no size is blurred or redrawn; and
// the two Windows icon files hold their drawings exactly.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QTest>

namespace {

// A null image is passed through so the caller can report the path. Converting to one format lets
// files with palettes and files with full colour be compared by value.
QImage loadArgb(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

QString drawing(int size)
{
    return QStringLiteral(VORANTEL_ICON_SOURCE_DIR "/program-%1.xpm").arg(size);
}

// The first pixel where rendered is not source blown up by factor, or "".
QString firstDifference(const QImage& rendered, const QImage& source, int factor)
{
    // Integer division maps each block to its source pixel: with a factor of 3, columns 0 to 2
    // read source column 0 and columns 3 to 5 read column 1. Sizes are not compared here, so the
    // source must cover rendered's size divided by factor.
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            if (rendered.pixel(x, y) != source.pixel(x / factor, y / factor)) {
                return QStringLiteral("(%1, %2) is #%3, the drawing has #%4 there")
                    .arg(x)
                    .arg(y)
                    .arg(rendered.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(source.pixel(x / factor, y / factor), 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row, so one
// bad icon fails its own row and the others are still checked.
class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void hicolorIconRepeatsEachPixelOfTheDrawing_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("sourceSize");
        QTest::addColumn<int>("factor");
        // The renderings the build makes, as size:source size:factor.
        const QStringList renderings = QStringLiteral(VORANTEL_ICON_RENDERINGS).split(QLatin1Char(','));
        // Guards against a missing list: splitting an empty string still gives one empty entry,
        // which fails here.
        QVERIFY(renderings.size() >= 3);
        for (const QString& rendering : renderings) {
            // An entry "48:16:3" becomes the row "48x48" with size 48, source size 16 and factor
            // 3.
            const QStringList fields = rendering.split(QLatin1Char(':'));
            QCOMPARE(fields.size(), 3);
            QTest::addRow("%sx%s", qPrintable(fields[0]), qPrintable(fields[0]))
                << fields[0].toInt() << fields[1].toInt() << fields[2].toInt();
        }
    }

    void hicolorIconRepeatsEachPixelOfTheDrawing()
    {
        QFETCH(int, size);
        QFETCH(int, sourceSize);
        QFETCH(int, factor);
        // Together with the size checks below, this keeps x / factor inside the source: 16 * 3 =
        // 48, so column 47 reads column 15.
        QCOMPARE(sourceSize * factor, size);

        const QImage source = loadArgb(drawing(sourceSize));
        QVERIFY2(!source.isNull(), qPrintable(drawing(sourceSize)));
        QCOMPARE(source.size(), QSize(sourceSize, sourceSize));
        // arg() replaces both %1 marks at once, so 48 gives the folder "48x48".
        const QString path = QStringLiteral(VORANTEL_HICOLOR_DIR "/%1x%1/apps/" VORANTEL_APP_ID ".png").arg(size);
        const QImage rendered = loadArgb(path);
        QVERIFY2(!rendered.isNull(), qPrintable(path));
        QCOMPARE(rendered.size(), QSize(size, size));
        const QString difference = firstDifference(rendered, source, factor);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Read with Qt's own XPM and ICO readers, not the build tool's code.
    void windowsIconHoldsBothDrawings_data()
    {
        QTest::addColumn<QString>("ico");
        QTest::addColumn<QString>("drawing");
        QTest::newRow("program icon") << QStringLiteral(VORANTEL_PROGRAM_ICON) << QStringLiteral("program");
        QTest::newRow("version window icon") << QStringLiteral(VORANTEL_ABOUT_ICON) << QStringLiteral("about");
    }

    void windowsIconHoldsBothDrawings()
    {
        QFETCH(QString, ico);
        // This local hides the helper drawing(), which is why the path further down is put
        // together by hand.
        QFETCH(QString, drawing);
        QFile file(ico);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(ico));
        // The explicit length is needed because the literal contains NUL bytes and would otherwise
        // end at the first. The fields are little-endian 16-bit numbers: 0, type 1, count 2.
        QCOMPARE(file.read(6), QByteArray("\0\0\1\0\2\0", 6)); // icon file, two images

        // Comes after the header check, so that part is tested even where the plugin is absent.
        if (!QImageReader::supportedImageFormats().contains("ico"))
            QSKIP("Qt's ico image format plugin is not installed");
        QImageReader reader(ico, "ico");
        QCOMPARE(reader.imageCount(), 2);
        for (const int size : {16, 32}) {
            // The order inside the file is part of what is tested: the 16-pixel image first, then
            // the 32-pixel one.
            QVERIFY(reader.jumpToImage(size == 16 ? 0 : 1));
            const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            const QString path = QStringLiteral(VORANTEL_ICON_SOURCE_DIR "/%1-%2.xpm").arg(drawing).arg(size);
            const QImage source = loadArgb(path);
            QVERIFY2(!source.isNull(), qPrintable(path));
            // A factor of 1 makes this a plain pixel-by-pixel comparison.
            const QString difference = firstDifference(image, source, 1);
            QVERIFY2(difference.isEmpty(), qPrintable(path + QStringLiteral(": ") + difference));
        }
    }
};

// Reading images into QImage needs no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
