/*
 * Starts an update check: the auto-update window follows the checker before cAutoUpdate::sRunCheck
 * takes ownership of it.
 */
#include "app/ui/mCodebaseStdUpdate.h"

#include "app/cAutoUpdate.h"
#include "app/ui/wAutoUpdate.h"

namespace mCodebaseStd {

void sCheckForUpdates(bool showAll, QWidget* window) {
    auto checker = std::make_unique<cAutoUpdate>();
    wAutoUpdate::sFollow(checker.get());
    cAutoUpdate::sRunCheck(std::move(checker), window, QStringLiteral("Kestova_osx"), showAll);
}

} // namespace mCodebaseStd
