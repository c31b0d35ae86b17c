// The main window's documents list: the documents of the shown item, their count, and the
// viewer kept in line with them.
#include "mainwindow/ui/wMain.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/Kestova.h"
#include "store/DocumentRow.h"
#include "store/mDataBase.h"

#include "app/mCodebaseStdThreads.h"
#include "platform/Wait.h"
#include "platform/ui/ListBase.h"
#include <QLabel>

// The list and the count label are emptied before the read, so a failed read or an item with no
// documents leaves nothing stale on screen. The item key's leading number is taken as the item key
// passed to the store.
void wMain::sBuildDocuments4Item(const QString& itemKey) {
    lstDocuments->DeleteAllRows();
    lblDocCount->setText(QString());
    auto documents =
        mDataBase::fFetchDocumentsByItem(static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(itemKey)));
    if (!documents) {
        // Not "no documents": the list says nothing it could not read.
        mCodeBaseExt::sDisplayWarningMessage(mDataBase::fDocumentsNotReadText());
    }
    // The count label is only filled when at least one row was read; otherwise it stays empty from
    // the clearing above.
    if (documents && documents->recordCount() > 0) {
        const DocumentRow::Reader read(*documents);
        for (documents->moveFirst(); !documents->atEnd(); documents->moveNext()) {
            const DocumentRow document = read.row();
            lstDocuments->AddRow(document.viewName);
            // The disk name is kept in cell 0's tag and the document key in the row tag. The
            // main-editor callbacks of mWindowLinks read the disk name back from that cell tag.
            lstDocuments->setCellTag(lstDocuments->LastIndex(), 0, document.diskName);
            lstDocuments->setRowTag(lstDocuments->LastIndex(), document.pk);
            // Yields to the event loop on each row without handling user input, so a long list
            // keeps the window painted.
            platform::yieldWithoutUserInput();
        }
        lblDocCount->setText(QStringLiteral("Documents: ") + QString::number(lstDocuments->ListCount()));
    }
    // Without rows, an open viewer is cleared; with rows, it is updated and the count is logged. A
    // closed viewer is never touched.
    if (lstDocuments->ListCount() == 0) {
        if (AppState().GETpViewerOpen()) {
            mCodebaseStd::sClearViewer();
        }
    } else {
        if (AppState().GETpViewerOpen()) {
            mCodebaseStd::sUpdateViewer();
        }
        sLogMessage(QStringLiteral("Documents Found: ") + QString::number(lstDocuments->ListCount()));
    }
    update();
}
