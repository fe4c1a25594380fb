#pragma once

#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace velunto::ui {

// A picture: a raster image or a drawing (SVG), with a size in points. A stretchable picture keeps its cap
// insets at their size and stretches the middle (button backgrounds). Cheap to copy; a null picture draws
// nothing and has size 0 x 0.
class Image
{
public:
    Image() = default;
    // A raster picture; its device pixel ratio turns pixels into points.
    explicit Image(const QImage &image);

    // The picture ":/images/<name>.svg", else ":/images/<name>.png"; null when neither exists.
    static Image named(const QString &name);
    // Decodes PNG, JPEG, GIF... or SVG bytes; null when they are neither.
    static Image fromData(const QByteArray &data);

    bool isNull() const { return !m_data; }
    QSizeF size() const;
    // The picture as pixels at `scale` pixels per point.
    QImage toImage(qreal scale = 1) const;

    // A stretchable copy: the margins (in points) keep their size when drawn larger.
    Image resizableImage(const QMarginsF &capInsets) const;
    QMarginsF capInsets() const { return m_capInsets; }
    bool isResizable() const { return !m_capInsets.isNull(); }

    // Draws the picture into `target` (stretched to it, cap insets kept).
    void draw(QPainter &painter, const QRectF &target) const;

private:
    struct Data
    {
        QImage raster;
        std::shared_ptr<QSvgRenderer> drawing;
        QSizeF size;
    };
    std::shared_ptr<const Data> m_data;
    QMarginsF m_capInsets;
};

} // namespace velunto::ui
