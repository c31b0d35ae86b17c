// The main window's item editor: the current item, showing it, saving it and leaving it
// (the rules are the item editor's), new, delete, revert and the statistics.
#include "mainwindow/ui/wMain.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/Kestova.h"
#include "app/ui/mWindowLinks.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "store/ui/WidgetItemFields.h"

#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

void wMain::sShowSaveError(int32_t result) {
    mCodeBaseExt::sDisplayWarningMessage(m_editor->fSaveErrorText(result));
}

void wMain::sLogMessage(const QString& line) {
    lstMessages->InsertRow(0, line);
}

void wMain::sClearFields() {
    m_editor->sClear();
    lstDocuments->DeleteAllRows();
}

bool wMain::fLoadCurrentItem(int32_t key) {
    return m_editor->fLoad(key);
}

void wMain::sDrawItemAsRTF() {
    // The encrypted form (stored verbatim or as RTF) is shown locked, with the closed lock.
    m_editor->sShow();
}

void wMain::sDisplaySelectedItem() {
    sDrawItemAsRTF();
    if (!m_editor->row().fIsStored())
        return; // Quit asked while the item was read gave the reading up: nothing is shown
    sLogMessage(QStringLiteral("Viewing: Record ID - ") + m_editor->row().pk);
    m_editor->sClearInPlace();
    sBuildDocuments4Item(m_editor->row().pk);
}

void wMain::sNew() {
    // The shown item is left first, as choosing another item leaves it.
    if (const LeaveResult left = fLeaveItem(); left != LeaveResult::Leave) {
        if (left == LeaveResult::Refused)
            m_editor->sSayEditKept();
        return;
    }
    sClearFields();
    m_fields->sSetEnabled(true);
    txtTitle->setText(ItemEditor::kNewItemTitle);
    txtTitle->selectAll();
    txtTitle->setFocus(Qt::OtherFocusReason);
}

bool wMain::fHasUnsavedChange() const {
    return m_editor->fHasUnsavedChange();
}

void wMain::SETpJustDecrypted(bool v) {
    if (v)
        m_editor->sMarkDecrypted();
    else
        m_editor->sClearInPlace();
}

void wMain::sTextEncrypted() {
    m_editor->sMarkEncrypted();
    m_editor->sLockEncryptedText();
}

wMain::LeaveResult wMain::fLeaveItem() {
    return m_editor->fLeave([this] { return sSave(); });
}

bool wMain::sSave() {
    using Kind = SaveOutcome::Kind;
    const QScopedValueRollback<bool> saving(m_saving, true);
    const bool wasStored = m_editor->row().fIsStored();
    const int32_t shownCategoryPk = wasStored ? m_editor->row().categoryKey() : 0;
    const SaveOutcome outcome = m_editor->fSave(pCategoryPk);
    switch (outcome.kind) {
    case Kind::InvalidTitle:
        sLogMessage(QStringLiteral("Not Saved: Invalid Title"));
        return false;
    case Kind::TitleRequired:
        sLogMessage(QStringLiteral("Not Saved: Title Required"));
        return false;
    case Kind::Unaltered:
        sLogMessage(QStringLiteral("Not Saved: Content Unaltered"));
        return true;
    default:
        break;
    }
    sLogMessage(outcome.insert ? QStringLiteral("Save: Prepare to Insert")
                               : QStringLiteral("Save: Prepare for Update"));
    switch (outcome.kind) {
    case Kind::TitleExists:
        sLogMessage(QStringLiteral("Not Saved: Record Exists"));
        mCodebaseStd::sDisplayWarningMessage(ItemEditor::fSaveRefusedText(outcome.kind));
        return false;
    case Kind::TitleCheckFailed:
        sLogMessage(QStringLiteral("Not Saved: Database Error"));
        sShowSaveError(outcome.result);
        return false;
    case Kind::CategoryMissing:
        sLogMessage(QStringLiteral("Not Saved: Category Required"));
        mCodebaseStd::sDisplayWarningMessage(ItemEditor::fSaveRefusedText(outcome.kind));
        return false;
    case Kind::Saved:
        sLogMessage(QStringLiteral("Saved: Record ID - ") + QString::number(outcome.result));
        // The other editors holding the item take the new token only with what it stands for.
        mWindowLinks::sItemChanged(outcome.result, mWindowLinks::ItemChange::Row, this);
        break;
    default:
        sLogMessage(QStringLiteral("Not Saved: Database Error"));
        // The edit stays as it stands, to be read, copied, corrected and saved again; an
        // encrypted text stays locked, only read and copied.
        sShowSaveError(outcome.result);
        break;
    }
    sShowStatistics();
    if (outcome.insert || outcome.titleChanged) {
        // One item changed: only its row moves. After a failure the sidebar is read again.
        if (outcome.fStored()) {
            sShowSavedItemRow(outcome.result, shownCategoryPk);
        } else {
            sBuildCategoriesAndItems();
        }
    }
    return outcome.fStored();
}

void wMain::sShowStatistics() {
    lblStatistics->setText(QStringLiteral("Categories: ") +
                           QString::number(mDataBase::fCountRecords(QStringLiteral("bas_cat_main"))) +
                           QLatin1Char('\n') + QStringLiteral("Vault Entries: ") +
                           QString::number(mDataBase::fCountRecords(QStringLiteral("bas_vau_main"))) +
                           QLatin1Char('\n') + QStringLiteral("Document Records: ") +
                           QString::number(mDataBase::fCountRecords(QStringLiteral("bas_doc_main"))));
}

void wMain::abMain_AddButtonPressed() {
    sNew();
}

void wMain::abMain_RemoveButtonPressed() {
    if (!m_editor->row().fIsStored()) {
        return;
    }
    // The vault decides, not the list drawn here: the store keeps an item that documents
    // belong to, and the list is drawn again to show them.
    const int32_t key = m_editor->row().key();
    bool refused = false;
    if (!mDataBase::fDeleteItemByPk(key, &refused)) {
        if (refused) {
            sBuildDocuments4Item(m_editor->row().pk);
            mCodebaseStd::sDisplayWarningMessage(
                QStringLiteral("Cannot Delete While Associated Documents Exist ..."));
        }
        return;
    }
    sClearFields();
    sBuildCategoriesAndItems();
    mWindowLinks::sItemChanged(key, mWindowLinks::ItemChange::Row, this);
}

bool wMain::fSavePendingEdit() {
    if (m_closed || !m_editor->row().fIsStored() || !fHasUnsavedChange()) {
        return true;
    }
    // Left as choosing another item leaves it: a text changed in place and not saved stays,
    // with its message.
    return fLeaveItem() == LeaveResult::Leave;
}

void wMain::sReloadItemRow(int32_t key) {
    if (m_closed)
        return;
    // What is typed stays; the new token comes only with the title and text it stands for.
    switch (m_editor->fTakeRenewedRow(key)) {
    case ItemEditor::Renewal::Deleted:
        sClearFields();
        sBuildCategoriesAndItems();
        sLogMessage(QStringLiteral("Deleted in Another Window: Record ID - ") + QString::number(key));
        break;
    case ItemEditor::Renewal::ReadFailed:
        // The editor said so and holds no item: nor do its documents.
        lstDocuments->DeleteAllRows();
        break;
    default:
        break;
    }
}

void wMain::sReloadDocumentsOf(int32_t key) {
    if (!m_closed && m_editor->row().fIsStored() && m_editor->row().key() == key)
        sBuildDocuments4Item(m_editor->row().pk);
}

bool wMain::_UtilitiesRevert_Action() {
    // The item's own text is back as it was first shown: a stored encrypted body locked again,
    // any other editable. An item let go of (deleted elsewhere, or not read) leaves no documents.
    if (m_editor->sRevert() != ItemEditor::Reverted::Shown)
        lstDocuments->DeleteAllRows();
    update();
    return true;
}

void wMain::sSetDefaultRTFSettings() {
    m_fields->sApplyDefaultStyle();
}

void wMain::sCreateItemEditor() {
    m_fields =
        std::make_unique<WidgetItemFields>(txtTitle, txtData, mItemBody::kMainWindowStyle, canLockMaster);
    m_editor = std::make_unique<ItemEditor>(*m_fields);
}
