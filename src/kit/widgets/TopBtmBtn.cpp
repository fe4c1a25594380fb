/*
 * Lays out a button as a circular picture above a centred caption. Both parts are made on first
 * access and are non-interactive, so taps reach the button. Each creation and each base layout
 * pass runs layoutParts, which sizes the parts from the screen-derived width rather than the
 * button's own frame.
 */
#include "TopBtmBtn.h"

#include "KQLabel.h"
#include "Palette.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::kit {

TopBtmBtn::TopBtmBtn(const QRectF &frame, QWidget *parent) : ui::Button(frame, parent) {}

QSizeF TopBtmBtn::getBtnSize()
{
    // Four buttons share the screen width less 75 points of gaps: on a 375-wide screen the side is
    // 75 and the button is 75 x 122.
    const qreal side = (ui::Window::screenSize().width() - 75) / 4;
    return QSizeF(side, side + 47);
}

ui::ImageView *TopBtmBtn::topImgView()
{
    if (!m_topImgView) {
        m_topImgView = new ui::ImageView;
        m_topImgView->setObjectName("topImgView");
        m_topImgView->setUserInteractionEnabled(false);
        addSubview(m_topImgView);
        layoutParts();
    }
    return m_topImgView;
}

ui::Label *TopBtmBtn::btmLabel()
{
    if (!m_btmLabel) {
        m_btmLabel = KQLabel::labelFrame(QRectF(), ui::Font::systemFont(15), palette::textDark(), QColor(),
                                         Qt::AlignHCenter, QString());
        m_btmLabel->setObjectName("btmLabel");
        m_btmLabel->setUserInteractionEnabled(false);
        addSubview(m_btmLabel);
        layoutParts();
    }
    return m_btmLabel;
}

void TopBtmBtn::layoutSubviews()
{
    ui::Button::layoutSubviews();
    layoutParts();
}

void TopBtmBtn::layoutParts()
{
    const qreal side = getBtnSize().width();
    const QRectF picture(0, kPictureTop, side, side);
    if (m_topImgView) {
        m_topImgView->setFrame(picture);
        m_topImgView->setCornerRadius(side / 2);
        m_topImgView->setClipsToBounds(true);
        // Anything placed inside the picture view is stretched to fill it, so overlays follow the
        // circle.
        for (ui::View *subview : m_topImgView->subviews())
            subview->setFrame(m_topImgView->bounds());
    }
    if (m_btmLabel)
        m_btmLabel->setFrame(
            QRectF(picture.x(), picture.bottom(), picture.width(), height() - picture.bottom()));
}

} // namespace velunto::kit
