/*
 * Shows the help file's pages and keeps navigation inside it. A clicked link or a requested place
 * becomes a HelpTarget, showTarget checks it against the file and sets a vorantel-help URL as
 * source, and QTextBrowser then calls loadResource for the page and for the pictures and style
 * sheets it names. loading_ holds the page loaded last for those later requests. setHelpFile has
 * to come before showTarget, which refuses without a file.
 */
#include "HelpBrowser.h"

#include <QTextDocument>

namespace vorantel {

QUrl helpUrl(const help::HelpTarget& target)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kHelpScheme));
    url.setPath(QString::fromStdString(target.path));
    if (!target.fragment.empty()) url.setFragment(QString::fromStdString(target.fragment));
    return url;
}

std::optional<help::HelpTarget> helpTargetOf(const QUrl& url, const QString& currentPath)
{
    if (url.scheme() == QLatin1String(kHelpScheme)) {
        help::HelpTarget target{url.path().toStdString(), url.fragment().toStdString()};
        // A link with only a fragment, such as vorantel-help:#top, means the current page.
        if (target.path.empty()) target.path = currentPath.toStdString();
        if (target.path.empty() || target.path.front() != '/') return std::nullopt;
        return target;
    }
    return help::resolveLink(currentPath.toStdString(), url.toString().toStdString());
}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Links are checked here before anything is shown; none goes to a web
    // browser or any other program.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

void HelpBrowser::setHelpFile(const help::HelpFile* file)
{
    // Not owned: the caller must pass null before it destroys the file.
    file_ = file;
    clearHistory();
    clear();
}

bool HelpBrowser::showTarget(const help::HelpTarget& target)
{
    if (!file_) return false;
    // The name the file answers with goes into the URL, not the path asked for.
    const auto name = file_->entryName(target.path);
    if (!name) return false;
    setSource(helpUrl({*name, target.fragment}), QTextDocument::HtmlResource);
    return true;
}

QString HelpBrowser::currentPath() const
{
    const QUrl url = source();
    return url.scheme() == QLatin1String(kHelpScheme) ? url.path() : QString();
}

void HelpBrowser::followLink(const QUrl& url)
{
    if (const auto target = helpTargetOf(url, currentPath())) showTarget(*target);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Pictures and style sheets of a page are asked for while the page is
    // being set up, before source() reports it: resolve them against the
    // page loaded last.
    const QUrl resolved = name.isRelative() ? loading_.resolved(name) : name;
    // Only a page moves the base; a picture or style sheet leaves it.
    if (type == QTextDocument::HtmlResource) loading_ = resolved;
    std::optional<std::string> content;
    if (file_) {
        if (const auto target = helpTargetOf(resolved, loading_.path())) {
            content = type == QTextDocument::ImageResource ? file_->bytes(target->path) : file_->text(target->path);
        }
    }
    if (type == QTextDocument::ImageResource) {
        // An empty byte array is still a valid QVariant.
        return content ? QByteArray::fromStdString(*content) : QByteArray();
    }
    return content ? QString::fromStdString(*content) : QString();
}

} // namespace vorantel
