// picKeys: the keyboard map of a mode's misses, a Japanese 109-key keyboard
// with each key in the colour of its share of all misses and its tool tip
// telling them. With the keyboard, the arrow keys move a focus from key to
// key and show the focused key's tool tip (as the key is let go, and when Tab
// brings the keyboard here), so every key can be read without a mouse. Drawn in whole device pixels at the screen's scale.
#pragma once

#include "records/JisKeyboard.h"
#include "records/RecordsView.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>

namespace vorantel {

class KeyMap final : public QWidget {
    Q_OBJECT

public:
    explicit KeyMap(QWidget* parent = nullptr);

    void setKeys(const std::array<KeyView, kJisKeyCount>& keys);
    const std::array<KeyView, kJisKeyCount>& keys() const { return keys_; }

    // A key's face in device pixels at scale, and in the widget's own pixels.
    static QRect keyRect(int key, qreal scale);
    QRect keyRectInWidget(int key) const;
    // The key under a point of the widget, or -1.
    int keyAt(const QPoint& point) const;
    // The key the arrow keys have reached.
    int focusedKey() const { return focused_; }

    QImage draw(qreal scale) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void moveFocus(int dx, int dy);
    void showFocusedTip();

    std::array<KeyView, kJisKeyCount> keys_{};
    int focused_;
};

} // namespace vorantel
