// A mode option whose caption wraps onto a second line when it is wider
// than the option, as the long caption "英大小文字と記号" needs in the
// default font. As on Windows, an option whose caption is wider than its
// box grows to the right within its frame, for a caption that takes two
// lines only as far as its designed first line needs, so the caption breaks
// where the design breaks it on both: "英大小文字と" / "記号".
#pragma once

#include <QRadioButton>

namespace vorantel {

class ModeOption final : public QRadioButton {
    Q_OBJECT

public:
    ModeOption(const QString& caption, QWidget* parent);

    // Widens the option, keeping its left edge, until its caption fits on
    // one line or its right edge is 4 pixels inside a frame of frameWidth; a
    // caption that takes two lines all the same, until its designed first
    // line fits.
    void growToCaption(int frameWidth, const QString& firstLine);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorantel
