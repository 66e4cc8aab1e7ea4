// A missing or unreadable help file leaves everything as it was: the help
// window opens with one short Japanese message, nothing modal appears, and
// the owner window keeps its state; showHelp never opens a second window.
#include "qt/HelpBrowser.h"
#include "qt/HelpLocation.h"
#include "qt/HelpWindow.h"
#include "qt/ShowHelp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace vorantel {
namespace {

const QString kBuiltHelpFile = QStringLiteral(VORANTEL_BUILT_HELP_FILE);

// Read anew at each call; a file that cannot be opened gives an empty array.
QByteArray builtBytes()
{
    QFile file(kBuiltHelpFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 engine(5);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// One row of the table: make puts the bad thing at the path it is given, or leaves the path empty
// for the missing file.
struct BadFile {
    const char* label;
    std::function<void(const QString& path)> make;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The ASSERT macros need a function returning void, and a failure ends this helper, not the
    // test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class BadHelpFileWindow : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadHelpFileWindow, ShowsOneMessageAndLeavesTheOwnerAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("vorantel.chm"));
    GetParam().make(path);

    QWidget owner;
    auto* field = new QLineEdit(QStringLiteral("60"), &owner);
    owner.show();
    // Taken once the field exists but before the help window does, as the base for the count
    // below.
    const QList<QWidget*> before = owner.findChildren<QWidget*>();

    auto* window = new HelpWindow(&owner);
    EXPECT_FALSE(window->openFile(path));
    window->show();
    QCoreApplication::processEvents();

    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(window->message().startsWith(QStringLiteral("ヘルプファイル"))) << window->message().toStdString();
    EXPECT_LT(window->message().size(), 40);
    EXPECT_TRUE(window->browser()->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(field->text(), QStringLiteral("60"));
    // findChildren searches the whole tree, so the owner may have gained the help window and its
    // descendants and nothing else: with 1 widget before and 5 inside the window, 1 + 5 + 1 = 7.
    EXPECT_EQ(owner.findChildren<QWidget*>().size(), before.size() + window->findChildren<QWidget*>().size() + 1);

    // A good file in its place opens in the same window.
    QFile::remove(path);
    // Clears the path in the case where a folder stands there, which the file removal does not
    // cover. Neither result is checked, since at most one applies, but QFile::copy refuses to
    // overwrite, so the path must be free by then.
    QDir().rmdir(path);
    ASSERT_TRUE(QFile::copy(kBuiltHelpFile, path));
    EXPECT_TRUE(window->openFile(path));
    EXPECT_TRUE(window->message().isEmpty());
    EXPECT_EQ(window->browser()->currentPath(), QStringLiteral("/index.htm"));
    delete window;
}

// Turns a source of bytes into a make step. The source runs inside the test, not when the table is
// built, and is captured by value because it outlives this call.
std::function<void(const QString&)> bytes(std::function<QByteArray()> make)
{
    return [make](const QString& path) { writeFile(path, make()); };
}

// The length is cut towards zero: a share of 0.1 of 12345 bytes is 1234.5 and keeps 1234.
std::function<void(const QString&)> truncatedTo(double share)
{
    return bytes([share] {
        const QByteArray good = builtBytes();
        return good.left(static_cast<qsizetype>(static_cast<double>(good.size()) * share));
    });
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadFile's namespace;
// failures then show the label.
void PrintTo(const BadFile& file, std::ostream* out)
{
    *out << file.label;
}

// The cases are numbered 0 to 8 in this order. The random bytes have the length of the good file,
// so size alone cannot give them away.
INSTANTIATE_TEST_SUITE_P(
    Table, BadHelpFileWindow,
    ::testing::Values(BadFile{"missing", [](const QString&) {}}, BadFile{"empty", bytes([] { return QByteArray(); })},
                      BadFile{"truncated to its header", bytes([] { return builtBytes().left(0x60); })},
                      BadFile{"truncated to a tenth", truncatedTo(0.1)}, BadFile{"truncated to half", truncatedTo(0.5)},
                      BadFile{"truncated by one byte", bytes([] { return builtBytes().chopped(1); })},
                      BadFile{"random bytes", bytes([] { return randomBytes(builtBytes().size()); })},
                      BadFile{"a picture renamed", bytes([] {
                                  QFile file(QStringLiteral(VORANTEL_HELP_SOURCE_DIR "/images/keyboard.png"));
                                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                              })},
                      BadFile{"a folder of that name", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }}));

TEST(ShowHelp, ReusesOneWindowAndPicksUpAFilePutInPlaceLater)
{
    // The first candidate lies in the executable's own folder, where the test may write; the next
    // check confirms that before anything is removed.
    const QString besideExecutable = helpFileCandidates().front();
    ASSERT_EQ(QFileInfo(besideExecutable).absolutePath(), QCoreApplication::applicationDirPath());
    QFile::remove(besideExecutable);
    // A file in another candidate folder would open on the first request, and the part without a
    // file could not be tested.
    if (!findHelpFile().isEmpty()) GTEST_SKIP() << "a help file is installed in " << findHelpFile().toStdString();

    QWidget owner;
    owner.show();
    showHelp(&owner);
    auto windows = owner.findChildren<HelpWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isVisible());
    EXPECT_FALSE(windows.front()->isOpen());
    EXPECT_FALSE(windows.front()->message().isEmpty());

    ASSERT_TRUE(QFile::copy(kBuiltHelpFile, besideExecutable));
    // The window exists but has nothing open, so this request searches again and loads into it.
    showHelp(&owner);
    windows = owner.findChildren<HelpWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isOpen());
    EXPECT_EQ(windows.front()->browser()->currentPath(), QStringLiteral("/index.htm"));

    // Closing the window discards it; the next request builds a fresh one.
    windows.front()->close();
    // The deletion waits as a posted event and no event loop runs here, so it is delivered by hand
    // before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.findChildren<HelpWindow*>().isEmpty());
    // A failed ASSERT above skips this removal, which is why the test also removes the file at its
    // start.
    QFile::remove(besideExecutable);
}

} // namespace
} // namespace vorantel
