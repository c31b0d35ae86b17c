#include "mainwindow/ui/cDocumentsPane.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mFileTypes.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mDocumentOpener.h"
#include "app/ui/mDocumentsOut.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/SystemOpener.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // ... and gets its own name back when it is not placed after all.
    const auto giveNameBack = [&](int32_t code) {
        if (renamed != original)
            fTransfer(renamed, original, false);
        return code;
    };

    if (!QFileInfo(*subFolder).isDir())
        QDir().mkdir(*subFolder); // a failure shows as the transfer's error

    const bool copy = isCopy();
    const int32_t code = fTransfer(renamed, *destination, copy, cause);
    if (code != kTransferOK)
        return giveNameBack(code);

    if (mDataBase::fInsertDocument(names.viewName, names.diskName, itemKey) < 0) {
        // Without its record the file would be lost to the user: put things back.
        if (copy)
            QFile::remove(*destination);
        else
            fTransfer(*destination, renamed, false);
        return giveNameBack(kUnexpected);
    }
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
    if (placeFileOrSay(chosen, key))
        m_host.buildDocuments(key);
    m_host.showStatistics();
}

void cDocumentsPane::lstDocuments_DropObject(const QStringList& files) {
    if (m_busy || files.isEmpty() || !guardsPass())
        return;
    BusyScope busy(m_busy);
    const QString key = m_host.itemKey();
    for (const QString& file : files) {
        if (!file.isEmpty())
            placeFileOrSay(file, key);
        sPauseWithoutUserInput(pDelay);
        sYieldWithoutUserInput();
    }
    m_host.buildDocuments(key);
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
    options.afterLoop = [this] {
        m_host.setDocCountText(QStringLiteral("Documents: ") + QString::number(m_list.ListCount()));
    };
    mDocumentsOut::fTakeOut(m_list, options, m_busy);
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
