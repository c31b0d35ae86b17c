#pragma once

#include <QIcon>

namespace platform {

// A small stand-in for the macOS dock tile: while a message box is up, an alert badge is
// drawn over the application's icon, and the plain icon comes back when it closes.
// Callers decide whether to use it (only on platform code "M").
enum class DockBadge { None, Note, Caution };

void drawDockBadge(DockBadge badge);
void resetDockIcon();
DockBadge currentDockBadge();
// The application's own icon, as restored by resetDockIcon (empty until one is set).
void setApplicationIcon(const QIcon& icon);

} // namespace platform
