/*
 * Extends TaskRowCell into a my-task row. It adds a 10-point gap at the top, a right-aligned time,
 * and a line of sub text under the base class's picture and title. setTaskRecord fills the picture
 * and title through the base class, then fills the time from create_time and the sub text from its
 * argument. prepareForReuse clears the two added labels after the base class's own reuse step.
 */
#include "MyTaskItemCell.h"

#include "kit/widgets/Palette.h"
#include "kit/widgets/RowLabel.h"
#include "platform/foundation/Json.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

MyTaskItemCell::MyTaskItemCell(const QString &reuseIdentifier, QWidget *parent)
    : TaskRowCell(reuseIdentifier, parent)
{
    m_topGapView = new ui::View;
    m_topGapView->setObjectName(QStringLiteral("topGapView"));
    m_topGapView->setBackgroundColor(kit::palette::background());

    // A radius of 30 on the 60-point picture makes it round.
    m_iconImageView->setCornerRadius(30);

    m_timeLabel = kit::RowLabel::make(14, kit::palette::rowSubText(), QStringLiteral("timeLabel"));
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_subLabel = kit::RowLabel::make(14, kit::palette::rowSubText(), QStringLiteral("subLabel"));

    for (QWidget *part : std::initializer_list<QWidget *>{m_topGapView, m_timeLabel, m_subLabel})
        contentView()->addSubview(part);
}

void MyTaskItemCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    // Centres the 60-point picture in the space below the 10-point gap. For a height of 90, iconY
    // is 20, which leaves 10 points above and below the picture.
    const qreal iconY = (h - 70) / 2 + 10;
    m_topGapView->setFrame(QRectF(0, 0, w, 10));
    m_iconImageView->setFrame(QRectF(14, iconY, 60, 60));
    // The time is 50 wide and ends 14 points from the right; the title, starting at 88 and w - 152
    // wide, ends where the time begins.
    m_timeLabel->setFrame(QRectF(w - 64, iconY, 50, 30));
    m_titleLabel->setFrame(QRectF(88, iconY, w - 152, 30));
    // The sub text sits directly under the title and runs to 14 points from the right edge.
    m_subLabel->setFrame(QRectF(88, iconY + 30, w - 102, 30));
}

void MyTaskItemCell::setTaskRecord(const QVariantMap &record, const QString &subText)
{
    setLogoAndTitle(record);
    m_timeLabel->setText(foundation::stringValue(record, QStringLiteral("create_time")));
    m_subLabel->setText(subText);
}

void MyTaskItemCell::prepareForReuse()
{
    TaskRowCell::prepareForReuse();
    m_subLabel->setText(QString());
    m_timeLabel->setText(QString());
}

} // namespace velunto::tasks
