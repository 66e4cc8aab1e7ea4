// The page side of the help window: a text browser that takes every page,
// picture and style sheet from the help file and nothing from anywhere else.
#pragma once

#include "help/HelpFile.h"

#include <QTextBrowser>
#include <QUrl>

#include <optional>

namespace vorantel {

// Pages of the open help file are addressed as vorantel-help:/page.htm.
inline constexpr char kHelpScheme[] = "vorantel-help";

QUrl helpUrl(const help::HelpTarget& target);
// The place inside the file that url names, or nothing for a link that
// leaves it. currentPath resolves ms-its: and relative forms.
std::optional<help::HelpTarget> helpTargetOf(const QUrl& url, const QString& currentPath);

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setHelpFile(const help::HelpFile* file);
    // Shows the place, if it lies inside the help file; false otherwise.
    bool showTarget(const help::HelpTarget& target);
    // The entry name of the page on show ("/index.htm"), or empty.
    QString currentPath() const;

    // Serves only the help file's entries. Anything else gets an empty
    // answer, so the document never falls back to reading local files.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void followLink(const QUrl& url);

    const help::HelpFile* file_ = nullptr;
    QUrl loading_;
};

} // namespace vorantel
