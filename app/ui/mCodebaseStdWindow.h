#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Window placement, shared by every window.
namespace mCodebaseStd {

// Sizes are the form's: the window less `bars`, the menu bar and toolbars above its form
// (a window's size is where the menu bar is not part of the window).

// Places a window from its row in the window-position cache: the cached left, top,
// height and width (a missing row gives left 10, top 50 and the minimum size), then at
// least left 10, top 50 and the form's minimum size. There is no upper bound.
void sSetupWindowPosition(QWidget* window, const QString& name, QSize bars = QSize());

// Centres a form of its minimum size on the main screen (mCodeBaseGlv's screen size).
void sCentreWindow(QWidget* window, QSize bars = QSize());

// Places a sheet as a sheet sits on its owner: centred on the owner from left to right, its
// top at the top of the owner's client area (just below the owner's title bar), and kept
// whole on the owner's screen. The sheet has no bars, so its size is its form's.
void sPlaceSheet(QWidget* sheet, const QWidget* owner);

// The window's minimum size as placement uses it (its layout's minimum included).
QSize fWindowMinimumSize(QWidget* window);

} // namespace mCodebaseStd
