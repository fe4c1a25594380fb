#include "MyTaskItemCell.h"

#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Json.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::tasks {

namespace {

ui::Label *makeLabel(qreal fontSize, const QColor &color, const QString &name)
{
    auto *label = new ui::Label;
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

} // namespace

MyTaskItemCell::MyTaskItemCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);

    m_topGapView = new ui::View;
    m_topGapView->setObjectName(QStringLiteral("topGapView"));
    m_topGapView->setBackgroundColor(QColor(245, 245, 245));

    m_iconImageView = new ui::ImageView;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setClipsToBounds(true);
    m_iconImageView->setCornerRadius(30);
    m_iconImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);

    m_timeLabel = makeLabel(14, QColor(142, 142, 146), QStringLiteral("timeLabel"));
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel = makeLabel(17, QColor(48, 48, 48), QStringLiteral("titleLabel"));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_subLabel = makeLabel(14, QColor(142, 142, 146), QStringLiteral("subLabel"));

    for (QWidget *part : std::initializer_list<QWidget *>{m_topGapView, m_iconImageView, m_timeLabel,
                                                          m_titleLabel, m_subLabel})
        contentView()->addSubview(part);
}

void MyTaskItemCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const qreal iconY = (h - 70) / 2 + 10;
    m_topGapView->setFrame(QRectF(0, 0, w, 10));
    m_iconImageView->setFrame(QRectF(14, iconY, 60, 60));
    m_timeLabel->setFrame(QRectF(w - 64, iconY, 50, 30));
    m_titleLabel->setFrame(QRectF(88, iconY, w - 152, 30));
    m_subLabel->setFrame(QRectF(88, iconY + 30, w - 102, 30));
}

void MyTaskItemCell::setTaskRecord(const QVariantMap &record, const QString &subText)
{
    ui::ImageViewLoading::setImageWithUrl(
        m_iconImageView,
        foundation::ImageAddress::url(foundation::stringValue(record, QStringLiteral("logo_url"))));
    m_titleLabel->setText(foundation::stringValue(record, QStringLiteral("title")));
    m_timeLabel->setText(foundation::stringValue(record, QStringLiteral("create_time")));
    m_subLabel->setText(subText);
}

void MyTaskItemCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    ui::ImageViewLoading::cancel(m_iconImageView);
    m_iconImageView->setImage(ui::Image());
    m_titleLabel->setText(QString());
    m_subLabel->setText(QString());
    m_timeLabel->setText(QString());
}

} // namespace velunto::tasks
