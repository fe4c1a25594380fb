/*
 * Runs the first search screen. viewDidLoad puts the shared search bar in the navigation band,
 * lays a plain table over the content, starts watching the keyboard and asks the server for hot
 * keys; the answer fills m_hotKeyList and reloads the table. The table reads that list as one
 * section of 49-point rows under a 30-point header. A tapped row, or a submitted text that is not
 * blank, goes through openResults, which drops the keyboard and pushes a results screen holding
 * the key. Keyboard show and hide resize the table so no row sits under the keyboard, and
 * beginDealloc stops those callbacks.
 */
#include "CircleSearchFirstVc.h"

#include "CircleSearchApi.h"
#include "CircleSearchResultVc.h"
#include "CircleSearchStyle.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SearchBar.h"

namespace velunto::circles {

namespace {

// Every hot-key row shares this reuse identifier, so dequeued cells are the plain Default-style
// cells made below.
const QString kCellIdentifier = QStringLiteral("hotKeyCell");

} // namespace

CircleSearchFirstVc::CircleSearchFirstVc(QObject *parent) : kit::KQBaseViewContrller(parent) {}

CircleSearchFirstVc::~CircleSearchFirstVc() = default;

void CircleSearchFirstVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    // The bar spans from x 10 to screenWidth − 10, a 10-point margin on each side; this screen is
    // also the bar's delegate for Return and cancel.
    m_searchBar = CircleSearchStyle::addSearchBar(this, 10, kit::screenWidth() - 20);
    m_searchBar->setDelegate(this);

    m_bodyListView = kit::PlainTableView::make(viewContent()->bounds(), viewContent(),
                                               QStringLiteral("hotKeyList"), this, this);

    viewContent()->setIsAutoSetInset(false);
    // Show passes the keyboard height and hide passes nothing; both only change the table's frame.
    m_keyboardObserver.observe(
        this, [this](qreal height) { keyBoardShowNotify(height); }, [this] { keyBoardHideNotify(); });
    getHotKey();
}

void CircleSearchFirstVc::viewDidAppear(bool animated)
{
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The bar can take the keyboard only once the screen is in the window.
    if (!m_appeared)
        m_searchBar->becomeFirstResponder();
    // This is set after the check, so only the first appearance raises the keyboard; coming back
    // from a results screen leaves it down.
    m_appeared = true;
}

void CircleSearchFirstVc::beginDealloc()
{
    // The observer is stopped before the base teardown, so no keyboard callback resizes the table
    // of a screen that is going away.
    m_keyboardObserver.stop();
    kit::KQBaseViewContrller::beginDealloc();
}

void CircleSearchFirstVc::getHotKey()
{
    CircleSearchApi::hotKeys(*downLoadTools(), *this, [this](const kit::ApiResult<QStringList> &result) {
        // On a network failure the table is not reloaded, so the list keeps what it had, which is
        // empty on the first load.
        if (result.reply.isNetworkFailure())
            return;
        // An answer without a value still reloads, with the old list unchanged.
        if (result.value)
            m_hotKeyList = *result.value;
        m_bodyListView->reloadData();
    });
}

void CircleSearchFirstVc::keyBoardShowNotify(qreal keyboardHeight)
{
    const QRectF content = viewContent()->bounds();
    // Example: content 600 tall and a 260-point keyboard leave a 340-point table; a keyboard
    // taller than the content clamps the height to 0 instead of going negative.
    m_bodyListView->setFrame(
        QRectF(0, 0, content.width(), qMax<qreal>(0, content.height() - keyboardHeight)));
}

void CircleSearchFirstVc::keyBoardHideNotify()
{
    m_bodyListView->setFrame(viewContent()->bounds());
}

void CircleSearchFirstVc::openResults(const QString &key)
{
    // The keyboard goes with this screen; the results start without it.
    m_searchBar->resignFirstResponder();
    auto *results = new CircleSearchResultVc;
    // The key must be set before the push, since the results screen searches with it when its view
    // loads.
    results->setSearchKey(key);
    navigationController()->pushViewController(results, true);
}

int CircleSearchFirstVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_hotKeyList.size());
}

ui::TableViewCell *CircleSearchFirstVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                              const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    // value() yields an empty string for a row past the list's end instead of failing.
    cell->textLabel()->setText(m_hotKeyList.value(indexPath.row()));
    return cell;
}

qreal CircleSearchFirstVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return 49;
}

qreal CircleSearchFirstVc::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return 30;
}

QWidget *CircleSearchFirstVc::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(section);
    // The 30-point height matches heightForHeaderInSection.
    auto *label = kit::KQLabel::labelFrame(
        QRectF(0, 0, tableView->width(), 30), ui::Font::boldSystemFont(17), kit::palette::textDark(),
        kit::palette::line(), Qt::AlignLeft | Qt::AlignVCenter, 1, QStringLiteral("  大家都在搜："));
    label->setObjectName(QStringLiteral("hotKeyHeader"));
    return label;
}

void CircleSearchFirstVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // Guards against a row index left over from before the list last changed.
    if (indexPath.row() < m_hotKeyList.size())
        openResults(m_hotKeyList.at(indexPath.row()));
}

void CircleSearchFirstVc::searchBarSearchButtonClicked(ui::SearchBar *searchBar)
{
    // Blanks alone are no search.
    const QString key = searchBar->text().trimmed();
    // Example: "  " trims to empty and pushes nothing; " ab " opens the results for "ab".
    if (!key.isEmpty())
        openResults(key);
}

void CircleSearchFirstVc::searchBarCancelButtonClicked(ui::SearchBar *searchBar)
{
    Q_UNUSED(searchBar);
    // Cancel leaves the search entirely and returns to the previous screen.
    pullToLastVc();
}

} // namespace velunto::circles
