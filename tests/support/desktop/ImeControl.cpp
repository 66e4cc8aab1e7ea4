// The control of the input-method tests: a plain Qt line edit, the kind of
// field an input method composes into. It prints its text whenever that
// changes ("text: か"), and what the input method composes in it before it
// commits ("preedit: か"), so a test sees what the input method did.
#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class PreeditPrinter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const QString preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
            if (preedit != last_) {
                last_ = preedit;
                std::printf("preedit: %s\n", qUtf8Printable(preedit));
                std::fflush(stdout);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString last_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("vorantel-ime-control"));
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    PreeditPrinter printer;
    edit->installEventFilter(&printer);
    QObject::connect(edit, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("text: %s\n", qUtf8Printable(text));
        std::fflush(stdout);
    });
    window.resize(320, 60);
    window.show();
    edit->setFocus();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
