#include "frmAbout.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "Icons.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace vorantel {
namespace {

// Shape1 and Shape2: a rectangle drawn with a white border of some width,
// filled white or left open.
class Shape final : public QWidget {
public:
    Shape(const QString& name, int borderWidth, bool filled, QWidget* parent)
        : QWidget(parent), borderWidth_(borderWidth), filled_(filled)
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (filled_) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        // The pen's width lies inside the shape's bounds.
        const int w = borderWidth_;
        painter.fillRect(0, 0, width(), w, Qt::white);
        painter.fillRect(0, height() - w, width(), w, Qt::white);
        painter.fillRect(0, 0, w, height(), Qt::white);
        painter.fillRect(width() - w, 0, w, height(), Qt::white);
    }

private:
    int borderWidth_;
    bool filled_;
};

QLabel* whiteLabel(const QString& name, const QString& text, double points, QWidget* parent)
{
    auto* label = new BaselineLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(labelFont(points));
    setTextColour(label, Qt::white);
    label->adjustSize(); // sized to its text
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowIcon(aboutIcon());
    setFixedSize(twipsSize(5220, 2430));
    setBackground(this, Qt::black);

    // Back to front.
    auto* tile = new Shape(QStringLiteral("Shape2"), 1, true, this);
    tile->setGeometry(twipsRect(360, 480, 615, 615));

    QLabel* title = whiteLabel(QStringLiteral("lblTitle"), QStringLiteral("Vorantel Ver. 1.0"), 14.25, this);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->move(twipsPoint(1200, 600));

    QLabel* notice = whiteLabel(QStringLiteral("lblCopyright"), kMakersNotice, 11.25, this);
    notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Sized to its text, centred where the designed box is centred.
    const QRect designed = twipsRect(1058, 1200, 3105, 225);
    notice->move(designed.center().x() - notice->width() / 2, designed.top());

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(twipsRect(420, 540, 480, 480));
    picture->setPixmap(aboutPicture());

    auto* frame = new Shape(QStringLiteral("Shape1"), 2, false, this);
    frame->setGeometry(twipsRect(120, 120, 4935, 2175));

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(1793, 1680, 1380, 345));
    cmdOK->setFont(labelFont(9.75, false));
    // Default button for Enter; QDialog makes Esc its cancel: both close.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus();
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        // A fixed place on the screen, not relative to the main window: the
        // client area's top-left corner.
        const QScreen* screen = this->screen();
        const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
        setGeometry(QRect(origin + twipsPoint(2340, 1935), size()));
    }
}

} // namespace vorantel
