// The grid view's item table, the shown item (choice, display, the unsaved-change test and
// the save), the category popup's rows, the documents of the item and the menu commands.
#include "gridview/ui/wGridView.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/mDocumentOpener.h"
#include "app/ui/mWindowLinks.h"
#include "gridview/GridItemRows.h"
#include "platform/Wait.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/CategoryRow.h"
#include "store/DocumentRow.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "store/ui/WidgetItemFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

int32_t leadingInt(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

} // namespace

// ---- item table -----------------------------------------------------------------------------

void wGridView::sPopulateItemsAndDocumentsLists() {
    lstDocuments->DeleteAllRows();
    sFillItemTableAndAllDocuments();
    lstDocuments->setSortedColumn(0);
    lstDocuments->Sort();
}

bool wGridView::sFillItemTableAndAllDocuments() {
    // A vault another program holds is said at once instead of waited for (SQLite's busy
    // time) on the event loop, and the lists keep the rows they showed. Once the first row is
    // read, the read holds the datafile, and the statements of the event loop's turns wait as
    // ever.
    std::optional<mDataBase::WithoutBusyWait> withoutBusyWait(std::in_place);
    QSqlError error;
    bool replaced = false;
    // The item table reads its rows from the store in one pass.
    const bool read = m_itemRows->fFillFromStore(
        [&withoutBusyWait] {
            withoutBusyWait.reset();
            platform::yieldWithoutUserInput();
        },
        [this, &replaced] {
            replaced = true;
            lstView->RowsReset();
        },
        &error);
    withoutBusyWait.reset();
    if (replaced)
        lstView->RowsReset();
    if (!read) {
        sSayNotRefreshed(mDataBase::fErrorText(error));
        return false;
    }
    lstView->setSortedColumn(3);
    lstView->Sort();
    m_lastRowView = -1;

    std::optional<RecordSet> documents;
    {
        const mDataBase::WithoutBusyWait documentsWithoutBusyWait;
        documents = mDataBase::fFetchAllDocuments();
    }
    if (!documents) {
        sSayNotRefreshed(mDataBase::fErrorText(mDataBase::fLastReadError()));
        return false;
    }
    lstAllDocuments->DeleteAllRows();
    if (documents->recordCount() > 0) {
        const DocumentRow::Reader readRow(*documents);
        for (documents->moveFirst(); !documents->atEnd(); documents->moveNext()) {
            const DocumentRow document = readRow.row();
            lstAllDocuments->AddRow(document.viewName.toUpper());
            const int row = lstAllDocuments->LastIndex();
            lstAllDocuments->setCell(row, 1, document.itemPk);
            lstAllDocuments->setRowTag(row, document.pk);
            platform::yieldWithoutUserInput();
        }
    }
    return true;
}

void wGridView::sSayNotRefreshed(const QString& why) {
    QString text = QStringLiteral("The Grid View Could Not Be Refreshed from the Vault ...");
    if (!why.isEmpty())
        text += QLatin1Char('\r') + why;
    mCodeBaseExt::sDisplayWarningMessage(text);
}

void wGridView::sRefresh() {
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        // The edit that could not be saved stays; only the lists are read again.
        if (left == LeaveResult::Refused)
            m_editor->sSayEditKept();
        const QScopedValueRollback<bool> keep(m_restoringSelection, true);
        sFillItemTableAndAllDocuments();
        edtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The lists are read first: when the vault cannot be read, the shown item stays too.
    if (sFillItemTableAndAllDocuments())
        sClearFields();
    lstDocuments->setSortedColumn(0);
    lstDocuments->Sort();
    edtSearch->setFocus(Qt::OtherFocusReason);
}

bool wGridView::lstView_CellBackgroundPaint(platform::PixelGraphics& g, int row, int) {
    lstView->paintStripedBackground(g, row, AppState().GETpAltRowColour());
    return true;
}

bool wGridView::lstSelected_CellBackgroundPaint(platform::PixelGraphics& g, int row, int) {
    lstSelected->paintStripedBackground(g, row, QColor(230, 230, 230));
    return true;
}

bool wGridView::lstDocuments_CellBackgroundPaint(platform::PixelGraphics& g, int row, int) {
    lstDocuments->paintStripedBackground(g, row, QColor(0xF6, 0xFF, 0xF3));
    return true;
}

// ---- row choice, display and save -------------------------------------------------------------

void wGridView::lstView_Change() {
    sRowChosen(lstView, 1);
}

void wGridView::lstSelected_Change() {
    sRowChosen(lstSelected, 2);
}

void wGridView::sRowChosen(platform::ListBase* list, int32_t listNumber) {
    if (m_restoringSelection)
        return;
    int& lastRow = listNumber == 1 ? m_lastRowView : m_lastRowSelected;
    const int previousList = pListNumber;
    pListNumber = listNumber;
    const int row = list->ListIndex();
    if (row < 0) {
        lastRow = -1;
        return;
    }
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        // An edit that could not be saved stays on screen, and so does its row.
        {
            const QScopedValueRollback<bool> restoring(m_restoringSelection, true);
            list->setListIndex(lastRow);
        }
        pListNumber = previousList;
        if (left == LeaveResult::Refused)
            m_editor->sSayEditKept();
        return;
    }
    lastRow = row;
    sClearFields();
    // The item as the vault holds it now (a list row may show a category it has left since).
    QString categoryKey = list->Cell(row, 2);
    if (fLoadCurrentItem(leadingInt(list->Cell(row, 0)))) {
        sDisplaySelectedItem();
        categoryKey = m_editor->row().categoryPk;
    }

    // The popup follows the item's category; the last matching row wins.
    for (int i = 0; i < popupCAT->count(); ++i) {
        if (popupCAT->itemData(i).toString().compare(categoryKey, Qt::CaseInsensitive) == 0) {
            if (popupCAT->currentIndex() == i)
                popupCAT_Change();
            else
                popupCAT->setCurrentIndex(i);
            pCategoryPk = leadingInt(popupCAT->itemData(i).toString());
        }
    }
}

void wGridView::sClearFields() {
    // The emptied fields rest disabled: nothing can be typed that no list shows.
    m_editor->sClear();
    lstDocuments->DeleteAllRows();
    txtTitle->setPlaceholderText(QString());
}

void wGridView::sSetFieldsEnabled(bool on) {
    m_fields->sSetEnabled(on);
}

bool wGridView::fLoadCurrentItem(int32_t key) {
    return m_editor->fLoad(key);
}

void wGridView::sDisplaySelectedItem() {
    sDrawItemAsRTF();
    if (!m_editor->row().fIsStored())
        return; // Quit asked while the item was read gave the reading up: nothing is shown
    m_editor->sClearInPlace();
    sBuildDocuments4Item(m_editor->row().pk);
}

void wGridView::sDrawItemAsRTF() {
    // The encrypted form is shown locked; only Decrypt Item opens it.
    m_editor->sShow();
}

void wGridView::sLockEncryptedText() {
    m_editor->sLockEncryptedText();
}

void wGridView::sSetDefaultRTFSettings() {
    m_fields->sApplyDefaultStyle();
}

void wGridView::SETpJustDecrypted(bool v) {
    if (v)
        m_editor->sMarkDecrypted();
    else
        m_editor->sClearInPlace();
}

bool wGridView::fHasUnsavedChange() const {
    return m_editor->fHasUnsavedChange();
}

wGridView::LeaveResult wGridView::fLeaveItem() {
    return m_editor->fLeave([this] { return sSave(); });
}

bool wGridView::fSavePendingEdit() {
    return fLeaveItem() == LeaveResult::Leave;
}

void wGridView::sShowSaveError(int32_t result) {
    mCodeBaseExt::sDisplayWarningMessage(m_editor->fSaveErrorText(result));
}

bool wGridView::sSave() {
    using Kind = SaveOutcome::Kind;
    // The grid view edits stored items only: with none held, nothing is inserted.
    if (!m_editor->row().fIsStored())
        return !m_editor->fHasUnsavedChange();
    const SaveOutcome outcome = m_editor->fSave(pCategoryPk);
    switch (outcome.kind) {
    case Kind::InvalidTitle:
    case Kind::TitleRequired:
        return false;
    case Kind::Unaltered:
        return true;
    case Kind::TitleExists:
    case Kind::CategoryMissing:
        mCodebaseStd::sDisplayWarningMessage(ItemEditor::fSaveRefusedText(outcome.kind));
        return false;
    case Kind::TitleCheckFailed:
        sShowSaveError(outcome.result);
        return false;
    case Kind::Saved:
        // The stored version is shown; it rests until another row is chosen. The other
        // editors holding the item take the new token only with what it stands for; the lists
        // read the stored body again when they next ask for it.
        sSetFieldsEnabled(false);
        sReadBodyAgain(outcome.result);
        mWindowLinks::sItemChanged(outcome.result, mWindowLinks::ItemChange::Row, this);
        return true;
    case Kind::Failed:
        break;
    }
    // The edit stays editable, to be copied, corrected and saved again, or reverted.
    sShowSaveError(outcome.result);
    return false;
}

// ---- category popup ---------------------------------------------------------------------------

void wGridView::popupCAT_Open() {
    auto categories = mDataBase::fFetchCategories(QStringLiteral("ALL"));
    if (!categories) {
        // Not "no categories": the empty popup is said.
        mCodeBaseExt::sDisplayWarningMessage(
            mDataBase::fNotReadText(QStringLiteral("The Categories Could Not Be Read from the Vault ...")));
        return;
    }
    if (categories->recordCount() == 0)
        return;
    popupCAT->addItem(QString(), QVariant(0));
    const CategoryRow::Reader read(*categories);
    for (categories->moveFirst(); !categories->atEnd(); categories->moveNext()) {
        const CategoryRow category = read.row();
        popupCAT->addItem(mDataBase::fCategoryTitleCase(category.category), category.pk);
        platform::yieldWithoutUserInput();
    }
}

void wGridView::popupCAT_Change() {
    pNewCatPk4Item = leadingInt(popupCAT->currentData().toString());
}

// ---- documents of the item --------------------------------------------------------------------

void wGridView::sBuildDocuments4Item(const QString& itemKey) {
    lstDocuments->DeleteAllRows();
    std::optional<RecordSet> documents = mDataBase::fFetchDocumentsByItem(leadingInt(itemKey));
    if (!documents) {
        // Not "no documents": the list says nothing it could not read.
        mCodeBaseExt::sDisplayWarningMessage(mDataBase::fDocumentsNotReadText());
    } else if (documents->recordCount() > 0) {
        const DocumentRow::Reader read(*documents);
        for (documents->moveFirst(); !documents->atEnd(); documents->moveNext()) {
            const DocumentRow document = read.row();
            lstDocuments->AddRow(document.viewName);
            const int row = lstDocuments->LastIndex();
            lstDocuments->setCellTag(row, 0, document.diskName);
            lstDocuments->setRowTag(row, document.pk);
            platform::yieldWithoutUserInput();
        }
    }
    lstDocuments->setSortedColumn(0);
    lstDocuments->Sort();
}

void wGridView::lstDocuments_DoubleClick() {
    mDocumentOpener::sOpenDocument(*lstDocuments);
}

// ---- menu commands ----------------------------------------------------------------------------

void wGridView::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("DataToolsGlobalFindandReplace"),
                   [this] { return _DataToolsGlobalFindandReplace_Action(); });
    AddMenuHandler(QStringLiteral("EncryptionDecryptItem"),
                   [this] { return _EncryptionDecryptItem_Action(); });
    AddMenuHandler(QStringLiteral("EncryptionEncryptItem"),
                   [this] { return _EncryptionEncryptItem_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesViewer"), [this] { return _UtilitiesViewer_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesRevert"), [this] { return _UtilitiesRevert_Action(); });
}

bool wGridView::_FileSave_Action() {
    // Every list reads the body saved from the vault when it next asks for it, in the form of
    // every other row's.
    sSave();
    return true;
}

bool wGridView::_UtilitiesRevert_Action() {
    const int32_t key = fShownItemKey();
    // The stored form's lock comes back with its text; fields resting after a save stay so.
    const ItemEditor::Reverted reverted = m_editor->sRevert();
    if (reverted == ItemEditor::Reverted::ReadFailed) {
        // Said, and let go of: the item's rows stay, to be chosen again.
        lstDocuments->DeleteAllRows();
    } else if (key > 0 && reverted == ItemEditor::Reverted::Deleted) {
        // The item was deleted in another window: let it go as the notice of the delete does,
        // with nothing left to type into (the grid view makes no new items).
        sDropDeletedItem(key, true);
    }
    update();
    return true;
}

bool wGridView::_EncryptionEncryptItem_Action() {
    // With no item shown there is nothing to encrypt.
    if (!m_editor->row().fIsStored() || mItemBody::fBeginsWithEncryptedMarker(txtData->plainText()))
        return false;
    sOpenEncryptItemSheet();
    return true;
}

bool wGridView::_EncryptionDecryptItem_Action() {
    if (!mItemBody::fBeginsWithEncryptedMarker(txtData->plainText()))
        return false;
    sOpenDecryptItemSheet();
    return true;
}

bool wGridView::_UtilitiesViewer_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::Viewer);
    return true;
}

bool wGridView::_DataToolsGlobalFindandReplace_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::FindReplace);
    return true;
}

void wGridView::sOpenEncryptItemSheet() {
    mWindowLinks::sOpen(mWindowLinks::Window::EncryptItemGV);
}

void wGridView::sOpenDecryptItemSheet() {
    mWindowLinks::sOpen(mWindowLinks::Window::DecryptItemGV);
}

void wGridView::sCreateItemEditor() {
    m_fields = std::make_unique<WidgetItemFields>(txtTitle, txtData, mItemBody::kGridViewStyle);
    m_editor = std::make_unique<ItemEditor>(*m_fields, ItemEditor::EmptyFields::Disable);
}
