#include "platform/SystemOpener.h"

#include <QDesktopServices>

namespace platform {

namespace {
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> o;
    return o;
}
} // namespace

bool openWithSystem(const QUrl& url) {
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setSystemOpener(std::function<bool(const QUrl&)> o) { opener() = std::move(o); }

} // namespace platform
