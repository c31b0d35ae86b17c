/*
 * Keeps a table from window names to functions that open those windows. sOpen runs a registered
 * opener and reports whether one existed; an empty function removes a name.
 */
#include "mainwindow/mWindowLinks.h"

#include <QHash>

namespace mWindowLinks {

namespace {
QHash<QString, std::function<void()>>& openers() {
    // Created on first use.
    static QHash<QString, std::function<void()>> table;
    return table;
}
} // namespace

bool sOpen(const QString& windowName) {
    const auto it = openers().constFind(windowName);
    // An unknown name or an empty entry gives false.
    if (it == openers().constEnd() || !*it)
        return false;
    // A copy: opening a window may register or remove links.
    const std::function<void()> opener = *it;
    opener();
    return true;
}

void SETpOpener(const QString& windowName, std::function<void()> opener) {
    if (opener)
        openers().insert(windowName, std::move(opener));
    else
        openers().remove(windowName);
}

bool fIsRegistered(const QString& windowName) {
    return openers().contains(windowName);
}

} // namespace mWindowLinks
