#pragma once

#include <QString>
#include <cstdint>

// Where a document's file stands in the documents folder, for every window that takes
// documents out of the vault.
namespace mDocumentFiles {

enum class FileState {
    // A file (or a link to one) stands under the document's disk name.
    Present,
    // The documents folder can be listed, and the document's sub-folder holds no entry of
    // the name or is not there at all. This is not proof that the file is gone: the program
    // makes the sub-folders itself, so a documents folder chosen anew, or an empty mount
    // point while the vault's disk is away, looks the same. Only the user can tell.
    NotInFolder,
    // Nothing can be said: no documents folder is set, it is not there or cannot be listed,
    // the sub-folder cannot be listed, the disk name could leave the folder, or what stands
    // under the name is no file.
    Unreachable,
};

struct FileLookup {
    FileState state = FileState::Unreachable;
    // The path the document's file has (empty for a name that could leave the folder).
    QString file;
    // The folder it was looked for in: the document's sub-folder.
    QString folder;
};

// Looks for the file of the document `diskName` in the documents folder of the preferences,
// or in `documentsFolder` (a file URL or a path). Letter case counts: a file whose name
// differs only in letter case is another file.
FileLookup fLookUp(const QString& diskName);
FileLookup fLookUp(const QString& diskName, const QString& documentsFolder);

// Deletes the record `documentPk` of the document `diskName` whose file was not in the
// documents folder, once the user has said so. The file is looked for again first (a disk
// mounted meanwhile shows it again): the record goes only while the file is still not in the
// folder. Gives that second lookup; `removed` tells whether the record went (a failed delete
// shows the store's own warning).
FileLookup fRemoveRecordOfMissingFile(int32_t documentPk, const QString& diskName, bool& removed);

} // namespace mDocumentFiles
