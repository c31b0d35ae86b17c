// The grid view's tools: the results search and the target search, moving the shown item to
// another category and documents to another item, and taking documents out to the Desktop.
#include "gridview/ui/wGridView.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/mDocumentsOut.h"
#include "app/ui/mWindowLinks.h"
#include "gridview/GridItemRows.h"
#include "gridview/GridSearch.h"
#include "platform/Wait.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/ItemRow.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSqlError>
#include <QStringList>
#include <optional>

namespace {

int32_t leadingInt(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

} // namespace

// ---- the shown item and its list ----------------------------------------------------------------

int32_t wGridView::fShownItemKey() const {
    return m_editor->row().fIsStored() ? m_editor->row().key() : 0;
}

platform::ListBase* wGridView::fChosenList() const {
    return pListNumber == 1 ? lstView : pListNumber == 2 ? lstSelected : nullptr;
}

int wGridView::fRowOfItemIn(platform::ListBase* list, int32_t key) const {
    if (!list || key <= 0)
        return -1;
    if (list == lstView)
        return m_itemRows->fRowOfItem(key);
    if (list == lstSelected)
        return m_selectedRows->fRowOfItem(key);
    for (int row = 0; row < list->ListCount(); ++row)
        if (leadingInt(list->Cell(row, 0)) == key)
            return row;
    return -1;
}

void wGridView::sItemRowChanged(int32_t key, bool mayBeDeleted) {
    // Whatever was stored, the next search or cell reads the item's body as stored now.
    sReadBodyAgain(key);
    const ItemEditor::Renewal renewal = m_editor->fTakeRenewedRow(key);
    if (renewal == ItemEditor::Renewal::Deleted) {
        sDropDeletedItem(key, true);
        return;
    }
    if (renewal == ItemEditor::Renewal::ReadFailed) {
        // Said, and let go of (its rows stay): nor are its documents listed.
        lstDocuments->DeleteAllRows();
        return;
    }
    // Shown again as stored (an encrypted form locked, as choosing the item shows it), or kept.
    if (renewal != ItemEditor::Renewal::NotHeld && renewal != ItemEditor::Renewal::DeletedKept)
        return;
    // Not shown here (or kept with its edit): its rows go when the item is gone.
    if (!mayBeDeleted)
        return;
    if (const std::optional<RecordSet> stored = mDataBase::fFetchItemTitleByPk(key);
        stored && stored->recordCount() == 0)
        sDropDeletedItem(key, false);
}

void wGridView::sDropDeletedItem(int32_t key, bool shown) {
    if (shown) {
        sClearFields();
        txtTitle->setPlaceholderText(QStringLiteral("This Item Was Deleted in Another Window ..."));
    }
    // Letting a row go is not a new choice.
    const QScopedValueRollback<bool> keep(m_restoringSelection, true);
    for (platform::ListBase* list : {lstView, lstSelected}) {
        const int row = fRowOfItemIn(list, key);
        if (row < 0)
            continue;
        int& lastRow = list == lstView ? m_lastRowView : m_lastRowSelected;
        lastRow = lastRow == row ? -1 : lastRow > row ? lastRow - 1 : lastRow;
        list->RemoveRow(row);
        if (lastRow < 0)
            list->setListIndex(-1);
    }
    m_listedKeys.remove(key);
    if (const int row = fRowOfItemIn(lstNewView, key); row >= 0)
        lstNewView->RemoveRow(row);
    if (pNewItemPk4Doc == key)
        pNewItemPk4Doc = 0;
}

// ---- searches -----------------------------------------------------------------------------------

bool wGridView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edtSearch || watched == edtSearchNew) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int32_t code = mCodeBaseExt::fKeyCodeFromQt(key->key(), key->text());
        if (watched == edtSearch)
            return edtSearch_KeyDown(code);
        return edtSearchNew_KeyDown(code);
    }
    return KestovaWindow::eventFilter(watched, event);
}

void wGridView::pilSearch_ButtonAction() {
    sPerformSearch();
}

bool wGridView::edtSearch_KeyDown(int32_t key) {
    if (key == mCodeBaseExt::kKeyReturn || key == mCodeBaseExt::kKeyEnter)
        sPerformSearch();
    return false;
}

void wGridView::pilSearchNew_ButtonAction() {
    sPerformSearchNew();
}

bool wGridView::edtSearchNew_KeyDown(int32_t key) {
    if (key == mCodeBaseExt::kKeyReturn || key == mCodeBaseExt::kKeyEnter)
        sPerformSearchNew();
    return false;
}

bool wGridView::fAlreadyInResultsList(int32_t kind, int32_t row, const RecordSet* record) const {
    // The results list holds each item at most once, told apart by its key: another item of
    // the same category and title is another result.
    if (kind == 1)
        return row >= 0 && row < m_itemRows->count() && m_listedKeys.contains(m_itemRows->at(row).itemPk);
    if (kind == 2)
        return record && !record->atEnd() && m_listedKeys.contains(ItemRow::fromRecord(*record).key());
    return false;
}

void wGridView::sReadBodyAgain(int32_t key) {
    for (GridItemRows* rows : {m_itemRows.get(), m_selectedRows.get(), m_newViewRows.get()})
        rows->sReadBodyAgain(key);
}

void wGridView::sSayBodiesNotRead(const GridBodiesRead& bodies) {
    // The titles of the items, at most a few of them.
    constexpr int kMostTitles = 10;
    const QSet<int32_t> keys(bodies.unreadable.begin(), bodies.unreadable.end());
    QStringList titles;
    for (int row = 0; row < m_itemRows->count() && titles.size() < kMostTitles; ++row)
        if (keys.contains(m_itemRows->at(row).itemPk))
            titles << m_itemRows->at(row).title.toString();
    const auto more = static_cast<qsizetype>(keys.size()) - titles.size();
    QString text = keys.size() > 1
                       ? QStringLiteral("The Bodies of these Items Could Not Be Read from the Vault ... "
                                        "Only their Titles and Documents Were Searched ...")
                       : QStringLiteral("The Body of this Item Could Not Be Read from the Vault ... "
                                        "Only its Title and Documents Were Searched ...");
    for (const QString& title : titles)
        text += QLatin1Char('\r') + title;
    if (more > 0)
        text += QLatin1Char('\r') + QStringLiteral("... and %1 More").arg(more);
    mCodeBaseExt::sDisplayWarningMessage(text + QLatin1Char('\r') + mDataBase::fErrorText(bodies.error));
}

void wGridView::sPerformSearch() {
    // The shown item's edit is saved first, as a row change saves it; one that cannot be
    // saved stays on screen and no search runs.
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        if (left == LeaveResult::Refused)
            m_editor->sSayEditKept();
        return;
    }
    // The window stays open until the search is done; Quit gives it up (the program then ends).
    const QScopedValueRollback<bool> inLoop(m_inLoop, true);
    const mGridSearch::Yield yield = [] { return platform::fYieldUnlessQuit(); };
    // The item table's bodies are read from the vault when they are first searched (and again
    // once stored since), as many as can be read. A vault another program holds is said at
    // once instead of waited for (SQLite's busy time) on the event loop, and the lists stay as
    // they were; the statements of the event loop's turns wait as ever.
    GridBodiesRead bodies;
    {
        std::optional<mDataBase::WithoutBusyWait> withoutBusyWait(std::in_place);
        bodies = m_itemRows->fReadBodies([&withoutBusyWait, &yield] {
            withoutBusyWait.reset();
            const bool givenUp = yield();
            withoutBusyWait.emplace();
            return givenUp;
        });
    }
    if (bodies.givenUp)
        return;
    if (!bodies.read) {
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("The Item Bodies Could Not Be Read from the Vault ...") + QLatin1Char('\r') +
            mDataBase::fErrorText(bodies.error));
        return;
    }
    const mGridSearch::Key key(edtSearch->text().toUpper());

    m_selectedRows->clear();
    m_listedKeys.clear();
    lstSelected->RowsReset();
    m_lastRowSelected = -1;
    // No item is shown afterwards, so nothing typed into the emptied fields can be saved over it;
    // the table's row goes with it, so that choosing it again shows it again.
    sClearFields();
    {
        const QScopedValueRollback<bool> keep(m_restoringSelection, true);
        lstView->setListIndex(-1);
    }
    m_lastRowView = -1;

    // Table pass: the item table in its current order.
    if (mGridSearch::fTablePass(*m_itemRows, key, *m_selectedRows, m_listedKeys, yield) < 0) {
        lstSelected->RowsReset();
        return;
    }

    // Document pass: items found through a document's name, read from the vault now.
    for (int i = 0; i < lstAllDocuments->ListCount(); ++i) {
        if (key.fFoundIn(lstAllDocuments->Cell(i, 0))) {
            const int32_t itemKey = leadingInt(lstAllDocuments->Cell(i, 1));
            // An item listed already needs no fetch: it would be turned away.
            if (!m_listedKeys.contains(itemKey)) {
                const std::optional<RecordSet> item = mDataBase::fFetchItemView1ByPk(itemKey);
                if (item && item->recordCount() > 0) {
                    RecordSet record = *item;
                    record.moveFirst();
                    if (!fAlreadyInResultsList(2, i, &record)) {
                        m_listedKeys.insert(ItemRow::fromRecord(record).key());
                        m_selectedRows->fAppendJoinRow(record, false);
                    }
                }
            }
        }
        if (yield()) {
            lstSelected->RowsReset();
            return;
        }
    }
    lstSelected->RowsReset();

    setWindowTitle(QStringLiteral("Total Records: ") + QString::number(lstView->ListCount()) +
                   QStringLiteral("  Selected: ") + QString::number(lstSelected->ListCount()));
    edtSearch->setFocus(Qt::OtherFocusReason);
    if (!bodies.unreadable.empty())
        sSayBodiesNotRead(bodies);
}

void wGridView::sPerformSearchNew() {
    // The typed text is a bound value: quotes match themselves, "%" and "_" are wildcards.
    std::optional<RecordSet> found = mDataBase::fFetchItemsView3(edtSearchNew->text());
    if (!found) {
        // Not "no match": the list keeps the rows it showed, and the search says why.
        mCodeBaseExt::sDisplayWarningMessage(
            mDataBase::fNotReadText(QStringLiteral("The Items Could Not Be Read from the Vault ...")));
        edtSearchNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_newViewRows->clear();
    lstNewView->RowsReset();
    // A target chosen among the earlier rows is forgotten with them.
    pNewItemPk4Doc = 0;
    for (found->moveFirst(); !found->atEnd(); found->moveNext())
        m_newViewRows->fAppendJoinRow(*found, true);
    lstNewView->RowsReset();
    lstNewView->setSortedColumn(3);
    lstNewView->Sort();
    lblNewViewCount->setText(QStringLiteral("Matching Rows: ") + QString::number(lstNewView->ListCount()));
    edtSearchNew->setFocus(Qt::OtherFocusReason);
}

// ---- moving the item and documents --------------------------------------------------------------

void wGridView::lstNewView_Open() {
    // Every item with its category: the rows the item table was just filled with.
    m_newViewRows->fCopyFrom(*m_itemRows);
    lstNewView->RowsReset();
    lstNewView->setSortedColumn(3);
    lstNewView->Sort();
}

void wGridView::lstNewView_Change() {
    const int row = lstNewView->ListIndex();
    if (row >= 0)
        pNewItemPk4Doc = leadingInt(lstNewView->RowTag(row).toString());
}

bool wGridView::lstNewView_CellBackgroundPaint(platform::PixelGraphics& g, int row, int) {
    g.setForeColor(row % 2 == 0 ? AppState().GETpAltRowColour() : QColor(Qt::white));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void wGridView::pilNewCat_ButtonAction() {
    const int32_t itemKey = fShownItemKey();
    const int32_t categoryKey = pNewCatPk4Item;
    if (categoryKey == 0 || itemKey <= 0)
        return;
    // The shown item's edit is saved first, as a row change saves it; a refused save stops
    // the move.
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        if (left == LeaveResult::Refused)
            m_editor->sSayEditKept();
        return;
    }
    // The popup was filled as the window opened: the category may have gone since.
    if (!mDataBase::fCategoryExists(categoryKey)) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("This Category No Longer Exists ...") +
                                             QChar(13) + QStringLiteral("Nothing Has Been Moved ..."));
        return;
    }
    const QString categoryName = popupCAT->currentText().toUpper();
    if (const int32_t code = mDataBase::fUpdateCategory4Item(itemKey, categoryKey); code != 0) {
        if (code == mDataBase::kNoSuchItem) {
            // Deleted since it was shown: nothing to move, and nothing left to list.
            mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("This Item No Longer Exists ...") +
                                                 QChar(13) + QStringLiteral("Nothing Has Been Moved ..."));
            sDropDeletedItem(itemKey, true);
        }
        return; // otherwise the store showed its warning; no list changes
    }

    // The move renewed the item's token. The editor lets the item go (fields, originals and
    // row), so nothing typed afterwards is saved over the moved item or over what another
    // window saved of it; every other editor holding the item takes the new token when it
    // holds the item as stored.
    sClearFields();
    mWindowLinks::sItemChanged(itemKey, mWindowLinks::ItemChange::Row, this);

    platform::ListBase* list = fChosenList();
    if (!list)
        return;
    // Neither the sort nor letting the row go is a new choice; with no row chosen, choosing
    // the item's row shows the item again.
    const QScopedValueRollback<bool> keep(m_restoringSelection, true);
    if (const int row = fRowOfItemIn(list, itemKey); row >= 0) {
        list->setCell(row, 1, QString::number(categoryKey));
        list->setCell(row, 2, QString::number(categoryKey));
        list->setCell(row, 3, categoryName);
        list->setSortedColumn(3);
        list->Sort();
    }
    list->setListIndex(-1);
    (list == lstView ? m_lastRowView : m_lastRowSelected) = -1;
}

void wGridView::pilUpdateItem_ButtonAction() {
    const int32_t itemKey = fShownItemKey();
    if (itemKey <= 0)
        return;
    const int32_t target = pNewItemPk4Doc;
    if (target != 0) {
        const std::optional<RecordSet> targetItem = mDataBase::fFetchItemView1ByPk(target);
        if (!targetItem || targetItem->recordCount() == 0) {
            mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("The Chosen Item No Longer Exists ...") +
                                                 QChar(13) + QStringLiteral("Nothing Has Been Moved ..."));
            return;
        }
        const QScopedValueRollback<bool> inLoop(m_inLoop, true);
        QSet<QString> moved;
        for (int row = 0; row < lstDocuments->ListCount(); ++row) {
            const QString documentKey = lstDocuments->RowTag(row).toString();
            if (lstDocuments->Selected(row) && !documentKey.isEmpty() &&
                mDataBase::fUpdateItem4Document(leadingInt(documentKey), target) == 0)
                moved.insert(documentKey);
            platform::yieldWithoutUserInput();
        }
        // The list searched by the results search follows the documents to their new item.
        for (int row = 0; row < lstAllDocuments->ListCount() && !moved.isEmpty(); ++row)
            if (moved.contains(lstAllDocuments->RowTag(row).toString()))
                lstAllDocuments->setCell(row, 1, QString::number(target));
        // The other windows listing the documents of either item list them again.
        if (!moved.isEmpty()) {
            mWindowLinks::sItemChanged(itemKey, mWindowLinks::ItemChange::Documents, this);
            mWindowLinks::sItemChanged(target, mWindowLinks::ItemChange::Documents, this);
        }
    }
    sBuildDocuments4Item(m_editor->row().pk);
    lstDocuments->setListIndex(-1);
}

// ---- taking documents out -----------------------------------------------------------------------

void wGridView::rbCopyMove_Action() {
    pDropAction = rbCopyMove[1]->isChecked() ? QStringLiteral("COPY") : QStringLiteral("MOVE");
}

void wGridView::pilOut_ButtonAction() {
    if (m_outBusy)
        return;
    if (lstDocuments->SelCount() == 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Please Select a Document ..."));
        return;
    }
    mDocumentsOut::Options options;
    options.copy = pDropAction == QLatin1String("COPY");
    options.itemPk = fShownItemKey();
    options.from = this;
    mDocumentsOut::fTakeOut(*lstDocuments, options, m_outBusy);
}
