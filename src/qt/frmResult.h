// The result window: every mistyped character of the lesson with its number
// of misses. Made fresh for each lesson end and discarded when closed.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vorantel {

class MissTally;

class frmResult final : public QDialog {
    Q_OBJECT

public:
    // The load step builds the report text from tally.
    explicit frmResult(const MissTally& tally, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* lblResult_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    bool placed_ = false;
};

} // namespace vorantel
