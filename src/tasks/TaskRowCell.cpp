/*
 * Base row of the task lists. The constructor builds the logo view and title label inside
 * contentView. Subclasses place them and fill them through setLogoAndTitle, and prepareForReuse
 * empties both before the row shows another record.
 */
#include "TaskRowCell.h"

#include "kit/widgets/Palette.h"
#include "kit/widgets/RowLabel.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Json.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::tasks {

TaskRowCell::TaskRowCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);

    m_iconImageView = new ui::ImageView;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setClipsToBounds(true);
    m_iconImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
    contentView()->addSubview(m_iconImageView);

    m_titleLabel = kit::RowLabel::make(17, kit::palette::textDark(), QStringLiteral("titleLabel"));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    contentView()->addSubview(m_titleLabel);
}

void TaskRowCell::setLogoAndTitle(const QVariantMap &record)
{
    // `logo_url` passes through ImageAddress::url before the load starts on the icon view.
    ui::ImageViewLoading::setImageWithUrl(
        m_iconImageView,
        foundation::ImageAddress::url(foundation::stringValue(record, QStringLiteral("logo_url"))));
    m_titleLabel->setText(foundation::stringValue(record, QStringLiteral("title")));
}

void TaskRowCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Cancelling first keeps a load started for the previous record from landing on the reused
    // row.
    ui::ImageViewLoading::cancel(m_iconImageView);
    m_iconImageView->setImage(ui::Image());
    m_titleLabel->setText(QString());
}

} // namespace velunto::tasks
