#pragma once

#include "platform/ui/scrolling/RefreshControlHeader.h"

namespace velunto::ui {
class ImageView;
}

namespace velunto::kit {

// The refresh header of the paged lists: a full-width picture above a 54-point band. Only the band counts:
// a pull of 54 points starts a refresh, whatever the picture's height, and while refreshing the top inset
// grows by 54 so that just the band stays in view.
class PullDownHeader : public ui::RefreshControlHeader
{
    Q_OBJECT
public:
    static constexpr qreal kBandHeight = 54;

    explicit PullDownHeader(QWidget *parent = nullptr);

    // "refresh_header_image", as wide as the header, with the picture's own aspect ratio.
    ui::ImageView *topImageView() const { return m_topImageView; }

protected:
    // The band and the picture at that width.
    qreal headerHeightForWidth(qreal width) const override;
    qreal refreshingHeight() const override { return kBandHeight; }
    void layoutSubviews() override;

private:
    qreal pictureHeight(qreal width) const;

    ui::ImageView *m_topImageView;
};

} // namespace velunto::kit
