// A small program for the fault test: the main window on a sound player
// that raises a lesson fault at a chosen cue (or a slot that throws outside
// every handler), run as the real program runs. It prints the text of the
// critical box it sees, closes it, and ends with the program's status.
#include "WindowRig.h"

#include "lesson/Int16.h"
#include "qt/FaultReport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

class FaultySound final : public vorantel::SoundPlayer {
public:
    explicit FaultySound(vorantel::Cue fault) : fault_(fault) {}
    void play(vorantel::Cue cue) override
    {
        if (cue == fault_) {
            throw vorantel::CounterOverflow("counter overflow: probe would become 32768, outside -32768..32767");
        }
    }
    void stop() override {}

private:
    vorantel::Cue fault_;
};

} // namespace

int main(int argc, char** argv)
{
    vorantel::installFontSubstitutions();
    vorantel::Application app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    const char* where = argc > 1 ? argv[1] : "start";

    FaultySound sound(std::strcmp(where, "tick") == 0 ? vorantel::Cue::LessonEnd : vorantel::Cue::LessonStart);
    vorantel::testing::ScriptedRandom random;
    vorantel::frmTyping window(sound, random, std::chrono::milliseconds(1));
    QObject::connect(&window, &vorantel::frmTyping::exitRequested, &app,
                     [](int status) { QCoreApplication::exit(status); });
    window.show();

    int boxes = 0;
    std::function<void(QWidget*)> report = [&boxes](QWidget* box) {
        ++boxes;
        // The player must be able to answer it.
        std::printf("box enabled: %s\n", box->isEnabled() ? "yes" : "no");
        std::printf("box: %s\n", qPrintable(qobject_cast<QMessageBox*>(box)->text()));
        std::fflush(stdout);
        box->close();
    };
    const auto faultBox = vorantel::testing::whenModalOpens(QStringLiteral("faultBox"), report);
    const auto result = vorantel::testing::whenModalOpens(
        QStringLiteral("frmResult"),
        [](QWidget* resultWindow) {
            std::printf("result window opened\n");
            resultWindow->close();
        },
        5000, false);

    QTimer::singleShot(50, &window, [&window, where] {
        if (std::strcmp(where, "slot") == 0) {
            QTimer::singleShot(0, &window, [] { throw std::runtime_error("a slot outside every handler failed"); });
            return;
        }
        window.findChild<QPushButton*>("cmdStart")->click();
        // The first key starts the 1 ms clock that runs the lesson to its end.
        vorantel::testing::typeKeys(window.windowHandle(), QStringLiteral("x"));
    });
    const int status = QApplication::exec();
    std::printf("boxes: %d\n", boxes);
    return status;
}
