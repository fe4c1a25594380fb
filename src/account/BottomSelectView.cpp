/*
 * Walks a choice tree on a sheet at the bottom of the window. The view itself is the dimmed
 * full-window button, and the white body panel holds the bar and the levels view. Each level is a
 * TableView that carries its own items as a dynamic property. m_selectNumArray is the path of
 * chosen rows, and getCurrentData resolves it through ChoiceTree::levelAt. Picking a row either
 * pushes the next level or, on a leaf, reports the path and dismisses. Every slide is kept in
 * m_slides so that row taps can wait while anything is moving.
 */
#include "BottomSelectView.h"

#include "BottomSheet.h"
#include "ChoiceTree.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/OverlayPresentation.h"

namespace velunto::account {

namespace {
// Names the property on each level table that holds that level's items. The row count, the cells
// and the selection all read it back instead of walking the tree again.
const char *const kSheetLevelItems = "levelItems";
const QString kSheetCellId = QStringLiteral("cellId");
// Width of the sure button at the right end of the bar.
constexpr qreal kSheetSureWidth = 60;
} // namespace

BottomSelectView::BottomSelectView(qreal height, QWidget *parent)
    : ui::Button(parent), m_height(height), m_bodyView(new ui::View(this)), m_levelsView(new ui::View),
      m_titleLabel(new ui::Label), m_backBtn(new ui::Button), m_sureBtn(new ui::Button)
{
    setObjectName(QStringLiteral("BottomSelectView"));
    // A click on this full-window button is a tap on the dimmed area. Taps on the panel never
    // reach it, because BottomSheet::dress stops their propagation.
    connect(this, &ui::Button::clicked, this, &BottomSelectView::disMiss);
    ui::View *bar = BottomSheet::dress(this, m_bodyView);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setText(QStringLiteral("请选择"));
    m_titleLabel->setFont(ui::Font::systemFont(15));
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    bar->addSubview(m_titleLabel);
    m_backBtn->setObjectName(QStringLiteral("backBtn"));
    m_backBtn->setImage(ui::Image::named(QStringLiteral("btmback")));
    connect(m_backBtn, &ui::Button::clicked, this, &BottomSelectView::backBtnClick);
    bar->addSubview(m_backBtn);
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    m_sureBtn->setTitle(QStringLiteral("确定"));
    m_sureBtn->setTitleColor(kit::palette::textDark());
    m_sureBtn->titleLabel()->setFont(ui::Font::systemFont(15));
    m_sureBtn->setViewHidden(true);
    bar->addSubview(m_sureBtn);

    m_levelsView->setObjectName(QStringLiteral("levelsView"));
    // Clips a level that slides in from the right, starting one width off to the side, so it is
    // not drawn outside the panel.
    m_levelsView->setClipsToBounds(true);
    m_bodyView->addSubview(m_levelsView);
}

BottomSelectView::~BottomSelectView() = default;

// Deleted tables show up here as null QPointers and are left out.
QList<ui::TableView *> BottomSelectView::tableViewArray() const
{
    QList<ui::TableView *> tables;
    for (const QPointer<ui::TableView> &table : m_tableViewArray) {
        if (table)
            tables.append(table);
    }
    return tables;
}

bool BottomSelectView::isSliding() const
{
    // Each transition deletes itself once it is done, so a finished slide reads as null here.
    for (const QPointer<ui::ViewControllerTransition> &slide : m_slides) {
        if (slide && slide->isRunning())
            return true;
    }
    return false;
}

void BottomSelectView::slide(QWidget *view, const QRectF &from, const QRectF &to,
                             std::function<void()> completion)
{
    // Entries pile up as null pointers after their transitions delete themselves. Only disMiss
    // clears the list.
    m_slides.append(BottomSheet::slide(this, view, from, to, std::move(completion)));
}

QRectF BottomSelectView::levelFrame() const
{
    return QRectF(0, 0, m_levelsView->width(), m_levelsView->height());
}

void BottomSelectView::show()
{
    // m_shown makes a second show a no-op. It also gates the back button and row taps.
    if (m_shown)
        return;
    m_shown = true;
    ui::OverlayPresentation::present(this);
    const qreal w = width();
    const qreal h = height();
    // Example: on a sheet 800 high with m_height 300, the panel sits at y 500. The levels view
    // then starts at y 40 inside it and is 260 high.
    const QRectF panel(0, h - m_height, w, m_height);
    m_bodyView->setFrame(panel);
    ui::View *bar = m_titleLabel->superview();
    bar->setFrame(QRectF(0, 0, w, kBarHeight));
    m_titleLabel->setFrame(QRectF(0, 0, w, kBarHeight));
    m_backBtn->setFrame(QRectF(0, 0, kBarHeight, kBarHeight));
    m_sureBtn->setFrame(QRectF(w - kSheetSureWidth, 0, kSheetSureWidth, kBarHeight));
    m_levelsView->setFrame(QRectF(0, kBarHeight, w, m_height - kBarHeight));
    // The first level goes in without a slide because the table list is still empty. The panel
    // then rises from one panel height lower, just below the bottom edge.
    addNextTableView();
    slide(m_bodyView, panel.translated(0, m_height), panel);
}

void BottomSelectView::disMiss()
{
    if (!m_shown)
        return;
    m_shown = false;
    // The frame is read after the running slides are finished, so the down-slide starts from
    // wherever they leave the panel.
    for (const QPointer<ui::ViewControllerTransition> &running : m_slides) {
        if (running)
            running->finish();
    }
    m_slides.clear();
    const QRectF panel = m_bodyView->frame();
    // The sheet removes itself when the slide ends. Since m_shown is already false, taps during
    // the slide are ignored.
    slide(m_bodyView, panel, BottomSheet::below(this, panel), BottomSheet::removal(this));
}

std::optional<QVariantList> BottomSelectView::getCurrentData() const
{
    // Returns nullopt when the path ends on a leaf or an index falls outside its level. An empty
    // path yields the whole tree.
    return ChoiceTree::levelAt(m_dataSource, m_selectNumArray);
}

void BottomSelectView::addNextTableView()
{
    const QRectF frame = levelFrame();
    auto *table = new ui::TableView(frame, ui::TableView::Style::Plain);
    table->setObjectName(QStringLiteral("levelTable"));
    // On the first level the path is empty, so the table gets the top level of the tree.
    table->setProperty(kSheetLevelItems, getCurrentData().value_or(QVariantList()));
    table->setBackgroundColor(Qt::white);
    table->setDelegate(this);
    table->setDataSource(this);
    m_levelsView->addSubview(table);
    table->raise();
    // Deeper levels slide in from one width to the right and are raised above the level they
    // cover.
    if (!m_tableViewArray.isEmpty())
        slide(table, frame.translated(frame.width(), 0), frame);
    m_tableViewArray.append(table);
}

void BottomSelectView::removeLastTableView()
{
    // The number of tables is always one more than the path length while moving between levels, so
    // popping a table also pops its path entry.
    if (!m_selectNumArray.isEmpty())
        m_selectNumArray.removeLast();
    // takeLast needs a non-empty list. backBtnClick calls this only with at least two tables.
    const QPointer<ui::TableView> table = m_tableViewArray.takeLast();
    if (!table)
        return;
    const QRectF frame = table->frame();
    // The table slides out to the right and is deleted afterwards. The QPointer skips the delete
    // if the table is already gone.
    slide(table, frame, frame.translated(frame.width(), 0), [table] {
        if (table)
            table->deleteLater();
    });
}

void BottomSelectView::backBtnClick()
{
    if (!m_shown)
        return;
    // Above the first level, back goes up one level. On the first level it reports a cancel to the
    // delegate and closes.
    if (m_tableViewArray.size() > 1) {
        removeLastTableView();
        return;
    }
    if (BottomSelectViewDelegate *listener = delegate())
        listener->bottomSelectViewHadCancel(this);
    disMiss();
}

int BottomSelectView::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(section);
    // Each level has a single section, so the section is ignored.
    return int(foundation::listValue(tableView->property(kSheetLevelItems)).size());
}

ui::TableViewCell *BottomSelectView::cellForRowAtIndexPath(ui::TableView *tableView,
                                                           const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kSheetCellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kSheetCellId);
        // Every new cell gets a disclosure indicator, leaf rows included.
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    const QVariantList items = foundation::listValue(tableView->property(kSheetLevelItems));
    cell->textLabel()->setText(
        foundation::stringValue(foundation::mapValue(items.value(indexPath.row())), ChoiceTree::kTitleKey));
    return cell;
}

qreal BottomSelectView::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return kRowHeight;
}

void BottomSelectView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Only the level on top of a standing sheet takes a choice.
    if (!m_shown || m_tableViewArray.isEmpty() || tableView != m_tableViewArray.last() || isSliding())
        return;
    const QVariantList items = foundation::listValue(tableView->property(kSheetLevelItems));
    // Guards against rows outside this table's item list.
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        return;
    m_selectNumArray.append(indexPath.row());
    // If the longer path still leads to a level, that level is pushed. Otherwise the row was a
    // leaf and the choice is complete.
    if (getCurrentData()) {
        addNextTableView();
        return;
    }
    // The delegate may delete this sheet during its callback. In that case the pointer turns null
    // and dismissing is skipped.
    const QPointer<BottomSelectView> self(this);
    if (BottomSelectViewDelegate *listener = delegate())
        listener->bottomSelectViewHadSelectNums(m_selectNumArray, this);
    if (self)
        disMiss();
}

} // namespace velunto::account
