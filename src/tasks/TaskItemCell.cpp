/*
 * Lays out and fills a task list row, with the logo and title coming from TaskRowCell. The
 * constructor adds the count, reward and kind labels, two hidden feature pills and the bottom gap
 * to the content view. setTaskRecord fills the texts and pills and asks for a layout;
 * layoutSubviews places everything from the row's size and the pills' current sizes.
 * prepareForReuse empties the pills and labels so a reused row keeps nothing of its last record.
 */
#include "TaskItemCell.h"

#include "kit/widgets/HVTools.h"
#include "kit/widgets/Palette.h"
#include "kit/widgets/RowLabel.h"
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

// Indexed by feature number less one: codes "1" to "5" map to entries 0 to 4.
const QString kFeatureTexts[] = {QStringLiteral("审核快速"), QStringLiteral("官方安全"),
                                 QStringLiteral("操作简便"), QStringLiteral("步骤清晰"),
                                 QStringLiteral("高额奖励")};

constexpr qreal kApplyFontSize = 14;
constexpr qreal kMoneyFontSize = 24;
constexpr qreal kKindFontSize = 12;
constexpr qreal kPillFontSize = 12;

} // namespace

TaskItemCell::TaskItemCell(const QString &reuseIdentifier, QWidget *parent)
    : TaskRowCell(reuseIdentifier, parent)
{
    m_applyLabel =
        kit::RowLabel::make(kApplyFontSize, kit::palette::rowSubText(), QStringLiteral("applyLabel"));

    m_moneyLabel = kit::RowLabel::make(kMoneyFontSize, kit::palette::red(), QStringLiteral("moneyLabel"));
    m_moneyLabel->setTextAlignment(Qt::AlignRight);
    // Long amounts are cut at the tail; layoutSubviews also shrinks the font to the width.
    m_moneyLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    m_rightHeaderLabel =
        kit::RowLabel::make(kKindFontSize, kit::palette::textLight(), QStringLiteral("rightHeaderLabel"));
    m_rightHeaderLabel->setTextAlignment(Qt::AlignHCenter);
    m_rightHeaderLabel->setBorder(1, kit::palette::line());

    m_firstBg = new ui::View;
    m_firstBg->setObjectName(QStringLiteral("firstBg"));
    m_secondBg = new ui::View;
    m_secondBg->setObjectName(QStringLiteral("secondBg"));
    for (ui::View *pill : {m_firstBg, m_secondBg}) {
        pill->setBackgroundColor(kit::palette::paleGrey());
        pill->setClipsToBounds(true);
        // Pills start hidden; only setBtmIndicatData shows them.
        pill->setViewHidden(true);
    }

    m_bottomView = new ui::View;
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setBackgroundColor(kit::palette::background());

    for (QWidget *part : std::initializer_list<QWidget *>{m_applyLabel, m_moneyLabel, m_rightHeaderLabel,
                                                          m_firstBg, m_secondBg, m_bottomView})
        contentView()->addSubview(part);
}

void TaskItemCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    // In a 94-high row the logo is 69 square at (12, 10); texts start at x 93, each 23.33 high,
    // the title at y 9.67 and the count at y 33.
    const qreal side = h - 25;
    m_iconImageView->setFrame(QRectF(12, 10, side, side));
    m_iconImageView->setCornerRadius(side / 2);
    // The kind box is 60 wide and 12 from the right edge; titles end where it starts, at w - 72.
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
    // The second pill sits 5 points right of the first, on the same line.
    m_secondBg->setFrame(QRectF(QPointF(m_firstBg->frame().right() + 5, m_firstBg->y()), second));
    const qreal moneyX = m_secondBg->frame().right();
    // The reward fills from the pills' right edge to 12 from the row's edge; pills ending at 250
    // in a 375 row leave 113.
    m_moneyLabel->setFrame(QRectF(moneyX, 10 + side - 24, (w - 12) - moneyX, 20));
    // The last 5 points are the gap between rows.
    m_bottomView->setFrame(QRectF(0, h - 5, w, 5));
    // Fitting starts from the full sizes 24 and 12 after the frames are set.
    kit::RowLabel::fitFontToWidth(m_moneyLabel, kMoneyFontSize);
    kit::RowLabel::fitFontToWidth(m_rightHeaderLabel, kKindFontSize);
}

void TaskItemCell::setTaskRecord(const QVariantMap &record)
{
    setLogoAndTitle(record);
    // A missing or null count shows no number.
    m_applyLabel->setText(
        QStringLiteral("已有%1人领取奖励")
            .arg(foundation::stringValue(record, QStringLiteral("application_number_virtual"))));

    // The amount is judged exactly, in fen, and shown as the server sent it.
    const QVariant amount = record.value(QStringLiteral("amount"));
    // An unreadable amount, or zero or less in fen, falls through to the points; e.g. "0.00" with
    // point 10 shows the coin text.
    const std::optional<foundation::Money> money = foundation::Money::fromValue(amount);
    if (money && money->fen() > 0) {
        m_moneyLabel->setViewHidden(false);
        // The server's text is kept, so "1.50" stays "1.50" and is not reformatted.
        m_moneyLabel->setText(QStringLiteral("￥") + foundation::stringValue(amount));
    } else if (foundation::doubleValue(record, QStringLiteral("point")) > 0) {
        m_moneyLabel->setViewHidden(false);
        m_moneyLabel->setText(QStringLiteral("Velunto币"));
    } else {
        m_moneyLabel->setViewHidden(true);
    }

    // Without a typeTag key the label keeps the empty text prepareForReuse left.
    if (record.contains(QStringLiteral("typeTag")))
        m_rightHeaderLabel->setText(foundation::stringValue(record, QStringLiteral("typeTag")));
    const QString taskTag = foundation::stringValue(record, QStringLiteral("taskTag"));
    // "2|5" gives two pills; an empty taskTag leaves both hidden.
    if (!taskTag.isEmpty())
        setBtmIndicatData(taskTag.split(QLatin1Char('|')));
    setNeedsLayout();
}

int TaskItemCell::featureNumber(const QString &code)
{
    bool ok = false;
    // Trimmed first, so " 3" counts; "0", "6" and "x" give 0.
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
    // Masking drops the alpha byte of the colour, leaving 0xRRGGBB.
    return number ? kit::palette::taskFeatureMark(number).rgb() & 0xFFFFFF : 0;
}

QSizeF TaskItemCell::getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                           const QSizeF &contentSize)
{
    return kit::HVTools::getLabelWidthWithText(text, font, contentSize);
}

void TaskItemCell::setBtmIndicatData(const QStringList &codes)
{
    QList<int> features;
    // Invalid codes are skipped and duplicates kept: "9|2|4" shows 2 and 4, "1|1" shows the same
    // pill twice.
    for (const QString &code : codes) {
        if (const int number = featureNumber(code))
            features.append(number);
    }
    // Only the first two valid features are shown; any more are ignored.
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
    // The text is measured in a 200 by 200 box with the 12-point system font.
    const QSizeF size = getLabelWidthWithText(text, font, QSizeF(200, 200));
    // The pill is 23 wider than its text, 18 on the left for the dot and 5 on the right, and 3
    // taller; text 48 by 15 gives 71 by 18 with radius 9.
    pill->setFrame(QRectF(0, 0, size.width() + 23, size.height() + 3));
    pill->setCornerRadius(pill->height() / 2);

    auto *label = new ui::Label(QRectF(18, 0, size.width(), pill->height()));
    label->setFont(font);
    label->setTextColor(kit::palette::textDark());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(text);
    pill->addSubview(label);

    // The 8-point dot sits 5 in from the left and is centred; in an 18-high pill its top is at 5.
    auto *dot = new ui::View(QRectF(5, (pill->height() - 8) / 2, 8, 8));
    dot->setBackgroundColor(kit::palette::taskFeatureMark(code.toInt()));
    dot->setClipsToBounds(true);
    dot->setCornerRadius(4);
    pill->addSubview(dot);
}

void TaskItemCell::prepareForReuse()
{
    TaskRowCell::prepareForReuse();
    for (ui::View *pill : {m_firstBg, m_secondBg}) {
        // The label and dot showPill added are deleted, so the next record builds its pills from
        // nothing.
        for (ui::View *part : pill->subviews())
            delete part;
        pill->setViewHidden(true);
    }
    m_applyLabel->setText(QString());
    m_moneyLabel->setText(QString());
    m_rightHeaderLabel->setText(QString());
}

} // namespace velunto::tasks
