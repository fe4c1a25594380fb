/*
 * Drives TableView with a data source that numbers its rows, reuses cells under one identifier,
 * and records what it is asked for and what it creates. The tests check that only rows on screen
 * get cells and that those cells are reused while scrolling or dragging to the end. They also
 * check where table, section and footer views sit in plain and grouped styles, and how taps select
 * rows. Finally they check which reloads ask the source again, how a reload from inside cell
 * creation is handled, and how scrolling to a row stays within the content. Time comes from a
 * VirtualClock and touches from the Drag helpers.
 */
#include "platform/ui/scrolling/TableView.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "support/Drag.h"

#include <QObject>
#include <QSet>
#include <gtest/gtest.h>

using namespace velunto::ui;
using velunto::foundation::VirtualClock;
using velunto::testing::Drag;
using velunto::testing::drag;

namespace {

// Rows numbered "section-row", cells reused under one identifier, optional section headers.
class NumberedRows : public QObject, public TableViewDataSource, public TableViewDelegate
{
public:
    explicit NumberedRows(QList<int> rowsPerSection) : rows(std::move(rowsPerSection)) {}

    QList<int> rows;
    // Every section gets this same header height. It is 0 unless a test sets it, and with 0 no
    // header views are expected.
    qreal headerHeight = 0;
    int cellsMade = 0;
    int headersMade = 0;
    // Every index path the table asks a cell for, in order. Tests clear it to see exactly which
    // rows a reload asks for again.
    QList<IndexPath> cellRequests;
    QList<IndexPath> selected;

    int numberOfSections(TableView *) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return rows.at(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        cellRequests << indexPath;
        // The source dequeues first and creates a cell only when none is waiting under "row".
        // cellsMade therefore counts new cells alone, which bounds the pool the table keeps.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, "row");
            ++cellsMade;
        }
        // The text is "section-row", for example "0-217". textOf reads it back to prove that a
        // reused cell was filled for its new row.
        cell->textLabel()->setText(QString("%1-%2").arg(indexPath.section()).arg(indexPath.row()));
        return cell;
    }
    qreal heightForHeaderInSection(TableView *, int) override { return headerHeight; }
    QWidget *viewForHeaderInSection(TableView *, int section) override
    {
        ++headersMade;
        auto *header = new View;
        // Each call makes a fresh header. The object name lets a test tell which section a header
        // on screen belongs to.
        header->setObjectName(QString("header%1").arg(section));
        return header;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override { selected << indexPath; }
};

QString textOf(TableViewCell *cell)
{
    // A missing cell yields an empty string, so the comparison fails rather than dereferencing
    // null.
    return cell ? cell->textLabel()->text() : QString();
}

IndexPath row(int row, int section = 0)
{
    return IndexPath::indexPathForRow(row, section);
}

class TableViewTest : public ::testing::Test
{
protected:
    // Sets both roles before reloadData, because the reload is what makes the table ask the source
    // for counts, cells and headers.
    void attach(TableView &table, NumberedRows &rows)
    {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.reloadData();
    }

    VirtualClock clock;
};

TEST_F(TableViewTest, TenThousandRowsMakeCellsOnlyForWhatShowsAndReuseThemToTheEnd)
{
    NumberedRows rows({10000});
    TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
    attach(table, rows);
    // 10000 rows of the default 44 points, with no headers, give 440000 points.
    EXPECT_EQ(table.contentSize(), QSizeF(320, 10000 * 44));

    QSet<int> shown;
    const qreal last = table.maximumContentOffset().y();
    // The offset steps 97 points and is clamped to the maximum. The last pass therefore lands
    // exactly on the last offset and breaks there. Because 97 is less than the 480-point page,
    // every row is on screen at some step.
    for (qreal y = 0;; y = qMin(last, y + 97)) {
        table.setContentOffset(QPointF(0, y));
        const QList<IndexPath> visible = table.indexPathsForVisibleRows();
        ASSERT_FALSE(visible.isEmpty());
        // The first visible row is the one under the top edge: at y = 97 that is row 2, which
        // spans 88..132.
        EXPECT_EQ(visible.first().row(), int(y / 44));
        // The bottom edge is pulled in by 0.001, so a row that starts exactly at y + 480 does not
        // count. At y = 0 the last row is int(479.999 / 44) = 10.
        EXPECT_EQ(visible.last().row(), qMin(9999, int((y + 480 - 0.001) / 44)));
        for (const IndexPath &indexPath : visible) {
            TableViewCell *cell = table.cellForRowAtIndexPath(indexPath);
            ASSERT_EQ(textOf(cell), QString("0-%1").arg(indexPath.row()));
            // A reused cell must be moved to its new row's rectangle and shown again, not just
            // given new text.
            ASSERT_EQ(cell->frame(), table.rectForRowAtIndexPath(indexPath));
            ASSERT_FALSE(cell->isHidden());
            shown << indexPath.row();
        }
        if (y == last)
            break;
    }
    EXPECT_EQ(shown.size(), 10000);
    // A screenful plus the cells that straddle its edges.
    EXPECT_LE(rows.cellsMade, 13);
    // Equal counts mean every cell the source made is still a child of the table, held for reuse,
    // and the table holds no other cells.
    EXPECT_EQ(table.findChildren<TableViewCell *>().size(), rows.cellsMade);
}

TEST_F(TableViewTest, DraggingThroughTheListKeepsTheCellsInStep)
{
    NumberedRows rows({10000});
    TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
    attach(table, rows);

    for (int i = 0; i < 20; ++i)
        drag(&table, QPointF(0, -400), 8);
    // The check expects each 400-point drag to move the content by exactly that distance, so 20
    // drags reach 8000. The first visible row is then 8000 / 44 = 181.
    EXPECT_EQ(table.contentOffset(), QPointF(0, 8000));
    EXPECT_EQ(textOf(table.visibleCells().first()), QString("0-%1").arg(8000 / 44));
    EXPECT_LE(rows.cellsMade, 13);
}

TEST_F(TableViewTest, HeadersFooterAndSectionsArePlacedInOrder)
{
    struct Case
    {
        TableView::Style style;
        qreal offset;
        qreal section1HeaderY; // in content coordinates
    };
    // Table header 100, then 3 sections of a 30-point header and 5 rows of 44 (250 each).
    const Case cases[] = {
        {TableView::Style::Plain, 0, 350},
        {TableView::Style::Plain, 400, 400}, // pinned at the top while its rows pass
        {TableView::Style::Plain, 590, 570}, // pushed up by the end of its section
        {TableView::Style::Grouped, 400, 350},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        NumberedRows rows({5, 5, 5});
        rows.headerHeight = 30;
        TableView table(QRectF(0, 0, 320, 400), c.style);
        table.setTableHeaderView(new View(QRectF(0, 0, 10, 100)));
        table.setTableFooterView(new View(QRectF(0, 0, 10, 40)));
        attach(table, rows);

        // 100 for the table header, 3 sections of 30 + 5 × 44 = 250 each, and 40 for the footer
        // give 890.
        EXPECT_EQ(table.contentSize().height(), 100 + 3 * 250 + 40);
        EXPECT_EQ(table.tableHeaderView()->geometry(), QRect(0, 0, 320, 100));
        // The footer follows the last section at 100 + 750 = 850 and is stretched to the table's
        // 320-point width, though it was made 10 wide.
        EXPECT_EQ(table.tableFooterView()->geometry(), QRect(0, 850, 320, 40));
        EXPECT_EQ(table.rectForHeaderInSection(1), QRectF(0, 350, 320, 30));
        EXPECT_EQ(table.rectForRowAtIndexPath(row(0, 1)), QRectF(0, 380, 320, 44));
        // Section 1's rows start at 380, so y 469 lies 1 point into its row 2.
        EXPECT_EQ(table.indexPathForRowAtPoint(QPointF(5, 380 + 44 * 2 + 1)), row(2, 1));
        // y 360 lies inside section 1's header (350..380), which is not a row.
        EXPECT_FALSE(table.indexPathForRowAtPoint(QPointF(5, 360)).isValid());

        table.setContentOffset(QPointF(0, c.offset));
        // The offset is set first so that section 1's header is on screen and placed for it. In
        // the plain style at offset 590, section 1 ends at 600, so the 30-point header is pushed
        // up to 570.
        QWidget *header = table.headerViewForSection(1);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->objectName(), "header1");
        EXPECT_EQ(header->geometry(), QRect(0, int(c.section1HeaderY), 320, 30));
    }
}

TEST_F(TableViewTest, TapSelectsOneRowAndTheSelectionFollowsReusedCells)
{
    NumberedRows rows({100});
    rows.headerHeight = 30;
    TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
    attach(table, rows);

    // The first row lies under the 30-point header.
    Drag(&table, QPointF(100, 30 + 44 + 10)).release();
    EXPECT_EQ(rows.selected, QList<IndexPath>{row(1)});
    EXPECT_TRUE(table.cellForRowAtIndexPath(row(1))->isSelected());

    // y 172 falls into row 3 (162..206). Selecting it must take the selection from row 1, so only
    // one row is ever selected.
    Drag(&table, QPointF(100, 30 + 3 * 44 + 10)).release();
    EXPECT_EQ(table.indexPathForSelectedRow(), row(3));
    EXPECT_FALSE(table.cellForRowAtIndexPath(row(1))->isSelected());

    // Neither a tap on the section header nor a drag selects.
    Drag(&table, QPointF(100, 10)).release();
    // This drag starts on row 6 (294..338) and moves 100 points while held. A row touched by a
    // drag must not count as a tap.
    drag(&table, QPointF(0, -100), 5, velunto::testing::Release::Hold, QPointF(100, 300));
    EXPECT_EQ(rows.selected.size(), 2);

    // Scrolled away and back, the row shows selected again and no other row does.
    table.setContentOffset(QPointF(0, 2000));
    for (TableViewCell *cell : table.visibleCells())
        EXPECT_FALSE(cell->isSelected());
    table.setContentOffset(QPointF(0, 0));
    EXPECT_TRUE(table.cellForRowAtIndexPath(row(3))->isSelected());

    table.deselectRowAtIndexPath(row(3), false);
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    EXPECT_FALSE(table.cellForRowAtIndexPath(row(3))->isSelected());
}

TEST_F(TableViewTest, ReloadsAskAgainOnlyForWhatChanged)
{
    NumberedRows rows({20, 20});
    rows.headerHeight = 30;
    TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
    attach(table, rows);
    // Section 0 alone spans 30 + 20 × 44 = 910 points, so only its header is on the 480-point
    // page.
    EXPECT_EQ(rows.headersMade, 1);
    table.selectRowAtIndexPath(row(2), false, TableView::ScrollPosition::None);

    rows.cellRequests.clear();
    // Row 15 lies at 30 + 660 = 690, off screen, so only row 1 is asked for again. The selection
    // on row 2 is kept.
    table.reloadRowsAtIndexPaths({row(1), row(15)});
    EXPECT_EQ(rows.cellRequests, QList<IndexPath>{row(1)});
    EXPECT_EQ(table.indexPathForSelectedRow(), row(2));

    rows.rows = {3, 20};
    // A full reload drops the selection. It also asks again for every header on screen: section
    // 0's, and section 1's, which now starts at 30 + 3 × 44 = 162. That brings headersMade from 1
    // to 3.
    table.reloadData();
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    EXPECT_EQ(rows.headersMade, 3);
    EXPECT_EQ(table.rectForHeaderInSection(1).top(), 30 + 3 * 44);
    EXPECT_EQ(textOf(table.cellForRowAtIndexPath(row(0, 1))), "1-0");
}

TEST_F(TableViewTest, ReloadFromInsideCellForRowRunsAfterThePassThatAskedForTheCell)
{
    // Hands out its first cell, then shrinks to two rows and reloads from inside the same request.
    struct ShrinksWhileAsked : NumberedRows
    {
        using NumberedRows::NumberedRows;
        TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
        {
            TableViewCell *cell = NumberedRows::cellForRowAtIndexPath(table, indexPath);
            // The source shrinks only while it has more than two rows, so the reloadData it calls
            // cannot recurse a second time.
            if (rows.first() > 2) {
                rows = {2};
                table->reloadData();
            }
            return cell;
        }
    } rows({20});
    TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
    attach(table, rows);

    EXPECT_EQ(rows.cellRequests, QList<IndexPath>{row(0)});
    // After attach, the table must reflect the two-row data: two visible rows filled by the source
    // and a height of 2 × 44.
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.indexPathsForVisibleRows(), (QList<IndexPath>{row(0), row(1)}));
    EXPECT_EQ(textOf(table.cellForRowAtIndexPath(row(1))), "0-1");
    EXPECT_EQ(table.contentSize(), QSizeF(320, 2 * 44));
}

TEST_F(TableViewTest, ScrollToRowPlacesItAndStaysWithinTheContent)
{
    struct Case
    {
        int row;
        TableView::ScrollPosition position;
        qreal offset;
    };
    const Case cases[] = {
        {50, TableView::ScrollPosition::Top, 50 * 44},
        {50, TableView::ScrollPosition::Middle, 50 * 44 + 22 - 240},
        {50, TableView::ScrollPosition::Bottom, 51 * 44 - 480},
        {5, TableView::ScrollPosition::None, 0},              // already in view
        {99, TableView::ScrollPosition::Top, 100 * 44 - 480}, // no further than the end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        NumberedRows rows({100});
        TableView table(QRectF(0, 0, 320, 480), TableView::Style::Plain);
        attach(table, rows);
        table.scrollToRowAtIndexPath(row(c.row), c.position, true);
        // The animated scroll runs on the virtual clock. Advancing it 1000 ms lets the scroll
        // finish before the offset is read.
        clock.advance(1000);
        EXPECT_EQ(table.contentOffset(), QPointF(0, c.offset));
        EXPECT_NE(table.cellForRowAtIndexPath(row(c.row)), nullptr);
    }
}

} // namespace
