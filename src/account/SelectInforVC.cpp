/*
 * Multi-level picker over a ChoiceTree. m_selectNumArray is the path of rows chosen so far, and
 * getCurrentData turns that path into the list for the next level. Each chosen row slides a new
 * table in from the right. Going back removes the newest level and slides it out. When a choice
 * leaves no further level, the delegate receives the full path and the picker leaves. Each table
 * keeps its own items as a property, so its cells never depend on m_currentDataArray.
 */
#include "SelectInforVC.h"

#include "ChoiceTree.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Label.h"

namespace velunto::account {

namespace {

// The name of the property that holds each table's list of items.
const char *const kLevelItems = "levelItems";
const QString kCellId = QStringLiteral("cellId");

constexpr qreal kDotSide = 8;
constexpr qreal kAccessoryMargin = 15;

} // namespace

SelectInforVC::SelectInforVC(QObject *parent) : kit::KQBaseViewContrller(parent) {}

SelectInforVC::~SelectInforVC() = default;

// Tables that have already been destroyed are left out.
QList<ui::TableView *> SelectInforVC::tableViewArray() const
{
    QList<ui::TableView *> tables;
    for (const QPointer<ui::TableView> &table : m_tableViewArray) {
        if (table)
            tables.append(table);
    }
    return tables;
}

std::optional<QVariantList> SelectInforVC::getCurrentData() const
{
    // An empty path gives the first level. didSelectRowAtIndexPath treats a missing result as a
    // finished choice.
    return ChoiceTree::levelAt(m_dataSource, m_selectNumArray);
}

bool SelectInforVC::isSliding() const
{
    return m_slide && m_slide->isRunning();
}

void SelectInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    m_tableViewArray.clear();
    m_selectNumArray.clear();
}

void SelectInforVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // Coming back to the picker (from a screen pushed over it) keeps the levels it has.
    if (m_firstLevelAdded)
        return;
    // The flag is set before the table is added, so this first level is built only once.
    m_firstLevelAdded = true;
    addNextTableView();
}

void SelectInforVC::addNextTableView()
{
    // On the first call the path is empty, so this is the top level.
    m_currentDataArray = getCurrentData().value_or(QVariantList());
    kit::KQScrollView *content = viewContent();
    const QRectF frame(QPointF(0, 0), content->size());
    auto *table = new ui::TableView(frame, ui::TableView::Style::Plain);
    table->setObjectName(QStringLiteral("levelTable"));
    // Each table carries its own items, so a table that is sliding out still shows the rows it
    // had.
    table->setProperty(kLevelItems, m_currentDataArray);
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDelegate(this);
    table->setDataSource(this);
    content->addMySubView(table);
    // The new table is raised so that it covers the level below it.
    table->raise();
    // The first table is placed without a slide. Later tables move from one width to the right
    // into place; on a screen 375 wide, that is from x 375 to x 0.
    if (!m_tableViewArray.isEmpty()) {
        auto *slide = new ui::ViewControllerTransition(this);
        slide->setDurationMs(kSlideMs);
        slide->addMove(table, frame.translated(frame.width(), 0), frame);
        // The transition deletes itself when it completes.
        slide->setCompletion([slide] { slide->deleteLater(); });
        m_slide = slide;
        slide->start(true);
    }
    m_tableViewArray.append(table);
}

void SelectInforVC::removeLastTableView()
{
    // Any slide still running is brought to its end state first, so two slides never move at the
    // same time.
    if (m_slide)
        m_slide->finish();
    if (!m_selectNumArray.isEmpty())
        m_selectNumArray.removeLast();
    // The table leaves the list at once, so it no longer counts as the top level for taps. If it
    // is already gone, the path and the data are still updated, but there is nothing to animate.
    QPointer<ui::TableView> table = m_tableViewArray.takeLast();
    m_currentDataArray = getCurrentData().value_or(QVariantList());
    if (!table)
        return;
    const QRectF frame = table->frame();
    auto *slide = new ui::ViewControllerTransition(this);
    slide->setDurationMs(kSlideMs);
    slide->addMove(table, frame, frame.translated(frame.width(), 0));
    // The table is captured as a QPointer and checked, because it may have been destroyed before
    // the slide ends.
    slide->setCompletion([slide, table] {
        if (table)
            table->deleteLater();
        slide->deleteLater();
    });
    m_slide = slide;
    slide->start(true);
}

void SelectInforVC::pullToLastVc()
{
    // With more than one level, going back removes only the newest one. From the first level it
    // cancels and leaves.
    if (m_tableViewArray.size() > 1) {
        removeLastTableView();
        return;
    }
    if (SelectInforVCDelegate *listener = delegate())
        listener->selectInforVCHadCancel(this);
    leave();
}

void SelectInforVC::leave()
{
    // The list is cleared before the base class takes the screen away.
    m_tableViewArray.clear();
    kit::KQBaseViewContrller::pullToLastVc();
}

QVariantList SelectInforVC::itemsOf(ui::TableView *tableView) const
{
    return tableView ? foundation::listValue(tableView->property(kLevelItems)) : QVariantList();
}

bool SelectInforVC::marks(const QString &title) const
{
    // A title is marked when it appears anywhere within m_selectText. For example, text "A B"
    // marks a row titled "B". An empty title or empty text is never marked.
    return !m_selectText.isEmpty() && !title.isEmpty() && m_selectText.contains(title);
}

int SelectInforVC::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(section);
    return int(itemsOf(tableView).size());
}

ui::TableViewCell *SelectInforVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                        const ui::IndexPath &indexPath)
{
    // The hairline and the dot are added only when a cell is first created, using the table's
    // width at that moment.
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, kCellId);
        const qreal width = tableView->width();
        auto *line = new ui::View(cell);
        line->setObjectName(QStringLiteral("hairline"));
        line->setBackgroundColor(kit::palette::line());
        line->setFrame(QRectF(10, 44.5, width - 20, 0.5));
        auto *dot = new ui::View(cell);
        dot->setObjectName(QStringLiteral("dot"));
        dot->setCornerRadius(kDotSide / 2);
        dot->setClipsToBounds(true);
        dot->setFrame(
            QRectF(width - kAccessoryMargin - kDotSide, (kRowHeight - kDotSide) / 2, kDotSide, kDotSide));
    }
    const QVariantList items = itemsOf(tableView);
    // A row past the end of the items gets an empty title, and so it has no dot.
    const QString title =
        indexPath.row() < items.size()
            ? foundation::stringValue(foundation::mapValue(items[indexPath.row()]), ChoiceTree::kTitleKey)
            : QString();
    cell->textLabel()->setText(title);
    if (auto *dot = cell->findChild<ui::View *>(QStringLiteral("dot"), Qt::FindDirectChildrenOnly))
        dot->setBackgroundColor(marks(title) ? kit::palette::red() : QColor(Qt::transparent));
    return cell;
}

qreal SelectInforVC::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return kRowHeight;
}

void SelectInforVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Only the level on top takes a choice, and only once it stands still.
    if (m_tableViewArray.isEmpty() || tableView != m_tableViewArray.last() || isSliding())
        return;
    if (indexPath.row() < 0 || indexPath.row() >= itemsOf(tableView).size())
        return;
    // The row is added to the path before the lookup. If a next level exists, a new table is
    // added; otherwise the choice is complete.
    m_selectNumArray.append(indexPath.row());
    if (const std::optional<QVariantList> next = getCurrentData()) {
        m_currentDataArray = *next;
        addNextTableView();
        return;
    }
    m_currentDataArray.clear();
    if (SelectInforVCDelegate *listener = delegate())
        listener->selectInforVCHadSelectNums(m_selectNumArray, this);
    leave();
}

} // namespace velunto::account
