// A mode option whose caption wraps onto a second line when it is wider
// than the option, as the long caption "英大小文字と記号" needs in the
// default font. As on Windows, an option whose caption is wider than its
// box first grows to the right, as far as its frame's inner edge, so the
// caption breaks where it does there: "英大小文字と" / "記号".
#pragma once

#include <QRadioButton>

namespace vorantel {

class ModeOption final : public QRadioButton {
    Q_OBJECT

public:
    ModeOption(const QString& caption, QWidget* parent);

    // Widens the option, keeping its left edge, until its caption fits on
    // one line or its right edge is 4 pixels inside a frame of frameWidth.
    void growToCaption(int frameWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorantel
