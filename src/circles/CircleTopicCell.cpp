#include "CircleTopicCell.h"

#include "CircleTapImageView.h"
#include "CircleTopicCellDelegate.h"
#include "CircleViews.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

namespace {

qreal titleWidth(ui::Button *button)
{
    return kit::HVTools::getLabelWidthWithText(button->currentTitle(), button->titleLabel()->font(),
                                               QSizeF(kit::screenWidth(), 40))
               .width() +
           20;
}

} // namespace

CircleTopicCell::CircleTopicCell() : ui::TableViewCell(Style::Default, kReuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
}

ui::Label *CircleTopicCell::textInforLabel()
{
    if (!m_textInforLabel) {
        m_textInforLabel = CircleViews::label(contentView(), QStringLiteral("textInforLabel"),
                                              ui::Font::systemFont(17), kit::palette::textDark());
        m_textInforLabel->setNumberOfLines(0);
    }
    return m_textInforLabel;
}

ui::View *CircleTopicCell::imgBgView()
{
    if (!m_imgBgView) {
        m_imgBgView = new ui::View(contentView());
        m_imgBgView->setBackgroundColor(Qt::white);
    }
    return m_imgBgView;
}

ui::Label *CircleTopicCell::nameLabel()
{
    if (!m_nameLabel) {
        m_nameLabel = CircleViews::label(contentView(), QStringLiteral("nameLabel"), ui::Font::systemFont(15),
                                         kit::palette::topicAuthorText());
        m_nameLabel->setTextAlignment(Qt::AlignRight);
    }
    return m_nameLabel;
}

ui::View *CircleTopicCell::btmLine()
{
    if (!m_btmLine)
        m_btmLine = CircleViews::line(contentView());
    return m_btmLine;
}

ui::Label *CircleTopicCell::circleLabel()
{
    if (!m_circleLabel)
        m_circleLabel = CircleViews::label(contentView(), QStringLiteral("circleLabel"),
                                           ui::Font::systemFont(12), kit::palette::textDark());
    return m_circleLabel;
}

ui::Button *CircleTopicCell::commentBtn()
{
    if (!m_commentBtn) {
        m_commentBtn = new ui::Button(contentView());
        m_commentBtn->setObjectName(QStringLiteral("commentBtn"));
        m_commentBtn->setTitle(QStringLiteral(" 评论"));
        m_commentBtn->setImage(ui::Image::named(QStringLiteral("circle_commend_icon")));
        m_commentBtn->setTitleColor(kit::palette::textDark());
        m_commentBtn->titleLabel()->setFont(ui::Font::systemFont(13));
        m_commentBtn->addTarget(this, [this](ui::Button *) { commendBtnClick(); });
    }
    return m_commentBtn;
}

ui::Button *CircleTopicCell::supportBtn()
{
    if (!m_supportBtn) {
        m_supportBtn = new ui::Button(contentView());
        m_supportBtn->setObjectName(QStringLiteral("supportBtn"));
        m_supportBtn->setTitle(QStringLiteral(" 赞"));
        m_supportBtn->setImage(ui::Image::named(QStringLiteral("circle_zan_default")));
        m_supportBtn->setImage(ui::Image::named(QStringLiteral("circle_zan_select")), ui::Button::Selected);
        m_supportBtn->setTitleColor(kit::palette::textDark());
        m_supportBtn->setTitleColor(kit::palette::red(), ui::Button::Selected);
        m_supportBtn->titleLabel()->setFont(ui::Font::systemFont(13));
        m_supportBtn->addTarget(this, [this](ui::Button *) { supportBtnClick(); });
    }
    return m_supportBtn;
}

ui::ImageView *CircleTopicCell::supportImg()
{
    if (!m_supportImg) {
        m_supportImg = new ui::ImageView(supportBtn());
        m_supportImg->setImage(ui::Image::named(QStringLiteral("circle_zan_ani")));
        m_supportImg->setViewHidden(true);
    }
    return m_supportImg;
}

ui::View *CircleTopicCell::btmGapView()
{
    if (!m_btmGapView) {
        m_btmGapView = new ui::View(contentView());
        m_btmGapView->setBackgroundColor(kit::palette::background());
    }
    return m_btmGapView;
}

void CircleTopicCell::setModel(const CircleTopicItemModelPtr &model)
{
    m_model = model;
    if (!model)
        return;
    textInforLabel()->setText(model->textInfor);
    nameLabel()->setText(QStringLiteral("by:%1").arg(model->userNickName));
    supportBtn()->setTitle(model->supportNum > 0 ? QStringLiteral(" %1").arg(model->supportNum)
                                                 : QStringLiteral(" 赞"));
    reSetImgBgViewData();
    supportBtn()->setSelected(model->isSelect);
    circleLabel()->setText(model->circleName);
    commentBtn();
    btmLine();
    btmGapView();
    setNeedsLayout();
}

void CircleTopicCell::reSetImgBgViewData()
{
    const QStringList keys = m_model ? m_model->imageUrls : QStringList();
    const qreal side = pictureSide();
    for (int i = 0; i < keys.size(); ++i) {
        CircleTapImageView *view = nullptr;
        if (i < m_pictureViews.size()) {
            view = m_pictureViews.at(i);
        } else {
            view = new CircleTapImageView(imgBgView());
            view->setTag(kPictureTagBase + i);
            view->setObjectName(QStringLiteral("topicPicture"));
            view->setTapAction([this](CircleTapImageView *tapped) { tapLoop(tapped); });
            m_pictureViews << view;
        }
        view->setViewHidden(false);
        view->setFrame(QRectF(16 + (side + 16) * (i % 3), 13 + (side + 13) * (i / 3), side, side));
        ui::ImageViewLoading::setImageWithUrl(view, foundation::ImageAddress::url(keys.at(i)));
    }
    for (int i = int(keys.size()); i < m_pictureViews.size(); ++i) {
        ui::ImageViewLoading::cancel(m_pictureViews.at(i));
        m_pictureViews.at(i)->setImage(ui::Image());
        m_pictureViews.at(i)->setViewHidden(true);
    }
}

void CircleTopicCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    for (CircleTapImageView *view : std::as_const(m_pictureViews)) {
        ui::ImageViewLoading::cancel(view);
        view->setViewHidden(true);
        view->setImage(ui::Image());
    }
    textInforLabel()->setText(QString());
    nameLabel()->setText(QString());
    supportBtn()->setTitle(QStringLiteral("赞"));
    supportBtn()->setSelected(false);
}

void CircleTopicCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const int count = m_model ? int(m_model->imageUrls.size()) : 0;
    textInforLabel()->setFrame(QRectF(16, 13, w - 32, getLabelHeight(textInforLabel()->text())));
    imgBgView()->setFrame(QRectF(0, textInforLabel()->frame().bottom(), w, getImageBgHeight(count)));
    nameLabel()->setFrame(QRectF(0, imgBgView()->frame().bottom(), w - 16, 40));
    btmLine()->setFrame(QRectF(0, nameLabel()->frame().bottom(), w, 1));
    const qreal w1 = titleWidth(supportBtn());
    supportBtn()->setFrame(QRectF(w - 16 - w1, btmLine()->frame().bottom() + 7.5, w1, 25));
    if (m_supportImg && m_supportImg->isViewHidden())
        m_supportImg->setFrame(supportBtn()->imageView()->frame());
    const qreal w2 = titleWidth(commentBtn());
    commentBtn()->setFrame(QRectF(supportBtn()->x() - 16 - w2, supportBtn()->y(), w2, 25));
    btmGapView()->setFrame(QRectF(0, h - 10, w, 10));
    circleLabel()->setFrame(QRectF(16, btmLine()->frame().bottom(), commentBtn()->x() - 16, 40));
}

qreal CircleTopicCell::pictureSide()
{
    return (kit::screenWidth() - 64) / 3;
}

qreal CircleTopicCell::getLabelHeight(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return kit::HVTools::getLabelWidthWithText(
               text, ui::Font::systemFont(17),
               QSizeF(kit::screenWidth() - 32, ui::Application::screenBounds().height()))
        .height();
}

qreal CircleTopicCell::getImageBgHeight(qint32 count)
{
    const int rows = count / 3 + (count % 3 != 0 ? 1 : 0);
    return rows * pictureSide() + rows * 13;
}

qreal CircleTopicCell::getCellHeight(const QString &text, qint32 imgCount)
{
    return getImageBgHeight(imgCount) + getLabelHeight(text) + 40 + 40 + 10 + 13;
}

void CircleTopicCell::tapLoop(CircleTapImageView *view)
{
    if (auto *delegate = m_delegate.get())
        delegate->circleTopicCellClickImageWithNum(this, view->tag() - kPictureTagBase);
}

void CircleTopicCell::commendBtnClick()
{
    if (auto *delegate = m_delegate.get())
        delegate->circleTopicCellCommendBtnClick(this, commentBtn());
}

void CircleTopicCell::supportBtnClick()
{
    QPointer<CircleTopicCell> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->circleTopicCellSupportBtnClick(this, supportBtn());
    if (self)
        playLikeAnimation();
}

void CircleTopicCell::playLikeAnimation()
{
    ui::ImageView *image = supportImg();
    const QRectF rest = supportBtn()->imageView()->frame();
    image->setViewHidden(false);
    const QPointF center = rest.center();
    image->setFrame(QRectF(center.x() - rest.width() * 0.75, center.y() - rest.height() * 0.75,
                           rest.width() * 1.5, rest.height() * 1.5));
    foundation::Timer::singleShot(100, this, [this, rest] {
        if (!m_supportImg)
            return;
        m_supportImg->setFrame(rest);
        foundation::Timer::singleShot(100, this, [this] {
            if (m_supportImg)
                m_supportImg->setViewHidden(true);
            setNeedsLayout();
        });
    });
}

} // namespace velunto::circles
