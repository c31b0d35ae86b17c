#pragma once

#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "controls/NvSourceListItem.h"
#include "store/ItemEditor.h"
#include "store/mDataBase.h"

#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QUrl;
class QToolButton;
class QWidget;
class ActionBar;
class NvSourceList;
class PillButton;
class cDocumentsPane;
class cFormatBar;
class cMainCommands;
class tbMain;
class WidgetItemFields;
namespace platform {
class ListBase;
class RichTextEdit;
} // namespace platform

// The program's main window: the sidebar of categories and items, the item editor (format
// bar, title, styled text), the documents bar and list, the item action bar, the
// encryption-state box and, on the Mac, the small tab panel under the sidebar.
class wMain : public KestovaWindow, public MenuCommandTarget {
    Q_OBJECT
public:
    // The one main window: created (built, opened and shown) on the first call.
    static wMain* instance();
    // True while a main window exists.
    static bool exists();

    ~wMain() override;

    // The item editor: the current item's row (its key empty for no item or a new one not
    // yet saved), the originals and the just-decrypted flag, with the rules of showing,
    // saving and leaving it.
    const ItemEditor& itemEditor() const { return *m_editor; }
    // The key of the last selected category (0 until one is clicked).
    int32_t pCategoryPk = 0;

    // Applies the default text style (Arial 12, black, plain) to the whole item text.
    void sSetDefaultRTFSettings();

    // Registers a handler for every menu item the main window serves.
    void AddMenuHandlers();

    // The web pages of the Help menu's site items.
    static QUrl fPublishersWebsite();
    static QUrl fPublishersBlog();
    static QUrl fDevelopersBlog();
    static QUrl fTwitterPage();

    // The item text was just encrypted or decrypted in place: the automatic saves (another
    // item selected, the window closed) leave it alone until an item is shown again or it is
    // saved. Leaving an encryption that is not saved, or text typed after a decryption, keeps
    // the item on screen with a message.
    bool GETpJustDecrypted() const { return m_editor->fJustDecrypted(); }
    void SETpJustDecrypted(bool v);
    // The Encrypt Item sheet replaced the text by its encrypted form (after setting the flag):
    // it is locked, as a stored encrypted body is, to be read and copied.
    void sTextEncrypted();
    // The shown item's row was renewed in the vault elsewhere (a save in the grid view, its
    // contact link, a category move) or deleted: when `key` is the shown item, the editor
    // takes the new row as ItemEditor::fTakeRenewedRow says (shown again when nothing is
    // unsaved; a deleted item let go of, and said so in the messages, unless an edit stays).
    void sReloadItemRow(int32_t key);
    // Documents were moved to item `key` or away from it elsewhere: when it is the shown item,
    // its documents are listed again.
    void sReloadDocumentsOf(int32_t key);

    // What ends the program when the window closes (by default the event loop with the
    // status). Tests replace it.
    static void setQuitHandler(std::function<void(int)> quit);

    // The "+" and "-" buttons of the item action bar: a new item, and the deletion of the
    // current one.
    void abMain_AddButtonPressed();
    void abMain_RemoveButtonPressed();

    // Before the vault's bodies are rewritten elsewhere: saves a pending edit of the shown
    // stored item; false when an edit remains that could not be saved. An item not stored
    // yet, or a text just encrypted or decrypted in place, is left as it is.
    bool fSavePendingEdit();

    // After a save of one item: its row in the sidebar placed as a rebuild would show it (by
    // its stored title and category; the badges follow), and the list left as a rebuild leaves
    // it, without reading the other items. previousCategoryPk is the category it was shown in
    // before (0 for a new item). What the sidebar cannot show this way is rebuilt.
    void sShowSavedItemRow(int32_t itemPk, int32_t previousCategoryPk);

    // The Revert command: title and text back to the values last shown; true (handled).
    bool _UtilitiesRevert_Action();

    // The documents pane, the format bar and the commands (menus, toolbar, update timer).
    cDocumentsPane& documentsPane() { return *m_documentsPane; }
    cFormatBar& formatBar() { return *m_formatBar; }
    cMainCommands& commands() { return *m_commands; }

private:
    template <class W> friend W* windowInstance();
    wMain();

    // Building the window.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    // Connects the documents pane, the format bar, the toolbar and the update timer.
    void sConnectParts();

    // Open-time set-up and placement.
    void sSetupWindow();

    // The window's own events.
    void Event_Activate();

    // Sidebar of categories and items.
    void sBuildCategoriesAndItems();
    void sCategorySelected(const QString& name, int32_t key);
    void NvSL1_Open(NvSourceList* list);
    void NvSL1_SelectedItem(NvSourceList* list, const NvSourceListItemPtr& item);
    void NvSL1_DoubleClickedItem(NvSourceList* list, const NvSourceListItemPtr& item);
    // A category's items, read when the list first needs them.
    void NvSL1_BuildChildren(NvSourceList* list, const NvSourceListItemPtr& item);
    // Says that what the sidebar shows could not be read from the vault (`what`, then why: the
    // database's message), once for all the reads that failed in one turn of the event loop.
    void sSayNotRead(const QString& what, const QSqlError& error);
    // Selects the sidebar row of the item on screen (none when it has no row shown).
    void sSelectShownItemRow();
    // The category node with this key in any section, or none.
    NvSourceListItemPtr fCategoryNode(int32_t categoryPk) const;
    // Moves or adds the item's node to its place below its category; false when the sidebar
    // does not hold what that needs.
    bool fPlaceItemRow(int32_t itemPk, int32_t previousCategoryPk, int32_t categoryPk, const QString& title);

    // Item display and saving.
    void sCreateItemEditor();
    void sClearFields();
    // Leaving the shown item (another item chosen, the window closed or reloaded): saves it
    // when the rules ask for it. Leave: the window may move on; Refused: a save was refused
    // and the edit is still there; Kept: a text changed in place stays (its message shown).
    using LeaveResult = ItemEditor::LeaveResult;
    LeaveResult fLeaveItem();
    // Saves the current item when it changed; true when it was saved or nothing needed it.
    bool sSave();
    // True when the editor holds an edit that is not in the vault (letter case counts).
    bool fHasUnsavedChange() const;
    void sShowSaveError(int32_t result);
    void sNew();
    void sDisplaySelectedItem();
    void sShowStatistics();
    void sDrawItemAsRTF();

    // Documents list.
    void sBuildDocuments4Item(const QString& itemKey);

    // One line at the top of the message list.
    void sLogMessage(const QString& line);
    // Fills the current item from the vault row of `key`; false when no row came back.
    bool fLoadCurrentItem(int32_t key);

protected:
    void Event_Open() override;
    bool Event_CancelClose() override;
    void Event_Close() override;
    void changeEvent(QEvent* event) override;

private:
    // Properties (defaults as the window is created).
    // The move or copy choice, the last clicked document and the pause between transfers
    // are kept by the documents pane.
    QString pWindowName = QStringLiteral("Main");
    QString pCategoryName;
    QString pLastMessage;

    std::unique_ptr<WidgetItemFields> m_fields;
    std::unique_ptr<ItemEditor> m_editor;

    std::unique_ptr<cDocumentsPane> m_documentsPane;
    cFormatBar* m_formatBar = nullptr;
    cMainCommands* m_commands = nullptr;

    // Category nodes that also hold the items of a category the sidebar refused (a nameless one).
    std::unordered_set<const NvSourceListItem*> m_mixedCategories;
    // The categories (key and tag) whose items each category node shows, in order.
    std::unordered_map<const NvSourceListItem*, std::vector<std::pair<int32_t, QString>>> m_itemSources;
    // False when the sidebar was built without the count of each category's items.
    bool m_countsKnown = true;
    // What the sidebar could not read, to be said once the list's turn is over.
    QString m_notReadToSay;

    // Set once the window has closed: nothing touches its controls afterwards.
    bool m_closed = false;
    // Set while a save runs: an activation that a message box of the save brings about
    // waits for the next one.
    bool m_saving = false;

public:
    // Controls, in creation order (see the form in wMainForm.cpp).
    QFrame* rec2 = nullptr;
    QLabel* lblDocCount = nullptr;
    PillButton* pilOut = nullptr;
    PillButton* pilIn = nullptr;
    std::array<QRadioButton*, 2> rbCopyMove{};
    QFrame* rec1 = nullptr;
    QLabel* canLockMaster = nullptr;
    QLabel* canIcon = nullptr;
    QTimer* timCheckUpdates = nullptr;
    ActionBar* abMain = nullptr;
    platform::RichTextEdit* txtData = nullptr;
    QLineEdit* txtTitle = nullptr;
    platform::ListBase* lstDocuments = nullptr;
    QFrame* ln1 = nullptr;
    tbMain* tbMain1 = nullptr;
    NvSourceList* NvSL1 = nullptr;
    QTabWidget* tp2 = nullptr;
    QLabel* lblCredits = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblStatistics = nullptr;
    platform::ListBase* lstMessages = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QWidget* ColourF = nullptr;
    QFrame* ln11 = nullptr;
    QComboBox* FontMenu = nullptr;
    QComboBox* SizeMenu = nullptr;
};
