// The grid view's item table, the shown item (choice, display, the unsaved-change test and
// the save), the category popup's rows, the documents of the item and the menu commands.
#include "gridview/ui/wGridView.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "gridview/GridItemRows.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "mainwindow/ui/mWindowLinks.h"
#include "platform/Wait.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

const QString kNewItemTitle = QStringLiteral("New Item ...");

int32_t leadingInt(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

// Lets the background jobs take a step every few ms; user input waits (it must not re-enter
// a handler).
void yieldToJobs() {
    platform::yieldWithoutUserInput();
}

} // namespace

// ---- item table -----------------------------------------------------------------------------

void wGridView::sPopulateItemsAndDocumentsLists() {
    lstDocuments->DeleteAllRows();
    sFillItemTableAndAllDocuments();
    lstDocuments->setSortedColumn(0);
    lstDocuments->Sort();
}

void wGridView::sFillItemTableAndAllDocuments() {
    // The item table reads its rows from the store in one pass.
    m_itemRows->clear();
    lstView->RowsReset();
    m_itemRows->fFillFromStore(yieldToJobs);
    lstView->RowsReset();
    lstView->setSortedColumn(3);
    lstView->Sort();
    m_lastRowView = -1;

    lstAllDocuments->DeleteAllRows();
    if (auto documents = mDataBase::fFetchAllDocuments(); documents && documents->recordCount() > 0) {
        for (documents->moveFirst(); !documents->atEnd(); documents->moveNext()) {
            lstAllDocuments->AddRow(documents->text(5).toUpper());
            const int row = lstAllDocuments->LastIndex();
            lstAllDocuments->setCell(row, 1, documents->text(3));
            lstAllDocuments->setRowTag(row, documents->text(1));
            yieldToJobs();
        }
    }
}

void wGridView::sRefresh() {
    if (!fSavePendingEdit()) {
        // The edit that could not be saved stays; only the lists are read again.
        mCodebaseStd::sDisplayEditKeptMessage();
        const QScopedValueRollback<bool> keep(m_restoringSelection, true);
        sFillItemTableAndAllDocuments();
        edtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }
    sClearFields();
    sSetFieldsEnabled(false);
    sPopulateItemsAndDocumentsLists();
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
    if (!pJustDecrypted && !sSave() && fHasUnsavedChange()) {
        // An edit that could not be saved stays on screen, and so does its row.
        {
            const QScopedValueRollback<bool> restoring(m_restoringSelection, true);
            list->setListIndex(lastRow);
        }
        pListNumber = previousList;
        mCodebaseStd::sDisplayEditKeptMessage();
        return;
    }
    lastRow = row;
    sClearFields();
    sSetFieldsEnabled(false);
    if (fLoadCurrentItem(leadingInt(list->Cell(row, 0))))
        sDisplaySelectedItem();

    // The popup follows the item's category; the last matching row wins.
    const QString categoryKey = list->Cell(row, 2);
    m_categoryFromPopup = false;
    for (int i = 0; i < popupCAT->count(); ++i) {
        if (popupCAT->itemData(i).toString().compare(categoryKey, Qt::CaseInsensitive) == 0) {
            if (popupCAT->currentIndex() == i)
                popupCAT_Change();
            else
                popupCAT->setCurrentIndex(i);
            pCategoryPk = leadingInt(popupCAT->itemData(i).toString());
            m_categoryFromPopup = true;
        }
    }
}

void wGridView::sClearFields() {
    txtTitle->clear();
    txtData->clear();
    pOriginalData.clear();
    pOriginalTitle.clear();
    for (QString& element : pCurrentItemArray)
        element.clear();
    lstDocuments->DeleteAllRows();
}

void wGridView::sSetFieldsEnabled(bool on) {
    txtTitle->setEnabled(on);
    txtData->setEnabled(on);
}

bool wGridView::fLoadCurrentItem(int32_t key) {
    const auto row = mDataBase::fFetchItembyPk(key);
    if (!row || row->recordCount() == 0)
        return false;
    for (int i = 0; i < 11; ++i)
        pCurrentItemArray[static_cast<size_t>(i)] = row->text(i + 1);
    return true;
}

void wGridView::sDisplaySelectedItem() {
    sDrawItemAsRTF();
    pJustDecrypted = false;
    sBuildDocuments4Item(pCurrentItemArray[0]);
}

void wGridView::sDrawItemAsRTF() {
    const QString& stored = pCurrentItemArray[10];
    txtTitle->setText(pCurrentItemArray[8]);
    if (mItemBody::fIsEncryptedText(stored)) {
        txtData->setPlainText(stored);
        sSetDefaultRTFSettings();
    } else {
        const QByteArray decoded = mItemBody::fDecode(stored);
        if (mItemBody::fIsRtfText(QString::fromUtf8(decoded.left(7)))) {
            txtData->setRtf(decoded);
        } else {
            txtData->setPlainText(QString::fromUtf8(decoded));
            sSetDefaultRTFSettings();
        }
    }
    pOriginalData = QString::fromUtf8(txtData->toRtf());
    pOriginalTitle = txtTitle->text();
    sSetFieldsEnabled(true);
}

void wGridView::sSetDefaultRTFSettings() {
    mItemBody::sApplyDefaultStyle(txtData->document(), mItemBody::kGridViewStyle);
}

bool wGridView::fHasUnsavedChange() const {
    if (pCurrentItemArray[0].isEmpty()) {
        const QString title = txtTitle->text();
        return !txtData->toPlainText().isEmpty() ||
               (!title.isEmpty() && title.compare(kNewItemTitle, Qt::CaseInsensitive) != 0);
    }
    // A change of letter case alone is a change.
    return QString::fromUtf8(txtData->toRtf()) != pOriginalData || txtTitle->text() != pOriginalTitle;
}

bool wGridView::fSavePendingEdit() {
    if (pJustDecrypted)
        return true;
    return sSave() || !fHasUnsavedChange();
}

int32_t wGridView::fCategoryForSave() const {
    // With no popup row for the item's category the item keeps its own.
    return m_categoryFromPopup ? pCategoryPk : leadingInt(pCurrentItemArray[2]);
}

void wGridView::sShowSaveError(int32_t result) {
    mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Error Updating Record: ") + pCurrentItemArray[0] +
                                         QLatin1Char('\r') + QStringLiteral("Result: ") +
                                         QString::number(result));
}

bool wGridView::sSave() {
    const QString title = txtTitle->text();
    if (title.compare(kNewItemTitle, Qt::CaseInsensitive) == 0 || title.isEmpty())
        return false;
    const QString body = QString::fromUtf8(txtData->toRtf());
    if (body == pOriginalData && title == pOriginalTitle)
        return true;
    const QString encoded = mItemBody::fEncode(body.toUtf8());
    int32_t result = -1;
    if (!pCurrentItemArray[0].isEmpty()) {
        result = mDataBase::fUpdateItem(pCurrentItemArray[1], leadingInt(pCurrentItemArray[3]), 1,
                                        QStringLiteral("Single"), title, pCurrentItemArray[9], encoded,
                                        fCategoryForSave(), leadingInt(pCurrentItemArray[0]));
    } else {
        const auto sameTitle = mDataBase::fFetchItembyTitle(title);
        if (sameTitle && sameTitle->recordCount() > 0) {
            mCodebaseStd::sDisplayWarningMessage(
                QStringLiteral("A Record with this Title Already Exists ..."));
            return false;
        }
        if (!sameTitle) {
            // The duplicate test could not be made: nothing is inserted on a guess.
            sShowSaveError(-3);
            return false;
        }
        if (!mDataBase::fCategoryExists(pCategoryPk)) {
            mCodebaseStd::sDisplayWarningMessage(QStringLiteral("Please Select a Category First ..."));
            return false;
        }
        result = mDataBase::fInsertItem(pCategoryPk, leadingInt(pCurrentItemArray[3]), 1,
                                        QStringLiteral("Single"), title, pCurrentItemArray[9], encoded);
    }
    if (result > 0) {
        if (fLoadCurrentItem(result))
            sDrawItemAsRTF();
    } else {
        sShowSaveError(result);
    }
    sSetFieldsEnabled(false);
    return result > 0;
}

// ---- category popup ---------------------------------------------------------------------------

void wGridView::popupCAT_Open() {
    auto categories = mDataBase::fFetchCategories(QStringLiteral("ALL"));
    if (!categories || categories->recordCount() == 0)
        return;
    popupCAT->addItem(QString(), QVariant(0));
    for (categories->moveFirst(); !categories->atEnd(); categories->moveNext()) {
        popupCAT->addItem(mDataBase::fCategoryTitleCase(categories->text(3)), categories->text(1));
        yieldToJobs();
    }
}

void wGridView::popupCAT_Change() {
    pNewCatPk4Item = leadingInt(popupCAT->currentData().toString());
}

// ---- documents of the item --------------------------------------------------------------------

void wGridView::sBuildDocuments4Item(const QString& itemKey) {
    lstDocuments->DeleteAllRows();
    if (auto documents = mDataBase::fFetchDocumentsByItem(leadingInt(itemKey));
        documents && documents->recordCount() > 0) {
        for (documents->moveFirst(); !documents->atEnd(); documents->moveNext()) {
            lstDocuments->AddRow(documents->text(5));
            const int row = lstDocuments->LastIndex();
            lstDocuments->setCellTag(row, 0, documents->text(6));
            lstDocuments->setRowTag(row, documents->text(1));
            yieldToJobs();
        }
    }
    lstDocuments->setSortedColumn(0);
    lstDocuments->Sort();
}

void wGridView::lstDocuments_DoubleClick() {
    cDocumentsPane::sOpenDocument(*lstDocuments);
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
    const int32_t key = leadingInt(pCurrentItemArray[0]);
    const bool saved = sSave();
    // The body cell of the shown item's row (found by its key) takes the editor's text.
    platform::ListBase* list = fChosenList();
    if (saved && list && key > 0) {
        if (const int row = fRowOfItemIn(list, key); row >= 0)
            list->setCell(row, 6, txtData->toPlainText());
    }
    return true;
}

bool wGridView::_UtilitiesRevert_Action() {
    txtTitle->setText(pOriginalTitle);
    txtData->setRtf(pOriginalData.toUtf8());
    update();
    return true;
}

bool wGridView::_EncryptionEncryptItem_Action() {
    if (mItemBody::fIsEncryptedText(txtData->toPlainText()))
        return false;
    sOpenEncryptItemSheet();
    return true;
}

bool wGridView::_EncryptionDecryptItem_Action() {
    if (!mItemBody::fIsEncryptedText(txtData->toPlainText()))
        return false;
    sOpenDecryptItemSheet();
    return true;
}

bool wGridView::_UtilitiesViewer_Action() {
    mWindowLinks::sOpen(mWindowLinks::kViewer);
    return true;
}

bool wGridView::_DataToolsGlobalFindandReplace_Action() {
    mWindowLinks::sOpen(mWindowLinks::kFindReplace);
    return true;
}

void wGridView::sOpenEncryptItemSheet() {
    mWindowLinks::sOpen(mWindowLinks::kEncryptItemGV);
}

void wGridView::sOpenDecryptItemSheet() {
    mWindowLinks::sOpen(mWindowLinks::kDecryptItemGV);
}
