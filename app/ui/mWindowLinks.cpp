#include "app/ui/mWindowLinks.h"

#include "platform/Seam.h"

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

void sMainItemRowChanged(int32_t itemPk) {
    if (const MainEditor* editor = liveMainEditor())
        editor->itemRowChanged(itemPk);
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
