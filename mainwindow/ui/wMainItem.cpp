// The main window's item editor: the current item, showing it, the unsaved-change test,
// saving with the optimistic update check, new, delete, revert and the statistics.
#include "mainwindow/ui/wMain.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/Kestova.h"
#include "store/mDataBase.h"

#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

const QString kEncryptedMarker = QStringLiteral("***ENCRYPTED");
const QString kNewItemTitle = QStringLiteral("New Item ...");

bool startsWithNoCase(const QString& text, const QString& prefix) {
    return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

int32_t leadingInt(const QString& text) {
    return static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(text));
}

} // namespace

void wMain::sShowSaveError(int32_t result) {
    mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Error Updating Record: ") +
                                         pCurrentItemArray[mDataBase::kItemPk] + QLatin1Char('\r') +
                                         QStringLiteral("Result: ") + QString::number(result));
}

void wMain::sLogMessage(const QString& line) {
    lstMessages->InsertRow(0, line);
}

void wMain::sClearFields() {
    txtTitle->clear();
    sSetItemText(QString());
    pOriginalData.clear();
    pOriginalTitle.clear();
    for (auto& element : pCurrentItemArray) {
        element.clear();
        yieldToJobs();
    }
    lstDocuments->DeleteAllRows();
}

bool wMain::fLoadCurrentItem(int32_t key) {
    const auto row = mDataBase::fFetchItembyPk(key);
    if (!row || row->recordCount() == 0) {
        return false;
    }
    for (int i = 0; i < mDataBase::kItemElementCount; ++i) {
        pCurrentItemArray[i] = row->text(i + 1);
        yieldToJobs();
    }
    return true;
}

void wMain::sDrawItemAsRTF() {
    const QString stored = pCurrentItemArray[mDataBase::kItemData];
    txtTitle->setText(pCurrentItemArray[mDataBase::kItemTitle]);
    if (!startsWithNoCase(stored, kEncryptedMarker)) {
        const QString decoded = fDecodeItemBody(stored);
        if (startsWithNoCase(decoded, QStringLiteral("{\\rtf1\\"))) {
            sSetItemRTF(decoded);
        } else {
            sSetItemText(decoded);
            sSetDefaultRTFSettings();
        }
        txtData->setEnabled(true);
        sSetLockPicture(false);
    } else {
        sSetItemText(stored);
        sSetDefaultRTFSettings();
        txtData->setEnabled(false);
        sSetLockPicture(true);
    }
    pOriginalData = fItemRTF();
    pOriginalTitle = txtTitle->text();
    txtTitle->setEnabled(true);
}

void wMain::sDisplaySelectedItem() {
    sDrawItemAsRTF();
    sLogMessage(QStringLiteral("Viewing: Record ID - ") + pCurrentItemArray[mDataBase::kItemPk]);
    pJustDecrypted = false;
    sBuildDocuments4Item(pCurrentItemArray[mDataBase::kItemPk]);
}

void wMain::sNew() {
    sClearFields();
    txtTitle->setEnabled(true);
    txtData->setEnabled(true);
    txtTitle->setText(kNewItemTitle);
    txtTitle->selectAll();
    txtTitle->setFocus(Qt::OtherFocusReason);
}

bool wMain::fHasUnsavedChange() const {
    if (pCurrentItemArray[mDataBase::kItemPk].isEmpty()) {
        // Nothing loaded, or a new item: anything typed is an edit.
        const QString title = txtTitle->text();
        return !fItemPlainText().isEmpty() ||
               (!title.isEmpty() && title.compare(kNewItemTitle, Qt::CaseInsensitive) != 0);
    }
    // A change of letter case alone is a change.
    return fItemRTF() != pOriginalData || txtTitle->text() != pOriginalTitle;
}

bool wMain::sSave() {
    const QScopedValueRollback<bool> saving(m_saving, true);
    const QString title = txtTitle->text();
    if (title.compare(kNewItemTitle, Qt::CaseInsensitive) == 0) {
        sLogMessage(QStringLiteral("Not Saved: Invalid Title"));
        return false;
    }
    if (title.isEmpty()) {
        sLogMessage(QStringLiteral("Not Saved: Title Required"));
        return false;
    }
    const QString body = fItemRTF();
    if (body == pOriginalData && title == pOriginalTitle) {
        sLogMessage(QStringLiteral("Not Saved: Content Unaltered"));
        return true;
    }
    const bool titleChanged = title != pOriginalTitle;
    const QString encoded = fEncodeItemBody(body);
    const bool isInsert = pCurrentItemArray[mDataBase::kItemPk].isEmpty();
    const int32_t shownCategoryPk = isInsert ? 0 : leadingInt(pCurrentItemArray[mDataBase::kItemCategoryPk]);
    int32_t result = -1;
    if (isInsert) {
        sLogMessage(QStringLiteral("Save: Prepare to Insert"));
        const std::optional<bool> sameTitle = mDataBase::fItemTitleExists(title);
        if (sameTitle && *sameTitle) {
            sLogMessage(QStringLiteral("Not Saved: Record Exists"));
            mCodebaseStd::sDisplayWarningMessage(
                QStringLiteral("A Record with this Title Already Exists ..."));
            return false;
        }
        if (!sameTitle) {
            // The duplicate test could not be made: nothing is inserted on a guess.
            sLogMessage(QStringLiteral("Not Saved: Database Error"));
            sShowSaveError(-3);
            return false;
        }
        if (!mDataBase::fCategoryExists(pCategoryPk)) {
            sLogMessage(QStringLiteral("Not Saved: Category Required"));
            mCodebaseStd::sDisplayWarningMessage(QStringLiteral("Please Select a Category First ..."));
            return false;
        }
        result = mDataBase::fInsertItem(pCategoryPk, leadingInt(pCurrentItemArray[mDataBase::kItemCrmPk]), 1,
                                        QStringLiteral("Single"), title,
                                        pCurrentItemArray[mDataBase::kItemMetadata], encoded);
    } else {
        sLogMessage(QStringLiteral("Save: Prepare for Update"));
        result = mDataBase::fUpdateItem(pCurrentItemArray[mDataBase::kItemUpdateToken],
                                        leadingInt(pCurrentItemArray[mDataBase::kItemCrmPk]), 1,
                                        QStringLiteral("Single"), title,
                                        pCurrentItemArray[mDataBase::kItemMetadata], encoded,
                                        leadingInt(pCurrentItemArray[mDataBase::kItemCategoryPk]),
                                        leadingInt(pCurrentItemArray[mDataBase::kItemPk]));
    }
    if (result > 0) {
        sLogMessage(QStringLiteral("Saved: Record ID - ") + QString::number(result));
        if (fLoadCurrentItem(result)) {
            sDrawItemAsRTF();
        }
    } else {
        sLogMessage(QStringLiteral("Not Saved: Database Error"));
        sShowSaveError(result);
    }
    sShowStatistics();
    if (isInsert || titleChanged) {
        // One item changed: only its row moves. After a failure the sidebar is read again.
        if (result > 0) {
            sShowSavedItemRow(result, shownCategoryPk);
        } else {
            sBuildCategoriesAndItems();
        }
    }
    return result > 0;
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
    if (pCurrentItemArray[mDataBase::kItemPk].isEmpty()) {
        return;
    }
    if (lstDocuments->ListCount() > 0) {
        mCodebaseStd::sDisplayWarningMessage(
            QStringLiteral("Cannot Delete While Associated Documents Exist ..."));
        return;
    }
    if (mDataBase::fDeleteItemByPk(leadingInt(pCurrentItemArray[mDataBase::kItemPk]))) {
        sClearFields();
        sBuildCategoriesAndItems();
    }
}

bool wMain::fSavePendingEdit() {
    if (m_closed || pJustDecrypted || pCurrentItemArray[mDataBase::kItemPk].isEmpty() ||
        !fHasUnsavedChange()) {
        return true;
    }
    return sSave() || !fHasUnsavedChange();
}

void wMain::sReloadShownItem() {
    if (m_closed || pJustDecrypted || pCurrentItemArray[mDataBase::kItemPk].isEmpty()) {
        return;
    }
    if (fLoadCurrentItem(leadingInt(pCurrentItemArray[mDataBase::kItemPk]))) {
        sDrawItemAsRTF();
    }
}

bool wMain::_UtilitiesRevert_Action() {
    txtTitle->setText(pOriginalTitle);
    sSetItemRTF(pOriginalData);
    update();
    return true;
}

void wMain::sSetDefaultRTFSettings() {
    sApplyDefaultStyle();
}
