// qtlabel: the least a Qt 6 Widgets program does for a key, as a yardstick.
// One window with one large label; every typed character is appended to the
// label (the last 20 are kept), so each key repaints a line of large text.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

class KeyLabel final : public QLabel {
public:
    KeyLabel()
    {
        setWindowTitle(QStringLiteral("qtlabel"));
        setAlignment(Qt::AlignCenter);
        QFont f = font();
        f.setPointSize(36);
        f.setBold(true);
        setFont(f);
        setFocusPolicy(Qt::StrongFocus);
        resize(650, 377);
        setText(QStringLiteral("Qt 6"));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->text().isEmpty()) return;
        typed_ = (typed_ + event->text()).right(20);
        setText(typed_);
    }

private:
    QString typed_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KeyLabel label;
    label.show();
    return QApplication::exec();
}
