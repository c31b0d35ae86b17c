/*
 * Checks the source-list tree node on its own, with no list involved: a fresh node's defaults, how
 * Expanded depends on Collapsible, how badge width and colour are derived, and walks over a
 * subtree. Trees are linked by hand with the child helper, so levels and parents come only from
 * the test.
 */
#include "ControlsTestSupport.h"
#include "platform/PixelGraphics.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

int measured(const QString& text) {
    return static_cast<int>(
        QFontMetricsF(platform::pixelFont(QStringLiteral("System"), 0, false)).horizontalAdvance(text) + 15);
}

// Links the node both ways, through the weak Parent back-pointer and the end of the parent's
// Children, so IndexInParent follows the order of the calls.
NvSourceListItemPtr child(const NvSourceListItemPtr& parent, int level, int badge = 0) {
    auto node = NvSourceListItem::create(QStringLiteral("n"));
    node->Level = level;
    node->BadgeCount = badge;
    node->Parent = parent;
    parent->Children.push_back(node);
    return node;
}

} // namespace

TEST(NvSourceListItem, NewNodeDefaults) {
    auto node = NvSourceListItem::create();
    EXPECT_FALSE(node->Expanded());
    EXPECT_EQ(node->NumberOfChildren(), 0);
    EXPECT_EQ(node->TotalBadgeCount(), 0);
    EXPECT_EQ(node->BadgeWidth(), 0);
    EXPECT_EQ(node->BadgeColor(), 0x99AAC5u);
    EXPECT_FALSE(node->EjectButton());
    EXPECT_EQ(node->MySection(), nullptr);
    EXPECT_EQ(node->IndexInParent(), -1);
    EXPECT_TRUE(node->ShowBadge);
    EXPECT_TRUE(node->ButtonActive);
    EXPECT_TRUE(node->AllowChildDragReordering);
}

TEST(NvSourceListItem, ExpandedFollowsCollapsibleAndBadgeColourFallsBack) {
    auto node = NvSourceListItem::create();
    node->setExpanded(false);
    EXPECT_TRUE(node->Expanded()) << "a node that is not collapsible stays open";
    node->Collapsible = true;
    node->setExpanded(false);
    EXPECT_FALSE(node->Expanded());
    node->setBadgeColor(0x000000);
    EXPECT_EQ(node->BadgeColor(), 0x99AAC5u);
    node->setBadgeColor(0x123456);
    EXPECT_EQ(node->BadgeColor(), 0x123456u);
}

// Worked example: own count 0 with children of 2 and 3 shows 5 when closed and width 0 when open.
// Own count 4 with children of 10 and 20 shows 4 when open and 4+10+20 = 34 when closed, so the
// total includes the node's own count.
TEST(NvSourceListItem, BadgeWidthMeasuresOwnCountWhenOpenAndSubtreeWhenClosed) {
    auto node = NvSourceListItem::create();
    node->Collapsible = true;
    child(node, 2, 2);
    child(node, 2, 3);
    EXPECT_EQ(node->TotalBadgeCount(), 5);
    EXPECT_EQ(node->BadgeWidth(), measured(QStringLiteral("5")));
    node->setExpanded(true);
    EXPECT_EQ(node->BadgeWidth(), 0);

    auto open = NvSourceListItem::create();
    open->Collapsible = true;
    open->setExpanded(true);
    open->BadgeCount = 4;
    child(open, 2, 10);
    child(open, 2, 20);
    EXPECT_EQ(open->BadgeWidth(), measured(QStringLiteral("4")));
    open->setExpanded(false);
    EXPECT_EQ(open->BadgeWidth(), measured(QStringLiteral("34")));
}

TEST(NvSourceListItem, TreeOperations) {
    auto root = NvSourceListItem::create(QStringLiteral("root"));
    auto section = child(root, 0);
    section->Section = true;
    auto first = child(section, 1);
    auto second = child(section, 1);
    auto grandchild = child(first, 2);
    auto deepest = child(grandchild, 3);
    child(first, 2);
    child(first, 2);

    // NumberOfChildren counts all descendants: first, second, grandchild, deepest and first's two
    // other children make 6. MySection climbs to the nearest ancestor flagged Section and never
    // returns the node itself.
    EXPECT_EQ(section->NumberOfChildren(), 6);
    EXPECT_EQ(deepest->MySection(), section);
    EXPECT_EQ(grandchild->MySection(), section);
    EXPECT_EQ(first->MySection(), section);
    EXPECT_EQ(section->MySection(), nullptr);
    EXPECT_EQ(second->IndexInParent(), 1);

    section->Collapsible = true;
    first->Collapsible = true;
    grandchild->Collapsible = true;
    section->CollapseChildren();
    EXPECT_FALSE(first->Expanded());
    EXPECT_FALSE(grandchild->Expanded());
    EXPECT_TRUE(deepest->Expanded()) << "not collapsible";
    section->ExpandChildren();
    EXPECT_TRUE(first->Expanded());
    EXPECT_FALSE(section->Expanded()) << "the node itself is untouched";

    // RemoveChild searches the whole subtree and answers with the list's error codes. It gives 0
    // when the node was removed, 14 when it is not found, 13 when there are no children at all,
    // and 5 for null. The null check comes before the empty check, since second is childless too.
    EXPECT_EQ(section->RemoveChild(deepest), 0);
    EXPECT_TRUE(grandchild->Children.empty());
    EXPECT_EQ(section->RemoveChild(deepest), 14);
    EXPECT_EQ(second->RemoveChild(deepest), 13);
    EXPECT_EQ(second->RemoveChild(nullptr), 5);
    EXPECT_EQ(deepest->Parent.lock(), grandchild) << "a removed node keeps its own fields";

    auto orphan = NvSourceListItem::create();
    orphan->Level = 2;
    orphan->Parent = first;
    first->Parent.reset();
    EXPECT_EQ(orphan->MySection(), nullptr);
}
