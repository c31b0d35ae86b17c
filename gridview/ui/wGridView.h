#pragma once

#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "store/ItemEditor.h"

#include <QRect>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class GridItemRows;
struct GridBodiesRead;
class RecordSet;
class PillButton;
class RoundedFrame;
class mGridView;
class WidgetItemFields;
namespace platform {
class ListBase;
class RichTextEdit;
class PixelGraphics;
} // namespace platform

// The grid view: every vault item in one table with its category, last update and title;
// the shown item's title and styled body, edited and saved like the main window's; the
// documents of the shown item; and a menu bar of its own. At most one exists.
class wGridView : public KestovaWindow, public MenuCommandTarget {
    Q_OBJECT
public:
    // The one grid view: created, opened and shown on the first call (and again after it
    // closed).
    static wGridView* instance();
    static bool exists();

    ~wGridView() override;

    // Reloads the window from the vault after a change made elsewhere. A pending edit is
    // saved first; when that save is refused the edit stays on screen with a message and
    // only the lists are rebuilt. Otherwise the lists are filled again and the shown item is
    // dropped (fields, originals and documents list cleared). A vault that cannot be read
    // (held by another program) is said at once, never waited for, and the window keeps what
    // it showed.
    void sRefresh();
    // Gives the whole text of txtData the grid view's default style: plain, Verdana 14, black.
    void sSetDefaultRTFSettings();
    // Saves the shown item when it holds an unsaved edit; true when nothing is left unsaved.
    // With the text just encrypted or decrypted in place nothing is saved (true).
    bool fSavePendingEdit();
    // Encrypt Item has put the encrypted form in place: the text area is read-only until
    // Decrypt Item (or Revert, or another item) opens it.
    void sLockEncryptedText();

    // The grid view's own just-decrypted flag: its item sheets set it after rewriting
    // txtData in place; the next display of an item clears it. While set, a row choice and
    // the close do not save; only the Save command does.
    bool GETpJustDecrypted() const { return m_editor->fJustDecrypted(); }
    void SETpJustDecrypted(bool v);

    // The results search: the item table's titles and contents and the documents' names
    // searched for the text of edtSearch into lstSelected; the window title gives the counts.
    void sPerformSearch();
    // True when the candidate's item is already in the results list: kind 1 the item of row
    // `row` of lstView, kind 2 the item of the record's current row; false for other kinds.
    bool fAlreadyInResultsList(int32_t kind, int32_t row, const RecordSet* record) const;
    // Item `key`'s body was stored since the lists read it: each list reads it again from the
    // vault when it next asks for it.
    void sReadBodyAgain(int32_t key);
    // The target search: the items whose title or stored body match the text of edtSearchNew
    // (a LIKE pattern) into lstNewView, with their count in lblNewViewCount.
    void sPerformSearchNew();

    // Control events.
    void pilSearch_ButtonAction();
    // Return (13) or Enter (3) runs the search; the field still receives every key.
    bool edtSearch_KeyDown(int32_t key);
    void pilSearchNew_ButtonAction();
    bool edtSearchNew_KeyDown(int32_t key);
    // Moves the shown item to the category of the popup.
    void pilNewCat_ButtonAction();
    // Fills the target list with every item (as the window opens).
    void lstNewView_Open();
    void lstNewView_Change();
    // Moves the selected documents to the item chosen in the target list.
    void pilUpdateItem_ButtonAction();
    void rbCopyMove_Action();
    // Copies or moves the selected documents out to the Desktop.
    void pilOut_ButtonAction();
    // True while Out works through its rows.
    bool isOutBusy() const { return m_outBusy; }

    int32_t GETpNewCatPk4Item() const { return pNewCatPk4Item; }
    int32_t GETpNewItemPk4Doc() const { return pNewItemPk4Doc; }

    // The six menu commands; true when handled.
    bool _FileSave_Action();
    bool _UtilitiesRevert_Action();
    bool _EncryptionEncryptItem_Action();
    bool _EncryptionDecryptItem_Action();
    bool _UtilitiesViewer_Action();
    bool _DataToolsGlobalFindandReplace_Action();
    // Registers the six command handlers under their item names.
    void AddMenuHandlers();

    // The grid view's menu bar.
    mGridView* menuBar() const { return m_menuBar; }

    // The item editor: the shown item's row, the originals and the just-decrypted flag.
    const ItemEditor& itemEditor() const { return *m_editor; }
    // The shown item (element i holds column i+1 of the vault item row; empty: none).
    std::array<QString, ItemRow::kColumnCount> GETpCurrentItemArray() const {
        return m_editor->row().toArray();
    }
    int32_t GETpCategoryPk() const { return pCategoryPk; }
    int32_t GETpListNumber() const { return pListNumber; }
    QString GETpDropAction() const { return pDropAction; }
    // The rows behind the item table.
    const GridItemRows& itemRows() const { return *m_itemRows; }

    // Controls, in creation order.
    platform::ListBase* lstView = nullptr;
    platform::RichTextEdit* txtData = nullptr;
    RoundedFrame* rrSearch = nullptr;
    PillButton* pilSearch = nullptr;
    QLabel* canSearchImg = nullptr;
    QLineEdit* edtSearch = nullptr;
    platform::ListBase* lstSelected = nullptr;
    platform::ListBase* lstAllDocuments = nullptr;
    PillButton* pilNewCat = nullptr;
    QComboBox* popupCAT = nullptr;
    QLabel* lnlCat = nullptr;
    PillButton* pilUpdateItem = nullptr;
    platform::ListBase* lstNewView = nullptr;
    platform::ListBase* lstDocuments = nullptr;
    RoundedFrame* rrSearchNew = nullptr;
    PillButton* pilSearchNew = nullptr;
    QLabel* canSearchImgNew = nullptr;
    QLineEdit* edtSearchNew = nullptr;
    QLabel* lblNewViewCount = nullptr;
    PillButton* pilOut = nullptr;
    std::array<QRadioButton*, 2> rbCopyMove{}; // index 0 "Move", 1 "Copy"
    QLineEdit* txtTitle = nullptr;

    // The form geometry (left, top, width, height in the 1000 by 600 form) and locks of a
    // control by name; a control inside a rounded frame is given in form coordinates.
    struct FormEntry {
        const char* name;
        QRect geometry;
        platform::Locks locks;
        const char* frame; // the rounded frame it lies in, or nullptr
    };
    static const std::vector<FormEntry>& fFormTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Event_Open() override;
    bool Event_CancelClose() override;
    void Event_Close() override;

private:
    template <class W> friend W* windowInstance();
    wGridView();

    void CreateControls();
    void sBindHandlers();

    // Item table.
    void sPopulateItemsAndDocumentsLists();
    // The item table and the hidden list of all documents, filled from the vault. False when
    // the vault could not be read: that is said, and the lists keep what they showed (the item
    // table is empty only after a read that failed part way).
    bool sFillItemTableAndAllDocuments();
    // Says which items' bodies a search could not read, and why.
    void sSayBodiesNotRead(const GridBodiesRead& bodies);
    // Says that the lists could not be read from the vault, and `why`.
    void sSayNotRefreshed(const QString& why);
    bool lstView_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column);
    bool lstSelected_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column);
    bool lstNewView_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column);

    // Selection, display and save.
    void lstView_Change();
    void lstSelected_Change();
    void sRowChosen(platform::ListBase* list, int32_t listNumber);
    void sCreateItemEditor();
    void sClearFields();
    // Leaving the shown item (another row chosen, a search, a move, the window closed):
    // saves it when the rules ask for it. Leave: the window may move on; Refused: a save was
    // refused and the edit is still there; Kept: a text typed after a decryption stays (its
    // message shown).
    using LeaveResult = ItemEditor::LeaveResult;
    LeaveResult fLeaveItem();
    void sDisplaySelectedItem();
    void sDrawItemAsRTF();
    bool fLoadCurrentItem(int32_t key);
    // True when the fields hold an edit that is not in the vault (letter case counts).
    bool fHasUnsavedChange() const;
    // The save of the Part's steps; true when the item was stored or nothing needed it.
    bool sSave();
    void sShowSaveError(int32_t result);
    void sSetFieldsEnabled(bool on);

    // The list the shown item was chosen from (nullptr when none) and the row there holding
    // item key `key` (-1 when none does).
    platform::ListBase* fChosenList() const;
    int fRowOfItemIn(platform::ListBase* list, int32_t key) const;
    // The key of the shown item, 0 when none is shown.
    int32_t fShownItemKey() const;
    // Another window renewed item `key`'s row or deleted it: the editor answers as
    // ItemEditor::fTakeRenewedRow says, and an item that is gone leaves the lists. Unless it
    // `mayBeDeleted` (a body rewritten by the find and replace), an item not shown here is
    // not looked up.
    void sItemRowChanged(int32_t key, bool mayBeDeleted);
    // Item `key` is no longer in the vault: its rows leave the item, results and target lists;
    // when the editor let it go (`shown`), the fields are disabled and say why.
    void sDropDeletedItem(int32_t key, bool shown);

    // Category popup.
    void popupCAT_Open();
    void popupCAT_Change();

    // Documents of the item.
    void sBuildDocuments4Item(const QString& itemKey);
    void lstDocuments_DoubleClick();
    bool lstDocuments_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column);

    // Where a follow-up connects the grid view's item sheets (see the commands).
    void sOpenEncryptItemSheet();
    void sOpenDecryptItemSheet();

    // Properties (initial values as the window is created).
    QString pWindowName = QStringLiteral("Grid View");
    int32_t pNewCatPk4Item = 0;
    int32_t pListNumber = 0;
    int32_t pNewItemPk4Doc = 0;
    QString pDropAction = QStringLiteral("MOVE");
    // The category of a new item saved from here (the popup row of the last choice).
    int32_t pCategoryPk = 0;
    std::unique_ptr<WidgetItemFields> m_fields;
    std::unique_ptr<ItemEditor> m_editor;

    mGridView* m_menuBar = nullptr;
    std::unique_ptr<GridItemRows> m_itemRows;
    // The rows of the results list and of the target list.
    std::unique_ptr<GridItemRows> m_selectedRows;
    std::unique_ptr<GridItemRows> m_newViewRows;
    // The item keys in the results list.
    QSet<int32_t> m_listedKeys;
    bool m_outBusy = false;
    // True while a search or a document move works through its rows.
    bool m_inLoop = false;
    // Set while a row choice puts the previous row back after a refused save.
    bool m_restoringSelection = false;
    // The rows chosen last in each list (to put back when an edit must stay).
    int m_lastRowView = -1;
    int m_lastRowSelected = -1;
};
