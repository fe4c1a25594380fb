#include "PurseCell.h"

#include "platform/foundation/Json.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

namespace {

ui::Label *makeLabel(QWidget *parent, const QString &name, qreal size, const QColor &color)
{
    auto *label = new ui::Label(parent);
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

const QColor kDefaultStateColor(245, 73, 117);

} // namespace

PurseCell::PurseCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_titleLabel = makeLabel(contentView(), QStringLiteral("titleLabel"), 15, QColor(48, 48, 48));
    m_moneyLabel = makeLabel(contentView(), QStringLiteral("moneyLabel"), 15, QColor(48, 48, 48));
    m_moneyLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel = makeLabel(contentView(), QStringLiteral("timeLabel"), 12, QColor(153, 153, 153));
    m_stateLabel = makeLabel(contentView(), QStringLiteral("stateLabel"), 13, kDefaultStateColor);
    m_stateLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_btmLine = new ui::View(contentView());
    m_btmLine->setBackgroundColor(QColor(239, 239, 239));
}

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

QColor PurseCell::stateColor(int status)
{
    switch (status) {
    case 1:
    case 2:
        return QColor(153, 153, 153);
    case 3:
    case 5:
        return QColor(255, 203, 21);
    case 4:
        return QColor(255, 53, 29);
    default:
        return kDefaultStateColor;
    }
}

void PurseCell::setRecord(const QVariantMap &record)
{
    m_titleLabel->setText(foundation::stringValue(record, QStringLiteral("desc")));
    m_moneyLabel->setText(foundation::stringValue(record, QStringLiteral("amount")));
    m_timeLabel->setText(foundation::stringValue(record, QStringLiteral("apply_time")));
    const int status = int(foundation::intValue(record, QStringLiteral("status")));
    m_stateLabel->setText(stateText(status));
    m_stateLabel->setTextColor(stateColor(status));
}

void PurseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    m_titleLabel->setFrame(QRectF(10, 10, w - 120, 20));
    m_moneyLabel->setFrame(QRectF(w - 110, 10, 100, 20));
    m_timeLabel->setFrame(QRectF(10, 30, w / 2, 20));
    m_stateLabel->setFrame(QRectF(w / 2 + 10, 30, w / 2 - 20, 20));
    m_btmLine->setFrame(QRectF(0, 59, ui::Application::screenBounds().width(), 1));
}

} // namespace velunto::usercentre
