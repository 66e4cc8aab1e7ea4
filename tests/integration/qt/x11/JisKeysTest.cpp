// On a Japanese JIS keyboard (XKB model jp106, layout jp, or its OADG109A
// variant whose ¥ key sends the yen sign), every character any prompt can
// hold, typed by the key of the layout that carries it, is judged right, and
// the prompt's backslash comes from the ¥ key and from the ろ key alike.
//   VORANTEL_TEST_XKB_VARIANT: the variant of the jp layout, or empty.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "lesson/Lesson.h"
#include "lesson/PromptSources.h"

#include <QLabel>

#include <cstdlib>
#include <set>
#include <string>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

std::string variant()
{
    const char* value = std::getenv("VORANTEL_TEST_XKB_VARIANT");
    return value != nullptr ? value : "";
}

// Every character of the three word lists and of the three generators:
// rnd1 "a" to "z", rnd2 codes 65 to 124, number "0" to "9".
std::u32string promptCharacters()
{
    std::set<char32_t> characters;
    auto addWords = [&](const auto& words) {
        for (const std::string_view word : words) {
            characters.insert(word.begin(), word.end());
        }
    };
    addWords(cppWords);
    addWords(faceWords);
    addWords(placeRomaji);
    auto addRange = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            characters.insert(c);
        }
    };
    addRange(U'a', U'z');
    addRange(65, 124);
    addRange(U'0', U'9');
    return {characters.begin(), characters.end()};
}

QString shown(char32_t c)
{
    return QStringLiteral("'%1' (U+%2)").arg(QString::fromUcs4(&c, 1)).arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

class JisKeysTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPromptCharacterFromItsJisKey();
    void backslashFromTheYenAndTheRoKey();

private:
    void focus(WindowRig& rig);
    std::unique_ptr<XKeys> keys_;
};

void JisKeysTest::initTestCase()
{
    const char* why = nullptr;
    keys_ = openXKeys(&why);
    QVERIFY2(keys_ != nullptr, why);
}

void JisKeysTest::focus(WindowRig& rig)
{
    QVERIFY(focusAndWait(*keys_, rig.window.get()));
}

void JisKeysTest::everyPromptCharacterFromItsJisKey()
{
    const std::u32string characters = promptCharacters();
    qInfo("%d prompt characters, on jp(%s)", int(characters.size()), variant().c_str());

    WindowRig rig;
    rig.start();
    focus(rig);
    DeliveredKeys delivered(rig.window.get());
    // The label's text is the prompt's only store: the whole set at once.
    rig.label("lblTxt")->setText(QString::fromStdU32String(characters));
    const Lesson& lesson = rig.lesson();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const auto stroke = keys_->keymapStrokeFor(c);
        QVERIFY2(stroke.has_value(), qPrintable(QStringLiteral("no key of the layout types %1").arg(shown(c))));
        keys_->tap(*stroke);
        keys_->sync();
        const int typed = int(i) + 1;
        QVERIFY2(QTest::qWaitFor([&] { return lesson.typeCount() == typed; }, 20000),
                 qPrintable(QStringLiteral("the key of %1 never reached the key handler").arg(shown(c))));
        QVERIFY2(lesson.correctCount() == typed,
                 qPrintable(QStringLiteral("%1, keycode %2%3, was a miss; the window was given \"%4\"")
                                .arg(shown(c))
                                .arg(stroke->keycode)
                                .arg(stroke->shift ? QStringLiteral(" with Shift") : QString())
                                .arg(delivered.texts.isEmpty() ? QString() : delivered.texts.back())));
    }
    QCOMPARE(lesson.missCount(), 0);
    QCOMPARE(delivered.characters, long(characters.size()));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("0"));
}

void JisKeysTest::backslashFromTheYenAndTheRoKey()
{
    const auto yenKey = keys_->keycodeNamed("AE13"); // ¥, right of ^
    const auto roKey = keys_->keycodeNamed("AB11");  // ろ, left of right Shift
    QVERIFY(yenKey && roKey);

    WindowRig rig(nullptr, {26.5 / 33}); // cppWords[26], "\n"
    rig.start();
    focus(rig);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("\\n"));
    rig.label("lblTxt")->setText(QStringLiteral("\\\\n"));
    DeliveredKeys delivered(rig.window.get());
    const Lesson& lesson = rig.lesson();

    keys_->tap({*yenKey, false});
    keys_->sync();
    QVERIFY(QTest::qWaitFor([&] { return lesson.typeCount() == 1; }, 20000));
    // The layout in force: OADG109A's ¥ key sends the yen sign itself.
    const QString yenText = variant() == "OADG109A" ? QStringLiteral("¥") : QStringLiteral("\\");
    QCOMPARE(delivered.texts, QStringList{yenText});
    QCOMPARE(lesson.correctCount(), 1);

    keys_->tap({*roKey, false});
    keys_->sync();
    QVERIFY(QTest::qWaitFor([&] { return lesson.typeCount() == 2; }, 20000));
    QCOMPARE(delivered.texts, (QStringList{yenText, QStringLiteral("\\")}));
    QCOMPARE(lesson.correctCount(), 2);
    QCOMPARE(lesson.missCount(), 0);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("n"));
}

// The private server gets the JIS keyboard before the toolkit connects, so
// the program reads that keymap from its start, as on a Japanese desktop.
int main(int argc, char** argv)
{
    return runOnXvfb<JisKeysTest>(argc, argv, [] {
        std::string layout = "setxkbmap -display " + xvfbDisplay() + " -model jp106 -layout jp";
        if (!variant().empty()) {
            layout += " -variant " + variant();
        }
        const bool set = std::system(layout.c_str()) == 0;
        if (!set) {
            std::fprintf(stderr, "%s failed\n", layout.c_str());
        }
        return set;
    });
}

#include "JisKeysTest.moc"
