/*
 * Drives NvThumbnailCanvas with real mouse, key and wheel events. It checks the selection, what
 * ClickedThumbnail and the other hooks receive, hover state, scrolling by keys and wheel, and the
 * colours painted for selected items. GridSelectionTest builds a shown grid whose ClickedThumbnail
 * hook records each report: the item's index in the fixture's list, whether the press was
 * contextual, and the point. The hook then answers whether the press was taken. SelectionChanged
 * only appends a marker to events.
 */
#include "ThumbnailTestSupport.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// This top-left point lies inside the insets, where no cell is.
constexpr QPoint kEmptySpace{5, 5};

// Ten items on a grid of 3 columns and 4 rows, all on screen, with the viewer's answer to a
// press: taken exactly when it reports an item.
class GridSelectionTest : public testing::Test {
protected:
    // 536 by 560 gives 3 columns and 4 rows, enough to show all ten items.
    void SetUp() override { build(536, 560, 10); }

    void build(int width, int height, int count) {
        grid = viewerGrid(width, height);
        items = fill(*grid, count);
        // Returning true takes the press. With takeAll false, only presses on an item are taken,
        // and the grid keeps presses on empty space; the rubber band test shows that such a press
        // starts a band.
        grid->ClickedThumbnail = [this](NvThumbnailCanvas*, NvThumbnailPtr item, bool contextual, int32_t x,
                                        int32_t y) {
            reports.push_back({indexOf(item.get()), contextual, x, y});
            return takeAll || item != nullptr;
        };
        grid->SelectionChanged = [this](NvThumbnailCanvas*) { events.push_back("selection"); };
        showAndWait(*grid);
        // The grid paints once before any test clicks, and reports are cleared after it, so each
        // test records only its own input.
        grid->Update(false);
        reports.clear();
    }

    // Maps a reported item back to its place in items; -1 covers both an unknown item and a report
    // with no item.
    int indexOf(const NvThumbnailClass* item) const {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void clickItem(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        click(grid.get(), cellCentre(*grid, index), modifiers);
    }
    void key(Qt::Key k) { QTest::keyClick(grid.get(), k); }

    struct Report {
        int item;
        bool contextual;
        int x;
        int y;
    };
    std::unique_ptr<NvThumbnailCanvas> grid;
    std::vector<ProbeItem*> items;
    std::vector<Report> reports;
    std::vector<std::string> events;
    bool takeAll = false;
};

} // namespace

TEST_F(GridSelectionTest, ClicksWithShiftAndCtrl) {
    const struct {
        const char* what;
        int item; // -1: empty space
        Qt::KeyboardModifiers modifiers;
        std::vector<int32_t> selection;
        std::optional<int> reported; // none: nothing raised; -1: raised with no item
    } steps[] = {
        {"click 4", 4, Qt::NoModifier, {4}, 4},
        {"shift 7", 7, Qt::ShiftModifier, {4, 5, 6, 7}, 7},
        {"shift 5 inside", 5, Qt::ShiftModifier, {5}, 5},
        {"click 4", 4, Qt::NoModifier, {4}, 4},
        {"ctrl 7 adds", 7, Qt::ControlModifier, {4, 7}, 7},
        {"shift 2 outside", 2, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7}, 7},
        {"ctrl 3 removes", 3, Qt::ControlModifier, {2, 4, 5, 6, 7}, 7},
        {"plain click on a selected one keeps all", 5, Qt::NoModifier, {2, 4, 5, 6, 7}, 7},
        {"ctrl on empty space", -1, Qt::ControlModifier, {2, 4, 5, 6, 7}, std::nullopt},
        {"click on empty space", -1, Qt::NoModifier, {}, -1},
        {"ctrl 1 adds", 1, Qt::ControlModifier, {1}, 1},
        {"ctrl 1 removes the last", 1, Qt::ControlModifier, {}, -1},
        {"shift with nothing selected", 3, Qt::ShiftModifier, {3}, 3},
    };
    // The steps run in order on one grid, each starting from the selection the last one left. A
    // Shift click inside the selection narrows it to the clicked item, and one outside extends it
    // to the clicked item. A plain click on a selected item keeps the whole selection. The report
    // can name an item other than the one clicked, 7 here. A Ctrl press on empty space is not
    // reported and keeps the selection; a plain one empties it and is reported with no item.
    for (const auto& s : steps) {
        reports.clear();
        if (s.item < 0) {
            click(grid.get(), kEmptySpace, s.modifiers);
        } else {
            clickItem(s.item, s.modifiers);
        }
        EXPECT_EQ(grid->SelectedItemIndices(), s.selection) << s.what;
        if (s.reported) {
            ASSERT_EQ(reports.size(), 1u) << s.what;
            EXPECT_EQ(reports[0].item, *s.reported) << s.what;
            EXPECT_FALSE(reports[0].contextual);
        } else {
            EXPECT_TRUE(reports.empty()) << s.what;
        }
    }
    EXPECT_TRUE(events.empty()) << "clicks raise no SelectionChanged";
}

TEST_F(GridSelectionTest, ContextualClicksAndScreenPointAreReported) {
    const QPoint at = cellCentre(*grid, 4);
    // A right-button press and a Meta-modified left press both count as contextual.
    press(grid.get(), at, Qt::NoModifier, Qt::RightButton);
    release(grid.get(), at);
    press(grid.get(), at, Qt::MetaModifier);
    release(grid.get(), at);
    clickItem(4);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].contextual);
    EXPECT_TRUE(reports[1].contextual);
    EXPECT_FALSE(reports[2].contextual);
    // The reported x and y are screen coordinates from mapToGlobal, not grid coordinates.
    const QPoint screen = grid->mapToGlobal(at);
    EXPECT_EQ(reports[2].x, screen.x());
    EXPECT_EQ(reports[2].y, screen.y());
}

TEST_F(GridSelectionTest, DragOutStartsOnceAtFivePixels) {
    std::vector<size_t> drags;
    grid->MouseDrag = [&drags](NvThumbnailCanvas*, int32_t, int32_t,
                               const std::vector<NvThumbnailPtr>& selected) {
        drags.push_back(selected.size());
    };
    const QPoint at = cellCentre(*grid, 4);
    press(grid.get(), at);
    // A drag starts only after a 5-pixel move along one axis: a move of 4 on both axes starts
    // nothing, although its straight-line distance is over 5. Once a drag has started, later moves
    // do not start it again.
    dragTo(grid.get(), at + QPoint(4, 4));
    EXPECT_TRUE(drags.empty());
    dragTo(grid.get(), at + QPoint(5, 0));
    dragTo(grid.get(), at + QPoint(20, 20));
    release(grid.get(), at + QPoint(20, 20));
    EXPECT_EQ(drags, std::vector<size_t>{1});

    // A press the owner takes with nothing selected drags nothing out.
    takeAll = true;
    // Item 4 is still selected from the first press, so this Ctrl click turns it off. The counts
    // after the next two presses show that Ctrl toggles the item at the press itself.
    clickItem(4, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectionCount(), 0);
    press(grid.get(), at, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectionCount(), 1);
    release(grid.get(), at);
    press(grid.get(), at, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectionCount(), 0);
    // The second Ctrl press left nothing selected, so this move raises no MouseDrag.
    dragTo(grid.get(), at + QPoint(10, 0));
    release(grid.get(), at + QPoint(10, 0));
    EXPECT_EQ(drags, std::vector<size_t>{1});
}

TEST_F(GridSelectionTest, RubberBandCatchesItemsAndSelectsThemOnRelease) {
    clickItem(8);
    // A plain press on empty space empties the selection before the band starts.
    press(grid.get(), {5, 140});
    EXPECT_EQ(grid->SelectionCount(), 0) << "a plain press on empty space emptied the selection";
    dragTo(grid.get(), {250, 200});
    // During the drag, the caught items are held in SelectionBuffer only; the real selection stays
    // empty until the release.
    EXPECT_EQ(grid->SelectionBuffer().sorted(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(grid->SelectionCount(), 0);
    grid->Update(false);
    const QPoint c3 = cellCentre(*grid, 3);
    EXPECT_EQ(rgbAt(grid->Buffer(), c3.x(), c3.y()), ProbeItem::kSelected & 0xFFFFFFu)
        << "candidates are drawn selected";
    release(grid.get(), {250, 200});
    EXPECT_EQ(grid->SelectedItemIndices(), (std::vector<int32_t>{3, 4}));
    // The whole band raises a single SelectionChanged, at the release.
    EXPECT_EQ(events, std::vector<std::string>{"selection"});

    // A band that catches nothing raises nothing; with Ctrl the band adds to the selection.
    events.clear();
    press(grid.get(), {5, 140});
    dragTo(grid.get(), {12, 144});
    release(grid.get(), {12, 144});
    EXPECT_TRUE(events.empty());
    clickItem(0);
    // With Ctrl, the band's catch is added to item 0 instead of replacing it.
    press(grid.get(), {5, 140}, Qt::ControlModifier);
    dragTo(grid.get(), {60, 200});
    release(grid.get(), {60, 200});
    EXPECT_EQ(grid->SelectedItemIndices(), (std::vector<int32_t>{0, 3}));
}

TEST_F(GridSelectionTest, ArrowKeysMoveOneSelectedItem) {
    const struct {
        int from; // -1: nothing selected
        Qt::Key key;
        int to;
    } cases[] = {
        {4, Qt::Key_Up, 1},    {4, Qt::Key_Down, 7}, {4, Qt::Key_Left, 3},   {4, Qt::Key_Right, 5},
        {8, Qt::Key_Down, 9},  {1, Qt::Key_Up, 0},   {3, Qt::Key_Left, 2},   {9, Qt::Key_Right, 9},
        {-1, Qt::Key_Down, 2}, {-1, Qt::Key_Up, 0},  {-1, Qt::Key_Right, 0},
    };
    // With 3 columns, Up and Down move by 3, and Left and Right move by 1, crossing row ends (Left
    // from 3 gives 2). A move past either end stops at the nearest item: Down from 8 gives 9, the
    // last item, and Right from 9 stays on 9. With nothing selected, Down gives 2, and Up and
    // Right give 0.
    for (const auto& c : cases) {
        if (c.from < 0) {
            grid->DeselectAll();
        } else {
            clickItem(c.from);
        }
        reports.clear();
        events.clear();
        key(c.key);
        EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{c.to}) << c.from << " " << c.key;
        EXPECT_EQ(events, std::vector<std::string>{"selection"});
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].item, c.to);
        // A key move reports the point as -1, -1, where a click reports screen coordinates.
        EXPECT_EQ(reports[0].x, -1);
        EXPECT_EQ(reports[0].y, -1);
    }
    // Several selected: the move starts from the first member and leaves one.
    clickItem(4);
    clickItem(6, Qt::ControlModifier);
    key(Qt::Key_Right);
    // With 4 and 6 selected, Right starts from 4 and leaves only 5 selected.
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{5});

    // Any other key goes to the owner and changes nothing.
    std::vector<QString> keys;
    // Any key other than an arrow reaches KeyDown as its text, lower-case a for Key_A without
    // Shift.
    grid->KeyDown = [&keys](NvThumbnailCanvas*, const QString& k) {
        keys.push_back(k);
        return true;
    };
    QTest::keyClick(grid.get(), Qt::Key_A);
    EXPECT_EQ(keys, std::vector<QString>{QStringLiteral("a")});
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{5});
}

TEST_F(GridSelectionTest, ArrowKeysScrollTheChosenItemIntoView) {
    // 30 items in 3 columns need 10 rows; with 2 rows on screen the maximum is 8.
    build(536, 300, 30); // 3 columns, 2 rows: items 0 to 5 on screen
    ASSERT_EQ(grid->MaxScrollValue(), 8);
    clickItem(5);
    // Item 8 is in row 2, below the screen, so the grid scrolls until that row is the top row.
    key(Qt::Key_Down);
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{8});
    EXPECT_EQ(grid->FirstVisibleRow(), 2) << "its row became the top row";
    key(Qt::Key_Right); // 9 is on screen: nothing scrolls
    EXPECT_EQ(grid->FirstVisibleRow(), 2);
    // From 9, twelve moves of 3 would pass the end; they stop at item 29 in row 9, and the top row
    // is held at the maximum 8 instead of 9.
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Down);
    }
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{29});
    EXPECT_EQ(grid->FirstVisibleRow(), 8) << "held at the maximum";
    // Twelve moves up from 29 reach item 0 in row 0, and further moves stay there.
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Up);
    }
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{0});
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    key(Qt::Key_Left);
    EXPECT_EQ(grid->SelectedItemIndices(), std::vector<int32_t>{0});
}

TEST_F(GridSelectionTest, ArrowKeyOnAnEmptyGridDoesNothing) {
    grid->Clear();
    reports.clear();
    events.clear();
    for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        key(k);
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(grid->SelectionCount(), 0);
}

TEST_F(GridSelectionTest, ClearSelectionRemovesTheItemsAndRenumbersEveryIndex) {
    build(536, 300, 6);
    std::vector<std::string> log;
    grid->ThumbnailCountChanged = [&log](NvThumbnailCanvas*, int32_t n) {
        log.push_back("count " + std::to_string(n));
    };
    grid->MaxScrollValueChanged = [&log](NvThumbnailCanvas*, int32_t, int32_t) { log.push_back("max"); };
    for (const int i : {1, 3, 4}) {
        // Ctrl clicks select 1, 3 and 4, and the pointer then rests over 5.
        clickItem(i, Qt::ControlModifier);
    }
    hoverAt(grid.get(), cellCentre(*grid, 5));
    ASSERT_EQ(grid->CurrentThumbnailUnderMouseIndex(), 5);
    log.clear();
    events.clear();
    // Removing three of six items leaves items 0, 2 and 5 at indices 0 to 2, and the hover index
    // follows item 5 to its new index 2. The call raises one max event and one count event, and no
    // SelectionChanged.
    grid->ClearSelection();
    EXPECT_EQ(log, (std::vector<std::string>{"max", "count 3"}));
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(grid->ThumbnailCount(), 3);
    EXPECT_EQ(grid->Thumbnail(0).get(), items[0]);
    EXPECT_EQ(grid->Thumbnail(1).get(), items[2]);
    EXPECT_EQ(grid->Thumbnail(2).get(), items[5]);
    EXPECT_EQ(grid->SelectionCount(), 0);
    EXPECT_EQ(grid->CurrentThumbnailUnderMouseIndex(), 2);
    EXPECT_EQ(grid->Visibles(), (std::vector<int32_t>{0, 1, 2}));
    // An empty selection removes nothing.
    log.clear();
    grid->ClearSelection();
    EXPECT_TRUE(log.empty());
}

TEST_F(GridSelectionTest, SelectAllDeselectAllAndTheirAnswers) {
    grid->SelectAll();
    EXPECT_EQ(grid->SelectionCount(), 10);
    EXPECT_EQ(grid->SelectedThumbnails().size(), 10u);
    // SelectedThumbnail gives the first selected item, item 0 after SelectAll.
    EXPECT_EQ(grid->SelectedThumbnail().get(), items[0]);
    grid->DeselectAll();
    EXPECT_TRUE(grid->SelectedItemIndices().empty());
    EXPECT_EQ(grid->SelectedThumbnail(), nullptr);
    grid->Clear();
    // On an empty grid, SelectAll selects nothing and raises nothing.
    grid->SelectAll();
    EXPECT_EQ(grid->SelectionCount(), 0);
    EXPECT_TRUE(events.empty());
    // The item contract on the grid itself does nothing.
    grid->Visible(true);
    EXPECT_FALSE(grid->Visible());
    EXPECT_TRUE(grid->Image(true).isNull());
}

TEST_F(GridSelectionTest, GridTakesFocusWhenClickedThoughItsFormSaysNoFocus) {
    // This separate canvas has its focus policy set to NoFocus before it is shown.
    NvThumbnailCanvas form;
    form.setFocusPolicy(Qt::NoFocus);
    form.resize(300, 300);
    int got = 0;
    int lost = 0;
    form.GotFocus = [&got](NvThumbnailCanvas*) { ++got; };
    form.LostFocus = [&lost](NvThumbnailCanvas*) { ++lost; };
    showAndWait(form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    click(&form, {150, 150});
    // A click gives it focus anyway and raises GotFocus once; clearFocus later raises LostFocus
    // once.
    EXPECT_TRUE(form.hasFocus());
    EXPECT_TRUE(form.InFocus());
    EXPECT_EQ(got, 1);
    form.clearFocus();
    EXPECT_FALSE(form.InFocus());
    EXPECT_EQ(lost, 1);
}

TEST_F(GridSelectionTest, HoverFollowsThePointerAndExitKeepsTheIndex) {
    // Counts on item 0 taken before hovering tell plain repaints apart from forced renders.
    const int forcedBefore = items[0]->forcedUpdates;
    const int updatesBefore = items[0]->updates;
    hoverAt(grid.get(), cellCentre(*grid, 4));
    EXPECT_EQ(grid->CurrentThumbnailUnderMouseIndex(), 4);
    EXPECT_TRUE(items[4]->UnderMouse);
    // The hover change repaints at once, without making any item render its picture again.
    EXPECT_GT(items[0]->updates, updatesBefore) << "a hover change repaints";
    EXPECT_EQ(items[0]->forcedUpdates, forcedBefore) << "a hover change forces no rendering";
    const int updatesOverFour = items[0]->updates;
    // A move within the same cell keeps the hover index, so nothing repaints.
    hoverAt(grid.get(), cellCentre(*grid, 4) + QPoint(3, 3));
    EXPECT_EQ(items[0]->updates, updatesOverFour) << "a move within the same item repaints nothing";
    hoverAt(grid.get(), cellCentre(*grid, 5));
    EXPECT_FALSE(items[4]->UnderMouse);
    EXPECT_TRUE(items[5]->UnderMouse);
    hoverAt(grid.get(), kEmptySpace);
    EXPECT_EQ(grid->CurrentThumbnailUnderMouseIndex(), -1);
    EXPECT_FALSE(items[5]->UnderMouse);
    hoverAt(grid.get(), cellCentre(*grid, 2));
    // A Leave event clears the item's UnderMouse flag but keeps CurrentThumbnailUnderMouseIndex at
    // 2.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(grid.get(), &leave);
    EXPECT_FALSE(items[2]->UnderMouse);
    EXPECT_EQ(grid->CurrentThumbnailUnderMouseIndex(), 2);
}

TEST_F(GridSelectionTest, WheelScrollsByRowsAsSet) {
    build(536, 300, 30);
    std::vector<int> wheels;
    grid->MouseWheel = [&wheels](NvThumbnailCanvas*, int32_t, int32_t, int32_t, int32_t dy) {
        wheels.push_back(dy);
        return true;
    };
    const auto turn = [this](int notchesTowardUser) {
        const QPointF at(50, 50);
        // A negative y angle delta turns toward the user, and 120 units make one notch, so turn(3)
        // scrolls down 3 rows.
        QWheelEvent wheel(at, grid->mapToGlobal(at), QPoint(), QPoint(0, -120 * notchesTowardUser),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid.get(), &wheel);
    };
    turn(3);
    EXPECT_EQ(grid->FirstVisibleRow(), 3);
    grid->InvertMouseWheelScrollDirection = true;
    // Inverted, two notches toward the user scroll up 2 rows, from 3 to 1.
    turn(2);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
    grid->AllowMouseWheelScrolling = false;
    turn(1);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
    // MouseWheel receives each turn's notch count (3, 2, 1) whether the grid scrolled or not and
    // whatever the direction setting.
    EXPECT_EQ(wheels, (std::vector<int>{3, 2, 1}));
}

TEST_F(GridSelectionTest, PaintingDrawsSelectedLooksAndTheirBorder) {
    clickItem(4);
    const QImage shown = grid->grab().toImage();
    const QPoint c4 = cellCentre(*grid, 4);
    const QPoint c0 = cellCentre(*grid, 0);
    // Cells are 128 wide, so the centre minus 64 is the cell's left edge. One pixel inside it is
    // the selection border; 5 pixels outside it is the background between cells.
    const int left4 = c4.x() - 64;
    EXPECT_EQ(rgbAt(shown, c4.x(), c4.y()), ProbeItem::kSelected & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, c0.x(), c0.y()), ProbeItem::kPlain & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, left4 + 1, c4.y()), 0x418CE5u) << "selection border";
    EXPECT_EQ(rgbAt(shown, c0.x() - 64 + 1, c0.y()), ProbeItem::kPlain & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, left4 - 5, c4.y()), 0x676767u) << "background between cells";

    grid->DrawSelectionRectangle = false;
    // Without DrawSelectionRectangle, the border pixel shows the item's selected colour.
    EXPECT_EQ(rgbAt(grid->grab().toImage(), left4 + 1, c4.y()), ProbeItem::kSelected & 0xFFFFFFu);
}

TEST(GridPainting, EmptyGridDrawsNothingButRecomputesTheMaximum) {
    auto grid = viewerGrid(300, 300);
    int paints = 0;
    int maxima = 0;
    grid->Paint = [&paints](NvThumbnailCanvas*, platform::PixelGraphics&) { ++paints; };
    grid->MaxScrollValueChanged = [&maxima](NvThumbnailCanvas*, int32_t, int32_t) { ++maxima; };
    // An empty grid raises MaxScrollValueChanged on each Update, forced or not, but never calls
    // Paint.
    grid->Update(false);
    grid->Update(true);
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(maxima, 2);
    EXPECT_EQ(grid->Surface().pixel(150, 150), 0u) << "nothing drawn: the control's background shows";
}
