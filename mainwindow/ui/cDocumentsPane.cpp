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
#include "store/DocumentRow.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace mDocumentTransfer;

cDocumentsPane::cDocumentsPane(Host host, platform::ListBase& lstDocuments)
    : m_host(std::move(host)), m_list(lstDocuments) {}

void cDocumentsPane::sConnectList() {
    m_list.Open = [this](platform::ListBase*) { lstDocuments_Open(); };
    m_list.DropObject = [this](platform::ListBase*, const QStringList& files) {
        lstDocuments_DropObject(files);
    };
    m_list.DoubleClick = [this](platform::ListBase*) { lstDocuments_DoubleClick(); };
    m_list.Change = [this](platform::ListBase*) { lstDocuments_Change(); };
}

void cDocumentsPane::lstDocuments_Open() {
    m_list.setAcceptFileDrop(true);
}

bool cDocumentsPane::isCopy() const {
    return pDropAction.compare(QLatin1String("COPY"), Qt::CaseInsensitive) == 0;
}

bool cDocumentsPane::guardsPass() {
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

namespace {

// The disk names the vault's records hold, to tell a file of the documents folder that a
// record names from one a transfer left behind. Nothing when they cannot be read.
std::optional<QStringList> recordedDiskNames() {
    const std::optional<RecordSet> documents = mDataBase::fFetchAllDocuments();
    if (!documents)
        return std::nullopt;
    QStringList names;
    RecordSet records = *documents;
    const DocumentRow::Reader read(records);
    for (records.moveFirst(); !records.atEnd(); records.moveNext())
        names << read.row().diskName;
    return names;
}

// True when a record names `diskName`, in any letter case (a disk may not tell them apart).
bool namedBySpelling(const QStringList& recorded, const QString& diskName) {
    return recorded.contains(diskName, Qt::CaseInsensitive);
}

// True when the file at `path` is the file of a record, whatever spelling reached it.
bool namedByIdentity(const QStringList& recorded, const QString& path, const QString& documentsPath) {
    return std::any_of(recorded.cbegin(), recorded.cend(), [&](const QString& diskName) {
        const std::optional<QString> file = mDataBase::fDocumentFile(diskName, documentsPath);
        return file && fIsSameFile(*file, path);
    });
}

} // namespace

int32_t cDocumentsPane::fPlaceFile(const QString& source, const QString& itemKey, QString* cause) {
    const mDataBase::DocumentNames names = mDataBase::fDocumentNames(QFileInfo(source).fileName());
    const QString documentsPath = mGeneralSettings::GETpDocumentsPath();
    const std::optional<QString> subFolder = mDataBase::fDocumentSubFolder(names.diskName, documentsPath);
    const std::optional<QString> destination = mDataBase::fDocumentFile(names.diskName, documentsPath);
    if (!subFolder || !destination)
        return kInvalidName;

    // The source takes its disk name in its own folder first, also for a copy ...
    const QString original = QFileInfo(source).absoluteFilePath();
    QString renamed;
    const int32_t renameCode = fRenameInPlace(original, names.diskName, &renamed, cause);
    if (renameCode != kTransferOK)
        return renameCode;
    sStepDone(Step::Renamed);
    // ... and gets its own name back when it is not placed after all.
    const auto giveNameBack = [&](int32_t code) {
        if (renamed != original)
            fTransfer(renamed, original, false);
        return code;
    };

    const std::optional<QStringList> recorded = recordedDiskNames();
    if (!recorded)
        return giveNameBack(kUnexpected); // the store said why
    // A name a record holds is that document's, also while its file is gone.
    if (namedBySpelling(*recorded, names.diskName))
        return giveNameBack(kFileAlreadyExists);

    if (!QFileInfo(*subFolder).isDir())
        QDir().mkdir(*subFolder); // a failure shows as the transfer's error

    // A file of that name that no record names was left by a transfer cut short (or put
    // there by someone else): it becomes the document when it holds the same bytes, and
    // otherwise stays as it is while the document takes a free name.
    const bool copy = isCopy();
    mDataBase::DocumentNames placed = names;
    QString target = *destination;
    bool takenOver = false;
    // A Move cut short after its link left the user's own file under the document's name: a
    // Copy must not share one file with the user, so that name is let go of and a copy placed.
    if (copy && fIsSameFile(target, renamed) && QFile::remove(target))
        fSyncFolder(*subFolder);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (namedByIdentity(*recorded, target, documentsPath))
            return giveNameBack(kFileAlreadyExists);
        takenOver = QFileInfo(target).isFile() && fHasSameContent(target, renamed);
        if (!takenOver) {
            const auto taken = [&](const QString& candidate) {
                const QString diskName = mDataBase::fDocumentNames(candidate).diskName;
                return QFileInfo::exists(*subFolder + QLatin1Char('/') + diskName) ||
                       namedBySpelling(*recorded, diskName);
            };
            placed = mDataBase::fDocumentNames(fFreeFileName(*subFolder, names.diskName, taken));
            target = mDataBase::fDocumentFile(placed.diskName, documentsPath).value_or(QString());
            if (target.isEmpty())
                return giveNameBack(kInvalidName);
        }
    }

    if (takenOver) {
        if (!fSyncFolder(*subFolder)) {
            if (cause)
                *cause = qt_error_string(errno);
            return giveNameBack(kUnexpected);
        }
    } else if (const int32_t code = fPlace(renamed, target, copy, cause); code != kTransferOK) {
        return giveNameBack(code);
    }

    if (mDataBase::fInsertDocument(placed.viewName, placed.diskName, itemKey) < 0) {
        // Without its record the placed file would be lost to the user: the source is whole.
        if (!takenOver)
            fRemoveSource(target);
        return giveNameBack(kUnexpected);
    }
    sStepDone(Step::Recorded);
    // The source goes last (a file taken over may be the source itself under another name).
    if (!copy)
        fRemoveSource(renamed);
    return kTransferOK;
}

bool cDocumentsPane::placeFileOrSay(const QString& source, const QString& itemKey) {
    QString cause;
    const int32_t code = fPlaceFile(source, itemKey, &cause);
    if (code != kTransferOK)
        mCodebaseStd::sDisplayInformationMessage(fInErrorText(code, QFileInfo(source).fileName(), cause));
    return code == kTransferOK;
}

void cDocumentsPane::pilIn_ButtonAction() {
    if (m_busy || !guardsPass())
        return;
    const QString chosen = platform::fileDialogs().openFile(m_host.window, QString(), QString(),
                                                            FileTypes1::Any().fDialogFilter());
    if (chosen.isEmpty())
        return;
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
    for (const QString& file : files) {
        if (!file.isEmpty() && placeFileOrSay(file, key))
            placed = true;
        sPauseWithoutUserInput(pDelay);
        sYieldWithoutUserInput();
    }
    m_host.buildDocuments(key);
    if (placed)
        sTellOtherWindows(key);
    m_host.showStatistics();
}

void cDocumentsPane::pilOut_ButtonAction() {
    if (m_busy)
        return;
    if (pDocPk == 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Please Select a Document ..."));
        return;
    }
    mDocumentsOut::Options options;
    options.copy = isCopy();
    options.pauseSeconds = pDelay;
    options.itemPk = static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(m_host.itemKey()));
    options.from = m_host.window;
    options.afterLoop = [this] {
        m_host.setDocCountText(QStringLiteral("Documents: ") + QString::number(m_list.ListCount()));
    };
    mDocumentsOut::fTakeOut(m_list, options, m_busy);
}

void cDocumentsPane::sTellOtherWindows(const QString& itemKey) {
    mWindowLinks::sItemChanged(static_cast<int32_t>(mCodeBaseExt::fLeadingNumber(itemKey)),
                               mWindowLinks::ItemChange::Documents, m_host.window);
}

void cDocumentsPane::lstDocuments_DoubleClick() {
    mDocumentOpener::sOpenDocument(m_list);
}

void cDocumentsPane::lstDocuments_Change() {
    const int row = m_list.ListIndex();
    if (row >= 0)
        pDocPk = m_list.RowTag(row).toString().toInt();
}

void cDocumentsPane::rbCopyMove_Action(bool copyIsOn) {
    pDropAction = copyIsOn ? QStringLiteral("COPY") : QStringLiteral("MOVE");
}
