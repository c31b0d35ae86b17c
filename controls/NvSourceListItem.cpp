/*
 * Works out counts, badge widths, expansion and removal over a tree of shared source-list nodes by
 * recursing through each node's Children. Moving upward goes through the weak Parent, so MySection
 * and IndexInParent give null or -1 once the parent is gone.
 */
#include "controls/NvSourceListItem.h"

#include "platform/PixelGraphics.h"

#include <QFontMetricsF>

NvSourceListItemPtr NvSourceListItem::create(const QString& name) {
    NvSourceListItemPtr node(new NvSourceListItem);
    node->Name = name;
    return node;
}

// Each pending child counts once and is not recursed into; 2 pending plus one child holding 3
// children gives 2 + (1 + 3) = 6.
int NvSourceListItem::NumberOfChildren() const {
    int count = PendingChildren;
    for (const auto& child : Children) {
        count += 1 + child->NumberOfChildren();
    }
    return count;
}

int NvSourceListItem::BadgeWidth() const {
    const int total = TotalBadgeCount();
    if (total == 0) {
        return 0;
    }
    // An expanded node with no badge of its own shows none, leaving its children to show theirs; a
    // collapsed node shows the subtree total, so children with 3 and 4 give 7.
    if (Expanded() && BadgeCount == 0) {
        return 0;
    }
    const QString text = QString::number(Expanded() && BadgeCount > 0 ? BadgeCount : total);
    const QFontMetricsF metrics(platform::pixelFont(QStringLiteral("System"), 0, false));
    // The width is the text's advance in the System pixel font plus 15 pixels.
    return static_cast<int>(metrics.horizontalAdvance(text) + 15);
}

int NvSourceListItem::TotalBadgeCount() const {
    int total = BadgeCount;
    for (const auto& child : Children) {
        total += child->TotalBadgeCount();
    }
    return total;
}

void NvSourceListItem::ExpandChildren() {
    for (const auto& child : Children) {
        // setExpanded keeps non-collapsible nodes expanded whatever is asked.
        child->setExpanded(true);
        child->ExpandChildren();
    }
}

void NvSourceListItem::CollapseChildren() {
    for (const auto& child : Children) {
        child->setExpanded(false);
        child->CollapseChildren();
    }
}

int NvSourceListItem::RemoveChild(const NvSourceListItemPtr& node) {
    if (!node) {
        return 5;
    }
    if (Children.empty()) {
        return 13;
    }
    for (size_t i = 0; i < Children.size(); ++i) {
        if (Children[i] == node) {
            Children.erase(Children.begin() + static_cast<std::ptrdiff_t>(i));
            return 0;
        }
        // A child without children answers 13, so the search moves on to the next sibling.
        if (Children[i]->RemoveChild(node) == 0) {
            return 0;
        }
    }
    return 14;
}

NvSourceListItemPtr NvSourceListItem::MySection() const {
    const NvSourceListItemPtr parent = Parent.lock();
    if (Section || !parent) {
        return nullptr;
    }
    // Level counts steps below the section, so the section is 1, 2 or 3 parents up; any other
    // level gives null.
    switch (Level) {
    case 1:
        return parent;
    case 2:
        return parent->Parent.lock();
    case 3: {
        const NvSourceListItemPtr grandParent = parent->Parent.lock();
        return grandParent ? grandParent->Parent.lock() : nullptr;
    }
    default:
        return nullptr;
    }
}

int NvSourceListItem::IndexInParent() const {
    const NvSourceListItemPtr parent = Parent.lock();
    if (!parent) {
        return -1;
    }
    for (size_t i = 0; i < parent->Children.size(); ++i) {
        if (parent->Children[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
