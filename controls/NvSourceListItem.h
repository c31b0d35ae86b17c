#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class NvSourceListItem;
using NvSourceListItemPtr = std::shared_ptr<NvSourceListItem>;

// One node of the sidebar source list: a section (a child of the list's hidden root) or an
// item at depth 1, 2 or 3 below its section. Nodes are shared: the creator, the parent's
// Children and the list may all hold the same node; Parent does not keep its parent alive.
// Nodes are compared by identity, never by name.
class NvSourceListItem {
public:
    static NvSourceListItemPtr create(const QString& name = {});
    virtual ~NvSourceListItem() = default;

    bool Section = false;
    std::vector<NvSourceListItemPtr> Children;
    int Level = 0;
    QString Name;
    QImage Icon;
    int BadgeCount = 0;
    std::weak_ptr<NvSourceListItem> Parent;
    bool Collapsible = false;
    QVariant Tag;
    bool ShowBadge = true;
    bool Button = false;
    QImage ButtonImage;
    QImage ButtonHoverImage;
    bool ButtonActive = true;
    bool AllowChildDragReordering = true;
    // Children not built yet: the list has its owner build them (its event BuildChildren)
    // before they are first shown and before it hands the node out by row. They count among
    // NumberOfChildren; their badges count nothing.
    int PendingChildren = 0;

    // Writing stores the value when the node is collapsible, True otherwise.
    bool Expanded() const { return mExpanded; }
    void setExpanded(bool value) { mExpanded = Collapsible ? value : true; }
    // All descendants: children, grandchildren, ...
    int NumberOfChildren() const;
    // RGB as 0xRRGGBB; reads 0x99AAC5 while no colour (black) is set.
    unsigned BadgeColor() const { return mBadgeColor == 0 ? 0x99AAC5u : mBadgeColor; }
    void setBadgeColor(unsigned rgb) { mBadgeColor = rgb & 0xFFFFFFu; }
    // Width in pixels of the badge this node shows, 0 when it shows none.
    int BadgeWidth() const;
    bool EjectButton() const { return mEjectButton; }
    void setEjectButton(bool on) { mEjectButton = on; }

    virtual int TotalBadgeCount() const;
    virtual void ExpandChildren();
    virtual void CollapseChildren();
    // Removes the node from this node's subtree (depth-first, first occurrence): 0 removed,
    // 5 no node given, 13 this node has no children, 14 not found.
    virtual int RemoveChild(const NvSourceListItemPtr& node);
    virtual NvSourceListItemPtr MySection() const;
    virtual int IndexInParent() const;

protected:
    NvSourceListItem() = default;

private:
    unsigned mBadgeColor = 0;
    bool mExpanded = false;
    bool mEjectButton = false;
};
