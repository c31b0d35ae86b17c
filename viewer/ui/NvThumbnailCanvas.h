#pragma once

#include "viewer/NvThumbnailClass.h"
#include "viewer/ThumbnailIndexSet.h"
#include "viewer/ui/NvThumbnailCanvasSuper.h"

#include <functional>
#include <vector>

// The thumbnail grid: items of one shape shown as square cells, laid out in centred rows and
// columns with gaps held between set limits, scrolled by whole rows, selected by click,
// Shift range, Ctrl toggle (Command on a Mac), rubber band and arrow keys, and dragged out.
// Only the items on screen are live: they alone are marked visible and asked to prepare
// their pictures; an item that leaves the screen is told at once.
//
// The grid never yields to the event loop inside its loops, and every index it holds (the
// selection, the band's candidates, the hover index, the items on screen) is renumbered or
// dropped whenever items are removed, so no index ever outlives its item.
class NvThumbnailCanvas : public NvThumbnailCanvasSuper {
    Q_OBJECT
public:
    explicit NvThumbnailCanvas(QWidget* parent = nullptr);

    // Settings.
    bool AllowMouseWheelScrolling = false;
    QColor BackgroundColor{0, 0, 0};
    int32_t DownKeyCode = 0;
    bool ForceUpdateOnMouseMove = true;
    bool InvertMouseWheelScrollDirection = true;
    int32_t LeftKeyCode = 0;
    // Stored only: the grid never applies the two cell-size limits.
    int32_t MaxCellSize = 0;
    int32_t MaxColumnPadding = 0;
    int32_t MaxRowPadding = 0;
    int32_t MinCellSize = 0;
    int32_t MinColumnPadding = 0;
    int32_t MinRowPadding = 0;
    int32_t RightKeyCode = 0;
    QColor SelectedBorderColor{0, 0, 0};
    int32_t SelectedBorderThickness = 0;
    int32_t UpKeyCode = 0;
    bool DrawSelectionRectangle = false;

    int32_t CellSize() const { return mCellSize; }
    // Stores the side unchanged and keeps the item that was first on screen in the top row.
    void CellSize(int32_t value);

    // Items.
    void AddThumbnail(NvThumbnailPtr item);
    void Clear();
    void Clear(int32_t index);
    int32_t ThumbnailCount() const { return static_cast<int32_t>(Thumbnails.size()); }
    // The item at an index, or none outside the list.
    NvThumbnailPtr Thumbnail(int32_t index) const;

    // Scrolling by whole rows.
    void Scroll(int32_t rows);
    void ScrollDown(int32_t rows);
    void ScrollUp(int32_t rows);
    void ScrollToRow(int32_t row);

    // Selection.
    void ClearSelection();
    void DeselectAll();
    void SelectAll();
    std::vector<int32_t> SelectedItemIndices() const;
    NvThumbnailPtr SelectedThumbnail() const;
    std::vector<NvThumbnailPtr> SelectedThumbnails() const;
    int32_t SelectionCount() const { return SelectedThumbnailsDict.size(); }
    bool InFocus() const { return mInFocus; }
    int32_t CurrentThumbnailUnderMouseIndex() const { return mCurrentThumbnailUnderMouseIndex; }

    // The item contract's operations on the grid itself: they do nothing.
    using NvThumbnailCanvasSuper::Update;
    QImage Image(bool selected);
    void Update(int32_t cellSize, bool force);
    bool Visible() const { return false; }
    void Visible(bool value);

    // Layout and scrolling state, as of the last computation.
    int32_t Columns() const { return mColumns; }
    int32_t Rows() const { return mRows; }
    int32_t ColumnPadding() const { return mColumnPadding; }
    int32_t RowPadding() const { return mRowPadding; }
    int32_t LeftInset() const { return mLeftInset; }
    int32_t TopInset() const { return mTopInset; }
    int32_t FirstVisibleRow() const { return mFirstVisibleRow; }
    int32_t CurrentScrollValue() const { return mCurrentScrollValue; }
    int32_t MaxScrollValue() const { return mMaxScrollValue; }
    // The indices of the items on screen, in display order.
    const std::vector<int32_t>& Visibles() const { return mVisibles; }
    // The rubber band's candidates (drawn as selected until the release).
    const ThumbnailIndexSet& SelectionBuffer() const { return mSelectionBuffer; }
    // The off-screen picture of the last paint.
    const QImage& Buffer() const { return mBuffer; }

    // Events, each going to the one handler the owner installs.
    // The item clicked or chosen (or none), whether it was a contextual click, and the
    // screen point (-1, -1 for a key); true: the press is taken (no rubber band).
    std::function<bool(NvThumbnailCanvas*, NvThumbnailPtr item, bool contextual, int32_t x, int32_t y)>
        ClickedThumbnail;
    std::function<void(NvThumbnailCanvas*)> GotFocus;
    std::function<bool(NvThumbnailCanvas*, const QString& key)> KeyDown;
    std::function<void(NvThumbnailCanvas*)> LostFocus;
    std::function<void(NvThumbnailCanvas*, int32_t maxScrollValue, int32_t pageStep)> MaxScrollValueChanged;
    std::function<void(NvThumbnailCanvas*, int32_t x, int32_t y, const std::vector<NvThumbnailPtr>& items)>
        MouseDrag;
    std::function<void(NvThumbnailCanvas*)> MouseExit;
    std::function<void(NvThumbnailCanvas*, int32_t x, int32_t y)> MouseMove;
    std::function<bool(NvThumbnailCanvas*, int32_t x, int32_t y, int32_t deltaX, int32_t deltaY)> MouseWheel;
    std::function<void(NvThumbnailCanvas*)> Open;
    std::function<void(NvThumbnailCanvas*, platform::PixelGraphics& g)> Paint;
    std::function<void(NvThumbnailCanvas*, int32_t value)> ScrollValueChanged;
    std::function<void(NvThumbnailCanvas*)> SelectionChanged;
    std::function<void(NvThumbnailCanvas*, int32_t count)> ThumbnailCountChanged;

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Open() override;
    void Event_Paint(platform::PixelGraphics& g, bool force) override;
    void Event_SelectionChanged(const BoundsRectangle& area) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    bool Event_KeyDown(const QString& key, int32_t keyCode) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    bool Event_ConstructContextualMenu() override { return false; }

private:
    void CalculateRowsAndColumns();
    void CalculateMaxScrollValue();
    int32_t ThumbnailRow(int32_t index) const;
    int32_t FirstVisibleThumbnailIndex() const;
    void UpdateVisibles(bool force);
    void ScrollToSelectedIndex();
    int32_t SelectedIndex() const { return SelectedThumbnailsDict.first(); }
    void SelectedIndex(int32_t value);
    void SelectRange(int32_t first, int32_t last);
    void DrawThumbnail(int32_t index, platform::PixelGraphics& g, int32_t row, int32_t column);
    // Removes the items at `removed` (sorted ascending, all valid) and renumbers every index
    // the grid holds.
    void RemoveItems(const std::vector<int32_t>& removed);
    bool validIndex(int32_t index) const { return index >= 0 && index < ThumbnailCount(); }
    // Requests a repaint at Qt's next update of the control.
    void requestRepaint() { update(); }
    bool raiseClickedThumbnail(const NvThumbnailPtr& item, bool contextual, int32_t x, int32_t y);

    int32_t mColumnPadding = 0;
    int32_t mColumns = 0;
    int32_t mCurrentScrollValue = 0;
    int32_t mCurrentThumbnailUnderMouseIndex = -1;
    bool Dragging = false;
    int32_t mFirstVisibleRow = 0;
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;
    int32_t mLeftInset = 0;
    int32_t mMaxScrollValue = 0;
    int32_t mCellSize = 0;
    bool mInFocus = false;
    int32_t mRowPadding = 0;
    int32_t mRows = 0;
    ThumbnailIndexSet SelectedThumbnailsDict;
    ThumbnailIndexSet mSelectionBuffer;
    std::vector<NvThumbnailPtr> Thumbnails;
    int32_t mTopInset = 0;
    std::vector<int32_t> mVisibles;
    QImage mBuffer;
};
