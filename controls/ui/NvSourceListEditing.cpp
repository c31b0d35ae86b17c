/*
 * Edits and expands the source list tree by position: a section is found by name, then each
 * LevelNIndex picks among the Children of the level above, and -1 in a deeper index ends the path
 * there. Each public operation clears earlier errors with ResetErrors, checks the section, node
 * and every index in turn, and on the first failure records a numbered error and returns with the
 * tree unchanged. Otherwise it changes the tree and refreshes the rows, mostly through Rebuild.
 * Reads and removals test indexes with outside, which accepts 0 to size-1, while inserts use
 * outsideForInsert, which also accepts size so a node can be appended.
 */
#include "controls/ui/NvSourceList.h"
#include "controls/ui/NvSourceListSupport.h"

// The operations that address nodes by position: section name, then indexes into the
// Children of each level (-1 in a deeper index stops at the level above).

namespace {

// Unlike outside, an index equal to the child count passes, so with 3 children 0 to 3 are valid
// for inserting.
bool outsideForInsert(int index, const std::vector<NvSourceListItemPtr>& children) {
    return index < 0 || index > static_cast<int>(children.size());
}

void insertAt(std::vector<NvSourceListItemPtr>& children, int index, const NvSourceListItemPtr& node) {
    children.insert(children.begin() + index, node);
}

void eraseAt(std::vector<NvSourceListItemPtr>& children, int index) {
    children.erase(children.begin() + index);
}

} // namespace

// Returns the level 1 node, or its child when Level2Index is not -1; on any failure it records
// error 4 or 10 and returns null, which every caller checks.
NvSourceListItemPtr NvSourceList::targetAtIndex(const QString& sectionName, int Level1Index,
                                                int Level2Index) {
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        setError(4, QStringLiteral("There is no section named ") + quotedName(sectionName) +
                        QStringLiteral(" in the source list."));
        return nullptr;
    }
    const NvSourceListItemPtr section = GetSection(sectionName);
    if (outside(Level1Index, section->Children)) {
        setError(10, QStringLiteral("Invalid Level1Index."));
        return nullptr;
    }
    NvSourceListItemPtr target = section->Children[Level1Index];
    if (Level2Index != -1) {
        // One text serves both indexes.
        if (outside(Level2Index, target->Children)) {
            setError(10, QStringLiteral("Invalid Level1Index."));
            return nullptr;
        }
        target = target->Children[Level2Index];
    }
    return target;
}

void NvSourceList::ExpandItemAtIndex(bool expandDescendants, const QString& sectionName, int Level1Index,
                                     int Level2Index) {
    const NvSourceListItemPtr target = targetAtIndex(sectionName, Level1Index, Level2Index);
    if (!target) {
        return;
    }
    // Only the target's flag changes unless the descendants flag is set; Rebuild then brings the
    // rows in line with the tree.
    target->setExpanded(true);
    if (expandDescendants) {
        target->ExpandChildren();
    }
    Rebuild();
}

void NvSourceList::CollapseItemAtIndex(bool collapseDescendants, const QString& sectionName, int Level1Index,
                                       int Level2Index) {
    const NvSourceListItemPtr target = targetAtIndex(sectionName, Level1Index, Level2Index);
    if (!target) {
        return;
    }
    target->setExpanded(false);
    if (collapseDescendants) {
        target->CollapseChildren();
    }
    Rebuild();
}

void NvSourceList::RemoveSection(const QString& sectionName) {
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        setError(4, QStringLiteral("Cannot remove section named ") + quotedName(sectionName) +
                        QStringLiteral(" as it does not exist in the source list."));
        return;
    }
    const NvSourceListItemPtr section = GetSection(sectionName);
    Root->RemoveChild(section);
    Rebuild();
}

void NvSourceList::RemoveItem(const QString& sectionName, int Level1Index, int Level2Index, int Level3Index) {
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        setError(4, QStringLiteral("Unable to remove item as the section named ") + quotedName(sectionName) +
                        QStringLiteral(" does not exist in the source list."));
        return;
    }
    const NvSourceListItemPtr section = GetSection(sectionName);
    // Level2Index -1 removes a level 1 node; otherwise Level3Index -1 removes a level 2 node and
    // any other value a level 3 node. A missing level 1 node on a deeper path reports error 7, not
    // 11.
    if (Level2Index == -1) {
        if (outside(Level1Index, section->Children)) {
            setError(11, QStringLiteral("There is no item at the specified Level1Index."));
            return;
        }
        // Erasing only drops the parent's reference; the removed node's own Parent is not touched
        // here.
        eraseAt(section->Children, Level1Index);
    } else {
        if (outside(Level1Index, section->Children)) {
            setError(7, QStringLiteral("Invalid Level1Index."));
            return;
        }
        const NvSourceListItemPtr level1 = section->Children[Level1Index];
        if (outside(Level2Index, level1->Children)) {
            setError(11, QStringLiteral("There is no item at the specified Level2Index."));
            return;
        }
        if (Level3Index == -1) {
            eraseAt(level1->Children, Level2Index);
        } else {
            const NvSourceListItemPtr level2 = level1->Children[Level2Index];
            if (outside(Level3Index, level2->Children)) {
                setError(11, QStringLiteral("There is no item at the specified Level3Index."));
                return;
            }
            eraseAt(level2->Children, Level3Index);
        }
    }
    Rebuild();
}

void NvSourceList::InsertEmptySection(const QString& sectionName, int index, bool collapsible) {
    ResetErrors();
    // Checks run in order, empty name (3), duplicate name (1), index (10), so a duplicate is
    // reported before a bad index.
    if (sectionName.isEmpty()) {
        setError(3, QStringLiteral("Section names cannot be nil."));
        return;
    }
    if (SectionWithNameExists(sectionName)) {
        setError(1, QStringLiteral("Section names must be unique within a source list."));
        return;
    }
    if (outsideForInsert(index, Root->Children)) {
        setError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
        return;
    }
    auto node = NvSourceListItem::create(sectionName);
    node->Collapsible = collapsible;
    // The new section starts expanded and without children.
    node->setExpanded(true);
    node->Level = 0;
    node->Parent = Root;
    node->Section = true;
    insertAt(Root->Children, index, node);
    // Instead of Rebuild, the change is announced and a single row is inserted where the node
    // falls, which matches the tree because an empty section has only its own row.
    treeChanged();
    InsertRow(RowNumberOfItem(node), sectionName);
    // mLastItemIndex holds the index among Root's children, not the row number.
    mLastItemIndex = index;
}

void NvSourceList::InsertSection(const NvSourceListItemPtr& section, int index) {
    ResetErrors();
    // A missing node is refused like a nameless one.
    if (!section || section->Name.isEmpty()) {
        setError(3, QStringLiteral("Section names cannot be nil."));
        return;
    }
    if (SectionWithNameExists(section->Name)) {
        setError(1, QStringLiteral("Section names must be unique within a source list."));
        return;
    }
    if (outsideForInsert(index, Root->Children)) {
        setError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
        return;
    }
    // The passed node's Level, Parent and Section are overwritten, while its Expanded and
    // Collapsible values are kept as given.
    section->Level = 0;
    section->Parent = Root;
    section->Section = true;
    insertAt(Root->Children, index, section);
    mLastItemIndex = index;
    Rebuild();
}

void NvSourceList::InsertItem(const NvSourceListItemPtr& item, const QString& sectionName, int Level1Index,
                              int Level2Index, int Level3Index) {
    // The section is checked before the item, so a null item in a missing section reports error 4,
    // not 5.
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        setError(4, QStringLiteral("Unable to insert item as the section named ") + quotedName(sectionName) +
                        QStringLiteral(" does not exist in the source list."));
        return;
    }
    if (!item) {
        setError(5, QStringLiteral("Unable to insert the passed item as item = nil."));
        return;
    }
    if (item->Name.isEmpty()) {
        setError(8, QStringLiteral("Unable to insert item as it's name is invalid"));
        return;
    }
    const NvSourceListItemPtr section = GetSection(sectionName);
    // Level is set to the path's depth and Parent to the node above, replacing the item's own
    // values. Example: section, 0, 2, -1 inserts the item as the third child of the first level 1
    // node, at level 2.
    if (Level2Index == -1) {
        if (outsideForInsert(Level1Index, section->Children)) {
            setError(10, QStringLiteral("Unable to insert item as Level1Index is invalid."));
            return;
        }
        item->Level = 1;
        item->Parent = section;
        insertAt(section->Children, Level1Index, item);
    } else {
        // Indexes above the insert level must name existing nodes and so use outside; only the
        // last index uses outsideForInsert.
        if (outside(Level1Index, section->Children)) {
            setError(7, QStringLiteral("Invalid Level1Index."));
            return;
        }
        const NvSourceListItemPtr level1 = section->Children[Level1Index];
        if (Level3Index == -1) {
            if (outsideForInsert(Level2Index, level1->Children)) {
                setError(10, QStringLiteral("Unable to insert item as Level2Index is invalid."));
                return;
            }
            item->Level = 2;
            item->Parent = level1;
            insertAt(level1->Children, Level2Index, item);
        } else {
            if (outside(Level2Index, level1->Children)) {
                setError(11, QStringLiteral("There is no item at the specified Level2Index."));
                return;
            }
            const NvSourceListItemPtr level2 = level1->Children[Level2Index];
            if (outsideForInsert(Level3Index, level2->Children)) {
                setError(10, QStringLiteral("Unable to insert item as Level3Index is invalid."));
                return;
            }
            item->Level = 3;
            item->Parent = level2;
            insertAt(level2->Children, Level3Index, item);
        }
    }
    Rebuild();
}

void NvSourceList::RemoveItem(const NvSourceListItemPtr& item) {
    ResetErrors();
    if (!item) {
        setError(5, QStringLiteral("Unable to remove item from source list as item = nil."));
        return;
    }
    if (item == Root) {
        setError(12, QStringLiteral("You cannot remove the root item."));
        return;
    }
    // RemoveChild searches from Root and returns a status; only 13 and 14 become errors.
    // treeChanged runs whatever the status, and no Rebuild follows.
    const int code = Root->RemoveChild(item);
    treeChanged();
    if (code == 13) {
        setError(13, QStringLiteral("Unable to remove item as the source list is empty."));
    } else if (code == 14) {
        setError(14, QStringLiteral("Unable to remove item as it is not present in the source list."));
    }
}
