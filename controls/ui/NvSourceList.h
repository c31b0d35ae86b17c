#pragma once

#include "controls/NvSourceListItem.h"
#include "platform/ui/ListBase.h"

#include <functional>
#include <unordered_map>

// The sidebar source list: headed sections with items nested up to three levels below them.
// It keeps a tree of NvSourceListItem nodes under a hidden root and mirrors the visible nodes
// into its rows (depth-first pre-order), draws every row itself and reports what the user
// does through its events. Operations that fail leave an error code and text behind
// (ErrorCode, ErrorMessage) and change nothing.
class NvSourceList : public platform::ListBase {
    Q_OBJECT
public:
    explicit NvSourceList(QWidget* parent = nullptr);

    // Drawing and hit-test style: 0, 1 or 2.
    int Style = 0;

    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }
    int LastItemIndex() const { return mLastItemIndex; }
    // The eject symbol U+23CF.
    static QString EjectIcon();

    // An update batch: while one is open, AppendItem leaves the rows as they are and the end of
    // the outermost batch rebuilds them once (any other rebuild on the way brings them in line
    // earlier). Batches nest. Building many nodes in a batch costs one rebuild instead of one
    // per node; the rows afterwards are the same.
    void BeginUpdate();
    void EndUpdate();
    class UpdateBatch {
    public:
        explicit UpdateBatch(NvSourceList& list) : mList(list) { mList.BeginUpdate(); }
        ~UpdateBatch() { mList.EndUpdate(); }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        NvSourceList& mList;
    };

    void AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering);
    int SectionCount();
    bool SectionWithNameExists(const QString& name);
    void Rebuild();
    void ExpandItemAtRow(int row);
    void CollapseItemAtRow(int row);
    void ExpandSection(const QString& name);
    void CollapseSection(const QString& name);
    NvSourceListItemPtr GetSection(const QString& name);
    void AppendItem(const NvSourceListItemPtr& item, const QString& sectionName, int Level1Index,
                    int Level2Index);
    // Appends `items` in order below `parent`, an item of a section (level 1), as AppendItem
    // with the parent's indexes does for each one, with the same checks and errors; the
    // section is looked up once for all of them.
    void AppendItems(const std::vector<NvSourceListItemPtr>& items, const NvSourceListItemPtr& parent);
    // The node shown at a row, with all its children built (see PendingChildren).
    NvSourceListItemPtr ItemAtRowNumber(int row);
    // Builds the pending children of `item` and of all its descendants.
    void BuildPendingChildren(const NvSourceListItemPtr& item);
    void ExpandItemAtIndex(bool expandDescendants, const QString& sectionName, int Level1Index,
                           int Level2Index);
    void CollapseItemAtIndex(bool collapseDescendants, const QString& sectionName, int Level1Index,
                             int Level2Index);
    void RemoveSection(const QString& sectionName);
    void RemoveItem(const QString& sectionName, int Level1Index, int Level2Index, int Level3Index);
    void InsertEmptySection(const QString& sectionName, int index, bool collapsible);
    void InsertSection(const NvSourceListItemPtr& section, int index);
    void InsertItem(const NvSourceListItemPtr& item, const QString& sectionName, int Level1Index,
                    int Level2Index, int Level3Index);
    void RemoveItem(const NvSourceListItemPtr& item);
    void Clear();
    // Forgets the last clicked node, as if it had left the list (a fresh build shows new nodes).
    void ForgetLastClick() { mLastItemClicked.reset(); }

    // Row of a shown node, -1 when it is not shown.
    int RowNumberOfItem(const NvSourceListItemPtr& item);
    // The node under the mouse pointer as last recorded, or none.
    NvSourceListItemPtr ItemUnderMouse();
    // Item indent by style and level.
    int ItemIndent(int level) const;

    bool HasFocus() const { return mHasFocus; }
    int MouseX() const { return mMouseX; }
    int MouseY() const { return mMouseY; }
    NvSourceListItemPtr LastItemClicked() const { return mLastItemClicked; }
    NvSourceListItemPtr ItemBeingDragged() const { return mItemBeingDragged; }

    // Events to the owning window; each receives the list first.
    std::function<void(NvSourceList*, platform::PixelGraphics& g, int row, int column)> CellBackgroundPaint;
    std::function<void(NvSourceList*)> LostFocus;
    std::function<void(NvSourceList*)> GotFocus;
    std::function<void(NvSourceList*, platform::PixelGraphics& g, int row, int column, int x, int y)>
        CellTextPaint;
    std::function<void(NvSourceList*, int x, int y)> MouseMove;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> SelectedItem;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> CollapsedItem;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> ExpandedItem;
    std::function<void(NvSourceList*)> Open;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> ClickedEjectButton;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> ClickedButton;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> DoubleClickedItem;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> DraggingItem;
    std::function<void(NvSourceList*)> MouseEnter;
    std::function<void(NvSourceList*)> MouseExit;
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> ContextualClickedItem;
    // A node with PendingChildren needs them: the handler appends them (AppendItems). Raised
    // once per node (its PendingChildren is 0 from then on); the rows are made afterwards.
    std::function<void(NvSourceList*, const NvSourceListItemPtr& item)> BuildChildren;

protected:
    void Event_Open() override;
    bool Event_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column) override;
    bool Event_CellTextPaint(platform::PixelGraphics& g, int row, int column, int x, int y) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_DoubleClick() override;
    bool Event_DragRow(int row) override;
    bool Event_DragReorderRows(int newPosition, int parentRow) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    // The rows were already rebuilt from the tree.
    void moveRowForReorder(int, int) override {}

private:
    void ResetErrors();
    void setError(int code, const QString& message);
    void Initialise();
    std::vector<NvSourceListItemPtr> visibleNodes() const;
    // The shown nodes in row order, as the last rebuild made them (made afresh when the tree
    // changed since), and the row of each.
    const std::vector<NvSourceListItemPtr>& shownNodes();
    // The tree changed: the shown nodes and their rows are made again when next needed.
    void treeChanged();
    NvSourceListItemPtr firstSectionNamed(const QString& name) const;
    // The node shown at a row as it is (the list's own drawing and mouse handling).
    NvSourceListItemPtr nodeAtRow(int row);
    // Raises BuildChildren for a node with pending children; the list's error, last index and
    // rows are left as they were.
    void buildChildren(const NvSourceListItemPtr& node);
    // Builds the pending children of every node that the next rows show open.
    void buildShownChildren();
    void raise(const std::function<void(NvSourceList*, const NvSourceListItemPtr&)>& event,
               const NvSourceListItemPtr& item);

    void DrawSection(const NvSourceListItemPtr& node, platform::PixelGraphics& g, int row);
    void DrawItem(const NvSourceListItemPtr& node, platform::PixelGraphics& g, int row);
    void HighlightRow(platform::PixelGraphics& g);
    void DrawEjectButton(platform::PixelGraphics& g, const NvSourceListItemPtr& node, bool selected);
    void DrawBadge(const NvSourceListItemPtr& node, platform::PixelGraphics& g, bool selected);
    void DrawCustomButton(platform::PixelGraphics& g, const NvSourceListItemPtr& node);
    bool focusedLook() const;
    void consume(int row);
    void toggleRow(const NvSourceListItemPtr& node, int row);
    void repaintAllRows();
    NvSourceListItemPtr targetAtIndex(const QString& sectionName, int Level1Index, int Level2Index);

    NvSourceListItemPtr Root;
    int mErrorCode = 0;
    QString mErrorMessage;
    bool mHasFocus = true;
    int mMouseX = 0;
    int mMouseY = 0;
    int LastRowInvalidated = 0;
    int mLastItemIndex = 0;
    int mUpdateDepth = 0;
    bool mRowsBehind = false;
    NvSourceListItemPtr mLastItemClicked;
    NvSourceListItemPtr mItemBeingDragged;
    std::vector<NvSourceListItemPtr> mShown;
    bool mShownKnown = false;
    std::unordered_map<const NvSourceListItem*, int> mRowOfNode;
};

// The corners of the disclosure triangles for an offset, in the layout of a polygon fill
// (element 0 unused, then x1, y1, x2, y2, x3, y3).
std::vector<int> ExpandedDisclosedTriangle(int offset);
std::vector<int> CollapsedDisclosedTriangle(int offset);
