/*
 * Moves or copies document files between the user's folders and the documents folder tree for the
 * item the window shows, and opens them on double click. Each handler reaches the window through
 * the Host callbacks and the list through cDocumentRows. Bringing a file in runs guardsPass, then
 * fPlaceFile, then a rebuild of the list; taking files out works row by row and deletes records as
 * it goes. pDropAction holds the move-or-copy choice and pDocPk the selected document key, both
 * set by the radio and list handlers. m_busy, held by BusyScope, stops a second transfer loop from
 * starting while one pauses between files.
 */
#include "mainwindow/cDocumentsPane.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "mainwindow/mDocumentTransfer.h"
#include "mainwindow/mWindowLinks.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/SystemOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

using namespace mDocumentTransfer;

namespace {

// QChar(13) puts the second sentence on its own line.
const QString kCannotFind = QStringLiteral("ERROR:  Cannot Find this File ...") + QChar(13) +
                            QStringLiteral("Is the Media Mounted and Available ?");

// Marks a transfer loop as running for as long as it lives.
class BusyScope {
public:
    // The flag clears when the scope ends, including on an early return; copying is deleted so a
    // second destructor cannot clear it while the first scope still runs.
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

cDocumentsPane::cDocumentsPane(Host host, cDocumentRows& rows) : m_host(std::move(host)), m_rows(rows) {}

bool cDocumentsPane::isCopy() const {
    // Any value other than "COPY", in any letter case, means a move; the default is "MOVE".
    return pDropAction.compare(QLatin1String("COPY"), Qt::CaseInsensitive) == 0;
}

// Both checks run before any dialog or transfer, so the user is told what to set up before
// choosing a file.
bool cDocumentsPane::guardsPass() {
    if (m_host.itemKey().isEmpty()) {
        mCodebaseStd::sDisplayInformationMessage(QStringLiteral("Please Select an Item First ..."));
        return false;
    }
    if (m_host.documentsPath().isEmpty()) {
        mCodebaseStd::sDisplayInformationMessage(
            QStringLiteral("Please Setup the Documents Folder from the Preferences Window ..."));
        return false;
    }
    return true;
}

int32_t cDocumentsPane::fPlaceFile(const QString& source, const QString& itemKey) {
    // For a source named "My File's.pdf", the disk name is "My_Files.pdf", the view name "My
    // Files.pdf", and the destination <documents>/M/My_Files.pdf.
    const QString diskName = fDiskName(QFileInfo(source).fileName());
    // A name that is not a plain file name stops the placement before anything on disk changes.
    if (!fIsPlainFileName(diskName))
        return kInvalidName;
    const QString viewName = fViewName(diskName);

    // The source takes its disk name in its own folder first, also for a copy.
    QString renamed;
    const int32_t renameCode = fRenameInPlace(source, diskName, &renamed);
    if (renameCode != kTransferOK)
        return renameCode;

    // fDocumentFile also returns empty when no documents folder is set.
    const QString destination = fDocumentFile(m_host.documentsPath(), diskName);
    if (destination.isEmpty())
        return kInvalidName;
    const QString subFolder = QFileInfo(destination).absolutePath();
    // Only the first-character sub-folder is created; mkdir makes no missing parent folders.
    if (!QFileInfo(subFolder).isDir())
        QDir().mkdir(subFolder); // a failure shows as the transfer's error

    const bool copy = isCopy();
    // The transfer starts from the renamed path, because after the rename the source name no
    // longer exists.
    const int32_t code = fTransfer(renamed, destination, copy);
    if (code != kTransferOK)
        return code;

    // insertDocument reports failure with a negative result. A copy is then deleted, and a move is
    // undone to the renamed path, so the source keeps its disk name.
    if (m_host.insertDocument(viewName, diskName, itemKey) < 0) {
        // Without its record the file would be lost to the user: put things back.
        if (copy)
            QFile::remove(destination);
        else
            fTransfer(destination, renamed, false);
        return kUnexpected;
    }
    return kTransferOK;
}

void cDocumentsPane::pilIn_ButtonAction() {
    // Refused while a drop or Out loop is pausing between files.
    if (m_busy || !guardsPass())
        return;
    const QString chosen = platform::fileDialogs().openFile(m_host.window, QString(), QString(), QString());
    if (chosen.isEmpty())
        return;
    // The key is read once, so the list is rebuilt for the same item the file was placed under.
    const QString key = m_host.itemKey();
    const int32_t code = fPlaceFile(chosen, key);
    if (code == kTransferOK)
        m_host.buildDocuments(key);
    else
        mCodebaseStd::sDisplayInformationMessage(fInErrorText(code));
    // Statistics are refreshed after success and after failure alike.
    m_host.showStatistics();
}

void cDocumentsPane::lstDocuments_DropObject(const QList<QUrl>& files) {
    if (m_busy)
        return;
    // Non-local URLs are skipped; a drop with no local file returns before guardsPass, so it shows
    // no message.
    bool anyFile = false;
    for (const QUrl& url : files)
        anyFile = anyFile || url.isLocalFile();
    if (!anyFile || !guardsPass())
        return;
    // Held until the handler returns, through every pause below.
    BusyScope busy(m_busy);
    const QString key = m_host.itemKey();
    for (const QUrl& url : files) {
        if (url.isLocalFile()) {
            // Each failure shows its own message, and the loop goes on with the next file.
            const int32_t code = fPlaceFile(url.toLocalFile(), key);
            if (code != kTransferOK)
                mCodebaseStd::sDisplayInformationMessage(fInErrorText(code));
        }
        // pDelay seconds between files; queued user input cannot enter a handler again meanwhile.
        sPauseWithoutUserInput(pDelay);
        sYieldWithoutUserInput();
    }
    // The list is rebuilt once, after the last file.
    m_host.buildDocuments(key);
    m_host.showStatistics();
}

void cDocumentsPane::pilOut_ButtonAction() {
    if (m_busy)
        return;
    // pDocPk stays 0 until lstDocuments_Change has seen a selected row.
    if (pDocPk == 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Please Select a Document ..."));
        return;
    }
    BusyScope busy(m_busy);
    const bool copy = isCopy();
    const QString desktop = platform::desktopFolder();
    int transferred = 0;
    // Walking from the last row down keeps the indexes of rows not yet visited valid when a row is
    // removed.
    for (int n = m_rows.rowCount() - 1; n >= 0; --n) {
        // The count is checked again, because other work ran during the previous pause.
        if (n < m_rows.rowCount() && m_rows.isSelected(n)) {
            const QString diskName = fDiskName(m_rows.viewName(n));
            const QString file = fDocumentFile(m_host.documentsPath(), diskName);
            if (file.isEmpty() || !QFileInfo(file).isFile()) {
                mCodeBaseExt::sDisplayWarningMessage(kCannotFind);
            } else {
                // For example, a Desktop that already holds "a.pdf" receives "a (2).pdf".
                const QString target = desktop + QLatin1Char('/') + fFreeFileName(desktop, diskName);
                const int32_t code = fTransfer(file, target, copy);
                if (code != kTransferOK) {
                    mCodeBaseExt::sDisplayInformationMessage(fOutErrorText(code));
                } else if (copy) {
                    ++transferred;
                } else if (m_host.deleteDocument(m_rows.rowTag(n).toInt())) {
                    // The record goes only once its file has left the documents folder.
                    m_rows.removeRow(n);
                    ++transferred;
                } else {
                    // The record could not be deleted, so the file is moved back into the
                    // documents folder to keep file and record together.
                    fTransfer(target, file, false);
                }
            }
        }
        sPauseWithoutUserInput(pDelay);
        sYieldWithoutUserInput();
    }
    // The count comes from the rows left after the removals.
    m_host.setDocCountText(QStringLiteral("Documents: ") + QString::number(m_rows.rowCount()));
    if (transferred > 0)
        mCodeBaseExt::sDisplayInformationMessage(
            copy ? QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")
                 : QStringLiteral("The Selected File(s) have been Removed and Placed on Your Desktop ..."));
}

void cDocumentsPane::lstDocuments_DoubleClick() {
    // listIndex gives the first selected row, or -1 for none.
    const int row = m_rows.listIndex();
    if (row < 0)
        return;
    const QString diskName = m_rows.diskName(row);
    const QString file = fDocumentFile(m_host.documentsPath(), diskName);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        mCodeBaseExt::sDisplayWarningMessage(kCannotFind);
        return;
    }
    // Stored in the shared state before either opener runs.
    AppState().pfolFile = file;
    // right(7) takes the last seven characters, the length of the suffix, compared ignoring case.
    // Such files go to the decrypt window; all others go to the system's default application.
    if (diskName.right(7).compare(QLatin1String(".v23Enc"), Qt::CaseInsensitive) == 0) {
        mWindowLinks::sOpen(mWindowLinks::kDecryptFile);
    } else {
        platform::openWithSystem(QUrl::fromLocalFile(file));
    }
}

void cDocumentsPane::lstDocuments_Change() {
    const int row = m_rows.listIndex();
    // With no row selected, the previous key stays.
    if (row >= 0)
        pDocPk = m_rows.rowTag(row).toInt();
}

void cDocumentsPane::rbCopyMove_Action(bool copyIsOn) {
    pDropAction = copyIsOn ? QStringLiteral("COPY") : QStringLiteral("MOVE");
}

// True as soon as one URL is a local file; null data, or data without URLs, gives false.
bool cDocumentsPane::fOffersFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}
