#pragma once

#include "store/ItemEditor.h"

#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// The main window opens the other windows of the program through these links, one per
// window name ("wGridView", "wViewer" ...). A window's link does nothing until that window
// is built and registers how it is opened.
//
// How the windows and the rest of the program meet:
// - A window reaches another window only through these links (or the other window's own
//   instance() where it is the window's owner, as the sheets of an item editor are).
// - A controller (network, store, cipher, background job) never calls a window's instance():
//   it reports through return values or signals, and the window connects to them (as the
//   download window follows the update checker with wAutoUpdate::sFollow).
// - Windows call the store for every row they show or change, never SQL of their own.
namespace mWindowLinks {

// Window names the main window asks for.
inline const QString kEncryptItem = QStringLiteral("wEncryptItem");
inline const QString kDecryptItem = QStringLiteral("wDecryptItem");
inline const QString kBatchFileEncryption = QStringLiteral("wBatchFileEncryption");
inline const QString kDecryptFile = QStringLiteral("wDecryptFile");
inline const QString kTovrinCRM = QStringLiteral("wTovrinCRM");
inline const QString kGridView = QStringLiteral("wGridView");
inline const QString kViewer = QStringLiteral("wViewer");
inline const QString kViewerClose = QStringLiteral("wViewer.Close");
inline const QString kTabView = QStringLiteral("wTabView"); // a new window on every request
inline const QString kViewWinSettings = QStringLiteral("wViewWinSettings");
inline const QString kSystemSetup = QStringLiteral("wSystemSetup");
inline const QString kAbout = QStringLiteral("wAbout");
inline const QString kGeneralSettings = QStringLiteral("wGeneralSettings");
inline const QString kFindReplace = QStringLiteral("wFindReplace");
// The grid view's own item sheets (the grid view is their owner).
inline const QString kEncryptItemGV = QStringLiteral("wEncryptItemGV");
inline const QString kDecryptItemGV = QStringLiteral("wDecryptItemGV");

// Services of the grid view for the other windows. kGridViewRefresh is opened with sOpen:
// it opens the grid view when none is open and reloads it from the vault (its pending edit
// is saved first). The other two are questions (fAsk): kGridViewSavePending saves the
// grid view's pending edit, true when none is left unsaved (also when no grid view is
// open); kGridViewClose closes an open grid view, true when none stays open.
inline const QString kGridViewRefresh = QStringLiteral("wGridView.sRefresh");
inline const QString kGridViewSavePending = QStringLiteral("wGridView.SavePending");
inline const QString kGridViewClose = QStringLiteral("wGridView.Close");

// Opens (creates on first use and shows, bringing it to the front) the window of that
// name; returns false when no window of that name is registered yet. `from` is the window
// that asks (a window that sits on its opener, as Decrypt File does, opens on it).
bool sOpen(const QString& windowName, QWidget* from = nullptr);
// The window the link being opened was asked from, while sOpen runs; else null.
QWidget* fOpenedFrom();
// Registers how the window of that name is opened; an empty function puts back the
// program's own way (or none, for a window the program does not have yet).
void SETpOpener(const QString& windowName, std::function<void()> opener);
bool fIsRegistered(const QString& windowName);

// Asks the question of that name; nothing when no answer is registered.
std::optional<bool> fAsk(const QString& questionName);
// Registers the answer of a question; an empty function puts back the program's own.
void SETpAnswer(const QString& questionName, std::function<bool()> answer);
// Hooks that every window holding an item editor answers (the main window, the grid view):
// several windows register under one hook name, each with itself as the owner; a hook
// goes away with its owner.
//
// kSavePendingEdits: runs before the vault's item bodies are rewritten elsewhere (the global
// find and replace). Each editor saves the edit it holds of a stored item and returns true,
// or returns false when an edit remains that it could not save (it has said why).
// kReloadShownItems: runs after such a rewrite. Each editor shows the stored state of the
// item it shows again (and takes its new update token), so that its next save does not
// write the old body back; an item that is not stored yet is left alone.
inline const QString kSavePendingEdits = QStringLiteral("SavePendingEdits");
inline const QString kReloadShownItems = QStringLiteral("ReloadShownItems");

// The main window's item editor as the other windows see it (the Contacts window links its
// item to a contact, the Tab View opens on its category, the viewer shows its documents).
// Without a main window there is no item, no category and no document.
// The row of the item the main window shows (its key empty when no stored item is shown).
ItemRow fMainShownItem();
// The item's row changed in the vault elsewhere (its contact link): when the main window
// shows that item, it reads the row again, so that its next save carries the new token.
void sMainItemRowChanged(int32_t itemPk);
// The key of the category last chosen in the main window's sidebar (0 when none).
int32_t fMainCategoryPk();
// The documents the main window lists for its item: their count, and the disk name of a row
// (empty when the row is not there).
int fMainDocumentCount();
QString fMainDocumentDiskName(int row);

// Registers `hook` for `owner` under the hook name (replacing that owner's earlier one);
// an empty function removes it.
void SETpHook(const QString& hookName, QObject* owner, std::function<bool()> hook);
// Runs every live hook of that name, in the order they were registered; true when each
// returned true (also when there is none).
bool fRunHooks(const QString& hookName);

} // namespace mWindowLinks
