#include "mainwindow/ui/mWindowLinks.h"

#include "app/KestovaState.h"
#include "app/ui/wAbout.h"
#include "crypto/ui/cMainItemOwner.h"
#include "crypto/ui/wBatchFileEncryption.h"
#include "crypto/ui/wDecryptFile.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "platform/Seam.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/ui/wSystemSetup.h"

#include <QHash>

namespace mWindowLinks {

namespace {
// The windows the program has, with how each is opened (shown and brought to the front).
template <class W> void showWindow() {
    W* window = W::instance();
    window->show();
    window->raise();
    window->activateWindow();
}

QHash<QString, std::function<void()>> builtIn() {
    QHash<QString, std::function<void()>> table;
    table.insert(kAbout, showWindow<wAbout>);
    table.insert(kSystemSetup, showWindow<wSystemSetup>);
    // The item sheets of the main window's editor.
    table.insert(kEncryptItem, [] { wEncryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.insert(kDecryptItem, [] { wDecryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.insert(kBatchFileEncryption, showWindow<wBatchFileEncryption>);
    // The Decrypt File window takes the document its opener has just put in hand.
    table.insert(kDecryptFile, [] {
        wDecryptFile::instance()->sTakeFile(AppState().pfolFile);
        showWindow<wDecryptFile>();
    });
    table.insert(kTovrinCRM, showWindow<wTovrinCRM>);
    return table;
}

// The links in use: the program's own, which a test may replace or add to.
QHash<QString, std::function<void()>>& openers() {
    static platform::Seam<QHash<QString, std::function<void()>>> table(builtIn);
    return table.get();
}
} // namespace

bool sOpen(const QString& windowName) {
    const auto it = openers().constFind(windowName);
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
    else if (builtIn().contains(windowName))
        openers().insert(windowName, builtIn().value(windowName));
    else
        openers().remove(windowName);
}

bool fIsRegistered(const QString& windowName) {
    return openers().contains(windowName);
}

} // namespace mWindowLinks
