// The viewer's rebuild: the documents of the main window's current item, one per step,
// sorted by kind into the thumbnail grid and the four lists.
#include "viewer/ui/wViewer.h"

#include "app/mCodebaseStd.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "platform/FirstCharacter.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/oThumbNail.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <memory>

namespace {

using Kind = ViewerDocuments::Kind;

} // namespace

void wViewer::sSetupLists() {
    // A rebuild job does the work in steps; it supersedes one under way.
    mCodebaseStd::sUpdateViewer();
}

void wViewer::sEmptyViews() {
    canNv->Clear();
    canNv->ScrollToRow(0);
    {
        const QSignalBlocker block(MyScrollBar);
        MyScrollBar->setValue(0);
    }
    for (platform::ListBase* list : {lstPDF, lstHTML, lstEncrypted, lstOther})
        list->DeleteAllRows();
}

void wViewer::sClearLists() {
    // The viewer of an item without documents: nothing in any page, and every caption says so.
    sEmptyViews();
    sEndRebuilding();
    pCounts.fill(0);
    sUpdateTabCounts();
}

int wViewer::fBeginRebuild() {
    m_rebuilding = true;
    sEmptyViews();
    pCounts.fill(0);
    canNv->CellSize(ZoomSlider->value());
    return mWindowLinks::fMainDocumentCount();
}

void wViewer::sAddDocument(int row) {
    // The main window's list is read anew: it may have changed since the rebuild began.
    if (row < 0 || row >= mWindowLinks::fMainDocumentCount())
        return;
    const QString diskName = mWindowLinks::fMainDocumentDiskName(row);
    const Kind kind = ViewerDocuments::fKindOf(diskName);
    ++pCounts[static_cast<size_t>(kind)];
    if (kind == Kind::Picture) {
        // A name that could leave the documents folder gets no file: it shows as a grey cell.
        const QString file = mDataBase::fDocumentFile(diskName).value_or(QString());
        auto thumbnail = std::make_shared<oThumbNail>(file, diskName);
        thumbnail->SETpHost(canNv);
        canNv->AddThumbnail(std::move(thumbnail));
        return;
    }
    platform::ListBase* list = fListOf(kind);
    list->AddRow(platform::firstCharacter(diskName));
    const int added = list->LastIndex();
    list->setCell(added, 1, diskName);
    // The disk name for opening the document, the shown path for the info label.
    list->setCellTag(added, 0, diskName);
    list->setRowTag(added, ViewerDocuments::fShownPath(mGeneralSettings::GETpDocumentsPath(), diskName));
}

void wViewer::sFinishRebuild() {
    sEndRebuilding();
    canNv->Update(false);
    sUpdateTabCounts();
}
