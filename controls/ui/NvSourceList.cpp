/*
 * Keeps the source list's tree and its rows in step. Edits change the tree under Root and call
 * treeChanged, which drops the cached shown nodes. Rebuild, run at once or at the end of the
 * outermost update batch, then deletes every row and adds one per shown node. shownNodes first
 * builds the pending children of open nodes through the BuildChildren handler, so row i shows the
 * i-th cached node and RowNumberOfItem indexes that cache. Public calls mostly begin by clearing
 * the error and leave a code and message when a check fails.
 */
#include "controls/ui/NvSourceList.h"
#include "controls/ui/NvSourceListSupport.h"

namespace {

// Names match without regard to case, so "Disks" and "DISKS" count as the same section.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

NvSourceList::NvSourceList(QWidget* parent) : platform::ListBase(parent) {
    // The root exists from construction, so that no operation meets a missing tree.
    Root = NvSourceListItem::create(QStringLiteral("root"));
}

QString NvSourceList::EjectIcon() {
    return QString(QChar(0x23CF));
}

void NvSourceList::ResetErrors() {
    mErrorCode = 0;
    mErrorMessage.clear();
}

void NvSourceList::setError(int code, const QString& message) {
    mErrorCode = code;
    mErrorMessage = message;
}

// Handlers that are not connected are skipped.
void NvSourceList::raise(const std::function<void(NvSourceList*, const NvSourceListItemPtr&)>& event,
                         const NvSourceListItemPtr& item) {
    if (event) {
        event(this, item);
    }
}

void NvSourceList::Initialise() {
    // Root is made only when missing, so sections appended before the list opens survive.
    if (!Root) {
        Root = NvSourceListItem::create(QStringLiteral("root"));
    }
    setScrollBarVertical(false);
    setAutoHideScrollbars(false);
    setDefaultRowHeight(20);
    mHasFocus = true;
}

void NvSourceList::Event_Open() {
    Initialise();
    if (Open) {
        Open(this);
    }
}

// ---- rows and nodes ---------------------------------------------------------------------

std::vector<NvSourceListItemPtr> NvSourceList::visibleNodes() const {
    std::vector<NvSourceListItemPtr> nodes;
    if (!Root) {
        return nodes;
    }
    // Sections, then below each open node with descendants its children, three levels deep.
    const std::function<void(const NvSourceListItemPtr&, int)> walk = [&](const NvSourceListItemPtr& node,
                                                                          int depth) {
        nodes.push_back(node);
        // depth is 0 for sections, so children are listed only below nodes at depths 0 to 2. A
        // node's children are skipped when it is collapsed or NumberOfChildren is below 1.
        if (depth < 3 && node->Expanded() && node->NumberOfChildren() >= 1) {
            for (const auto& child : node->Children) {
                walk(child, depth + 1);
            }
        }
    };
    for (const auto& section : Root->Children) {
        walk(section, 0);
    }
    return nodes;
}

void NvSourceList::buildChildren(const NvSourceListItemPtr& node) {
    if (!node || node->PendingChildren == 0) {
        return;
    }
    // Clearing the count before the handler runs means it is raised only once per node. A nested
    // call for the same node returns at the check above.
    node->PendingChildren = 0;
    if (!BuildChildren) {
        return;
    }
    // The handler's appends reset the error and overwrite the last index and rows-behind flag;
    // these are restored afterwards. The raised update depth makes those appends defer instead of
    // calling Rebuild, which would re-enter shownNodes while it is being made.
    const int code = mErrorCode;
    const QString message = mErrorMessage;
    const int lastIndex = mLastItemIndex;
    const bool behind = mRowsBehind;
    // Appending in a batch leaves the rows alone: the caller makes them.
    ++mUpdateDepth;
    BuildChildren(this, node);
    --mUpdateDepth;
    mRowsBehind = behind;
    mLastItemIndex = lastIndex;
    mErrorCode = code;
    mErrorMessage = message;
    // The handler's appends changed the tree, so the cached shown nodes are made again.
    treeChanged();
}

void NvSourceList::buildShownChildren() {
    const std::function<void(const NvSourceListItemPtr&, int)> walk = [&](const NvSourceListItemPtr& node,
                                                                          int depth) {
        // Covers the same nodes whose children visibleNodes lists: open nodes at depths 0 to 2.
        if (depth >= 3 || !node->Expanded()) {
            return;
        }
        buildChildren(node);
        // The size is read on each pass, so children appended during the walk are visited too.
        for (size_t i = 0; i < node->Children.size(); ++i) {
            walk(node->Children[i], depth + 1);
        }
    };
    for (size_t i = 0; Root && i < Root->Children.size(); ++i) {
        walk(Root->Children[i], 0);
    }
}

void NvSourceList::BuildPendingChildren(const NvSourceListItemPtr& item) {
    if (!item) {
        return;
    }
    buildChildren(item);
    for (size_t i = 0; i < item->Children.size(); ++i) {
        const NvSourceListItemPtr& child = item->Children[i];
        // The walk descends only into children that have pending children or children already
        // built.
        if (child->PendingChildren > 0 || !child->Children.empty()) {
            BuildPendingChildren(child);
        }
    }
}

const std::vector<NvSourceListItemPtr>& NvSourceList::shownNodes() {
    // The cache stays valid until treeChanged clears the flag.
    if (!mShownKnown) {
        buildShownChildren();
        mShown = visibleNodes();
        mShownKnown = true;
    }
    return mShown;
}

void NvSourceList::treeChanged() {
    mShownKnown = false;
    mShown.clear();
    mRowOfNode.clear();
}

int NvSourceList::SectionCount() {
    // Every caller of SectionCount also clears the current error as a side effect.
    ResetErrors();
    return Root ? static_cast<int>(Root->Children.size()) : 0;
}

bool NvSourceList::SectionWithNameExists(const QString& name) {
    if (SectionCount() == 0) {
        return false;
    }
    return firstSectionNamed(name) != nullptr;
}

NvSourceListItemPtr NvSourceList::firstSectionNamed(const QString& name) const {
    if (!Root) {
        return nullptr;
    }
    for (const auto& section : Root->Children) {
        if (sameName(section->Name, name)) {
            return section;
        }
    }
    return nullptr;
}

NvSourceListItemPtr NvSourceList::GetSection(const QString& name) {
    ResetErrors();
    if (SectionWithNameExists(name)) {
        return firstSectionNamed(name);
    }
    setError(4, QStringLiteral("There is no section named ") + quotedName(name) + QStringLiteral("."));
    return nullptr;
}

void NvSourceList::BeginUpdate() {
    ++mUpdateDepth;
}

void NvSourceList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (mUpdateDepth == 0) {
        return;
    }
    // For example, after Begin, Begin, AppendItem, End, the depth is 1 and nothing happens. At the
    // second End the depth reaches 0 and the deferred rows are rebuilt.
    if (--mUpdateDepth == 0 && mRowsBehind) {
        Rebuild();
    }
}

void NvSourceList::Rebuild() {
    // The flag is cleared first, so a batch that closes later does not rebuild again.
    mRowsBehind = false;
    treeChanged();
    if (!Root) {
        return;
    }
    // All rows are remade in shownNodes order, which keeps row numbers equal to indexes into
    // mShown.
    DeleteAllRows();
    if (SectionCount() > 0) {
        for (const auto& node : shownNodes()) {
            AddRow(node->Name);
        }
    }
}

NvSourceListItemPtr NvSourceList::ItemAtRowNumber(int row) {
    const NvSourceListItemPtr node = nodeAtRow(row);
    // Unlike nodeAtRow, this also builds pending children for every descendant of the node.
    BuildPendingChildren(node);
    return node;
}

NvSourceListItemPtr NvSourceList::nodeAtRow(int row) {
    ResetErrors();
    // The row is checked against the list's rows, not the tree. An out-of-range row leaves error
    // 2.
    if (row < 0 || row >= ListCount()) {
        setError(2, QStringLiteral("ItemAtRowNumber: invalid row number"));
        return nullptr;
    }
    if (SectionCount() == 0) {
        return nullptr;
    }
    const auto& nodes = shownNodes();
    // While a batch holds rows behind, the shown nodes can be fewer than the rows; a row past them
    // gives null.
    return row < static_cast<int>(nodes.size()) ? nodes[row] : nullptr;
}

int NvSourceList::RowNumberOfItem(const NvSourceListItemPtr& item) {
    ResetErrors();
    if (!item) {
        setError(2, QStringLiteral("RowNumberOfItem: item = nil."));
        return -1;
    }
    if (SectionCount() == 0) {
        return -1;
    }
    const auto& nodes = shownNodes();
    // The index is built on the first lookup after treeChanged cleared it.
    if (mRowOfNode.empty() && !nodes.empty()) {
        mRowOfNode.reserve(nodes.size());
        // The first row of a node shown twice, as a search from the top finds it.
        for (size_t i = nodes.size(); i-- > 0;) {
            mRowOfNode[nodes[i].get()] = static_cast<int>(i);
        }
    }
    const auto found = mRowOfNode.find(item.get());
    return found == mRowOfNode.end() ? -1 : found->second;
}

// ---- building -----------------------------------------------------------------------------

void NvSourceList::AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering) {
    ResetErrors();
    // An empty name leaves error 3. A name already used, regardless of case, leaves error 1.
    if (name.isEmpty()) {
        setError(3, QStringLiteral("Section names cannot be nil."));
        return;
    }
    if (SectionWithNameExists(name)) {
        setError(1, QStringLiteral("Section names must be unique within a source list."));
        return;
    }
    auto node = NvSourceListItem::create(name);
    node->Collapsible = collapsible;
    node->AllowChildDragReordering = allowChildDragReordering;
    // A new section starts open, at level 0 directly under Root.
    node->setExpanded(true);
    node->Level = 0;
    node->Parent = Root;
    node->Section = true;
    Root->Children.push_back(node);
    treeChanged();
    // A new section has no children and comes last among Root's children, so one row is added at
    // the end without a rebuild.
    AddRow(name);
    // The last index here is the section's position among the sections.
    mLastItemIndex = SectionCount() - 1;
}

void NvSourceList::AppendItem(const NvSourceListItemPtr& item, const QString& sectionName, int Level1Index,
                              int Level2Index) {
    ResetErrors();
    if (!item) {
        setError(5, QStringLiteral("Unable to append the passed item as item = nil."));
        return;
    }
    if (item->Name.isEmpty()) {
        setError(8, QStringLiteral("Invalid item name."));
        return;
    }
    if (item->Icon.isNull()) {
        setError(9, QStringLiteral("You must specify an icon for this item."));
        return;
    }
    if (!SectionWithNameExists(sectionName)) {
        setError(4, QStringLiteral("Unable to append the passed item to the section named ") +
                        quotedName(sectionName) +
                        QStringLiteral(" as this section does not exist in the source list."));
        return;
    }
    // The section is known to exist here; GetSection clears the error again.
    const NvSourceListItemPtr section = GetSection(sectionName);
    NvSourceListItemPtr newParent;
    // With both indexes -1, the item goes directly under the section at level 1.
    if (Level1Index == -1 && Level2Index == -1) {
        item->Level = 1;
        item->Parent = section;
        item->Collapsible = true;
        newParent = section;
    } else if (Level2Index == -1) {
        // An index that outside rejects leaves error 7, and nothing has been changed yet.
        if (outside(Level1Index, section->Children)) {
            setError(7, QStringLiteral("Invalid Level1Index parameter."));
            return;
        }
        newParent = section->Children[Level1Index];
        // For example, AppendItem(x, "Devices", 0, -1) puts x at level 2 under the first item of
        // Devices, with no children.
        item->Level = 2;
        item->Parent = newParent;
        item->Section = false;
        item->Collapsible = true;
        item->Children.clear();
    } else {
        if (outside(Level1Index, section->Children)) {
            setError(7, QStringLiteral("Invalid Level1Index parameter."));
            return;
        }
        const NvSourceListItemPtr level1 = section->Children[Level1Index];
        if (outside(Level2Index, level1->Children)) {
            setError(7, QStringLiteral("Invalid Level2Index parameter."));
            return;
        }
        // The item goes under child Level2Index of item Level1Index, at level 3. Level-3 items
        // cannot collapse.
        newParent = level1->Children[Level2Index];
        item->Level = 3;
        item->Parent = newParent;
        item->Section = false;
        item->Collapsible = false;
        item->Children.clear();
    }
    newParent->Children.push_back(item);
    treeChanged();
    // The last index becomes the item's position among its new siblings.
    mLastItemIndex = static_cast<int>(newParent->Children.size()) - 1;
    // Inside a batch, the rows are left stale and marked for the batch's end.
    if (mUpdateDepth > 0) {
        mRowsBehind = true;
        return;
    }
    Rebuild();
}

void NvSourceList::AppendItems(const std::vector<NvSourceListItemPtr>& items,
                               const NvSourceListItemPtr& parent) {
    ResetErrors();
    // The section is reached through the parent's weak Parent link.
    const NvSourceListItemPtr section = parent ? parent->Parent.lock() : nullptr;
    // The parent must be a level-1 item whose parent is a section. Otherwise error 7 is left and
    // nothing is appended.
    if (!parent || parent->Level != 1 || !section || !section->Section) {
        setError(7, QStringLiteral("Invalid Level1Index parameter."));
        return;
    }
    parent->Children.reserve(parent->Children.size() + items.size());
    bool appended = false;
    for (const NvSourceListItemPtr& item : items) {
        // Each item clears the error, and an invalid item is skipped while the rest are still
        // appended. With [a, nameless, b], a and b are appended and ErrorCode ends at 0.
        ResetErrors();
        if (!item) {
            setError(5, QStringLiteral("Unable to append the passed item as item = nil."));
            continue;
        }
        if (item->Name.isEmpty()) {
            setError(8, QStringLiteral("Invalid item name."));
            continue;
        }
        if (item->Icon.isNull()) {
            setError(9, QStringLiteral("You must specify an icon for this item."));
            continue;
        }
        item->Level = 2;
        item->Parent = parent;
        item->Section = false;
        item->Collapsible = true;
        item->Children.clear();
        parent->Children.push_back(item);
        mLastItemIndex = static_cast<int>(parent->Children.size()) - 1;
        appended = true;
    }
    // When nothing was appended, the tree and rows are untouched and the last item's error
    // remains.
    if (!appended)
        return;
    treeChanged();
    if (mUpdateDepth > 0) {
        mRowsBehind = true;
        return;
    }
    Rebuild();
}

void NvSourceList::Clear() {
    if (Root) {
        // Root itself is kept; only the sections and everything under them go.
        Root->Children.clear();
    }
    Rebuild();
}

// ---- expanding and collapsing -------------------------------------------------------------

void NvSourceList::ExpandItemAtRow(int row) {
    const NvSourceListItemPtr node = nodeAtRow(row);
    // An invalid row leaves error 2 but still rebuilds and raises ExpandedItem with a null item.
    if (node) {
        node->setExpanded(true);
    }
    Rebuild();
    raise(ExpandedItem, node);
}

void NvSourceList::CollapseItemAtRow(int row) {
    const NvSourceListItemPtr node = nodeAtRow(row);
    if (node) {
        node->setExpanded(false);
    }
    Rebuild();
    raise(CollapsedItem, node);
}

void NvSourceList::ExpandSection(const QString& name) {
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        setError(4, QStringLiteral("Unable to expand section ") + quotedName(name) +
                        QStringLiteral(" as there is no section with this name in the source list."));
        return;
    }
    // Takes the first section whose name matches regardless of case.
    const NvSourceListItemPtr section = firstSectionNamed(name);
    section->setExpanded(true);
    Rebuild();
    raise(ExpandedItem, section);
}

void NvSourceList::CollapseSection(const QString& name) {
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        setError(4, QStringLiteral("Unable to collapse section ") + quotedName(name) +
                        QStringLiteral(" as there is no section with this name in the source list."));
        return;
    }
    const NvSourceListItemPtr section = firstSectionNamed(name);
    // A section that is not collapsible leaves error 6 and stays open.
    if (!section->Collapsible) {
        setError(6, QStringLiteral("Section ") + quotedName(name) + QStringLiteral(" is not collapsible."));
        return;
    }
    section->setExpanded(false);
    Rebuild();
    raise(CollapsedItem, section);
}
