#pragma once

#include "app/mDocumentTransfer.h"

#include <QString>
#include <cstdint>
#include <functional>

// Where a document's file stands in the documents folder, and taking it out of the vault: the
// one operation every window with a documents list calls for each document it takes out.
namespace mDocumentFiles {

enum class FileState {
    // A file (or a link to one) stands under the document's disk name.
    Present,
    // The documents folder can be listed, and the document's sub-folder holds no file of the
    // name: no entry at all, no sub-folder at all, an entry that is no file (a link that
    // points nowhere, a named pipe, a socket, a device, a folder: `standing` says which), or
    // anything but a folder (or a link that points nowhere) at the sub-folder's place. This
    // is not proof that the file is gone: the program makes the sub-folders itself, so a
    // documents folder chosen anew, or an empty mount point while the vault's disk is away,
    // looks the same. Only the user can tell.
    NotInFolder,
    // Nothing can be said: no documents folder is set, it is not there or cannot be listed,
    // the sub-folder cannot be listed, or the disk name could leave the folder.
    Unreachable,
};

struct FileLookup {
    FileState state = FileState::Unreachable;
    // The path the document's file has (empty for a name that could leave the folder).
    QString file;
    // The folder it was looked for in: the document's sub-folder.
    QString folder;
    // What stands under the name instead of a file, or at the sub-folder's place instead of a
    // folder (kind Missing when nothing does) ...
    mDocumentTransfer::Entry standing;
    // ... and its path: `file` or `folder` (empty when nothing stands).
    QString standingAt;
};

// Looks for the file of the document `diskName` in the documents folder of the preferences,
// or in `documentsFolder` (a file URL or a path). Letter case counts: a file whose name
// differs only in letter case is another file.
FileLookup fLookUp(const QString& diskName);
FileLookup fLookUp(const QString& diskName, const QString& documentsFolder);

// Deletes the record `documentPk` of the document `diskName` whose file was not in the
// documents folder, once the user has said so. The file is looked for again first (a disk
// mounted meanwhile shows it again): the record goes only while the file is still not in the
// folder. What stands under the name instead of a file stays as it is. Gives that second
// lookup; `removed` tells whether the record went (a failed delete shows the store's own
// warning).
FileLookup fRemoveRecordOfMissingFile(int32_t documentPk, const QString& diskName, bool& removed);

// What became of a document taken out.
enum class OutOutcome {
    TakenOut,             // its file stands at `placedAt`; with a move its record went and the file left
    RecordRemoved,        // its file was not in the folder, and the user let the record go
    RecordKept,           // its file was not in the folder, and the user kept the record
    NotFound,             // its file cannot be found (a copy, or nothing can be said): nothing changed
    Failed,               // the transfer failed (`code`, `cause`): nothing changed
    RecordStayed,         // the record could not be deleted (the store said why): its file stays, alone
    RecordStayedCopyLeft, // ... and the copy placed at `placedAt` could not go again
};

struct OutResult {
    OutOutcome outcome = OutOutcome::NotFound;
    int32_t code = 0;           // a result code of mDocumentTransfer (Failed)
    QString cause;              // the system's words for a failure, where it gave any
    QString placedAt;           // the file's new place (TakenOut, RecordStayedCopyLeft)
    FileLookup lookup;          // where the file stood when it was last looked for
    bool recordRemoved = false; // the document's record went (a move, or the user's answer)
};

// Takes the file of the document `documentPk` (disk name `diskName`) out of the documents
// folder into `toFolder` (the Desktop), copying it (`copy`) or moving it, under its disk name
// or the next free name "name (2).ext"; nothing is ever replaced. In order:
// - Only a regular file (or a link to one) is taken out. The program's own file (the
//   datafile in use where a record names it: mDocumentsIn::fIsProgramsOwnFile) is refused for
//   a move (kProgramsOwnFile, Failed); a copy of it is taken out.
// - With a move, a file not in the folder (FileState::NotInFolder, an entry that is no file
//   among them) is put to `askRemoveRecord`, which only the user answers: true removes the
//   record (looked for once more first; a file found again meanwhile is taken out as asked),
//   false keeps it. With a copy, or when nothing can be said, it is NotFound.
// - A moved file stands complete in `toFolder` before its record is deleted, and leaves the
//   documents folder last; a record that cannot be deleted keeps its file, and the copy in
//   `toFolder` goes again.
// Shows nothing; the store's own warning comes from a failed delete of the record.
OutResult fTakeOut(int32_t documentPk, const QString& diskName, const QString& toFolder, bool copy,
                   const std::function<bool(const FileLookup&)>& askRemoveRecord);

} // namespace mDocumentFiles
