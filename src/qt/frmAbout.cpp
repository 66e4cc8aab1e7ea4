#include "frmAbout.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "DesignedWindow.h"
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

QLabel* textLabel(const design::Control& design, QWidget* parent)
{
    auto* label = new BaselineLabel(fromUtf8(design.text), parent);
    label->setObjectName(fromUtf8(design.name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(designedFont(design.font));
    setTextColour(label, designedColour(design.ink));
    label->adjustSize(); // sized to its text
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(fromUtf8(design::kAbout.name));
    setWindowTitle(fromUtf8(design::kAbout.caption));
    setWindowIcon(aboutIcon());
    setFixedSize(designedClientSize(design::kAbout));
    setBackground(this, designedColour(design::kAbout.background));

    // Back to front, as designed.
    QPushButton* cmdOK = nullptr;
    for (const design::Control& design : design::kAbout.controls) {
        switch (design.kind) {
        case design::Kind::Tile:
        case design::Kind::Outline: {
            auto* shape = new Shape(fromUtf8(design.name), design.shapeBorderPixels,
                                    design.kind == design::Kind::Tile, this);
            shape->setGeometry(designedRect(design.box));
            break;
        }
        case design::Kind::Label: {
            QLabel* label = textLabel(design, this);
            label->setAlignment(designedAlignment(design.align));
            // Sized to its text: left-aligned from its place, centred where
            // the designed box is centred.
            const QRect box = designedRect(design.box);
            const int left = design.align == design::Align::Centre ? box.center().x() - label->width() / 2
                                                                   : box.left();
            label->move(left, box.top());
            break;
        }
        case design::Kind::Picture: {
            auto* picture = new QLabel(this);
            picture->setObjectName(fromUtf8(design.name));
            picture->setGeometry(designedRect(design.box));
            picture->setPixmap(aboutPicture());
            break;
        }
        case design::Kind::Button:
            cmdOK = new QPushButton(fromUtf8(design.text), this);
            cmdOK->setObjectName(fromUtf8(design.name));
            cmdOK->setGeometry(designedRect(design.box));
            cmdOK->setFont(designedFont(design.font));
            break;
        default:
            break;
        }
    }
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
        setGeometry(QRect(origin + twipsPoint(design::kAboutLeft, design::kAboutTop), size()));
    }
}

} // namespace vorantel
