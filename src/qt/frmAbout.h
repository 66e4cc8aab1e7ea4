// The version window: the program's name, version and maker's notice.
#pragma once

#include <QDialog>

class QPushButton;

namespace vorantel {

class frmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace vorantel
