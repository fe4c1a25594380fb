#include "MrvSetCell.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

MrvSetCell::MrvSetCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_titleLabel = new ui::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(ui::Font::systemFont(16));
    m_titleLabel->setTextColor(QColor(48, 48, 48));
    m_rightLabel = new ui::Label(contentView());
    m_rightLabel->setObjectName(QStringLiteral("rightLabel"));
    m_rightLabel->setFont(ui::Font::systemFont(16));
    m_rightLabel->setTextColor(QColor(48, 48, 48));
    m_rightLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rightImageView = new ui::ImageView(ui::Image::named(QStringLiteral("rightArrow")), contentView());
    m_lineView = new ui::View(contentView());
    m_lineView->setBackgroundColor(QColor(239, 239, 239));
}

void MrvSetCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    m_titleLabel->setText(QString());
    m_rightLabel->setText(QString());
}

void MrvSetCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    m_titleLabel->setFrame(QRectF(20, 0, 150, h));
    const QRectF arrow(w - 25, (h - 15) / 2, 15, 15);
    m_rightImageView->setFrame(arrow);
    m_rightLabel->setFrame(QRectF(arrow.left() - 100, 0, 100, h));
    m_lineView->setFrame(QRectF(20, h - 0.5, arrow.right() - 20, 0.5));
}

} // namespace velunto::usercentre
