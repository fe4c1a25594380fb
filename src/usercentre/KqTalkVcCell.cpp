#include "KqTalkVcCell.h"

#include "kit/HVTools.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

KqTalkVcCell::KqTalkVcCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_titleLabel = new ui::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(ui::Font::systemFont(16));
    m_titleLabel->setTextColor(QColor(48, 48, 48));
    m_rightLabel = new ui::Label(contentView());
    m_rightLabel->setObjectName(QStringLiteral("rightLabel"));
    m_rightLabel->setFont(ui::Font::systemFont(14));
    m_rightLabel->setTextColor(QColor(48, 48, 48));
    m_rightLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rightImageView = new ui::ImageView(contentView());
    m_rightImageView->setObjectName(QStringLiteral("rightImageView"));
    m_lineView = new ui::View(contentView());
    m_lineView->setBackgroundColor(QColor(239, 239, 239));
}

void KqTalkVcCell::setModel(const KQTalkVcModel &model)
{
    m_model = model;
    m_titleLabel->setText(model.title);
    m_rightLabel->setText(model.body);
    m_rightImageView->setImage(model.arrowName.isEmpty() ? ui::Image() : ui::Image::named(model.arrowName));
    setNeedsLayout();
}

void KqTalkVcCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    m_titleLabel->setText(QString());
    m_rightLabel->setText(QString());
    m_rightImageView->setImage(ui::Image());
}

void KqTalkVcCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const QSizeF title = kit::HVTools::getLabelWidthWithText(m_model.title, m_titleLabel->font(),
                                                             ui::Application::screenBounds().size());
    m_titleLabel->setFrame(QRectF(10, 0, title.width(), h));
    const QRectF arrow(w - 25, (h - 15) / 2, 15, 15);
    m_rightImageView->setFrame(arrow);
    const qreal left = m_titleLabel->frame().right();
    m_rightLabel->setFrame(QRectF(left, 0, qMax<qreal>(0, arrow.left() - left), h));
    m_lineView->setFrame(QRectF(10, h - 0.5, w, 0.5));
}

} // namespace velunto::usercentre
