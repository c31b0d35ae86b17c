#pragma once

#include <QUrl>
#include <functional>

namespace platform {

// Opens a file or web address with the system's default application (never via a shell).
bool openWithSystem(const QUrl& url);
// Tests replace the opener to record what would be opened; an empty function restores it.
void setSystemOpener(std::function<bool(const QUrl&)> opener);

} // namespace platform
