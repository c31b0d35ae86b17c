/*
 * Handles the documents pane's events. Bringing files in first checks that an item is shown and a
 * documents folder is set, then sends each chosen or dropped file through mDocumentsIn::fBringIn,
 * refills the list and tells the other windows. Taking out hands the list and options to
 * mDocumentsOut::fTakeOut. The copy/move radio sets pDropAction, which isCopy reads for both
 * directions, and the list's Change keeps pDocPk on the selected row's tag. While m_busy is set,
 * every transfer handler returns without starting another transfer.
 */
#include "mainwindow/ui/cDocumentsPane.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mFileTypes.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mDocumentOpener.h"
#include "app/ui/mDocumentsOut.h"
#include "app/ui/mWindowLinks.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/SystemOpener.h"
#include "platform/ui/ListBase.h"
#include "store/mDocumentsIn.h"

#include <QFileInfo>

using namespace mDocumentTransfer;

cDocumentsPane::cDocumentsPane(Host host, platform::ListBase& lstDocuments)
    : m_host(std::move(host)), m_list(lstDocuments) {}

void cDocumentsPane::sConnectList() {
    // The lambdas capture this, so the pane must outlive the list's callbacks or they must be
    // replaced first.
    m_list.Open = [this](platform::ListBase*) { lstDocuments_Open(); };
    m_list.DropObject = [this](platform::ListBase*, const QStringList& files) {
        lstDocuments_DropObject(files);
    };
    m_list.DoubleClick = [this](platform::ListBase*) { lstDocuments_DoubleClick(); };
    m_list.Change = [this](platform::ListBase*) { lstDocuments_Change(); };
}

void cDocumentsPane::lstDocuments_Open() {
    // File drops are turned on only when the list opens; until then DropObject has nothing to
    // deliver.
    m_list.setAcceptFileDrop(true);
}

bool cDocumentsPane::isCopy() const {
    // The comparison ignores case, so "copy" also counts; anything else, including the default
    // MOVE, means move.
    return pDropAction.compare(QLatin1String("COPY"), Qt::CaseInsensitive) == 0;
}

bool cDocumentsPane::guardsPass() {
    // Only the first failing guard is reported: a missing item is told before a missing documents
    // folder.
    if (m_host.itemKey().isEmpty()) {
        mCodebaseStd::sDisplayInformationMessage(QStringLiteral("Please Select an Item First ..."));
        return false;
    }
    if (mGeneralSettings::GETpDocumentsPath().isEmpty()) {
        mCodebaseStd::sDisplayInformationMessage(
            QStringLiteral("Please Setup the Documents Folder from the Preferences Window ..."));
        return false;
    }
    return true;
}

bool cDocumentsPane::placeFileOrSay(const QString& source, const QString& itemKey) {
    // On failure the message names the file without its folder, e.g. /tmp/a/report.pdf is shown as
    // report.pdf.
    const mDocumentsIn::Result in = mDocumentsIn::fBringIn(source, itemKey, isCopy());
    if (in.code != kTransferOK)
        mCodebaseStd::sDisplayInformationMessage(
            fInErrorText(in.code, QFileInfo(source).fileName(), in.cause));
    return in.code == kTransferOK;
}

void cDocumentsPane::pilIn_ButtonAction() {
    // m_busy is tested before the guards, so no message pops up while a transfer is running.
    if (m_busy || !guardsPass())
        return;
    const QString chosen = platform::fileDialogs().openFile(m_host.window, QString(), QString(),
                                                            FileTypes1::Any().fDialogFilter());
    // A cancelled dialog gives an empty path, and then even the statistics are left as they were.
    if (chosen.isEmpty())
        return;
    // The key is read once and used for placing, rebuilding and notifying, so all three name the
    // same item.
    const QString key = m_host.itemKey();
    if (placeFileOrSay(chosen, key)) {
        m_host.buildDocuments(key);
        sTellOtherWindows(key);
    }
    m_host.showStatistics();
}

void cDocumentsPane::lstDocuments_DropObject(const QStringList& files) {
    if (m_busy || files.isEmpty() || !guardsPass())
        return;
    BusyScope busy(m_busy);
    const QString key = m_host.itemKey();
    bool placed = false;
    // Each file is tried on its own: a failing one shows its message and the loop goes on, and an
    // empty entry is skipped but still paused for.
    for (const QString& file : files) {
        if (!file.isEmpty() && placeFileOrSay(file, key))
            placed = true;
        // With the default pDelay of 0.1 s, dropping five files adds about half a second of
        // pauses.
        sPauseWithoutUserInput(pDelay);
        sYieldWithoutUserInput();
    }
    // The list is rebuilt even when every file failed, but other windows are told only if at least
    // one was placed.
    m_host.buildDocuments(key);
    if (placed)
        sTellOtherWindows(key);
    m_host.showStatistics();
}

void cDocumentsPane::pilOut_ButtonAction() {
    if (m_busy)
        return;
    // 0 is the unset value: Change stores a key only for a selected row, and a tag that is not a
    // number also gives 0.
    if (pDocPk == 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Please Select a Document ..."));
        return;
    }
    mDocumentsOut::Options options;
    options.copy = isCopy();
    options.pauseSeconds = pDelay;
    options.itemPk = static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(m_host.itemKey()));
    options.from = m_host.window;
    // afterLoop recounts the rows once fTakeOut has finished, so the count label matches what the
    // list then holds.
    options.afterLoop = [this] {
        m_host.setDocCountText(QStringLiteral("Documents: ") + QString::number(m_list.ListCount()));
    };
    mDocumentsOut::fTakeOut(m_list, options, m_busy);
}

void cDocumentsPane::sTellOtherWindows(const QString& itemKey) {
    // The receivers get the item's leading number and the Documents kind of change, with this
    // window as the sender.
    mWindowLinks::sItemChanged(static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(itemKey)),
                               mWindowLinks::ItemChange::Documents, m_host.window);
}

void cDocumentsPane::lstDocuments_DoubleClick() {
    mDocumentOpener::sOpenDocument(m_list);
}

void cDocumentsPane::lstDocuments_Change() {
    const int row = m_list.ListIndex();
    // QString::toInt gives 0 for a tag that is not a number, which Out then treats as no
    // selection.
    if (row >= 0)
        pDocPk = m_list.RowTag(row).toString().toInt();
}

void cDocumentsPane::rbCopyMove_Action(bool copyIsOn) {
    // Stored as text, and isCopy compares it without regard to case.
    pDropAction = copyIsOn ? QStringLiteral("COPY") : QStringLiteral("MOVE");
}
