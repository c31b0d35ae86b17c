/*
 * Checks how NvThumbnailCanvas lays items out in a grid. The tests cover columns, gaps and side
 * insets for several widths, the maximum scroll value as items are added, and which items stay
 * visible as rows scroll. They also check the clamping of every scroll call, the top row kept
 * across a cell size change, and removing items by index. Grids come from viewerGrid(width,
 * height) and items from fill. recordEvents hooks the grid's callbacks so tests can compare the
 * exact order of count and scroll events.
 */
#include "ThumbnailTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// Records the grid's count and scroll events in the order they come.
void recordEvents(NvThumbnailCanvas& grid, std::vector<std::string>& log) {
    // Each event becomes one readable string, so a whole sequence can be compared with one vector.
    // The hooks capture log by reference, so log must outlive every later event of the grid.
    grid.MaxScrollValueChanged = [&log](NvThumbnailCanvas*, int32_t value, int32_t step) {
        log.push_back("max " + std::to_string(value) + " step " + std::to_string(step));
    };
    grid.ScrollValueChanged = [&log](NvThumbnailCanvas*, int32_t value) {
        log.push_back("scroll " + std::to_string(value));
    };
    grid.ThumbnailCountChanged = [&log](NvThumbnailCanvas*, int32_t count) {
        log.push_back("count " + std::to_string(count));
    };
}

} // namespace

TEST(NvThumbnailCanvasLayout, ColumnsGapsAndInsetsForSeveralWidths) {
    const struct {
        int width;
        int minPad;
        int maxPad;
        int columns;
        int padding;
        int inset;
    } cases[] = {
        {536, 10, 75, 3, 61, 15}, {401, 10, 75, 2, 75, 35}, {200, 10, 75, 1, 10, 36},
        {100, 10, 75, 0, 10, 55}, {536, 20, 5, 3, 20, 56},
    };
    // In each case the cells, gaps and two insets fill the width exactly: 3×128 + 2×61 + 2×15 =
    // 536, 2×128 + 75 + 2×35 = 401, and 128 + 2×36 = 200. The last case has a maximum padding
    // below the minimum, and the minimum wins: 384 + 2×20 + 2×56 = 536.
    for (const auto& c : cases) {
        auto grid = viewerGrid(c.width, 300);
        grid->MinColumnPadding = c.minPad;
        grid->MaxColumnPadding = c.maxPad;
        grid->CellSize(128);
        EXPECT_EQ(grid->Columns(), c.columns) << c.width;
        EXPECT_EQ(grid->ColumnPadding(), c.padding) << c.width;
        EXPECT_EQ(grid->LeftInset(), c.inset) << c.width;
        EXPECT_EQ(grid->Rows(), 2);
    }
}

TEST(NvThumbnailCanvasLayout, ZeroColumnsDrawNothingAndOneItemGivesMaxScrollOne) {
    auto grid = viewerGrid(100, 300);
    int paints = 0;
    grid->Paint = [&paints](NvThumbnailCanvas*, platform::PixelGraphics&) { ++paints; };
    std::vector<std::string> log;
    auto items = fill(*grid, 1, &log);
    // At 100 pixels no 128-pixel cell fits, so Update draws and prepares nothing, yet one item
    // still gives a maximum scroll value of 1.
    grid->Update(false);
    EXPECT_EQ(grid->Columns(), 0);
    EXPECT_EQ(grid->MaxScrollValue(), 1);
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(items[0]->updates, 0);
}

TEST(NvThumbnailCanvasLayout, MaxScrollValueFollowsEveryAdd) {
    auto grid = viewerGrid(536, 140); // 3 columns, 1 row
    std::vector<std::string> log;
    recordEvents(*grid, log);
    const struct {
        int count;
        int max;
    } cases[] = {{3, 0}, {4, 1}, {10, 3}};
    int added = 0;
    for (const auto& c : cases) {
        log.clear();
        // On a grid of 3 columns and 1 row, the maximum is the rows the items need minus the one
        // row on screen: 4 items need 2 rows (max 1), and 10 need 4 (max 3). Each add logs one max
        // line and one count line, so n adds log 2n lines ending with max, then count.
        fill(*grid, c.count - added);
        const int newOnes = c.count - added;
        added = c.count;
        EXPECT_EQ(grid->MaxScrollValue(), c.max) << c.count;
        ASSERT_EQ(log.size(), size_t(2 * newOnes));
        EXPECT_EQ(log[log.size() - 2], "max " + std::to_string(c.max) + " step 1");
        EXPECT_EQ(log.back(), "count " + std::to_string(c.count));
    }
    EXPECT_EQ(grid->Buffer().isNull(), true) << "adding paints nothing";
}

TEST(NvThumbnailCanvasLayout, VisibleRangeFollowsScrollingAndHidesItemsThatLeft) {
    auto grid = viewerGrid(536, 300); // 3 columns, 2 rows
    std::vector<std::string> log;
    auto items = fill(*grid, 10, &log);
    grid->Update(false);
    EXPECT_EQ(grid->MaxScrollValue(), 2);
    // Ten items in 3 columns need 4 rows; with 2 on screen the maximum is 2, and top row 1 shows
    // items 3 to 8.
    grid->ScrollToRow(1);
    EXPECT_EQ(grid->Visibles(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(items[9]->Visible());
    EXPECT_FALSE(items[0]->Visible());
    log.clear();
    grid->ScrollToRow(2);
    EXPECT_EQ(grid->Visibles(), (std::vector<int32_t>{6, 7, 8, 9}));
    // New items are shown and prepared before the ones that left are hidden.
    EXPECT_EQ(log, (std::vector<std::string>{"show 9", "hide 3", "hide 4", "hide 5"}));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i]->Visible(), i >= 6) << i;
    }
    EXPECT_GT(items[9]->updates, 0);
}

TEST(NvThumbnailCanvasLayout, ScrollingIsHeldBetweenTheEnds) {
    auto grid = viewerGrid(536, 140); // 3 columns, 1 row
    std::vector<std::string> log;
    fill(*grid, 10);
    recordEvents(*grid, log);
    ASSERT_EQ(grid->MaxScrollValue(), 3);
    // Scroll, ScrollUp and ScrollDown clamp to rows 0 to 3 and still raise a scroll event at the
    // clamped row. ScrollUp and ScrollDown go by the size of their argument whatever its sign, and
    // a move of 0 raises nothing.
    const struct {
        const char* what;
        int from;
        std::function<void(NvThumbnailCanvas&)> act;
        int row;
        std::vector<std::string> events;
    } cases[] = {
        {"Scroll -5 at 0", 0, [](NvThumbnailCanvas& g) { g.Scroll(-5); }, 0, {"scroll 0"}},
        {"Scroll 7 from 1", 1, [](NvThumbnailCanvas& g) { g.Scroll(7); }, 3, {"scroll 3"}},
        {"ScrollToRow 99", 0, [](NvThumbnailCanvas& g) { g.ScrollToRow(99); }, 3, {"max 3 step 1"}},
        {"ScrollToRow -2", 2, [](NvThumbnailCanvas& g) { g.ScrollToRow(-2); }, 0, {"max 3 step 1"}},
        {"ScrollUp -2", 3, [](NvThumbnailCanvas& g) { g.ScrollUp(-2); }, 1, {"scroll 1"}},
        {"ScrollUp 2", 3, [](NvThumbnailCanvas& g) { g.ScrollUp(2); }, 1, {"scroll 1"}},
        {"ScrollDown 0", 1, [](NvThumbnailCanvas& g) { g.ScrollDown(0); }, 1, {}},
        {"ScrollDown -2", 1, [](NvThumbnailCanvas& g) { g.ScrollDown(-2); }, 3, {"scroll 3"}},
    };
    for (const auto& c : cases) {
        // Scroll is relative, so this moves from wherever the last case ended to this case's
        // starting row.
        grid->Scroll(c.from - grid->FirstVisibleRow());
        log.clear();
        c.act(*grid);
        EXPECT_EQ(grid->FirstVisibleRow(), c.row) << c.what;
        EXPECT_EQ(grid->CurrentScrollValue(), c.row) << c.what;
        // ScrollToRow paints at once (which raises the maximum) and raises no scroll event.
        EXPECT_EQ(log, c.events) << c.what;
    }
}

TEST(NvThumbnailCanvasLayout, CellSizeChangeKeepsTheFirstItemInTheTopRow) {
    auto grid = viewerGrid(600, 300);
    grid->CellSize(128); // 4 columns of 138
    ASSERT_EQ(grid->Columns(), 4);
    fill(*grid, 40);
    grid->Update(false);
    grid->ScrollToRow(2);
    // With 4 columns, row 2 starts at item 8.
    ASSERT_EQ(grid->Visibles().front(), 8);
    std::vector<std::string> log;
    recordEvents(*grid, log);
    // With 3 columns, 40 items need 14 rows; one 160-pixel row fits on screen, so the maximum is
    // 13. Item 8 lies in row 2, so the top row stays 2 and now starts at item 6.
    grid->CellSize(150); // 3 columns of 160
    EXPECT_EQ(grid->Columns(), 3);
    EXPECT_EQ(grid->FirstVisibleRow(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"max 13 step 1", "scroll 2"}));
    grid->Update(false);
    EXPECT_EQ(grid->Visibles().front(), 6);
    // 75 is half of the 150 cell, so a centre at TopInset + 75 lies in the first visible row.
    EXPECT_EQ(cellCentre(*grid, 8).y(), grid->TopInset() + 75) << "item 8 is in the top row";

    // Limits are stored, never applied; an empty grid stays at row 0.
    grid->CellSize(300);
    EXPECT_EQ(grid->CellSize(), 300);
    auto empty = viewerGrid(600, 300);
    empty->CellSize(64);
    EXPECT_EQ(empty->FirstVisibleRow(), 0);
}

TEST(NvThumbnailCanvasLayout, ClearsRaiseTheCountAndDropEveryHeldIndex) {
    auto grid = viewerGrid(536, 300);
    std::vector<std::string> log;
    auto items = fill(*grid, 6);
    grid->Update(false);
    recordEvents(*grid, log);
    // -1 and 6 fall outside indices 0 to 5, so both calls change nothing and raise nothing.
    grid->Clear(-1);
    grid->Clear(6);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->ThumbnailCount(), 6);

    grid->SelectAll();
    // Removing index 2 shifts each later item and its selection down one place, so the six
    // selected items become indices 0 to 4.
    grid->Clear(2);
    EXPECT_EQ(log, std::vector<std::string>{"count 5"});
    EXPECT_EQ(grid->Visibles(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(grid->SelectedItemIndices(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(grid->Thumbnail(2).get(), items[3]);
    EXPECT_EQ(grid->Thumbnail(5), nullptr);

    log.clear();
    // Without an index, Clear empties the grid and drops the selection, the visible range, the
    // selected item and the hover index together.
    grid->Clear();
    EXPECT_EQ(log, std::vector<std::string>{"count 0"});
    EXPECT_EQ(grid->SelectionCount(), 0);
    EXPECT_TRUE(grid->Visibles().empty());
    EXPECT_EQ(grid->SelectedThumbnail(), nullptr);
    EXPECT_EQ(grid->CurrentThumbnailUnderMouseIndex(), -1);
}
