#include "app/ui/mWindowLinks.h"

#include "platform/Seam.h"
#include "store/ItemRow.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>
#include <map>
#include <vector>

namespace mWindowLinks {

namespace {
using Openers = std::map<Window, std::function<void()>>;

// The program's own openers, as the start-up registers them.
Openers& own() {
    static Openers table;
    return table;
}

// The links in use: the program's own, which a test may replace or add to.
Openers& openers() {
    static platform::Seam<Openers> table([] { return own(); });
    return table.get();
}
} // namespace

namespace {
QPointer<QWidget>& openedFrom() {
    static QPointer<QWidget> from;
    return from;
}
} // namespace

bool sOpen(Window window, QWidget* from) {
    const auto it = openers().find(window);
    if (it == openers().end() || !it->second)
        return false;
    // A copy: opening a window may register or remove links.
    const std::function<void()> opener = it->second;
    const QScopedValueRollback<QPointer<QWidget>> asking(openedFrom(), from);
    opener();
    return true;
}

QWidget* fOpenedFrom() {
    return openedFrom();
}

void sRegisterOpener(Window window, std::function<void()> opener) {
    own()[window] = opener;
    openers()[window] = std::move(opener);
}

void SETpOpener(Window window, std::function<void()> opener) {
    if (!opener) {
        const auto it = own().find(window);
        if (it != own().end())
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
// One answer a window registers, with itself as the owner.
template <class Function> struct OwnedEntry {
    QPointer<QObject> owner;
    Function run;
};
// Puts `run` in place of `owner`'s earlier entry (an empty function removes it), and lets go
// of the entries whose owner is gone.
template <class Function>
void sSetOwnedEntry(std::vector<OwnedEntry<Function>>& list, QObject* owner, Function run) {
    std::erase_if(list,
                  [owner](const OwnedEntry<Function>& e) { return e.owner.isNull() || e.owner == owner; });
    if (run && owner)
        list.push_back(OwnedEntry<Function>{owner, std::move(run)});
}

using HookEntry = OwnedEntry<std::function<bool()>>;
std::map<Hook, std::vector<HookEntry>>& hooks() {
    static platform::Seam<std::map<Hook, std::vector<HookEntry>>> table;
    return table.get();
}
} // namespace

void SETpHook(Hook hook, QObject* owner, std::function<bool()> run) {
    sSetOwnedEntry(hooks()[hook], owner, std::move(run));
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

namespace {
using ItemNotice = std::function<void(int32_t, ItemChange)>;
std::vector<OwnedEntry<ItemNotice>>& itemNotices() {
    static platform::Seam<std::vector<OwnedEntry<ItemNotice>>> list;
    return list.get();
}
} // namespace

void SETpItemNotice(QObject* owner, std::function<void(int32_t itemPk, ItemChange change)> notice) {
    sSetOwnedEntry(itemNotices(), owner, std::move(notice));
}

void sItemChanged(int32_t itemPk, ItemChange change, QObject* from) {
    if (itemPk <= 0)
        return;
    // A copy: a window answering may open or close windows.
    const std::vector<OwnedEntry<ItemNotice>> list = itemNotices();
    for (const OwnedEntry<ItemNotice>& e : list) {
        if (!e.owner.isNull() && e.owner != from && e.run)
            e.run(itemPk, change);
    }
}

void sItemsChanged(const std::vector<int32_t>& itemPks, ItemChange change, QObject* from) {
    // A copy, made once: a window answering may open or close windows.
    const std::vector<OwnedEntry<ItemNotice>> list = itemNotices();
    for (const OwnedEntry<ItemNotice>& e : list) {
        if (e.owner == from || !e.run)
            continue;
        for (const int32_t itemPk : itemPks) {
            if (e.owner.isNull())
                break;
            if (itemPk > 0)
                e.run(itemPk, change);
        }
    }
}

namespace {
struct MainEditorEntry {
    QPointer<QObject> owner;
    MainEditor editor;
};
MainEditorEntry& mainEditor() {
    static MainEditorEntry entry;
    return entry;
}
// The main window's editor while that window lives, nothing otherwise.
const MainEditor* liveMainEditor() {
    return mainEditor().owner.isNull() ? nullptr : &mainEditor().editor;
}
} // namespace

void SETpMainEditor(QObject* owner, MainEditor editor) {
    mainEditor() = MainEditorEntry{owner, std::move(editor)};
}

ItemRow fMainShownItem() {
    const MainEditor* editor = liveMainEditor();
    return editor ? editor->shownItem() : ItemRow();
}

int32_t fMainCategoryPk() {
    const MainEditor* editor = liveMainEditor();
    return editor ? editor->categoryPk() : 0;
}

int fMainDocumentCount() {
    const MainEditor* editor = liveMainEditor();
    return editor ? editor->documentCount() : 0;
}

QString fMainDocumentDiskName(int row) {
    const MainEditor* editor = liveMainEditor();
    return editor ? editor->documentDiskName(row) : QString();
}

} // namespace mWindowLinks
