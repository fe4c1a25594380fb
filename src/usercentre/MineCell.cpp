/*
 * Builds a table row whose subviews are each made the first time their getter is called and then
 * added to the content view, so any getter may be called at any time and always returns the same
 * view. prepareForReuse and layoutSubviews reach the subviews only through these getters, so
 * calling either one creates any view not yet made. A reused row comes back with no icon, no title
 * and the right text hidden, but it keeps its line and arrow.
 */
#include "MineCell.h"

#include "kit/widgets/NamedLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

MineCell::MineCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
}

ui::ImageView *MineCell::iconImageView()
{
    if (!m_iconImageView) {
        m_iconImageView = new ui::ImageView;
        m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
        contentView()->addSubview(m_iconImageView);
    }
    return m_iconImageView;
}

ui::Label *MineCell::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = kit::NamedLabel::make(QStringLiteral("titleLabel"), 17, kit::palette::textDark());
        contentView()->addSubview(m_titleLabel);
    }
    return m_titleLabel;
}

ui::Label *MineCell::rightLabel()
{
    if (!m_rightLabel) {
        m_rightLabel = kit::NamedLabel::make(QStringLiteral("rightLabel"), 16, kit::palette::textDark(),
                                             nullptr, Qt::AlignRight | Qt::AlignVCenter);
        // The right text starts hidden, and prepareForReuse hides it again, so a caller must
        // unhide it for each row that shows it.
        m_rightLabel->setViewHidden(true);
        contentView()->addSubview(m_rightLabel);
    }
    return m_rightLabel;
}

ui::View *MineCell::lineView()
{
    if (!m_lineView) {
        m_lineView = new ui::View;
        m_lineView->setObjectName(QStringLiteral("lineView"));
        m_lineView->setBackgroundColor(kit::palette::line());
        contentView()->addSubview(m_lineView);
    }
    return m_lineView;
}

ui::ImageView *MineCell::rightImageView()
{
    if (!m_rightImageView) {
        m_rightImageView = new ui::ImageView(ui::Image::named(QStringLiteral("rightArrow")));
        m_rightImageView->setObjectName(QStringLiteral("rightImageView"));
        contentView()->addSubview(m_rightImageView);
    }
    return m_rightImageView;
}

void MineCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    iconImageView()->setImage(ui::Image());
    titleLabel()->setText(QString());
    // Only hidden, not emptied: the old text stays until a caller sets new text and unhides the
    // label.
    rightLabel()->setViewHidden(true);
}

void MineCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    // The 25-point icon is centred vertically, so in a 49-point row its top is at (49 - 25) / 2 =
    // 12.
    iconImageView()->setFrame(QRectF(16, (h - 25) / 2, 25, 25));
    titleLabel()->setFrame(QRectF(57, 0, 150, h));
    const QRectF arrow(w - 31, (h - 15) / 2, 15, 15);
    rightImageView()->setFrame(arrow);
    // The line runs from x 16 to the arrow's right edge at w - 16, so it has the same 16-point
    // margin on both sides.
    lineView()->setFrame(QRectF(16, h - 1, arrow.right() - 16, 1));
    rightLabel()->setFrame(QRectF(w - 16 - 100, 0, 100, h));
}

} // namespace velunto::usercentre
