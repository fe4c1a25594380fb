/*
 * Builds the row's four subviews inside the content view: a 16-point title, a right-aligned text
 * at the subclass's size, the arrow image and a separator line. No frames are set here.
 */
#include "TitledRowCell.h"

#include "kit/widgets/NamedLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

TitledRowCell::TitledRowCell(const QString &reuseIdentifier, qreal rightFontSize, const ui::Image &arrow,
                             QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_titleLabel =
        kit::NamedLabel::make(QStringLiteral("titleLabel"), 16, kit::palette::textDark(), contentView());
    m_rightLabel =
        kit::NamedLabel::make(QStringLiteral("rightLabel"), rightFontSize, kit::palette::textDark(),
                              contentView(), Qt::AlignRight | Qt::AlignVCenter);
    m_rightImageView = new ui::ImageView(arrow, contentView());
    m_rightImageView->setObjectName(QStringLiteral("rightImageView"));
    m_lineView = new ui::View(contentView());
    m_lineView->setBackgroundColor(kit::palette::rowSeparator());
}

void TitledRowCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Only the two texts are cleared; the arrow image and the line stay as the constructor set
    // them.
    m_titleLabel->setText(QString());
    m_rightLabel->setText(QString());
}

} // namespace velunto::usercentre
