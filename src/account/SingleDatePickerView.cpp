/*
 * A bottom sheet for picking one date. The constructor builds the bar and the picker inside the
 * panel that BottomSheet::dress provides. show lays them out and slides the panel up. disMiss
 * slides it down and removes the sheet through BottomSheet::removal, and sureBtnClick reports to
 * the delegate before closing. m_shown keeps show and disMiss from acting twice, and m_slide holds
 * the running transition, which is finished before a new one starts.
 */
#include "SingleDatePickerView.h"

#include "BottomSheet.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/OverlayPresentation.h"

#include <QPainter>

namespace velunto::account {

namespace {

constexpr qreal kDateTitleWidth = 100;
constexpr qreal kDateSureWidth = 60;
constexpr qreal kDateSureMargin = 10;

// The back picture is drawn for the blue bars of the screens; on this light bar it takes the bar's text
// colour.
ui::Image backPicture()
{
    const ui::Image picture = ui::Image::named(QStringLiteral("return"));
    // The picture is rasterised at scale 2. If no pixels come back, the picture is used
    // unrecoloured.
    QImage pixels = picture.toImage(2);
    if (pixels.isNull())
        return picture;
    pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixels);
    // SourceIn keeps each pixel's alpha but takes its colour from the fill, so the outline stays
    // and only the colour changes.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixels.rect(), kit::palette::textDark());
    painter.end();
    // Marking the ratio as 2 keeps the image at its original logical size rather than twice it.
    pixels.setDevicePixelRatio(2);
    return ui::Image(pixels);
}

} // namespace

SingleDatePickerView::SingleDatePickerView(QWidget *parent)
    : ui::Button(parent), m_bodyView(new ui::View(this)), m_titleLabel(new ui::Label),
      m_backBtn(new ui::Button), m_sureBtn(new ui::Button), m_datePicker(new ui::DatePicker)
{
    setObjectName(QStringLiteral("SingleDatePickerView"));
    // The sheet is itself a button, so a click on the sheet closes it, just as the back button
    // does.
    connect(this, &ui::Button::clicked, this, &SingleDatePickerView::disMiss);
    ui::View *bar = BottomSheet::dress(this, m_bodyView);
    m_backBtn->setObjectName(QStringLiteral("backBtn"));
    m_backBtn->setImage(backPicture());
    connect(m_backBtn, &ui::Button::clicked, this, &SingleDatePickerView::disMiss);
    bar->addSubview(m_backBtn);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setText(QStringLiteral("选择日期"));
    m_titleLabel->setFont(ui::Font::systemFont(18));
    m_titleLabel->setTextColor(kit::palette::textDark());
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    bar->addSubview(m_titleLabel);
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    m_sureBtn->setTitle(QStringLiteral("确认"));
    m_sureBtn->setTitleColor(kit::palette::textDark());
    m_sureBtn->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    connect(m_sureBtn, &ui::Button::clicked, this, &SingleDatePickerView::sureBtnClick);
    bar->addSubview(m_sureBtn);

    // The range is fixed when the sheet is built: 29200 days before today up to today. A sheet
    // kept open past midnight keeps the range it was built with.
    const QDate today = foundation::Clock::current().currentDateTime().date();
    m_datePicker->setBackgroundColor(Qt::white);
    m_datePicker->setMinimumDate(today.addDays(-kDaysBack));
    m_datePicker->setMaximumDate(today);
    m_datePicker->setDate(today);
    m_bodyView->addSubview(m_datePicker);
}

SingleDatePickerView::~SingleDatePickerView() = default;

bool SingleDatePickerView::isSliding() const
{
    return m_slide && m_slide->isRunning();
}

void SingleDatePickerView::slide(const QRectF &from, const QRectF &to, std::function<void()> completion)
{
    // A running slide is finished first, so two transitions never move the panel at once.
    if (m_slide)
        m_slide->finish();
    // The new transition is kept in m_slide so that isSliding and later slides can see it.
    m_slide = BottomSheet::slide(this, m_bodyView, from, to, std::move(completion));
}

void SingleDatePickerView::show()
{
    if (m_shown)
        return;
    m_shown = true;
    ui::OverlayPresentation::present(this);
    // The panel is 40 + 216 = 256 high at the sheet's bottom. For a sheet 375 wide and 800 high:
    // panel y is 544, the title x is (375−100)/2 = 137.5, and the confirm button x is 375−60−10 =
    // 305.
    const qreal w = width();
    const qreal panelHeight = kBarHeight + kPickerHeight;
    const QRectF panel(0, height() - panelHeight, w, panelHeight);
    m_bodyView->setFrame(panel);
    m_titleLabel->superview()->setFrame(QRectF(0, 0, w, kBarHeight));
    m_backBtn->setFrame(QRectF(0, 0, kBarHeight, kBarHeight));
    m_titleLabel->setFrame(QRectF((w - kDateTitleWidth) / 2, 0, kDateTitleWidth, kBarHeight));
    m_sureBtn->setFrame(QRectF(w - kDateSureWidth - kDateSureMargin, 0, kDateSureWidth, kBarHeight));
    m_datePicker->setFrame(QRectF(0, kBarHeight, w, kPickerHeight));
    // The slide starts 256 lower, with the panel just below the bottom edge, and ends at its
    // resting frame.
    slide(panel.translated(0, panelHeight), panel);
}

void SingleDatePickerView::disMiss()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Finishing first means the frame read next is the settled one, not a position in the middle
    // of a slide.
    if (m_slide)
        m_slide->finish();
    const QRectF panel = m_bodyView->frame();
    slide(panel, BottomSheet::below(this, panel), BottomSheet::removal(this));
}

void SingleDatePickerView::sureBtnClick()
{
    // Once closing has begun, a further confirm reports nothing.
    if (!m_shown)
        return;
    // The delegate may destroy the sheet inside its callback, so disMiss runs only if the sheet
    // still exists.
    const QPointer<SingleDatePickerView> self(this);
    if (SingleDatePickerViewDelegate *listener = delegate())
        listener->singleDatePickerViewSelectData(m_datePicker->date(), this);
    if (self)
        disMiss();
}

} // namespace velunto::account
