#include "TaskActionSheetCell.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextLines.h"

namespace velunto::tasks {

namespace {
constexpr qreal kFontSize = 15;
// A description that needs two lines and cannot have them at kFontSize takes this size first.
constexpr qreal kTwoLineFontSize = 13;
// The badge picture is 50 high: the number's square is its left 50 points, with an arrow 7 points deep on
// its right edge; the description keeps 4 points from the arrow's tip, and as far from the badge's rounded
// right edge as it starts from the number's square.
constexpr qreal kArrowDepth = 7.0 / 50.0;
constexpr qreal kTextPadding = 4;
} // namespace

TaskActionSheetCell::TaskActionSheetCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, kReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
}

QString TaskActionSheetCell::statusSuffix(qint32 status)
{
    switch (status) {
    case TaskActionSHeetModel::Rejected:
        return QStringLiteral("(驳回)");
    case TaskActionSHeetModel::Waiting:
        return QStringLiteral("(等待审核)");
    case TaskActionSHeetModel::Passed:
        return QStringLiteral("(通过)");
    default:
        return {};
    }
}

ui::ImageView *TaskActionSheetCell::bgImageView()
{
    if (!m_bgImageView) {
        m_bgImageView = new ui::ImageView;
        m_bgImageView->setObjectName(QStringLiteral("bgImageView"));
        contentView()->addSubview(m_bgImageView);
    }
    return m_bgImageView;
}

ui::Label *TaskActionSheetCell::numLabel()
{
    if (!m_numLabel) {
        m_numLabel = new ui::Label;
        m_numLabel->setObjectName(QStringLiteral("numLabel"));
        m_numLabel->setTextColor(Qt::white);
        m_numLabel->setFont(ui::Font::systemFont(kFontSize));
        bgImageView()->addSubview(m_numLabel);
    }
    return m_numLabel;
}

ui::Label *TaskActionSheetCell::inforLabel()
{
    if (!m_inforLabel) {
        m_inforLabel = new ui::Label;
        m_inforLabel->setObjectName(QStringLiteral("inforLabel"));
        m_inforLabel->setFont(ui::Font::systemFont(kFontSize));
        m_inforLabel->setTextColor(kit::palette::textDark());
        m_inforLabel->setTextAlignment(Qt::AlignHCenter);
        // A long description wraps rather than losing its review state at the end.
        m_inforLabel->setNumberOfLines(2);
        bgImageView()->addSubview(m_inforLabel);
    }
    return m_inforLabel;
}

void TaskActionSheetCell::setModel(const TaskActionSHeetModel &model)
{
    m_model = model;
    bgImageView()->setImage(ui::Image::named(model.isSelect() ? QStringLiteral("step_bg_select")
                                                              : QStringLiteral("step_bg_default")));
    numLabel()->setText(QString::number(model.stepNum()));
    fillDescription();
    setNeedsLayout();
}

void TaskActionSheetCell::fillDescription()
{
    ui::Label *label = inforLabel();
    const QString suffix = statusSuffix(m_model.status());
    QString title = m_model.title();
    // A description too long for the badge takes a smaller font, and then is shortened so that its review
    // state still shows.
    const auto fits = [label, &suffix](const QString &text) {
        return label->width() <= 0 ||
               !ui::TextLines(text + suffix, label->font(), label->width(), ui::LineBreakMode::WordWrap,
                              label->numberOfLines(), label->height())
                    .isTruncated();
    };
    label->setFont(ui::Font::systemFont(kFontSize));
    if (!fits(title))
        label->setFont(ui::Font::systemFont(kTwoLineFontSize));
    if (!fits(title)) {
        // The longest start of the title that fits with an ellipsis, found by halving.
        qsizetype fitting = 0, tooLong = title.size();
        while (tooLong - fitting > 1) {
            const qsizetype middle = (fitting + tooLong) / 2;
            (fits(title.left(middle) + QStringLiteral("…")) ? fitting : tooLong) = middle;
        }
        title = title.left(fitting) + QStringLiteral("…");
    }
    label->setTextRuns({{title, kit::palette::textDark()}, {suffix, kit::palette::red()}});
}

void TaskActionSheetCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal screenWidth = kit::screenWidth();
    const qreal h = screenWidth * 50 / 375;
    const QSizeF picture = ui::Image::named(QStringLiteral("step_bg_default")).size();
    const qreal w = picture.height() > 0 ? h * picture.width() / picture.height() : h;
    const QRectF area = contentView()->bounds();
    bgImageView()->setFrame(QRectF(area.center().x() - w / 2, area.center().y() - h / 2, w, h));

    const qreal numWidth =
        kit::HVTools::getLabelWidthWithText(numLabel()->text(), numLabel()->font(), QSizeF(100, 100)).width();
    numLabel()->setFrame(QRectF(h / 2 - numWidth / 2, 0, numWidth, h));
    // The description takes the badge beside the number's square and its arrow.
    const qreal textX = h + h * kArrowDepth + kTextPadding;
    inforLabel()->setFrame(QRectF(textX, 0, qMax<qreal>(0, w - textX - (textX - h)), h));
    fillDescription();
}

} // namespace velunto::tasks
