// The help window: contents and index on the left, the page on the right.
// It belongs to the main window but never blocks it, so a lesson goes on
// while the help is open.
#pragma once

#include "help/HelpFile.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace vorantel {

class HelpBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);
    ~HelpWindow() override;

    // Reads the help file at path and shows its default topic; when the file
    // is missing or unreadable the window shows one short message instead.
    bool openFile(const QString& path);
    bool isOpen() const { return file_ != nullptr; }
    const help::HelpFile* helpFile() const { return file_.get(); }
    HelpBrowser* browser() const { return browser_; }
    // The message on show, or empty while a file is open.
    QString message() const;

private:
    void showFailure(const QString& text);
    void fillContents();
    void fillIndex();
    void openEntry(const std::string& local);
    void markCurrentPage(const QUrl& source);
    void filterIndex(const QString& text);

    std::unique_ptr<help::HelpFile> file_;
    QLabel* message_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    HelpBrowser* browser_ = nullptr;
};

} // namespace vorantel
