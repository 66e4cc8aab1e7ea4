/*
 * Gives windows a title bar and resize strips drawn by the program itself, as child widgets inside
 * the window. ClientDecorations filters the application's events; when a top-level window or
 * dialog is shown, decorate() makes room at the top and creates the bar and, if the window can
 * change size, the grips. These children then watch their window through event filters of their
 * own to follow its changes. Dragging is handed over to the window system through QWindow.
 * prepare() has to run before any window is shown, because Qt's Wayland platform reads the
 * variable it sets.
 */
#include "ClientDecorations.h"

#include "PlatformChoice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cstdlib>

namespace vorantel {
namespace {

// mutter's title bar for X11 windows under GNOME's Adwaita theme, measured
// from its screenshots: a gradient, a darker line at the bottom; flat and
// lighter when the window is not active.
const QColor kActiveTop(0xe1, 0xde, 0xdb), kActiveBottom(0xda, 0xd6, 0xd2), kActiveLine(0xbf, 0xb8, 0xb1);
const QColor kInactive(0xf6, 0xf5, 0xf4), kInactiveLine(0xd5, 0xd0, 0xcc);
const QColor kTitleInk(0x2e, 0x34, 0x36), kInactiveInk(0x91, 0x94, 0x94);
const QColor kButtonHover(0xcf, 0xca, 0xc5), kButtonDown(0xc0, 0xba, 0xb4);
constexpr int kButtonSize = 24, kButtonMargin = 7, kGripWidth = 5;
constexpr char kDecorated[] = "vorantelDecorated";

bool sizable(const QWidget* window)
{
    // setFixedSize() makes minimum and maximum equal. A window fixed in one direction only still
    // counts as sizable, because the whole sizes are compared.
    return window->minimumSize() != window->maximumSize();
}

// GNOME's close button: a round face under the pointer, a cross.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("titleBarClose"));
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kButtonSize, kButtonSize);
        // Makes Qt repaint the button when the pointer enters or leaves; the round face in
        // paintEvent() depends on that.
        setAttribute(Qt::WA_Hover);
        setAccessibleName(QStringLiteral("閉じる"));
        setToolTip(QStringLiteral("閉じる"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isDown() ? kButtonDown : kButtonHover);
            painter.drawEllipse(rect());
        }
        QPen pen(window()->isActiveWindow() ? kTitleInk : kInactiveInk, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Computed in floating point: a 24-pixel square has its centre at 12, where the integer
        // QRect would give 11 and set the cross off centre.
        const QPointF centre = QRectF(rect()).center();
        constexpr qreal arm = 4;
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }
};

// A strip along one edge of a sizable window that resizes it.
class EdgeGrip final : public QWidget {
public:
    EdgeGrip(QWidget* window, Qt::Edges edges) : QWidget(window), edges_(edges)
    {
        setObjectName(QStringLiteral("titleBarGrip"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(edges == Qt::LeftEdge || edges == Qt::RightEdge ? Qt::SizeHorCursor
                  : edges == Qt::BottomEdge                       ? Qt::SizeVerCursor
                  : edges == (Qt::BottomEdge | Qt::LeftEdge)      ? Qt::SizeBDiagCursor
                                                                  : Qt::SizeFDiagCursor);
        // The strip is placed from the window's size, so it has to hear of each resize; the call
        // to place() covers the size the window has now.
        window->installEventFilter(this);
        place();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // windowHandle() is null as long as the window has no native window.
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
            window()->windowHandle()->startSystemResize(edges_);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) place();
        // Returning false passes the event on, so the window still handles its own resize.
        return false;
    }

private:
    void place()
    {
        const QRect all = window()->rect();
        // The side strips begin below the title bar and leave its height to the bar. The bottom
        // corners are squares of three grip widths, 15 pixels, and so easier to hit: in a 400 by
        // 300 window the right one starts at (385, 285).
        const int top = ClientTitleBar::kHeight;
        QRect strip;
        if (edges_ == Qt::LeftEdge) strip = QRect(0, top, kGripWidth, all.height() - top);
        else if (edges_ == Qt::RightEdge) strip = QRect(all.width() - kGripWidth, top, kGripWidth, all.height() - top);
        else if (edges_ == Qt::BottomEdge) strip = QRect(0, all.height() - kGripWidth, all.width(), kGripWidth);
        else if (edges_ == (Qt::BottomEdge | Qt::LeftEdge)) strip = QRect(0, all.height() - 3 * kGripWidth, 3 * kGripWidth, 3 * kGripWidth);
        else strip = QRect(all.width() - 3 * kGripWidth, all.height() - 3 * kGripWidth, 3 * kGripWidth, 3 * kGripWidth);
        setGeometry(strip);
        // Puts the strip above the window's other children, which would otherwise receive the
        // mouse press.
        raise();
    }
    Qt::Edges edges_;
};

} // namespace

ClientTitleBar::ClientTitleBar(QWidget* window) : QWidget(window), close_(new CloseButton(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(window->windowTitle());
    QFont font({QStringLiteral("Cantarell"), QString::fromUtf8("ＭＳ Ｐゴシック")}, 11, QFont::Bold);
    // Replaces the 11 points given to the constructor, so the title's size does not vary with the
    // screen's logical DPI inside a bar of fixed height.
    font.setPixelSize(15);
    setFont(font);
    // close() sends the window a close event, so the window can still refuse, as it can with a
    // system title bar.
    connect(close_, &QAbstractButton::clicked, window, &QWidget::close);
    window->installEventFilter(this);
    follow();
}

void ClientTitleBar::follow()
{
    setGeometry(0, 0, window()->width(), kHeight);
    close_->move(width() - kButtonMargin - kButtonSize, (kHeight - kButtonSize) / 2);
    raise();
    update();
}

bool ClientTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowTitleChange:
            follow();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Activation changes the colours but not the geometry, so repainting is enough and
            // follow() is not needed.
            update();
            close_->update();
            break;
        default:
            break;
        }
    }
    return false;
}

void ClientTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    if (active) {
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, kActiveTop);
        fill.setColorAt(1, kActiveBottom);
        painter.fillRect(rect(), fill);
    } else {
        painter.fillRect(rect(), kInactive);
    }
    painter.fillRect(0, height() - 1, width(), 1, active ? kActiveLine : kInactiveLine);
    painter.setPen(active ? kTitleInk : kInactiveInk);
    // The same 7 + 24 + 7 = 38 pixels are kept free on both sides, though the button is only on
    // the right, so the title stays centred on the window. A title too long for the rest is cut
    // with an ellipsis.
    const int side = kButtonMargin + kButtonSize + kButtonMargin;
    const QRect text = rect().adjusted(side, 0, -side, -1);
    painter.drawText(text, Qt::AlignCenter,
                     fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, text.width()));
}

void ClientTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        // A Wayland client cannot position its own window, so the compositor has to carry out the
        // drag.
        window()->windowHandle()->startSystemMove();
    }
}

void ClientTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !sizable(window())) return;
    // The exclusive or flips only the maximized bit: a second double click restores the window,
    // and other state bits are kept.
    window()->setWindowState(window()->windowState() ^ Qt::WindowMaximized);
}

ClientDecorations::ClientDecorations(QApplication& app) : QObject(&app)
{
    // A filter on the application sees events before their receivers do, so windows created later
    // are covered without any code of their own.
    app.installEventFilter(this);
}

bool ClientDecorations::wanted(const char* platformName)
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // Unlike prepare(), this also asks for the Wayland platform: under X11 the window manager
    // draws a frame, and a second title bar would appear inside it.
    return QLatin1String(platformName) == QLatin1String("wayland") && desktop != nullptr &&
           desktopIs(desktop, "GNOME");
}

void ClientDecorations::prepare()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktop != nullptr && desktopIs(desktop, "GNOME")) {
        // Only the Wayland platform reads it: through XWayland mutter decorates.
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    }
}

ClientTitleBar* ClientDecorations::decorate(QWidget* window)
{
    // A window that is hidden and shown again sends another Show event. The property keeps it from
    // getting a second bar and from having its contents moved down twice.
    if (window->property(kDecorated).toBool()) return window->findChild<ClientTitleBar*>();
    window->setProperty(kDecorated, true);

    const bool laidOut = window->layout() != nullptr;
    if (laidOut) {
        // Laid-out windows (the main window, message boxes, the help window):
        // the layout keeps to the contents rectangle and sizes the window.
        QMargins margins = window->contentsMargins();
        margins.setTop(margins.top() + ClientTitleBar::kHeight);
        window->setContentsMargins(margins);
    } else {
        // Windows of placed controls (the result and version windows): the
        // controls move down and the window grows by the bar.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Child dialogs are skipped because their position is on the screen, not inside this
            // window.
            if (!child->isWindow()) child->move(child->pos() + QPoint(0, ClientTitleBar::kHeight));
        }
        // Taken before the minimum height is raised, which can itself enlarge the window; reading
        // the height afterwards could add the bar twice.
        const QSize after(window->width(), window->height() + ClientTitleBar::kHeight);
        if (sizable(window)) {
            window->setMinimumHeight(window->minimumHeight() + ClientTitleBar::kHeight);
            window->resize(after);
        } else {
            window->setFixedSize(after);
        }
    }
    // Created only after the loop above, which would otherwise move the bar down along with the
    // other children.
    auto* bar = new ClientTitleBar(window);
    if (sizable(window)) {
        for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::BottomEdge),
                                Qt::Edges(Qt::BottomEdge | Qt::LeftEdge), Qt::Edges(Qt::BottomEdge | Qt::RightEdge)}) {
            new EdgeGrip(window, edges);
        }
    }
    bar->show();
    return bar;
}

bool ClientDecorations::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The filter also sees objects that are not widgets; for those the cast gives null.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->isWindow()) {
            const Qt::WindowType type = widget->windowType();
            // Popups, menus and tool tips are windows too, but have other types and get no bar.
            // The work is done before the window handles its own Show event, so it finds its
            // contents already moved.
            if (type == Qt::Window || type == Qt::Dialog) decorate(widget);
        }
    }
    return false;
}

} // namespace vorantel
