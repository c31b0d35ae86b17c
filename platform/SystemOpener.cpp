/*
 * Opens a URL through the function tests installed, while one is set, and otherwise through
 * QDesktopServices.
 */
#include "platform/SystemOpener.h"

#include "platform/Seam.h"

#include <QDesktopServices>

namespace platform {

namespace {
Seam<std::function<bool(const QUrl&)>>& opener() {
    static Seam<std::function<bool(const QUrl&)>> s;
    return s;
}
} // namespace

bool openWithSystem(const QUrl& url) {
    if (opener().get())
        return opener().get()(url);
    return QDesktopServices::openUrl(url);
}

void setSystemOpener(std::function<bool(const QUrl&)> o) {
    opener().install(std::move(o));
}

} // namespace platform
