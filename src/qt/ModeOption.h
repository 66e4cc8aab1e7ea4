// A mode option whose caption wraps onto a second line when it is wider
// than the option, as the long caption "英大小文字と記号" needs in the
// default font.
#pragma once

#include <QRadioButton>

namespace vorantel {

class ModeOption final : public QRadioButton {
    Q_OBJECT

public:
    ModeOption(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorantel
