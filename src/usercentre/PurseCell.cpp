/*
 * Builds a withdrawal-record row whose labels are created once, in the constructor, on the content
 * view. setRecord parses one record map with WalletApi and maps its numeric status to a text and a
 * colour.
 */
#include "PurseCell.h"

#include "WalletApi.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/NamedLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

PurseCell::PurseCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_titleLabel =
        kit::NamedLabel::make(QStringLiteral("titleLabel"), 15, kit::palette::textDark(), contentView());
    m_moneyLabel = kit::NamedLabel::make(QStringLiteral("moneyLabel"), 15, kit::palette::textDark(),
                                         contentView(), right);
    m_timeLabel =
        kit::NamedLabel::make(QStringLiteral("timeLabel"), 12, kit::palette::textLight(), contentView());
    m_stateLabel =
        kit::NamedLabel::make(QStringLiteral("stateLabel"), 13, kit::palette::red(), contentView(), right);
    m_btmLine = new ui::View(contentView());
    m_btmLine->setBackgroundColor(kit::palette::rowSeparator());
}

// Statuses 1 to 5 run from waiting for review, through approved and refused, to paid or failed.
// Any other value gives an empty text.
QString PurseCell::stateText(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("待审核");
    case 2:
        return QStringLiteral("审核通过（待支付）");
    case 3:
        return QStringLiteral("审核未通过");
    case 4:
        return QStringLiteral("支付成功");
    case 5:
        return QStringLiteral("支付失败");
    default:
        return QString();
    }
}

// Statuses waiting on others are light grey, failures share one colour and a payment has its own.
// An unknown status falls back to red, though its text is empty.
QColor PurseCell::stateColor(int status)
{
    switch (status) {
    case 1:
    case 2:
        return kit::palette::textLight();
    case 3:
    case 5:
        return kit::palette::withdrawalFailed();
    case 4:
        return kit::palette::withdrawalPaid();
    default:
        return kit::palette::red();
    }
}

void PurseCell::setRecord(const QVariantMap &record)
{
    // WalletApi reads the raw map into named fields. An empty map still passes through the same
    // parsing.
    const WithdrawRecord withdrawal = WalletApi::withdrawRecord(record);
    m_titleLabel->setText(withdrawal.desc);
    m_moneyLabel->setText(withdrawal.amount);
    m_timeLabel->setText(withdrawal.applyTime);
    m_stateLabel->setText(stateText(withdrawal.status));
    m_stateLabel->setTextColor(stateColor(withdrawal.status));
}

void PurseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    m_titleLabel->setFrame(QRectF(10, 10, w - 120, 20));
    m_moneyLabel->setFrame(QRectF(w - 110, 10, 100, 20));
    m_timeLabel->setFrame(QRectF(10, 30, w / 2, 20));
    m_stateLabel->setFrame(QRectF(w / 2 + 10, 30, w / 2 - 20, 20));
    // The 1-point line at y 59 is the last point of a 60-point row, spanning the screen's full
    // width.
    m_btmLine->setFrame(QRectF(0, 59, kit::screenWidth(), 1));
}

} // namespace velunto::usercentre
