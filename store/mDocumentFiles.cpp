#include "store/mDocumentFiles.h"

#include "app/mGeneralSettings.h"
#include "store/mDataBase.h"
#include "store/mDocumentsIn.h"

#include <QFile>
#include <unistd.h>

namespace mDocumentFiles {

using mDocumentTransfer::EntryKind;
using mDocumentTransfer::fEntryAt;

namespace {

bool isListableFolder(const QString& path) {
    return fEntryAt(path).leadsTo == EntryKind::Folder &&
           ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

} // namespace

FileLookup fLookUp(const QString& diskName) {
    return fLookUp(diskName, mGeneralSettings::GETpDocumentsPath());
}

FileLookup fLookUp(const QString& diskName, const QString& documentsFolder) {
    FileLookup lookup;
    const QString folder = mDataBase::fLocalPathFromURL(documentsFolder);
    const std::optional<QString> subFolder = mDataBase::fDocumentSubFolder(diskName, documentsFolder);
    const std::optional<QString> file = mDataBase::fDocumentFile(diskName, documentsFolder);
    if (folder.isEmpty() || !subFolder || !file)
        return lookup; // a name that could leave the folder names no file of it
    lookup.file = *file;
    lookup.folder = *subFolder;
    const mDocumentTransfer::Entry entry = fEntryAt(*file);
    if (entry.leadsToFile()) {
        lookup.state = FileState::Present;
        return lookup;
    }
    // Only a folder that can be listed tells that the file is not in it.
    if (!isListableFolder(folder))
        return lookup;
    // No sub-folder at all, or anything but a folder at its place (a file, a named pipe, a
    // socket, a device, or a link to one of them): the file cannot be there either. Only a
    // link that leads nowhere may be a disk that is away, and one whose end cannot be looked at
    // proves nothing.
    const mDocumentTransfer::Entry sub = fEntryAt(*subFolder);
    if (sub.kind == EntryKind::Missing) {
        lookup.state = FileState::NotInFolder;
    } else if (sub.kind != EntryKind::Unreadable && sub.leadsTo != EntryKind::Missing &&
               sub.leadsTo != EntryKind::Unreadable && sub.leadsTo != EntryKind::Folder) {
        lookup.state = FileState::NotInFolder;
        lookup.standing = sub;
        lookup.standingAt = *subFolder;
    } else if (isListableFolder(*subFolder) && entry.kind != EntryKind::Unreadable &&
               entry.leadsTo != EntryKind::Unreadable) {
        // A sub-folder that can be listed and holds no entry of the name, or an entry that is
        // no file (a link whose end cannot be looked at proves nothing).
        lookup.state = FileState::NotInFolder;
        lookup.standing = entry;
        if (entry.kind != EntryKind::Missing)
            lookup.standingAt = *file;
    }
    return lookup;
}

FileLookup fRemoveRecordOfMissingFile(int32_t documentPk, const QString& diskName, bool& removed) {
    removed = false;
    const FileLookup lookup = fLookUp(diskName);
    if (lookup.state == FileState::NotInFolder)
        removed = mDataBase::fDeleteDocumentByPk(documentPk);
    return lookup;
}

OutResult fTakeOut(int32_t documentPk, const QString& diskName, const QString& toFolder, bool copy,
                   const std::function<bool(const FileLookup&)>& askRemoveRecord) {
    using namespace mDocumentTransfer;
    OutResult result;
    result.lookup = fLookUp(diskName);
    if (result.lookup.state == FileState::NotInFolder && !copy) {
        if (!askRemoveRecord || !askRemoveRecord(result.lookup)) {
            result.outcome = OutOutcome::RecordKept;
            return result;
        }
        result.lookup = fRemoveRecordOfMissingFile(documentPk, diskName, result.recordRemoved);
        if (result.lookup.state == FileState::NotInFolder) {
            // Gone as the user chose, or kept where the delete was refused (the store said why).
            result.outcome = result.recordRemoved ? OutOutcome::RecordRemoved : OutOutcome::RecordKept;
            return result;
        }
        // A file found again meanwhile is taken out below, as asked.
    }
    if (result.lookup.state != FileState::Present) {
        result.outcome = OutOutcome::NotFound;
        return result;
    }
    const QString file = result.lookup.file;
    // The program's own file (the datafile in use, where a record names it) never leaves with
    // a move: the program would lose it. A copy may go.
    if (!copy && mDocumentsIn::fIsProgramsOwnFile(file)) {
        result.code = kProgramsOwnFile;
        result.cause = mDocumentsIn::fProgramsOwnFileCause(true);
        result.outcome = OutOutcome::Failed;
        return result;
    }
    const QString target = toFolder + QLatin1Char('/') + fFreeFileName(toFolder, diskName);
    // The file stands at its new place before its record goes; it leaves the documents folder
    // last.
    result.code = fPlace(file, target, copy, &result.cause);
    if (result.code != kTransferOK) {
        result.outcome = OutOutcome::Failed;
        return result;
    }
    result.placedAt = target;
    if (copy) {
        result.outcome = OutOutcome::TakenOut;
    } else if (mDataBase::fDeleteDocumentByPk(documentPk)) {
        sStepDone(Step::Recorded);
        fRemoveSource(file);
        result.recordRemoved = true;
        result.outcome = OutOutcome::TakenOut;
    } else if (fRemoveSource(target) == kTransferOK) {
        result.placedAt.clear();
        result.outcome = OutOutcome::RecordStayed;
    } else {
        result.outcome = OutOutcome::RecordStayedCopyLeft;
    }
    return result;
}

} // namespace mDocumentFiles
