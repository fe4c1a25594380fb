#pragma once

#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

#include <QPointer>
#include <QUrl>

namespace velunto::kit {

// One page of the picture browser: a picture fitted to the page's width, centred when it is shorter than
// the page, scrolling vertically from its top when it is taller, and zoomable from its fitted size up to
// twice that size. A page takes one picture for good; later pictures and loads are ignored. A loaded picture
// is decoded as wide as the page at its largest zoom, at most kMaximumDecodeWidth pixels.
class OneImageScrollView : public ui::ScrollView, public ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kMaximumZoomScale = 2;
    static constexpr int kMaximumDecodeWidth = 4096;

    explicit OneImageScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~OneImageScrollView() override;

    // Whether the page has received its picture.
    bool hasBeenLoadImage() const { return m_hasBeenLoadImage; }
    // The picture's view, made on first use.
    ui::ImageView *bodyView();

    // Shows `image` fitted to the page's width; only the first picture a page receives counts.
    void setImage(const ui::Image &image);
    // Shows `placeHolderImage` (when not null) at once and loads the stored picture under `key` from the
    // image CDN into the page; a failed load leaves the placeholder. A key that could point anywhere but
    // below the CDN base loads nothing.
    void loadImage(const QString &key, const ui::Image &placeHolderImage);
    // Centres the picture in the page along each direction in which it is not larger than the page.
    void setBodyToCenter();

    // ui::ScrollViewDelegate
    QWidget *viewForZoomingInScrollView(ui::ScrollView *scrollView) override;
    void scrollViewDidZoom(ui::ScrollView *scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView *scrollView, QWidget *view, qreal scale) override;

protected:
    // A pinch on a touchpad, or the wheel with Ctrl held, zooms the picture.
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void zoomBy(qreal factor);

    bool m_hasBeenLoadImage = false;
    QPointer<ui::ImageView> m_bodyView;
    QUrl m_loadingUrl;
};

} // namespace velunto::kit
