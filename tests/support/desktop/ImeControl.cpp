// The control of the input-method tests: a plain Qt line edit, the kind of
// field an input method composes into. It prints its text whenever that
// changes ("text: か"), so a test sees what the input method committed.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("vorantel-ime-control"));
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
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
