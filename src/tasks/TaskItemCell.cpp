#include "TaskItemCell.h"

#include "kit/HVTools.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Money.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::tasks {

namespace {

const QString kFeatureTexts[] = {QStringLiteral("审核快速"), QStringLiteral("官方安全"),
                                 QStringLiteral("操作简便"), QStringLiteral("步骤清晰"),
                                 QStringLiteral("高额奖励")};
constexpr quint32 kFeatureColors[] = {0xF54975, 0x30C1DC, 0x6FD400, 0xF5A623, 0xB100FF};

constexpr qreal kTitleFontSize = 17;
constexpr qreal kApplyFontSize = 14;
constexpr qreal kMoneyFontSize = 24;
constexpr qreal kKindFontSize = 12;
constexpr qreal kPillFontSize = 12;
// The smallest size a label that shrinks its font to fit goes down to before it truncates.
constexpr qreal kSmallestFontSize = 8;

ui::Label *makeLabel(qreal fontSize, const QColor &color)
{
    auto *label = new ui::Label;
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

// Shrinks the label's font from `size` until its text fits the label's width.
void fitFontToWidth(ui::Label *label, qreal size)
{
    qreal fitted = size;
    while (fitted > kSmallestFontSize &&
           ui::TextMeasure::sizeOfText(label->text(), ui::Font::systemFont(fitted), 0).width() >
               label->width())
        fitted -= 0.5;
    label->setFont(ui::Font::systemFont(fitted));
}

QColor rgb(quint32 value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace

TaskItemCell::TaskItemCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);

    m_iconImageView = new ui::ImageView;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setClipsToBounds(true);
    m_iconImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);

    m_titleLabel = makeLabel(kTitleFontSize, QColor(48, 48, 48));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    m_applyLabel = makeLabel(kApplyFontSize, QColor(142, 142, 146));
    m_applyLabel->setObjectName(QStringLiteral("applyLabel"));

    m_moneyLabel = makeLabel(kMoneyFontSize, QColor(245, 73, 117));
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_moneyLabel->setTextAlignment(Qt::AlignRight);
    m_moneyLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    m_rightHeaderLabel = makeLabel(kKindFontSize, QColor(153, 153, 153));
    m_rightHeaderLabel->setObjectName(QStringLiteral("rightHeaderLabel"));
    m_rightHeaderLabel->setTextAlignment(Qt::AlignHCenter);
    m_rightHeaderLabel->setBorder(1, QColor(228, 228, 228));

    m_firstBg = new ui::View;
    m_firstBg->setObjectName(QStringLiteral("firstBg"));
    m_secondBg = new ui::View;
    m_secondBg->setObjectName(QStringLiteral("secondBg"));
    for (ui::View *pill : {m_firstBg, m_secondBg}) {
        pill->setBackgroundColor(QColor(239, 239, 239));
        pill->setClipsToBounds(true);
        pill->setViewHidden(true);
    }

    m_bottomView = new ui::View;
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setBackgroundColor(QColor(245, 245, 245));

    for (QWidget *part :
         std::initializer_list<QWidget *>{m_iconImageView, m_titleLabel, m_applyLabel, m_moneyLabel,
                                          m_rightHeaderLabel, m_firstBg, m_secondBg, m_bottomView})
        contentView()->addSubview(part);
}

void TaskItemCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const qreal side = h - 25;
    m_iconImageView->setFrame(QRectF(12, 10, side, side));
    m_iconImageView->setCornerRadius(side / 2);
    m_rightHeaderLabel->setFrame(QRectF(w - 72, 12, 60, 20));
    const qreal textX = 24 + side;
    const qreal textHeight = h / 3 - 8;
    const qreal titleY = 10 + side / 3 - textHeight;
    const qreal textWidth = (w - 72) - textX;
    m_titleLabel->setFrame(QRectF(textX, titleY, textWidth, textHeight));
    m_applyLabel->setFrame(QRectF(textX, titleY + textHeight, textWidth, textHeight));
    // Hidden pills keep their last size, so the reward starts where the pills end.
    const qreal pillBottom = 10 + side;
    const QSizeF first = m_firstBg->frame().size();
    m_firstBg->setFrame(QRectF(QPointF(textX, pillBottom - first.height()), first));
    const QSizeF second = m_secondBg->frame().size();
    m_secondBg->setFrame(QRectF(QPointF(m_firstBg->frame().right() + 5, m_firstBg->y()), second));
    const qreal moneyX = m_secondBg->frame().right();
    m_moneyLabel->setFrame(QRectF(moneyX, 10 + side - 24, (w - 12) - moneyX, 20));
    m_bottomView->setFrame(QRectF(0, h - 5, w, 5));
    fitFontToWidth(m_moneyLabel, kMoneyFontSize);
    fitFontToWidth(m_rightHeaderLabel, kKindFontSize);
}

void TaskItemCell::setTaskRecord(const QVariantMap &record)
{
    ui::ImageViewLoading::setImageWithUrl(
        m_iconImageView,
        foundation::ImageAddress::url(foundation::stringValue(record, QStringLiteral("logo_url"))));
    m_titleLabel->setText(foundation::stringValue(record, QStringLiteral("title")));
    // A missing or null count shows no number.
    m_applyLabel->setText(
        QStringLiteral("已有%1人领取奖励")
            .arg(foundation::stringValue(record, QStringLiteral("application_number_virtual"))));

    // The amount is judged exactly, in fen, and shown as the server sent it.
    const QVariant amount = record.value(QStringLiteral("amount"));
    const std::optional<foundation::Money> money = foundation::Money::fromValue(amount);
    if (money && money->fen() > 0) {
        m_moneyLabel->setViewHidden(false);
        m_moneyLabel->setText(QStringLiteral("￥") + foundation::stringValue(amount));
    } else if (foundation::doubleValue(record, QStringLiteral("point")) > 0) {
        m_moneyLabel->setViewHidden(false);
        m_moneyLabel->setText(QStringLiteral("Velunto币"));
    } else {
        m_moneyLabel->setViewHidden(true);
    }

    if (record.contains(QStringLiteral("typeTag")))
        m_rightHeaderLabel->setText(foundation::stringValue(record, QStringLiteral("typeTag")));
    const QString taskTag = foundation::stringValue(record, QStringLiteral("taskTag"));
    if (!taskTag.isEmpty())
        setBtmIndicatData(taskTag.split(QLatin1Char('|')));
    setNeedsLayout();
}

int TaskItemCell::featureNumber(const QString &code)
{
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    return ok && number >= 1 && number <= 5 ? number : 0;
}

QString TaskItemCell::getText(const QString &code)
{
    const int number = featureNumber(code);
    return number ? kFeatureTexts[number - 1] : QString();
}

quint32 TaskItemCell::getTextColor(const QString &code)
{
    const int number = featureNumber(code);
    return number ? kFeatureColors[number - 1] : 0;
}

QSizeF TaskItemCell::getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                           const QSizeF &contentSize)
{
    return kit::HVTools::getLabelWidthWithText(text, font, contentSize);
}

void TaskItemCell::setBtmIndicatData(const QStringList &codes)
{
    QList<int> features;
    for (const QString &code : codes) {
        if (const int number = featureNumber(code))
            features.append(number);
    }
    if (features.size() > 0)
        showPill(m_firstBg, features[0]);
    if (features.size() > 1)
        showPill(m_secondBg, features[1]);
    setNeedsLayout();
}

void TaskItemCell::showPill(ui::View *pill, int feature)
{
    const QString code = QString::number(feature);
    pill->setViewHidden(false);
    const QString text = getText(code);
    const QFont font = ui::Font::systemFont(kPillFontSize);
    const QSizeF size = getLabelWidthWithText(text, font, QSizeF(200, 200));
    pill->setFrame(QRectF(0, 0, size.width() + 23, size.height() + 3));
    pill->setCornerRadius(pill->height() / 2);

    auto *label = new ui::Label(QRectF(18, 0, size.width(), pill->height()));
    label->setFont(font);
    label->setTextColor(QColor(48, 48, 48));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(text);
    pill->addSubview(label);

    auto *dot = new ui::View(QRectF(5, (pill->height() - 8) / 2, 8, 8));
    dot->setBackgroundColor(rgb(getTextColor(code)));
    dot->setClipsToBounds(true);
    dot->setCornerRadius(4);
    pill->addSubview(dot);
}

void TaskItemCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    for (ui::View *pill : {m_firstBg, m_secondBg}) {
        for (ui::View *part : pill->subviews())
            delete part;
        pill->setViewHidden(true);
    }
    ui::ImageViewLoading::cancel(m_iconImageView);
    m_iconImageView->setImage(ui::Image());
    m_titleLabel->setText(QString());
    m_applyLabel->setText(QString());
    m_moneyLabel->setText(QString());
    m_rightHeaderLabel->setText(QString());
}

} // namespace velunto::tasks
