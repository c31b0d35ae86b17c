#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class QWidget;
struct ItemRow;

// The windows of the program open one another through these links, one per window
// (Window::GridView, Window::Viewer ...), and answer one another through the hooks. The
// start-up registers how each window is opened (startup/mWindowRegistry.h), so no window
// folder includes another.
//
// How the windows and the rest of the program meet:
// - A window reaches another window only through these links (or the other window's own
//   instance() where it is the window's owner, as the sheets of an item editor are).
// - A controller (network, store, cipher, background job) never calls a window's instance():
//   it reports through return values or signals, and the window connects to them (as the
//   download window follows the update checker with wAutoUpdate::sFollow).
// - Windows call the store for every row they show or change, never SQL of their own.
namespace mWindowLinks {

// The typed name of every window: the links the main window and the other windows ask for,
// and the key of each window's pattern (KestovaWindow::fPatternOf). The windows no link opens
// stay last.
enum class Window {
    EncryptItem,
    DecryptItem,
    BatchFileEncryption,
    DecryptFile,
    TovrinCRM,
    GridView,
    Viewer,
    TabView, // a new window on every request
    ViewWinSettings,
    SystemSetup,
    About,
    GeneralSettings,
    FindReplace,
    // The grid view's own item sheets (the grid view is their owner).
    EncryptItemGV,
    DecryptItemGV,
    // Links that act on a window rather than show it; each has that window's pattern.
    CloseViewer, // closes the viewer when it is open
    // Opens the grid view when none is open and reloads it from the vault (its pending edit
    // is saved first).
    RefreshGridView,
    // Windows no link opens: the main window (shown by the start-up) and the download window
    // (shown by the update check).
    Main,
    AutoUpdate,
};

// Opens (creates on first use and shows, bringing it to the front) that window; returns false
// when no opener is registered for it.
bool sOpen(Window window, QWidget* from = nullptr);
// The window the link being opened was asked from, while sOpen runs; else null.
QWidget* fOpenedFrom();
// Registers the program's own way of opening that window (the start-up does it for every
// window, see startup/mWindowRegistry.h); it stays in place when the test seams are reset.
void sRegisterOpener(Window window, std::function<void()> opener);
// Puts another way of opening that window in place; an empty function puts back the
// program's own way.
void SETpOpener(Window window, std::function<void()> opener);
bool fIsRegistered(Window window);

// Hooks that windows answer for the others; several windows may register under one hook,
// each with itself as the owner; a hook goes away with its owner.
enum class Hook {
    // Runs before the vault's item bodies are rewritten elsewhere (the global find and
    // replace). Each window holding an item editor (the main window, the grid view) saves
    // the edit it holds of a stored item and returns true, or returns false when an edit
    // remains that it could not save (it has said why). The rewrite keeps each item's update
    // token, so an edit still unsaved afterwards could be saved over it: after the run, the
    // windows are told of each item it changed (sItemChanged) and show it as stored now.
    SavePendingEdits,
    // Runs before the main window closes: an open grid view closes (it saves or asks about
    // its own edit) and returns false when it stays open.
    CloseGridView,
};

// The main window's item editor as the other windows see it (the Contacts window links its
// item to a contact, the Tab View opens on its category, the viewer shows its documents).
// The main window registers it when it is created, with itself as the owner; without a main
// window there is no item, no category and no document.
struct MainEditor {
    std::function<ItemRow()> shownItem;
    std::function<int32_t()> categoryPk;
    std::function<int()> documentCount;
    std::function<QString(int)> documentDiskName; // empty when the row is not there
};
void SETpMainEditor(QObject* owner, MainEditor editor);

// The row of the item the main window shows (its key empty when no stored item is shown).
ItemRow fMainShownItem();
// The key of the category last chosen in the main window's sidebar (0 when none).
int32_t fMainCategoryPk();
// The documents the main window lists for its item: their count, and the disk name of a row
// (empty when the row is not there).
int fMainDocumentCount();
QString fMainDocumentDiskName(int row);

// What a window changed of a stored item, as the other windows are told of it.
enum class ItemChange {
    // Its row was renewed (saved, linked to a contact or unlinked, moved to another category),
    // or it was deleted: an editor holding the item answers with ItemEditor::fTakeRenewedRow
    // (it takes the new token only with the title and text it stands for, shows the stored row
    // again when nothing is unsaved, and is told when the item is gone).
    Row,
    // Documents were brought in, taken out, or moved to the item or away from it: a window
    // listing its documents lists them again.
    Documents,
    // Its body was rewritten by the find and replace: the row is there (a find and replace
    // never deletes) with its token kept. An editor holding the item answers as for Row; a
    // window that only lists the item has nothing to look up.
    Body,
};
// Registers `notice` for `owner` (replacing that owner's earlier one; an empty function
// removes it); every window holding an item editor, and each Tab View, registers one. It goes
// away with its owner.
void SETpItemNotice(QObject* owner, std::function<void(int32_t itemPk, ItemChange change)> notice);
// Tells every registered window but `from` (the window that made the change, which knows it)
// that item `itemPk` changed; a key of 0 or less (a write that was refused) tells nobody.
void sItemChanged(int32_t itemPk, ItemChange change, QObject* from = nullptr);
// The same for every item of `itemPks`, in one pass: each window is told of them in turn.
void sItemsChanged(const std::vector<int32_t>& itemPks, ItemChange change, QObject* from = nullptr);

// Registers `run` for `owner` under that hook (replacing that owner's earlier one); an
// empty function removes it.
void SETpHook(Hook hook, QObject* owner, std::function<bool()> run);
// Runs every live hook registered under that hook, in the order they were registered; true
// when each returned true (also when there is none).
bool fRunHooks(Hook hook);

} // namespace mWindowLinks
