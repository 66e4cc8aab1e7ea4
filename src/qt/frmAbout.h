// The version window: the program's name, version and maker's notice.
#pragma once

#include "design/WindowDesign.h"

#include <QDialog>

class QPushButton;

namespace vorantel {

// The maker's notice under the title.
inline const QString kMakersNotice = QString::fromUtf8(design::kMakersNotice.data(),
                                                       static_cast<qsizetype>(design::kMakersNotice.size()));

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
