#include "app/ui/mDocumentsOut.h"

#include "app/mCodeBaseExt.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "platform/Folders.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mDocumentsOut {

using namespace mDocumentTransfer;

namespace {

const QString kCannotFind = QStringLiteral("ERROR:  Cannot Find this File ...") + QChar(13) +
                            QStringLiteral("Is the Media Mounted and Available ?");

// A document whose file is no longer in the documents folder, taken out with Move.
const QString kFileGone = QStringLiteral("This Document's File Is No Longer in the Documents Folder ...") +
                          QChar(13) + QStringLiteral("Its Record Has Been Removed ...");

// A record that could not be deleted keeps its file where it was.
const QString kStayed = QStringLiteral("This Document Was Not Removed from Kestova ...");
const QString kCopyStays = QStringLiteral("A Copy of its File Is Also Here:");

// The disk name of a row: its cell tag, or for a row without one the shown name's disk name.
QString diskNameOf(const platform::ListBase& list, int row) {
    const QString tagged = list.CellTag(row, 0).toString();
    return tagged.isEmpty() ? mDataBase::fDocumentNames(list.Cell(row, 0)).diskName : tagged;
}

bool isListableFolder(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(name.constData(), R_OK | X_OK) == 0;
}

enum class FileState { Present, Gone, Unreachable };

// Where a document's file stands. It is gone only when the documents folder and its
// sub-folder for the name are there and can be read and the file is not in it: a disk that
// is not mounted, or a documents folder that is not the one the file was put in, is not
// "gone".
FileState fileState(const QString& diskName) {
    const std::optional<QString> file = mDataBase::fDocumentFile(diskName);
    if (!file)
        return FileState::Unreachable; // a name that could leave the folder names no file of it
    if (QFileInfo(*file).isFile())
        return FileState::Present;
    const QString documentsFolder = mDataBase::fLocalPathFromURL(mGeneralSettings::GETpDocumentsPath());
    const std::optional<QString> subFolder = mDataBase::fDocumentSubFolder(diskName);
    struct stat info {};
    if (!documentsFolder.isEmpty() && subFolder && isListableFolder(documentsFolder) &&
        isListableFolder(*subFolder) && ::lstat(QFile::encodeName(*file).constData(), &info) != 0 &&
        errno == ENOENT)
        return FileState::Gone;
    return FileState::Unreachable;
}

} // namespace

int fTakeOut(platform::ListBase& list, const Options& options, bool& busy) {
    BusyScope scope(busy);
    const QString desktop = platform::desktopFolder();
    platform::ensureDesktopFolder(); // a failure shows as each file's own transfer error
    int selected = 0;
    bool recordsRemoved = false;
    QStringList transferred;
    for (int n = list.ListCount() - 1; n >= 0; --n) {
        if (n < list.ListCount() && list.Selected(n)) {
            ++selected;
            const QString shownName = list.Cell(n, 0);
            const QString diskName = diskNameOf(list, n);
            const int32_t documentPk = list.RowTag(n).toString().toInt();
            const FileState state = fileState(diskName);
            if (state == FileState::Gone && !options.copy) {
                // Nothing to take out: the record that names no file goes, and the user is told.
                if (mDataBase::fDeleteDocumentByPk(documentPk)) {
                    list.RemoveRow(n);
                    recordsRemoved = true;
                    mCodeBaseExt::sDisplayWarningMessage(kFileGone + QChar(13) + shownName);
                }
            } else if (state != FileState::Present) {
                mCodeBaseExt::sDisplayWarningMessage(kCannotFind + QChar(13) + shownName);
            } else {
                const QString file = mDataBase::fDocumentFile(diskName).value_or(QString());
                const QString target = desktop + QLatin1Char('/') + fFreeFileName(desktop, diskName);
                QString cause;
                // The file stands on the Desktop before its record goes; it leaves the
                // documents folder last.
                const int32_t code = fPlace(file, target, options.copy, &cause);
                if (code != kTransferOK) {
                    mCodeBaseExt::sDisplayInformationMessage(fOutErrorText(code, shownName, cause));
                } else if (options.copy) {
                    transferred.prepend(shownName);
                } else if (mDataBase::fDeleteDocumentByPk(documentPk)) {
                    sStepDone(Step::Recorded);
                    fRemoveSource(file);
                    list.RemoveRow(n);
                    recordsRemoved = true;
                    transferred.prepend(shownName);
                } else if (fRemoveSource(target) == kTransferOK) {
                    // The record stayed (the store said why): so does its file, alone.
                    mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName);
                } else {
                    mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName + QChar(13) +
                                                         kCopyStays + QChar(13) + target);
                }
            }
        }
        sPauseWithoutUserInput(options.pauseSeconds);
        sYieldWithoutUserInput();
    }
    // Every other window listing the item's documents lists them again.
    if (recordsRemoved)
        mWindowLinks::sItemChanged(options.itemPk, mWindowLinks::ItemChange::Documents, options.from);
    if (options.afterLoop)
        options.afterLoop();
    if (!transferred.isEmpty()) {
        QString text =
            options.copy
                ? QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")
                : QStringLiteral("The Selected File(s) have been Removed and Placed on Your Desktop ...");
        // When some of the selected files stayed, the message names those that went.
        if (transferred.size() < selected)
            text += QChar(13) + transferred.join(QChar(13));
        mCodeBaseExt::sDisplayInformationMessage(text);
    }
    return static_cast<int>(transferred.size());
}

} // namespace mDocumentsOut
