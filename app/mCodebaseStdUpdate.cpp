/*
 * Starts an update check on a new cAutoUpdate, with the window, a fixed name and showAll.
 */
#include "app/mCodebaseStdUpdate.h"

#include "app/cAutoUpdate.h"

namespace mCodebaseStd {

void sCheckForUpdates(bool showAll, QWidget* window) {
    cAutoUpdate::sRunCheck(std::make_unique<cAutoUpdate>(), window, QStringLiteral("Kestova_osx"), showAll);
}

} // namespace mCodebaseStd
