#include "app/ui/mDocumentsOut.h"

#include "app/mCodeBaseExt.h"
#include "app/mDocumentTransfer.h"
#include "platform/Folders.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QFileInfo>
#include <QStringList>

namespace mDocumentsOut {

using namespace mDocumentTransfer;

namespace {

const QString kCannotFind = QStringLiteral("ERROR:  Cannot Find this File ...") + QChar(13) +
                            QStringLiteral("Is the Media Mounted and Available ?");

// A moved file whose record could not be deleted goes back to the documents folder.
const QString kStayed = QStringLiteral("This Document Was Not Removed from Kestova ...");
const QString kNotPutBack = QStringLiteral("Its File Could Not Be Put Back and Is Now Here:");

// The disk name of a row: its cell tag, or for a row without one the shown name's disk name.
QString diskNameOf(const platform::ListBase& list, int row) {
    const QString tagged = list.CellTag(row, 0).toString();
    return tagged.isEmpty() ? mDataBase::fDocumentNames(list.Cell(row, 0)).diskName : tagged;
}

} // namespace

int fTakeOut(platform::ListBase& list, const Options& options, bool& busy) {
    BusyScope scope(busy);
    const QString desktop = platform::desktopFolder();
    platform::ensureDesktopFolder(); // a failure shows as each file's own transfer error
    int selected = 0;
    QStringList transferred;
    for (int n = list.ListCount() - 1; n >= 0; --n) {
        if (n < list.ListCount() && list.Selected(n)) {
            ++selected;
            const QString shownName = list.Cell(n, 0);
            const QString diskName = diskNameOf(list, n);
            const QString file = mDataBase::fDocumentFile(diskName).value_or(QString());
            if (file.isEmpty() || !QFileInfo(file).isFile()) {
                mCodeBaseExt::sDisplayWarningMessage(kCannotFind + QChar(13) + shownName);
            } else {
                const QString target = desktop + QLatin1Char('/') + fFreeFileName(desktop, diskName);
                QString cause;
                const int32_t code = fTransfer(file, target, options.copy, &cause);
                if (code != kTransferOK) {
                    mCodeBaseExt::sDisplayInformationMessage(fOutErrorText(code, shownName, cause));
                } else if (options.copy) {
                    transferred.prepend(shownName);
                } else if (mDataBase::fDeleteDocumentByPk(list.RowTag(n).toString().toInt())) {
                    // The record goes only once its file has left the documents folder.
                    list.RemoveRow(n);
                    transferred.prepend(shownName);
                } else if (fTransfer(target, file, false) == kTransferOK) {
                    // The record stayed (the store said why): so does its file.
                    mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName);
                } else {
                    mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName + QChar(13) +
                                                         kNotPutBack + QChar(13) + target);
                }
            }
        }
        sPauseWithoutUserInput(options.pauseSeconds);
        sYieldWithoutUserInput();
    }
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
