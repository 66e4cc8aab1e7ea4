// The version window: the program's name, version and maker's notice.
#pragma once

#include <QDialog>

class QPushButton;

namespace vorantel {

// The maker's notice under the title.
inline const QString kMakersNotice = QStringLiteral("© 2026 Vorantel 開発チーム");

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
