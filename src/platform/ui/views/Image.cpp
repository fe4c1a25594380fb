#include "Image.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <cmath>
#include <qdrawutil.h>

namespace velunto::ui {

namespace {

// A drawing is XML (it begins with "<" after any white space) or gzipped XML; no raster format begins
// with either. What is taken for a drawing and does not parse as one is no picture, as before.
bool looksLikeSvg(const QByteArray &data)
{
    return data.startsWith("\x1f\x8b") || data.left(64).trimmed().startsWith('<');
}

} // namespace

Image::Image(const QImage &image)
{
    if (image.isNull())
        return;
    auto data = std::make_shared<Data>();
    data->raster = image;
    data->size = QSizeF(image.size()) / image.devicePixelRatio();
    m_data = std::move(data);
}

Image Image::named(const QString &name)
{
    // Named pictures are read once and shared, as every screen asks for the same few.
    static QHash<QString, Image> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    Image image;
    for (const char *suffix : {".svg", ".png"}) {
        QFile file(QStringLiteral(":/images/") + name + QLatin1String(suffix));
        if (file.open(QIODevice::ReadOnly)) {
            image = fromData(file.readAll());
            break;
        }
    }
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

Image Image::fromData(const QByteArray &data)
{
    if (data.isEmpty())
        return Image();
    // SVG stays a drawing, so that it is sharp at every scale; the image plugins would turn it into
    // pixels at its nominal size. A drawing is told by its first bytes: asking the image plugins would
    // load every one of them, which costs a launch that shows only drawings several milliseconds.
    QImage raster;
    if (!looksLikeSvg(data) && raster.loadFromData(data))
        return Image(raster);
    auto drawing = std::make_shared<QSvgRenderer>(data);
    if (!drawing->isValid())
        return Image();
    Image image;
    auto shared = std::make_shared<Data>();
    shared->size = drawing->viewBoxF().size();
    if (shared->size.isEmpty())
        shared->size = drawing->defaultSize();
    shared->drawing = std::move(drawing);
    image.m_data = std::move(shared);
    return image;
}

QSizeF Image::size() const
{
    return m_data ? m_data->size : QSizeF(0, 0);
}

QImage Image::toImage(qreal scale) const
{
    if (!m_data)
        return QImage();
    if (!m_data->drawing && qFuzzyCompare(scale, m_data->raster.devicePixelRatio()))
        return m_data->raster;
    const QSize pixels(qMax(1, int(std::ceil(m_data->size.width() * scale))),
                       qMax(1, int(std::ceil(m_data->size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_data->drawing)
            m_data->drawing->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        else
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), m_data->raster);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

Image Image::resizableImage(const QMarginsF &capInsets) const
{
    Image copy = *this;
    copy.m_capInsets = capInsets;
    return copy;
}

void Image::draw(QPainter &painter, const QRectF &target) const
{
    if (!m_data || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isResizable()) {
        // The caps are cut from the pixels at the painter's scale so that they stay sharp.
        const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        QPixmap pixels = QPixmap::fromImage(toImage(scale));
        pixels.setDevicePixelRatio(1);
        const QMargins source = (m_capInsets * scale).toMargins();
        const QMargins destination = m_capInsets.toMargins();
        qDrawBorderPixmap(&painter, target.toRect(), destination, pixels, pixels.rect(), source,
                          QTileRules(Qt::StretchTile));
    } else if (m_data->drawing) {
        m_data->drawing->render(&painter, target);
    } else {
        painter.drawImage(target, m_data->raster);
    }
    painter.restore();
}

} // namespace velunto::ui
