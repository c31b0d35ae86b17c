#include "mainwindow/ui/mWindowLinks.h"

#include "app/KestovaState.h"
#include "app/ui/wAbout.h"
#include "crypto/ui/wBatchFileEncryption.h"
#include "crypto/ui/wDecryptFile.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "gridview/ui/cGridItemOwner.h"
#include "gridview/ui/wGridView.h"
#include "mainwindow/ui/cMainItemOwner.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Seam.h"
#include "platform/ui/ListBase.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/ui/wSystemSetup.h"
#include "viewer/ui/wTabView.h"
#include "viewer/ui/wViewer.h"

// The settings windows.
#include "settings/ui/wFindReplace.h"
#include "settings/ui/wGeneralSettings.h"
#include "settings/ui/wViewWinSettings.h"

#include <QPointer>
#include <map>
#include <vector>

namespace mWindowLinks {

namespace {
using Openers = std::map<Window, std::function<void()>>;

// The windows the program has, with how each is opened (shown and brought to the front).
template <class W> void showWindow() {
    W* window = W::instance();
    window->show();
    window->raise();
    window->activateWindow();
}

Openers builtIn() {
    Openers table;
    table.emplace(Window::About, showWindow<wAbout>);
    table.emplace(Window::SystemSetup, showWindow<wSystemSetup>);
    // The item sheets of the main window's editor.
    table.emplace(Window::EncryptItem, [] { wEncryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.emplace(Window::DecryptItem, [] { wDecryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    table.emplace(Window::BatchFileEncryption, showWindow<wBatchFileEncryption>);
    // The Decrypt File window takes the document its opener has just put in hand.
    table.emplace(Window::DecryptFile, [] {
        wDecryptFile::instance()->sTakeFile(AppState().pfolFile);
        showWindow<wDecryptFile>();
    });
    table.emplace(Window::TovrinCRM, showWindow<wTovrinCRM>);
    table.emplace(Window::GridView, showWindow<wGridView>);
    // A new tab view on every request.
    table.emplace(Window::TabView, [] { wTabView::sOpenNew(); });
    // The item sheets of the grid view's editor.
    table.emplace(Window::EncryptItemGV, [] { wEncryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    table.emplace(Window::DecryptItemGV, [] { wDecryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    table.emplace(Window::GridViewRefresh, [] { wGridView::instance()->sRefresh(); });
    // The viewer: shown (opened when closed), and closed when open.
    table.emplace(Window::Viewer, showWindow<wViewer>);
    table.emplace(Window::ViewerClose, [] {
        if (wViewer::exists())
            wViewer::instance()->close();
    });

    // The settings windows.
    table.emplace(Window::GeneralSettings, showWindow<wGeneralSettings>);
    table.emplace(Window::ViewWinSettings, showWindow<wViewWinSettings>);
    table.emplace(Window::FindReplace, showWindow<wFindReplace>);
    return table;
}

// The links in use: the program's own, which a test may replace or add to.
Openers& openers() {
    static platform::Seam<Openers> table(builtIn);
    return table.get();
}
} // namespace

bool sOpen(Window window) {
    const auto it = openers().find(window);
    if (it == openers().end() || !it->second)
        return false;
    // A copy: opening a window may register or remove links.
    const std::function<void()> opener = it->second;
    opener();
    return true;
}

void SETpOpener(Window window, std::function<void()> opener) {
    if (!opener) {
        const Openers own = builtIn();
        const auto it = own.find(window);
        if (it != own.end())
            opener = it->second;
    }
    if (opener)
        openers()[window] = std::move(opener);
    else
        openers().erase(window);
}

bool fIsRegistered(Window window) {
    return openers().contains(window);
}

namespace {
struct HookEntry {
    QPointer<QObject> owner;
    std::function<bool()> run;
};
std::map<Hook, std::vector<HookEntry>>& hooks() {
    static platform::Seam<std::map<Hook, std::vector<HookEntry>>> table;
    return table.get();
}
} // namespace

void SETpHook(Hook hook, QObject* owner, std::function<bool()> run) {
    std::vector<HookEntry>& list = hooks()[hook];
    std::erase_if(list, [owner](const HookEntry& h) { return h.owner.isNull() || h.owner == owner; });
    if (run && owner)
        list.push_back(HookEntry{owner, std::move(run)});
}

bool fRunHooks(Hook hook) {
    // A copy: a hook may register or remove hooks.
    const auto it = hooks().find(hook);
    const std::vector<HookEntry> list = it == hooks().end() ? std::vector<HookEntry>() : it->second;
    bool all = true;
    for (const HookEntry& h : list) {
        if (!h.owner.isNull() && h.run && !h.run())
            all = false;
    }
    return all;
}

ItemRow fMainShownItem() {
    return wMain::exists() ? wMain::instance()->itemEditor().row() : ItemRow();
}

void sMainItemRowChanged(int32_t itemPk) {
    if (wMain::exists())
        wMain::instance()->sReloadItemRow(itemPk);
}

int32_t fMainCategoryPk() {
    return wMain::exists() ? wMain::instance()->pCategoryPk : 0;
}

int fMainDocumentCount() {
    return wMain::exists() ? wMain::instance()->lstDocuments->ListCount() : 0;
}

QString fMainDocumentDiskName(int row) {
    if (!wMain::exists())
        return {};
    const platform::ListBase* documents = wMain::instance()->lstDocuments;
    if (row < 0 || row >= documents->ListCount())
        return {};
    return documents->CellTag(row, 0).toString();
}

} // namespace mWindowLinks
