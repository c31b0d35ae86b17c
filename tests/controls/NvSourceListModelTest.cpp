/*
 * Exercises NvSourceList as a model, with no painting: the rows it exposes, the error code and
 * message each call leaves behind, and how sections and nested items are appended, inserted,
 * removed, expanded and collapsed. Rows are the visible nodes in pre-order, rebuilt after each
 * change unless an UpdateBatch holds the rebuild until the outermost batch ends. Refused calls are
 * expected to set a numbered code and a fixed message and to leave rows and tree as they were.
 * Nodes with PendingChildren get their children from the BuildChildren callback only when opened
 * or handed out by row.
 */
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using controlstest::item;
using controlstest::rowNames;

namespace {

// Sections "ONE" (collapsible) holding A (with A1 holding A1x, and A2) and B, and "TWO"
// (not collapsible, empty). Every node is open, so every node has a row.
class SourceListModel : public testing::Test {
protected:
    // Every list here is opened before use. AppendItem's two indices pick the parent: -1, -1
    // appends at level 1 of the section, (0, -1) under its first level-1 item, and (0, 0) under
    // that item's first child. Section names match regardless of case, as B's "one" shows. Passing
    // true to ExpandItemAtIndex also opens A1, since A1x appears in the rows although new items
    // start closed.
    void SetUp() override {
        list = std::make_unique<NvSourceList>();
        list->open();
        list->AppendSection(QStringLiteral("ONE"), true, true);
        list->AppendSection(QStringLiteral("TWO"), false, true);
        a = item(QStringLiteral("A"));
        list->AppendItem(a, QStringLiteral("ONE"), -1, -1);
        list->AppendItem(item(QStringLiteral("B")), QStringLiteral("one"), -1, -1);
        a1 = item(QStringLiteral("A1"));
        list->AppendItem(a1, QStringLiteral("ONE"), 0, -1);
        list->AppendItem(item(QStringLiteral("A2")), QStringLiteral("ONE"), 0, -1);
        a1x = item(QStringLiteral("A1x"));
        list->AppendItem(a1x, QStringLiteral("ONE"), 0, 0);
        list->ExpandItemAtIndex(true, QStringLiteral("ONE"), 0, -1);
    }
    std::unique_ptr<NvSourceList> list;
    NvSourceListItemPtr a, a1, a1x;
};

// Pre-order of the fixture: each node is followed by its whole subtree before its next sibling, so
// A1x comes between A1 and A2.
const QStringList kAllRows{"ONE", "A", "A1", "A1x", "A2", "B", "TWO"};

// One refused call: a label for the trace, the call itself, and the error code and message it must
// leave.
struct Refusal {
    const char* label;
    std::function<void(NvSourceList&)> op;
    int code;
    QString message;
};

} // namespace

TEST(SourceListOpen, StartsEmptyWithRowHeight20) {
    NvSourceList list;
    list.open();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.SectionCount(), 0);
    EXPECT_EQ(list.ErrorCode(), 0);
    EXPECT_EQ(list.LastItemIndex(), 0);
    EXPECT_EQ(list.DefaultRowHeight(), 20);
    EXPECT_FALSE(list.ScrollBarVertical());
    EXPECT_TRUE(list.HasFocus());
    // On an empty list row 0 is out of range, so the lookup returns null and sets code 2; the
    // earlier reads of ErrorCode cleared nothing.
    EXPECT_EQ(list.ItemAtRowNumber(0), nullptr);
    EXPECT_EQ(list.ErrorCode(), 2);
    EXPECT_EQ(NvSourceList::EjectIcon().toUtf8(), QByteArray("\xE2\x8F\x8F"));
}

TEST_F(SourceListModel, RowsMirrorTheVisibleNodesInPreOrder) {
    EXPECT_EQ(rowNames(*list), kAllRows);
    EXPECT_EQ(list->ItemAtRowNumber(3), a1x);
    EXPECT_EQ(list->RowNumberOfItem(a1x), 3);
    // Collapsing A by index hides A1, A1x and A2, so TWO moves up to row 3. Asking for the row of
    // a hidden node yields -1 and is no error, unlike a row out of range.
    list->CollapseItemAtIndex(false, QStringLiteral("ONE"), 0, -1);
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "A", "B", "TWO"}));
    EXPECT_EQ(list->ItemAtRowNumber(3)->Name, "TWO");
    EXPECT_EQ(list->RowNumberOfItem(a1), -1);
    EXPECT_EQ(list->ErrorCode(), 0);
    EXPECT_EQ(list->ItemAtRowNumber(list->ListCount()), nullptr);
    EXPECT_EQ(list->ErrorCode(), 2);
    EXPECT_EQ(list->ErrorMessage(), "ItemAtRowNumber: invalid row number");
    EXPECT_EQ(list->ItemAtRowNumber(-1), nullptr);
    EXPECT_EQ(list->ErrorCode(), 2);
}

// The cases show the order of checks. A nameless node without an icon reports 8, so the name is
// checked before the icon. A named node without an icon in an unknown section reports 9, so the
// icon is checked before the section is looked up. Insert takes an index up to the child count (C
// goes in at 2 in a later test), so 3 is refused with 10. A level-3 insert under a level-2 index
// with no item gives 11 instead.
TEST_F(SourceListModel, RefusedOperationsReportCodeAndTextAndChangeNothing) {
    const std::vector<Refusal> cases{
        {"duplicate section", [](NvSourceList& l) { l.AppendSection("one", true, true); }, 1,
         "Section names must be unique within a source list."},
        {"empty section", [](NvSourceList& l) { l.AppendSection("", true, true); }, 3,
         "Section names cannot be nil."},
        {"row of nil", [](NvSourceList& l) { l.RowNumberOfItem(nullptr); }, 2,
         "RowNumberOfItem: item = nil."},
        {"expand unknown", [](NvSourceList& l) { l.ExpandSection("X"); }, 4,
         "Unable to expand section \"X\" as there is no section with this name in the source list."},
        {"collapse unknown", [](NvSourceList& l) { l.CollapseSection("X"); }, 4,
         "Unable to collapse section \"X\" as there is no section with this name in the source list."},
        {"get unknown", [](NvSourceList& l) { l.GetSection("X"); }, 4, "There is no section named \"X\"."},
        {"append to unknown", [](NvSourceList& l) { l.AppendItem(item("n"), "X", -1, -1); }, 4,
         "Unable to append the passed item to the section named \"X\" as this section does not exist in the "
         "source list."},
        {"expand index unknown", [](NvSourceList& l) { l.ExpandItemAtIndex(false, "X", 0, -1); }, 4,
         "There is no section named \"X\" in the source list."},
        {"collapse index unknown", [](NvSourceList& l) { l.CollapseItemAtIndex(false, "X", 0, -1); }, 4,
         "There is no section named \"X\" in the source list."},
        {"remove unknown section", [](NvSourceList& l) { l.RemoveSection("X"); }, 4,
         "Cannot remove section named \"X\" as it does not exist in the source list."},
        {"remove from unknown", [](NvSourceList& l) { l.RemoveItem("X", 0, -1, -1); }, 4,
         "Unable to remove item as the section named \"X\" does not exist in the source list."},
        {"insert into unknown", [](NvSourceList& l) { l.InsertItem(item("n"), "X", 0, -1, -1); }, 4,
         "Unable to insert item as the section named \"X\" does not exist in the source list."},
        {"append nil", [](NvSourceList& l) { l.AppendItem(nullptr, "ONE", -1, -1); }, 5,
         "Unable to append the passed item as item = nil."},
        {"remove nil", [](NvSourceList& l) { l.RemoveItem(NvSourceListItemPtr()); }, 5,
         "Unable to remove item from source list as item = nil."},
        {"insert nil", [](NvSourceList& l) { l.InsertItem(nullptr, "ONE", 0, -1, -1); }, 5,
         "Unable to insert the passed item as item = nil."},
        {"collapse fixed section", [](NvSourceList& l) { l.CollapseSection("two"); }, 6,
         "Section \"two\" is not collapsible."},
        {"append level 1 index", [](NvSourceList& l) { l.AppendItem(item("n"), "ONE", 5, -1); }, 7,
         "Invalid Level1Index parameter."},
        {"append level 2 index", [](NvSourceList& l) { l.AppendItem(item("n"), "ONE", 0, 3); }, 7,
         "Invalid Level2Index parameter."},
        {"remove level 2 bad level 1", [](NvSourceList& l) { l.RemoveItem("ONE", 5, 0, -1); }, 7,
         "Invalid Level1Index."},
        {"insert level 2 bad level 1", [](NvSourceList& l) { l.InsertItem(item("n"), "ONE", 5, 0, -1); }, 7,
         "Invalid Level1Index."},
        {"append nameless", [](NvSourceList& l) { l.AppendItem(NvSourceListItem::create(), "ONE", -1, -1); },
         8, "Invalid item name."},
        {"insert nameless",
         [](NvSourceList& l) { l.InsertItem(NvSourceListItem::create(), "ONE", 0, -1, -1); }, 8,
         "Unable to insert item as it's name is invalid"},
        {"append without icon, unknown section",
         [](NvSourceList& l) { l.AppendItem(NvSourceListItem::create("n"), "X", -1, -1); }, 9,
         "You must specify an icon for this item."},
        {"expand index level 1", [](NvSourceList& l) { l.ExpandItemAtIndex(false, "ONE", 2, -1); }, 10,
         "Invalid Level1Index."},
        {"expand index level 2", [](NvSourceList& l) { l.ExpandItemAtIndex(false, "ONE", 0, -2); }, 10,
         "Invalid Level1Index."},
        {"collapse index level 2", [](NvSourceList& l) { l.CollapseItemAtIndex(false, "ONE", 0, 2); }, 10,
         "Invalid Level1Index."},
        {"insert empty section index", [](NvSourceList& l) { l.InsertEmptySection("NEW", 3, true); }, 10,
         "Cannot insert section as specified index is invalid."},
        {"insert section index",
         [](NvSourceList& l) { l.InsertSection(NvSourceListItem::create("NEW"), -1); }, 10,
         "Cannot insert section as specified index is invalid."},
        {"insert level 1 index", [](NvSourceList& l) { l.InsertItem(item("n"), "ONE", 3, -1, -1); }, 10,
         "Unable to insert item as Level1Index is invalid."},
        {"insert level 2 index", [](NvSourceList& l) { l.InsertItem(item("n"), "ONE", 0, 3, -1); }, 10,
         "Unable to insert item as Level2Index is invalid."},
        {"insert level 3 index", [](NvSourceList& l) { l.InsertItem(item("n"), "ONE", 0, 0, 2); }, 10,
         "Unable to insert item as Level3Index is invalid."},
        {"remove level 1 missing", [](NvSourceList& l) { l.RemoveItem("TWO", 0, -1, -1); }, 11,
         "There is no item at the specified Level1Index."},
        {"remove level 2 missing", [](NvSourceList& l) { l.RemoveItem("ONE", 1, 0, -1); }, 11,
         "There is no item at the specified Level2Index."},
        {"insert level 3 missing parent", [](NvSourceList& l) { l.InsertItem(item("n"), "ONE", 0, 2, 0); },
         11, "There is no item at the specified Level2Index."},
        {"remove level 3 missing", [](NvSourceList& l) { l.RemoveItem("ONE", 0, 1, 0); }, 11,
         "There is no item at the specified Level3Index."},
        {"remove not present", [](NvSourceList& l) { l.RemoveItem(item("stranger")); }, 14,
         "Unable to remove item as it is not present in the source list."},
    };
    // Every call runs on the same fixture, so the rows and ONE's five descendants (A, A1, A1x, A2,
    // B) must come through all refusals unchanged; a case that changed them would also disturb
    // every later case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.op(*list);
        EXPECT_EQ(list->ErrorCode(), c.code);
        EXPECT_EQ(list->ErrorMessage(), c.message);
        EXPECT_EQ(rowNames(*list), kAllRows);
        EXPECT_EQ(list->GetSection("ONE")->NumberOfChildren(), 5);
    }
}

TEST_F(SourceListModel, RemovingTheRootOrFromAnEmptyListIsRefused) {
    // A's parent is section ONE, and ONE's parent is the root node, which has no row of its own.
    list->RemoveItem(a->Parent.lock()->Parent.lock());
    EXPECT_EQ(list->ErrorCode(), 12);
    EXPECT_EQ(list->ErrorMessage(), "You cannot remove the root item.");
    list->Clear();
    EXPECT_EQ(list->SectionCount(), 0);
    EXPECT_EQ(list->ListCount(), 0);
    list->RemoveItem(a);
    EXPECT_EQ(list->ErrorCode(), 13);
    EXPECT_EQ(list->ErrorMessage(), "Unable to remove item as the source list is empty.");
}

// LastItemIndex is the position the last appended item took among its new siblings, not a row
// number; C appended after A and B in ONE gives 2 in a later test.
TEST_F(SourceListModel, AppendingSetsLevelsParentsAndLastItemIndex) {
    EXPECT_EQ(a1x->Level, 3);
    EXPECT_FALSE(a1x->Collapsible);
    EXPECT_EQ(a1->Level, 2);
    EXPECT_TRUE(a1->Collapsible);
    EXPECT_EQ(a1->Parent.lock(), a);
    EXPECT_EQ(list->LastItemIndex(), 0) << "A1x is the first child of A1";

    // A level-1 item keeps its children, a level-2 item loses them.
    auto group = item(QStringLiteral("G"));
    auto kept = item(QStringLiteral("kept"));
    group->Children.push_back(kept);
    list->AppendItem(group, QStringLiteral("TWO"), -1, -1);
    EXPECT_EQ(list->LastItemIndex(), 0);
    EXPECT_EQ(group->Children.size(), 1u);
    EXPECT_FALSE(group->Expanded()) << "a new item starts collapsed";
    auto entry = item(QStringLiteral("E"));
    entry->Children.push_back(item(QStringLiteral("lost")));
    // Level-1 index 1 is B, so E becomes B's first child and LastItemIndex stays 0.
    list->AppendItem(entry, QStringLiteral("ONE"), 1, -1);
    EXPECT_TRUE(entry->Children.empty());
    EXPECT_EQ(list->LastItemIndex(), 0);

    list->Clear();
    EXPECT_EQ(list->SectionCount(), 0);
    EXPECT_EQ(list->LastItemIndex(), 0) << "kept across Clear";
}

TEST_F(SourceListModel, ExpandAndCollapseRebuildRowsAndRaiseEvents) {
    std::vector<std::pair<QString, NvSourceListItemPtr>> events;
    list->ExpandedItem = [&](NvSourceList*, const NvSourceListItemPtr& n) {
        events.emplace_back("expanded", n);
    };
    list->CollapsedItem = [&](NvSourceList*, const NvSourceListItemPtr& n) {
        events.emplace_back("collapsed", n);
    };

    list->CollapseSection(QStringLiteral("one"));
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "TWO"}));
    list->ExpandSection(QStringLiteral("ONE"));
    EXPECT_EQ(rowNames(*list), kAllRows);
    // Row 1 is A, so collapsing it hides A1, A1x and A2 while B stays.
    list->CollapseItemAtRow(1);
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "A", "B", "TWO"}));
    list->ExpandItemAtRow(1);
    EXPECT_EQ(rowNames(*list), kAllRows);
    list->ExpandSection(QStringLiteral("TWO"));
    // Expected order of the events: collapsed ONE, expanded ONE, collapsed A, expanded A, expanded
    // TWO. TWO is not collapsible, yet ExpandSection still raises the event.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].first, "collapsed");
    EXPECT_EQ(events[0].second, list->GetSection("ONE"));
    EXPECT_EQ(events[2].second, a);
    EXPECT_EQ(events[3].first, "expanded");
    EXPECT_EQ(events[4].second, list->GetSection("TWO"));

    // A row out of range still rebuilds and raises the event with no node; no error survives.
    events.clear();
    list->ExpandItemAtRow(99);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, nullptr);
    EXPECT_EQ(list->ErrorCode(), 0);

    // The index operations raise nothing; a non-collapsible target stays open.
    events.clear();
    // Indices (0, 0) name A1, so collapsing it hides only A1x.
    list->CollapseItemAtIndex(true, QStringLiteral("ONE"), 0, 0);
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "A", "A1", "A2", "B", "TWO"}));
    list->ExpandItemAtIndex(false, QStringLiteral("ONE"), 0, 0);
    EXPECT_EQ(rowNames(*list), kAllRows);
    EXPECT_TRUE(events.empty());
}

// Worked positions: ZERO at section index 0 makes 8 rows. LAST at section index 3 follows ZERO,
// ONE and TWO, landing on row 8 after all their rows, and LastItemIndex takes the insertion index.
TEST_F(SourceListModel, InsertingAndRemovingByIndex) {
    list->InsertEmptySection(QStringLiteral("ZERO"), 0, true);
    EXPECT_EQ(list->ListCount(), 8);
    EXPECT_EQ(list->List(0), "ZERO");
    EXPECT_EQ(list->LastItemIndex(), 0);
    list->InsertEmptySection(QStringLiteral("LAST"), 3, false);
    EXPECT_EQ(list->List(8), "LAST");
    EXPECT_EQ(list->LastItemIndex(), 3);

    auto noIcon = NvSourceListItem::create(QStringLiteral("C"));
    // Index 2 equals ONE's child count, so C goes after B, at row 7 after ZERO, ONE, A, A1, A1x,
    // A2 and B.
    list->InsertItem(noIcon, QStringLiteral("ONE"), 2, -1, -1);
    EXPECT_EQ(list->ErrorCode(), 0) << "no icon is needed to insert";
    EXPECT_EQ(noIcon->Level, 1);
    EXPECT_EQ(list->List(7), "C");
    list->InsertItem(item(QStringLiteral("A0")), QStringLiteral("ONE"), 0, 0, -1);
    EXPECT_EQ(list->List(3), "A0");
    // With A0 inserted first, A's children are A0, A1 and A2, so level-2 index 1 is A1 and A1w
    // becomes its first child.
    list->InsertItem(item(QStringLiteral("A1w")), QStringLiteral("ONE"), 0, 1, 0);
    EXPECT_EQ(a1->Children.front()->Name, "A1w");

    // Removals by index: (0, 1, 1) is A1x, A1's second child after A1w; (0, 0) is A0; level-1
    // index 2 is C. ONE returns to its earlier shape plus A1w.
    list->RemoveItem(QStringLiteral("ONE"), 0, 1, 1);
    EXPECT_EQ(a1->Children.size(), 1u);
    list->RemoveItem(QStringLiteral("ONE"), 0, 0, -1);
    EXPECT_EQ(a->Children.front(), a1);
    list->RemoveItem(QStringLiteral("ONE"), 2, -1, -1);
    EXPECT_EQ(rowNames(*list), (QStringList{"ZERO", "ONE", "A", "A1", "A1w", "A2", "B", "TWO", "LAST"}));

    auto section = NvSourceListItem::create(QStringLiteral("CARRIED"));
    section->Collapsible = true;
    section->setExpanded(true);
    auto carried = item(QStringLiteral("inside"));
    carried->Parent = section;
    carried->Level = 1;
    section->Children.push_back(carried);
    // Index 4 equals the section count (ZERO, ONE, TWO, LAST), so the carried section goes last,
    // and its open state lets its prepared child show as the final row.
    list->InsertSection(section, 4);
    EXPECT_EQ(list->ErrorCode(), 0);
    EXPECT_TRUE(section->Section);
    EXPECT_EQ(list->List(list->ListCount() - 1), "inside");

    // Removing ONE by a differently cased name drops it and its whole subtree from the rows.
    list->RemoveSection(QStringLiteral("one"));
    EXPECT_EQ(rowNames(*list), (QStringList{"ZERO", "TWO", "LAST", "CARRIED", "inside"}));

    // A successful remove leaves code 0 and an empty message. Removing the same node a second time
    // reports 14, as it is no longer present.
    list->RemoveItem(carried);
    EXPECT_EQ(list->ErrorCode(), 0);
    EXPECT_TRUE(list->ErrorMessage().isEmpty());
    EXPECT_EQ(list->ListCount(), 5) << "removing a node leaves the rebuild to the caller";
    list->RemoveItem(carried);
    EXPECT_EQ(list->ErrorCode(), 14);
}

namespace {

// One step of building a list: an append, with what the list reports right after it.
struct AppendStep {
    QString name; // empty: a node without a name, which the list refuses
    QString section;
    int level1;
    int level2;
};

// Two sections; level-1, level-2 and level-3 nodes; refused appends in between.
const std::vector<AppendStep> kSteps{
    {"C1", "ONE", -1, -1}, {"C2", "ONE", -1, -1}, {"I1", "ONE", 0, -1},  {"I2", "ONE", 0, -1},
    {"x", "NONE", -1, -1}, {"J1", "ONE", 1, -1},  {"D1", "TWO", -1, -1}, {"K1", "ONE", 0, 1},
    {"bad", "ONE", 7, -1}, {"", "TWO", -1, -1},   {"E1", "TWO", 0, -1},  {"K2", "one", 0, 1},
    {"bad", "ONE", 0, 5},  {"D2", "two", -1, -1},
};

// What the list reports right after one append, compared field by field through the defaulted ==.
struct AppendOutcome {
    int errorCode;
    QString errorMessage;
    int lastItemIndex;
    bool operator==(const AppendOutcome&) const = default;
};

// Builds the steps into `list`, inside an update batch when `batched`, and returns what the
// list reported after each step.
std::vector<AppendOutcome> build(NvSourceList& list, bool batched) {
    // Held in an optional so that a batch, when there is one, stays open until build returns,
    // after every outcome has been read; its destruction ends the batch and rebuilds the rows.
    std::optional<NvSourceList::UpdateBatch> batch;
    if (batched) {
        batch.emplace(list);
    }
    list.AppendSection(QStringLiteral("ONE"), true, true);
    list.AppendSection(QStringLiteral("TWO"), true, true);
    std::vector<AppendOutcome> outcomes;
    for (const auto& step : kSteps) {
        auto node = step.name.isEmpty() ? NvSourceListItem::create() : item(step.name);
        // Opened before appending so every accepted node's children show in the final rows.
        node->setExpanded(true);
        list.AppendItem(node, step.section, step.level1, step.level2);
        outcomes.push_back({list.ErrorCode(), list.ErrorMessage(), list.LastItemIndex()});
    }
    return outcomes;
}

} // namespace

TEST(SourceListBatch, RowsAndReportsAfterABatchEqualThoseOfOneByOneAppends) {
    NvSourceList single;
    single.open();
    const auto singleOutcomes = build(single, false);
    NvSourceList batched;
    batched.open();
    const auto batchedOutcomes = build(batched, true);

    // Equal outcomes mean a batch defers only the row rebuild: codes, messages and LastItemIndex
    // are set by each append as it happens.
    EXPECT_EQ(batchedOutcomes, singleOutcomes);
    // Refused steps: x names a missing section (4), each bad asks for a missing index (7), and the
    // nameless node fails on its name (8). The accepted ones give, in pre-order, C1 with I1 and
    // I2, where K1 and K2 sit under I2 because (0, 1) picks C1's second child; then C2 with J1;
    // then D1 with E1, and D2 under TWO.
    const QStringList expected{"ONE", "C1", "I1", "I2", "K1", "K2", "C2", "J1", "TWO", "D1", "E1", "D2"};
    EXPECT_EQ(rowNames(single), expected);
    EXPECT_EQ(rowNames(batched), expected);
    for (int row = 0; row < batched.ListCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(batched.ItemAtRowNumber(row)->Name, single.ItemAtRowNumber(row)->Name);
        EXPECT_EQ(batched.ItemAtRowNumber(row)->Level, single.ItemAtRowNumber(row)->Level);
    }
}

TEST_F(SourceListModel, RowsWaitForTheEndOfTheOutermostBatch) {
    list->EndUpdate(); // no batch open: nothing happens
    EXPECT_EQ(rowNames(*list), kAllRows);
    {
        NvSourceList::UpdateBatch outer(*list);
        list->AppendItem(item(QStringLiteral("C")), QStringLiteral("ONE"), -1, -1);
        // Reports are immediate inside a batch: C takes index 2 after A and B although no row has
        // been made for it.
        EXPECT_EQ(list->ErrorCode(), 0);
        EXPECT_EQ(list->LastItemIndex(), 2);
        {
            NvSourceList::UpdateBatch inner(*list);
            list->AppendItem(item(QStringLiteral("T")), QStringLiteral("TWO"), -1, -1);
        }
        EXPECT_EQ(rowNames(*list), kAllRows) << "rows stay until the outer batch ends";
        list->AppendItem(item(QStringLiteral("D")), QStringLiteral("ONE"), -1, -1);
        // A refused append inside the batch sets its error at once and adds nothing, so lost never
        // appears.
        list->AppendItem(item(QStringLiteral("lost")), QStringLiteral("NONE"), -1, -1);
        EXPECT_EQ(list->ErrorCode(), 4);
        EXPECT_EQ(rowNames(*list), kAllRows);
    }
    // The outer batch's end rebuilds once, picking up C and D in ONE and T, appended in the inner
    // batch, in TWO.
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "A", "A1", "A1x", "A2", "B", "C", "D", "TWO", "T"}));

    // A rebuild inside a batch brings the rows in line at once; the batch's end has nothing left to do.
    {
        NvSourceList::UpdateBatch batch(*list);
        list->AppendItem(item(QStringLiteral("E")), QStringLiteral("TWO"), -1, -1);
        list->CollapseSection(QStringLiteral("ONE"));
        EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "TWO", "T", "E"}));
    }
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "TWO", "T", "E"}));
}

TEST_F(SourceListModel, PendingChildrenAreBuiltOnceWhenShownOrHandedOutByRow) {
    QStringList raised;
    // The callback gets the node whose children are due and appends two children through
    // AppendItems with that node as parent, which gives them level 2 under a level-1 node.
    list->BuildChildren = [&](NvSourceList* l, const NvSourceListItemPtr& node) {
        raised << node->Name;
        std::vector<NvSourceListItemPtr> children{item(node->Name + QStringLiteral("-1")),
                                                  item(node->Name + QStringLiteral("-2"))};
        l->AppendItems(children, node);
    };
    const NvSourceListItemPtr c = item(QStringLiteral("C"));
    const NvSourceListItemPtr d = item(QStringLiteral("D"));
    // PendingChildren announces children not yet built: NumberOfChildren reports them, so the node
    // counts as having children while Children is empty.
    c->PendingChildren = 2;
    d->PendingChildren = 2;
    list->AppendItem(c, QStringLiteral("ONE"), -1, -1);
    list->AppendItem(d, QStringLiteral("TWO"), -1, -1);
    // Closed, the nodes show as nodes with children and build nothing.
    EXPECT_EQ(rowNames(*list), (QStringList{"ONE", "A", "A1", "A1x", "A2", "B", "C", "TWO", "D"}));
    EXPECT_EQ(c->NumberOfChildren(), 2);
    EXPECT_TRUE(raised.isEmpty());

    // Opening one builds its children before its rows are made, once.
    list->ExpandItemAtRow(6);
    // Row 6 is C: the callback ran once, its two children take rows 7 and 8, and PendingChildren
    // is set back to 0.
    EXPECT_EQ(raised, QStringList{"C"});
    EXPECT_EQ(rowNames(*list),
              (QStringList{"ONE", "A", "A1", "A1x", "A2", "B", "C", "C-1", "C-2", "TWO", "D"}));
    EXPECT_EQ(c->PendingChildren, 0);
    EXPECT_EQ(c->Children.at(0)->Level, 2);
    // What the building did is not reported: the last append's index stands.
    EXPECT_EQ(list->ErrorCode(), 0);
    EXPECT_EQ(list->LastItemIndex(), 0);
    // Closing and reopening C does not raise BuildChildren again, since nothing is pending any
    // more.
    list->CollapseItemAtRow(6);
    list->ExpandItemAtRow(6);
    EXPECT_EQ(raised, QStringList{"C"});

    // A node handed out by row comes with its children, and the rows stay as they were.
    const NvSourceListItemPtr shown = list->ItemAtRowNumber(10);
    EXPECT_EQ(shown, d);
    EXPECT_EQ(raised, (QStringList{"C", "D"}));
    EXPECT_EQ(d->Children.size(), 2u);
    EXPECT_EQ(rowNames(*list),
              (QStringList{"ONE", "A", "A1", "A1x", "A2", "B", "C", "C-1", "C-2", "TWO", "D"}));

    // A section handed out by row has every pending node below it built.
    const NvSourceListItemPtr e = item(QStringLiteral("E"));
    e->PendingChildren = 1;
    list->AppendItem(e, QStringLiteral("TWO"), -1, -1);
    // Row 9 is section TWO: handing it out builds E, the only node below it still pending, while
    // D, already built, is not raised again.
    list->ItemAtRowNumber(9);
    EXPECT_EQ(raised, (QStringList{"C", "D", "E"}));
    EXPECT_EQ(list->ErrorCode(), 0);
}
