#include "KeyMap.h"

#include "DesignedWindow.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorantel {
namespace {

QColor colour(const Rgb& rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

int rounded(qreal value)
{
    return static_cast<int>(std::lround(value));
}

// Layout pixels (a device-independent pixel of the design, at 96 dpi).
constexpr qreal kQuarter = design::kKeyQuarterTwips / 15.0;
constexpr qreal kInset = design::kKeysInsetTwips / 15.0;

// font, made smaller until text is at most width pixels wide (never below
// six device pixels, where a legend stops being readable anyway).
QFont fitted(QFont font, const QString& text, int width)
{
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

// A legend's lines: the whole when it fits at the legends' size, else broken
// after a slash ("半角/" "全角", "カタカナ/" "ひらがな").
QStringList legendLines(const QString& legend, const QFont& font, int width)
{
    const qsizetype slash = legend.indexOf(QLatin1Char('/'));
    if (QFontMetrics(font).horizontalAdvance(legend) <= width || slash <= 0 || slash + 1 >= legend.size()) {
        return {legend};
    }
    return {legend.left(slash + 1), legend.mid(slash + 1)};
}

// The centre of a key in eighths of a key, for moving between keys.
QPoint centreOf(int key)
{
    const JisKey& k = kJisKeys[static_cast<std::size_t>(key)];
    return {2 * k.x + k.w, 2 * k.y + k.h};
}

} // namespace

KeyMap::KeyMap(QWidget* parent) : QWidget(parent), focused_(0)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void KeyMap::setKeys(const std::array<KeyView, kJisKeyCount>& keys)
{
    keys_ = keys;
    // The focus starts on the key missed most (the first of equals), or on
    // the first key that types anything when none was missed.
    focused_ = -1;
    std::int64_t most = 0;
    for (int key = 0; key < kJisKeyCount; ++key) {
        const KeyView& view = keys_[static_cast<std::size_t>(key)];
        if (view.active && (focused_ < 0 || view.misses > most)) {
            focused_ = key;
            most = view.misses;
        }
    }
    if (focused_ < 0) focused_ = 0;
    update();
}

QRect KeyMap::keyRect(int key, qreal scale)
{
    const JisKey& k = kJisKeys[static_cast<std::size_t>(key)];
    // Edges on whole device pixels; a gap of one layout pixel to the right
    // and below, so neighbours never touch.
    const int gap = std::max(1, rounded(scale));
    const int left = rounded((kInset + k.x * kQuarter) * scale);
    const int top = rounded((kInset + k.y * kQuarter) * scale);
    const int right = rounded((kInset + (k.x + k.w) * kQuarter) * scale) - gap;
    const int bottom = rounded((kInset + (k.y + k.h) * kQuarter) * scale) - gap;
    return {left, top, right - left, bottom - top};
}

QRect KeyMap::keyRectInWidget(int key) const
{
    return keyRect(key, 1.0);
}

int KeyMap::keyAt(const QPoint& point) const
{
    for (int key = 0; key < kJisKeyCount; ++key) {
        if (keyRectInWidget(key).contains(point)) return key;
    }
    return -1;
}

QImage KeyMap::draw(qreal scale) const
{
    QImage image(std::max(1, rounded(width() * scale)), std::max(1, rounded(height() * scale)),
                 QImage::Format_RGB32);
    image.fill(colour(design::kKeysBackground));
    QPainter painter(&image);
    QFont font = designedFont(design::kKeyFont);
    const int legendPixels = std::max(1, rounded(design::kKeyFont.points * 96.0 / 72.0 * scale));
    font.setPixelSize(legendPixels);
    const int edge = std::max(1, rounded(scale));
    const int pad = std::max(1, rounded(2 * scale));

    for (int key = 0; key < kJisKeyCount; ++key) {
        const JisKey& k = kJisKeys[static_cast<std::size_t>(key)];
        const KeyView& view = keys_[static_cast<std::size_t>(key)];
        const std::size_t step = static_cast<std::size_t>(std::clamp(view.step, 0, kMissColourSteps - 1));
        const QRect box = keyRect(key, scale);
        painter.fillRect(box, colour(design::kKeyEdge));
        painter.fillRect(box.adjusted(edge, edge, -edge, -edge),
                         colour(view.active ? design::kKeyFaces[step] : design::kKeyInactiveFace));
        if (hasFocus() && key == focused_) {
            const int w = 2 * edge;
            const QColor focus = colour(design::kKeyFocus);
            painter.fillRect(box.left(), box.top(), box.width(), w, focus);
            painter.fillRect(box.left(), box.bottom() + 1 - w, box.width(), w, focus);
            painter.fillRect(box.left(), box.top(), w, box.height(), focus);
            painter.fillRect(box.right() + 1 - w, box.top(), w, box.height(), focus);
        }

        painter.setPen(colour(view.active ? design::kKeyLegends[step] : design::kKeyInactiveLegend));
        const int room = box.width() - 2 * pad;
        QStringList lines = legendLines(fromUtf8(k.top), font, room);
        if (!k.bottom.empty()) lines << fromUtf8(k.bottom);
        int y = box.top() + pad;
        for (const QString& line : lines) {
            if (line.isEmpty()) continue;
            const QFont lineFont = fitted(font, line, room);
            const QFontMetrics metrics(lineFont);
            painter.setFont(lineFont);
            painter.drawText(QPoint(box.left() + pad, y + metrics.ascent()), line);
            y += metrics.height();
        }
    }
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

void KeyMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), draw(devicePixelRatioF()));
}

bool KeyMap::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int key = keyAt(help->pos());
        if (key >= 0 && keys_[static_cast<std::size_t>(key)].active) {
            QToolTip::showText(help->globalPos(), fromUtf8(keys_[static_cast<std::size_t>(key)].toolTip), this,
                               keyRectInWidget(key));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void KeyMap::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: moveFocus(-1, 0); break;
    case Qt::Key_Right: moveFocus(1, 0); break;
    case Qt::Key_Up: moveFocus(0, -1); break;
    case Qt::Key_Down: moveFocus(0, 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void KeyMap::moveFocus(int dx, int dy)
{
    // The nearest key that types something in that direction: distance along
    // it first, then twice the distance across it.
    const QPoint from = centreOf(focused_);
    int best = -1;
    int bestScore = std::numeric_limits<int>::max();
    for (int key = 0; key < kJisKeyCount; ++key) {
        if (key == focused_ || !keys_[static_cast<std::size_t>(key)].active) continue;
        const QPoint to = centreOf(key) - from;
        const int along = dx != 0 ? to.x() * dx : to.y() * dy;
        const int across = std::abs(dx != 0 ? to.y() : to.x());
        if (along <= 0) continue;
        const int score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = key;
        }
    }
    if (best >= 0) {
        focused_ = best;
        update();
    }
}

void KeyMap::keyReleaseEvent(QKeyEvent* event)
{
    // The tip comes with the key's release: the toolkit hides any tip on
    // every key press and release, so one shown on the press would go at once.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!event->isAutoRepeat()) showFocusedTip();
        event->accept();
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

void KeyMap::showFocusedTip()
{
    const KeyView& view = keys_[static_cast<std::size_t>(focused_)];
    const QString tip = fromUtf8(view.toolTip);
    setAccessibleDescription(fromUtf8(kJisKeys[static_cast<std::size_t>(focused_)].name) + QLatin1Char(' ') + tip);
    const QRect box = keyRectInWidget(focused_);
    if (view.active) {
        QToolTip::showText(mapToGlobal(box.bottomLeft()), tip, this, box);
    } else {
        QToolTip::hideText();
    }
}

void KeyMap::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void KeyMap::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QToolTip::hideText();
    update();
}

} // namespace vorantel
