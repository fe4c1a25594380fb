#pragma once

#include "Image.h"
#include "View.h"

namespace velunto::ui {

// A view that shows a picture, placed by its content mode. The picture never draws outside the view; taps
// pass through unless the view is made interactive.
class ImageView : public View
{
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill,     // stretched to the bounds
        ScaleAspectFit,  // as large as fits, aspect kept, centred
        ScaleAspectFill, // fills the bounds, aspect kept, centred, the overflow cut off
        Center,          // its own size, centred
    };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QRectF &frame, QWidget *parent = nullptr);
    // A view the size of the picture.
    explicit ImageView(const Image &image, QWidget *parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Where the picture lands in the bounds.
    QRectF imageRect() const;

protected:
    void drawContent(QPainter &painter) override;

private:
    Image m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

} // namespace velunto::ui
