#pragma once

#include "viewer/ui/NvThumbnailCanvas.h"

// The settings the viewer's form gives its thumbnail grid (the class defaults differ): grey
// background, cells of 128 with gaps of 10 to 75, the arrow keys, wheel scrolling and a blue
// border around selected cells. The cell size is set last, so the layout is computed for the
// grid's present size.
inline void applyViewerGridSettings(NvThumbnailCanvas& grid) {
    grid.AllowMouseWheelScrolling = true;
    grid.BackgroundColor = QColor(103, 103, 103);
    grid.DownKeyCode = 31;
    grid.InvertMouseWheelScrollDirection = false;
    grid.LeftKeyCode = 28;
    grid.MaxCellSize = 256;
    grid.MaxColumnPadding = 75;
    grid.MaxRowPadding = 75;
    grid.MinCellSize = 64;
    grid.MinColumnPadding = 10;
    grid.MinRowPadding = 10;
    grid.RightKeyCode = 29;
    grid.SelectedBorderColor = QColor(65, 140, 229);
    grid.SelectedBorderThickness = 2;
    grid.UpKeyCode = 30;
    grid.DrawSelectionRectangle = true;
    grid.CellSize(128);
}
