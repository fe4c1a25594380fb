/*
 * Scales a picture into a box and can cut it to its centred square. It then encodes the result,
 * synchronously or on the thread pool. fittedSize() decides the target size, prepare() draws,
 * crops and encodes, and prepareAsync() runs prepare() elsewhere and hands the Result back through
 * a watcher.
 */
#include "PicturePrep.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace velunto::kit {

namespace {

// Encodes into memory; an empty array means the encoder failed, which prepare() uses to fall back
// to another format.
QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return bytes;
}

} // namespace

QSize PicturePrep::fittedSize(const QSize &picture, const QSize &box)
{
    // An empty picture or box gives an empty size, which prepare() turns into a Result with ok
    // false.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const double ratio = double(picture.width()) / picture.height();
    // Example: a 4000x3000 picture (ratio 1.333) in a 1000x1000 box. 1.0 is not greater than
    // 1.333, so the width wins and the size is 1000x750. A 1000x2000 picture in the same box gives
    // 500x1000.
    if (double(box.width()) / box.height() > ratio)
        return {qMax(1, qRound(box.height() * ratio)), box.height()};
    return {box.width(), qMax(1, qRound(box.width() / ratio))};
}

PicturePrep::Result PicturePrep::prepare(const QImage &picture, const QSize &box, bool squareCrop)
{
    const QSize size = fittedSize(picture.size(), box);
    if (size.isEmpty())
        return {};
    // Drawn into a new bitmap of the fitted size, as a phone's bitmap context at scale 1 would.
    QImage fitted(size,
                  picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    fitted.fill(Qt::transparent);
    {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    // Cuts the centred square of the fitted bitmap: 1000x750 gives side 750, starting at x 125, y
    // 0.
    if (squareCrop) {
        const int side = qMin(size.width(), size.height());
        fitted = fitted.copy((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    }
    Result result;
    result.image = fitted;
    // PNG is tried first, with the default quality (-1). encoding keeps its Png default unless the
    // JPEG fallback below is taken.
    result.bytes = encoded(fitted, "PNG", -1);
    if (result.bytes.isEmpty()) {
        result.bytes = encoded(fitted, "JPEG", 100);
        result.encoding = PictureKey::Encoding::Jpeg;
    }
    // ok is false only when both encoders gave nothing.
    result.ok = !result.bytes.isEmpty();
    return result;
}

void PicturePrep::prepareAsync(const QImage &picture, const QSize &box, QObject *context,
                               Completion completion, bool squareCrop)
{
    // Parented to `context`, so destroying the context deletes the watcher and its connection, and
    // the completion is then never called. The pool task itself still runs to the end.
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher,
                     [watcher, completion = std::move(completion)] {
                         // deleteLater defers deletion past this slot, so reading
                         // watcher->result() just below is still valid.
                         watcher->deleteLater();
                         if (completion)
                             completion(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(&PicturePrep::prepare, picture, box, squareCrop));
}

} // namespace velunto::kit
