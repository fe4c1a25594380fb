/*
 * Checks TableViewLayout against a plain walk over the same heights it is built from. The test
 * adds each section's header and then its rows, and records every row's top and height. It then
 * compares rowsBetween, rowTop and rowAt with that list, for random bands and for the middle of
 * each row.
 */
#include "platform/ui/scrolling/TableViewLayout.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

// Uneven heights, zero-height rows, an empty section and a section without a header.
TEST(TableViewLayout, RowsInABandMatchAWalkOverEveryRow)
{
    const std::vector<int> rowsPerSection{7, 0, 12, 1, 30};
    // Section 3 has no header. The others are 20 points plus the section number, so section 0's
    // header covers y 0..20.
    auto headerHeight = [](int section) { return section == 3 ? 0.0 : 20.0 + section; };
    auto rowHeight = [](const IndexPath &indexPath) {
        // Rows 4, 9, 14 and so on have zero height. The rest are 10 to 49 points: row 2 of section
        // 0 is 10 + (14 + 0) % 40 = 24.
        return indexPath.row() % 5 == 4 ? 0.0 : 10.0 + (indexPath.row() * 7 + indexPath.section()) % 40;
    };
    TableViewLayout layout;
    layout.build(rowsPerSection, headerHeight, rowHeight);

    struct Placed
    {
        IndexPath indexPath;
        qreal top;
        qreal height;
    };
    std::vector<Placed> all;
    qreal y = 0;
    for (int section = 0; section < int(rowsPerSection.size()); ++section) {
        y += headerHeight(section);
        for (int r = 0; r < rowsPerSection[size_t(section)]; ++r) {
            const IndexPath indexPath = IndexPath::indexPathForRow(r, section);
            all.push_back({indexPath, y, rowHeight(indexPath)});
            y += rowHeight(indexPath);
        }
    }
    ASSERT_DOUBLE_EQ(layout.height(), y);

    QRandomGenerator random(7);
    for (int i = 0; i < 500; ++i) {
        // Bands may start up to 50 points above the content and reach past its end, so partly
        // outside and wholly outside bands are tried too. Seed 7 makes every run the same.
        const qreal top = random.bounded(y + 100) - 50;
        const qreal bottom = top + random.bounded(200.0);
        QList<IndexPath> expected;
        for (const Placed &placed : all) {
            // A row counts only if it has height and overlaps the band with open edges. A row that
            // ends exactly at top, or starts exactly at bottom, is left out.
            if (placed.height > 0 && placed.top < bottom && placed.top + placed.height > top)
                expected << placed.indexPath;
        }
        ASSERT_EQ(layout.rowsBetween(top, bottom), expected) << "band " << top << ".." << bottom;
    }
    for (const Placed &placed : all) {
        EXPECT_DOUBLE_EQ(layout.rowTop(placed.indexPath), placed.top);
        if (placed.height > 0) {
            EXPECT_EQ(layout.rowAt(placed.top + placed.height / 2), placed.indexPath);
        }
    }
    EXPECT_FALSE(layout.rowAt(5).isValid()); // the first header
    EXPECT_FALSE(layout.rowAt(y + 1).isValid());
}

} // namespace
