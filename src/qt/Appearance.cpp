#include "Appearance.h"

#include "SyntheticBold.h"
#include "Translations.h"

#include <QPixmapCache>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

namespace vorantel {

QStringList labelFaceSubstitutes()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")};
}

void installFontSubstitutions()
{
    // Debian's IPA fonts bring no fontconfig alias for this face: without the
    // substitution Latin text falls to DejaVu Sans and Japanese to the
    // fixed-pitch IPA Gothic, and the labels lose their widths.
    QFont::insertSubstitutions(kLabelFace, labelFaceSubstitutes());
    // None of them has a bold: the font engine makes it, at every size.
    allowSyntheticBoldAtEverySize();
}

void useJapaneseDefaultFont()
{
    QFont font = QApplication::font();
    if (QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::Japanese)) {
        return;
    }
    font.setFamilies({kLabelFace});
    QApplication::setFont(font);
}

void setUpJapaneseApplication(QApplication& app)
{
    installJapaneseTranslations(app);
    useJapaneseDefaultFont();
}

QFont labelFont(double points, bool bold)
{
    QFont font(kLabelFace);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont interfaceFont()
{
    QFont font = labelFont(kInterfacePoints, false);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QColor schemeColour(QPalette::ColorRole role)
{
    return QApplication::palette().color(role);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // The disabled look stays the scheme's, so a disabled option greys out.
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Buttons and options fill with Button, everything else with Window.
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnFirstShow(QWidget* window, bool& placed)
{
    if (!placed) {
        placed = true;
        centreOnScreen(window);
    }
}

void switchOffPixmapCache()
{
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
}

} // namespace vorantel
