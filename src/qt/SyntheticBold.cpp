#include "SyntheticBold.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <QtGlobal>

namespace vorantel {

void allowSyntheticBoldAtEverySize()
{
    // Qt leaves glyphs of 64 pixels and more regular where the face has no
    // bold ("bad quality" at large sizes); a player setting the variable
    // keeps the choice.
    if (!qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD_LIMIT")) {
        qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
    }
}

QFont atDevicePixels(const QFont& font, qreal scale, qreal logicalDpi)
{
    QFont device(font);
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * logicalDpi / 72;
    // In points: a pixel size would be rounded to a whole pixel.
    device.setPointSizeF(pixels * scale * 72 / logicalDpi);
    return device;
}

void drawBoldable(QPainter& painter, const QPointF& origin, const QString& text, const QFont& font)
{
    QPaintDevice* device = painter.device();
    const qreal scale = device != nullptr ? device->devicePixelRatioF() : 1;
    if (!font.bold() || qFuzzyCompare(scale, 1)) {
        painter.setFont(font);
        painter.drawText(origin, text);
        return;
    }
    painter.save();
    // Undoes the device's scale: the glyphs are drawn as the engine renders
    // them at the device's em, moved only.
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale), true);
    painter.setFont(atDevicePixels(font, scale, device->logicalDpiY()));
    painter.drawText(origin * scale, text);
    painter.restore();
}

} // namespace vorantel
