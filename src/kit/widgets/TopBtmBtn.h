#pragma once

#include "platform/ui/views/Button.h"

#include <QSizeF>

namespace velunto::kit {

// A button with a round picture over a caption; four of them fit side by side across the screen.
class TopBtmBtn : public ui::Button
{
    Q_OBJECT
public:
    static constexpr qreal kPictureTop = 12;

    explicit TopBtmBtn(const QRectF &frame, QWidget *parent = nullptr);

    // One button's size for the current screen width.
    static QSizeF getBtnSize();

    // Made on first read; callers set the picture and the caption.
    ui::ImageView *topImgView();
    ui::Label *btmLabel();

protected:
    void layoutSubviews() override;

private:
    void layoutParts();

    ui::ImageView *m_topImgView = nullptr;
    ui::Label *m_btmLabel = nullptr;
};

} // namespace velunto::kit
