#pragma once

class QWidget;

// Shared routines: the update check.
namespace mCodebaseStd {

// Asks the update server whether a newer version exists and tells the user, attached to
// `window`: every outcome when `showAll`, else only a newer version.
void sCheckForUpdates(bool showAll, QWidget* window);

} // namespace mCodebaseStd
