#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Window placement, shared by every window.
namespace mCodebaseStd {

// Places a window from its row in the window-position cache: the cached left, top,
// height and width (a missing row gives left 10, top 50 and the minimum size), then at
// least left 10, top 50 and the window's minimum size. There is no upper bound.
void sSetupWindowPosition(QWidget* window, const QString& name);

// Centres a window of its minimum size on the main screen (mCodeBaseGlv's screen size).
void sCentreWindow(QWidget* window);

// The window's minimum size as placement uses it (its layout's minimum included).
QSize fWindowMinimumSize(QWidget* window);

} // namespace mCodebaseStd
