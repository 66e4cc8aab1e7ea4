// The records window: one mode's lessons at a time, their number, best and
// recent average, the progress chart, the keyboard map of the keys missed and
// the list of the last lessons; and the export of every record to a file of
// the player's choice. Made fresh each time it is opened, reading the records
// then (never at start-up), and discarded when closed.
#pragma once

#include "records/LessonRecord.h"
#include "records/RecordStore.h"
#include "records/RecordsView.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace vorantel {

class KeyMap;
class PlayerRecords;
class RecordsChart;

class frmRecords final : public QDialog {
    Q_OBJECT

public:
    // records: the player's records (none: no records to show); mode: the
    // mode shown first, 1..6 (the main window's current mode).
    frmRecords(PlayerRecords* records, int mode, QWidget* parent = nullptr);

    const RecordsView& view() const { return view_; }
    // What the read of the records had to tell; told once the window shows.
    const StoreOutcome& loadOutcome() const { return loadOutcome_; }

    // Writes every record to path as CSV; the reason when it could not.
    bool exportTo(const QString& path, QString* error = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showMode(int mode);
    void cmdExport_Click();
    void tellLoadOutcome();

    PlayerRecords* records_;
    std::vector<LessonRecord> all_;
    StoreOutcome loadOutcome_;
    RecordsView view_;
    bool told_ = false;

    QComboBox* cboMode_ = nullptr;
    QLabel* lblLessons_ = nullptr;
    QLabel* lblBest_ = nullptr;
    QLabel* lblAverage_ = nullptr;
    RecordsChart* picChart_ = nullptr;
    KeyMap* picKeys_ = nullptr;
    QTreeWidget* lstLessons_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace vorantel
