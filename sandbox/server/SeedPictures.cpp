/*
 * Renders a seed picture in memory and returns the encoded bytes: a diagonal gradient of the given
 * colour, two translucent circles and a wave, and the caption centred over them.
 */
#include "server/SeedPictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velunto::sandbox {

QByteArray SeedPictures::draw(const QString &caption, const QColor &colour, int width, int height,
                              Format format)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(115));
    painter.fillRect(image.rect(), gradient);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 46));
    // Shapes and text scale with the shorter side; at 200×200 the circles have radii of 70 and 50
    // px.
    const int unit = qMin(width, height);
    painter.drawEllipse(QPointF(width * 0.85, height * 0.2), unit * 0.35, unit * 0.35);
    painter.drawEllipse(QPointF(width * 0.1, height * 0.9), unit * 0.25, unit * 0.25);
    QPainterPath wave;
    wave.moveTo(0, height * 0.75);
    wave.cubicTo(width * 0.3, height * 0.6, width * 0.6, height * 0.95, width, height * 0.7);
    wave.lineTo(width, height);
    wave.lineTo(0, height);
    wave.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 36));
    painter.drawPath(wave);

    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Captions of up to two characters are drawn large, 84 px at 200×200, while longer ones get 32
    // px; either size is at least 10 px.
    font.setPixelSize(qMax(10, static_cast<int>(unit * (caption.size() <= 2 ? 0.42 : 0.16))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 235));
    // At 200×200 the text keeps a 16 px margin on each side and wraps at word boundaries.
    painter.drawText(image.rect().adjusted(unit / 12, 0, -unit / 12, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     caption);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is made opaque before JPEG encoding, at quality 85; if saving fails, the returned
    // bytes are empty.
    if (format == Format::Jpeg)
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    else
        image.save(&buffer, "PNG");
    return bytes;
}

} // namespace velunto::sandbox
