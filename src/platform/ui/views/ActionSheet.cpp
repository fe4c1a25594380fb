/*
 * Builds the sheet's views once, in the constructor. A panel holds a rounded group made of the
 * title and every non-cancel button, each button followed by its own hairline view. The cancel
 * button is not in the group: it is added straight to the panel. Every button tap and every tap on
 * the dimmed area goes through buttonTapped, which hands the index to the OverlayShowing member
 * along with a closure that tells the delegate; showing and dismissing go through that member too.
 * layoutSubviews stacks the group's rows from the top, puts the cancel button below them, and pins
 * the panel to the bottom of the sheet.
 */
#include "ActionSheet.h"

#include "Button.h"
#include "Font.h"
#include "Label.h"
#include "OverlayShowing.h"
#include "SystemStyle.h"

#include <QMouseEvent>

namespace velunto::ui {

namespace {
constexpr qreal kCornerRadius = 13;
constexpr qreal kTitleHeight = 44;
const QColor kDestructiveRed(255, 59, 48);
const QColor kGroupColor(255, 255, 255, 242);
} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate,
                         const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                         const QStringList &otherButtonTitles)
    : m_panel(new View), m_group(new View), m_titleLabel(new Label)
{
    setObjectName(QStringLiteral("ActionSheet"));
    // Translucent black backdrop: alpha 102 of 255, about 40 percent.
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_delegate = delegate;
    addSubview(m_panel);

    m_group->setBackgroundColor(kGroupColor);
    m_group->setCornerRadius(kCornerRadius);
    // Clipping keeps the square row highlights inside the group's rounded corners.
    m_group->setClipsToBounds(true);
    m_panel->addSubview(m_group);

    m_titleLabel->setFont(Font::systemFont(13));
    m_titleLabel->setTextColor(QColor(143, 142, 148));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    // Zero lines with word wrap lets a long title take as many lines as it needs; layoutSubviews
    // measures the wrapped height.
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_titleLabel->setText(title);
    m_group->addSubview(m_titleLabel);

    if (!destructiveButtonTitle.isEmpty()) {
        // The list is still empty here, so the destructive button is always index 0. Example:
        // destructive "Delete", others "A" and "B", cancel "Cancel" gives indexes 0, 1, 2, 3 and
        // m_cancelIndex 3.
        m_destructiveIndex = int(m_buttons.size());
        m_buttons << makeButton(destructiveButtonTitle, kDestructiveRed, false);
    }
    for (const QString &other : otherButtonTitles)
        m_buttons << makeButton(other, system_style::kButtonBlue, false);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttons.size());
        m_buttons << makeButton(cancelButtonTitle, system_style::kButtonBlue, true);
    }
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        Button *button = m_buttons[index];
        // The lambda captures the list position, so the index reported on a tap matches
        // buttonAtIndex.
        button->addAction([this, index](Button *) { buttonTapped(int(index)); });
        if (index == m_cancelIndex) {
            // The cancel button stands apart, in a rounded group of its own.
            button->setBackgroundColor(Qt::white);
            button->setCornerRadius(kCornerRadius);
            button->setClipsToBounds(true);
            m_panel->addSubview(button);
            continue;
        }
        // Only group rows get a hairline, so m_hairlines holds one entry per non-cancel button, in
        // button order. layoutSubviews depends on this when it counts `row`.
        m_group->addSubview(button);
        auto *hairline = new View;
        hairline->setBackgroundColor(system_style::kHairlineColor);
        m_group->addSubview(hairline);
        m_hairlines << hairline;
    }
}

ActionSheet::~ActionSheet() = default;

Button *ActionSheet::makeButton(const QString &title, const QColor &color, bool bold)
{
    auto *button = new Button;
    button->setTitle(title);
    button->setTitleColor(color);
    // Only the cancel button is bold.
    button->titleLabel()->setFont(bold ? Font::boldSystemFont(20) : Font::systemFont(20));
    // A one-pixel image in the pressed colour becomes the Highlighted background, which Button
    // draws stretched over its bounds.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(system_style::kPressedColor);
    button->setBackgroundImage(Image(pixel), Button::Highlighted);
    return button;
}

QString ActionSheet::title() const
{
    return m_titleLabel->text();
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    const Button *button = buttonAtIndex(index);
    return button ? button->title() : QString();
}

Button *ActionSheet::buttonAtIndex(int index) const
{
    // Out-of-range indexes give nullptr, and buttonTitleAtIndex then returns an empty string.
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void ActionSheet::showInView(QWidget *view)
{
    m_showing.show(this, view);
}

void ActionSheet::dismiss()
{
    m_showing.dismiss(this);
}

void ActionSheet::buttonTapped(int index)
{
    m_showing.buttonTapped(this, index, [this, index] {
        // The delegate is read when the closure runs, and a null delegate is skipped.
        if (ActionSheetDelegate *listener = m_delegate.get())
            listener->actionSheetClickedButtonAtIndex(this, index);
    });
}

QRectF ActionSheet::panelFrame() const
{
    return m_panel->frame();
}

void ActionSheet::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops it from reaching widgets under the sheet, and it makes this widget
    // receive the matching release.
    event->accept();
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap on the dimmed area outside the panel counts as the cancel button.
    if (m_cancelIndex >= 0 && !m_panel->frame().contains(event->position()))
        buttonTapped(m_cancelIndex);
}

void ActionSheet::layoutSubviews()
{
    // Example: a sheet 320 wide gives a panel 304 wide.
    const qreal panelWidth = width() - 2 * kMargin;
    qreal y = 0;
    m_titleLabel->setViewHidden(m_titleLabel->text().isEmpty());
    if (!m_titleLabel->text().isEmpty()) {
        // The text is measured 16 points in from each side. The row is at least 44 tall, otherwise
        // text height plus 26; text 34 tall gives a 60-point row.
        const qreal textHeight = m_titleLabel->sizeThatFits(QSizeF(panelWidth - 32, 0)).height();
        const qreal height = qMax(kTitleHeight, textHeight + 26);
        m_titleLabel->setFrame(QRectF(16, 0, panelWidth - 32, height));
        y = height;
    }
    int row = 0;
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        if (index == m_cancelIndex)
            continue;
        // A row with nothing above it gets no separator, so its hairline is hidden.
        if (y > 0) {
            m_hairlines[row]->setFrame(QRectF(0, y, panelWidth, system_style::kHairline));
            y += system_style::kHairline;
        } else {
            m_hairlines[row]->setViewHidden(true);
        }
        m_buttons[index]->setFrame(QRectF(0, y, panelWidth, kRowHeight));
        y += kRowHeight;
        ++row;
    }
    m_group->setFrame(QRectF(0, 0, panelWidth, y));
    // The group is hidden when it holds nothing, which happens when there is no title and only a
    // cancel button.
    m_group->setViewHidden(y == 0);
    if (m_cancelIndex >= 0) {
        // The margin gap before the cancel button appears only when the group is shown above it.
        if (y > 0)
            y += kMargin;
        m_buttons[m_cancelIndex]->setFrame(QRectF(0, y, panelWidth, kRowHeight));
        y += kRowHeight;
    }
    // y is now the panel's full height. The panel's bottom sits kMargin above the sheet's bottom;
    // a 568-tall sheet with y 200 puts the panel's top at 360.
    m_panel->setFrame(QRectF(kMargin, height() - kMargin - y, panelWidth, y));
}

} // namespace velunto::ui
