#include "app/ui/mDocumentsOut.h"

#include "app/mCodeBaseExt.h"
#include "app/mDocumentTransfer.h"
#include "app/ui/mWindowLinks.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"
#include "store/mDocumentFiles.h"

#include <QStringList>

namespace mDocumentsOut {

using namespace mDocumentTransfer;

namespace {

const QString kCannotFind = QStringLiteral("ERROR:  Cannot Find this File ...") + QChar(13) +
                            QStringLiteral("Is the Media Mounted and Available ?");

const QString kKeepRecord = QStringLiteral("Keep Record");
const QString kRemoveRecord = QStringLiteral("Remove Record");

// A record that could not be deleted keeps its file where it was.
const QString kStayed = QStringLiteral("This Document Was Not Removed from Kestova ...");
const QString kCopyStays = QStringLiteral("A Copy of its File Is Also Here:");

// The disk name of a row: its cell tag, or for a row without one the shown name's disk name.
QString diskNameOf(const platform::ListBase& list, int row) {
    const QString tagged = list.CellTag(row, 0).toString();
    return tagged.isEmpty() ? mDataBase::fDocumentNames(list.Cell(row, 0)).diskName : tagged;
}

// Out with Move of a document whose file is not in the documents folder: the record goes
// only when the user says so. The folder may be the wrong one, or a mount point whose disk is
// away, so keeping the record is the default, and what Escape and the close box give. What
// stands under the name instead of a file (a link that points nowhere, a named pipe ...), or
// at the sub-folder's place instead of a folder, is named on a line of its own.
bool fAskRemoveRecord(const QString& shownName, const mDocumentFiles::FileLookup& lookup) {
    platform::MessageBoxSpec question;
    question.caption = QStringLiteral("WARNING:");
    question.text = QStringLiteral("This Document's File Is Not in the Documents Folder ...") + QChar(13) +
                    shownName + QChar(13) + QStringLiteral("Looked For In: ") + lookup.folder + QChar(13);
    if (lookup.standing.kind != EntryKind::Missing && lookup.standingAt == lookup.folder)
        question.text += QStringLiteral("Found Where its Sub-Folder Should Be, Instead of a Folder: ") +
                         fEntryText(lookup.standing) + QChar(13);
    else if (lookup.standing.kind != EntryKind::Missing)
        question.text += QStringLiteral("Found Under its Name Instead of a File: ") +
                         fEntryText(lookup.standing) + QChar(13);
    question.text +=
        QStringLiteral("Is the Media Mounted and Available ? Was the Documents Folder Changed ?") +
        QChar(13) +
        QStringLiteral("If the File Is Gone, its Record Can Be Removed so that the Item Can Be "
                       "Deleted ...");
    question.icon = platform::MessageIcon::Caution;
    question.buttons = {kKeepRecord, kRemoveRecord};
    question.defaultButton = 0;
    question.cancelButton = 0;
    // As every warning: a beep first, and the caution badge while the box is up.
    platform::beep();
    mCodeBaseExt::sDrawCautionIconDock();
    const bool remove = platform::showMessage(question) == int(question.buttons.indexOf(kRemoveRecord));
    mCodeBaseExt::sResetDockIcon();
    return remove;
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
            using mDocumentFiles::OutOutcome;
            const mDocumentFiles::OutResult out = mDocumentFiles::fTakeOut(
                documentPk, diskName, desktop, options.copy, [&](const mDocumentFiles::FileLookup& lookup) {
                    return fAskRemoveRecord(shownName, lookup);
                });
            if (out.recordRemoved) {
                list.RemoveRow(n);
                recordsRemoved = true;
            }
            switch (out.outcome) {
            case OutOutcome::TakenOut:
                transferred.prepend(shownName);
                break;
            case OutOutcome::RecordRemoved:
            case OutOutcome::RecordKept:
                break; // as the user chose (a refused delete has shown the store's warning)
            case OutOutcome::NotFound:
                mCodeBaseExt::sDisplayWarningMessage(kCannotFind + QChar(13) + shownName);
                break;
            case OutOutcome::Failed:
                mCodeBaseExt::sDisplayInformationMessage(fOutErrorText(out.code, shownName, out.cause));
                break;
            case OutOutcome::RecordStayed:
                mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName);
                break;
            case OutOutcome::RecordStayedCopyLeft:
                mCodeBaseExt::sDisplayWarningMessage(kStayed + QChar(13) + shownName + QChar(13) +
                                                     kCopyStays + QChar(13) + out.placedAt);
                break;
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
