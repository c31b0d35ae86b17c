#pragma once

#include <QString>
#include <cstdint>

// Moving and copying document files between the user's folders and the documents folder
// tree, with the numeric result codes the documents pane reports.
namespace mDocumentTransfer {

// Result codes of a transfer (0 is success).
enum ResultCode : int32_t {
    kTransferOK = 0,
    kDestinationMissing = 100,
    kFileNotFound = 101,
    kAccessDenied = 102,
    kOutOfMemory = 103,
    kFileInUse = 104,
    kInvalidName = 105,
    kFileAlreadyExists = -1407,
    kUnexpected = -1,
};

// The disk name of a file name: every "'" removed, then every blank replaced by "_".
QString fDiskName(const QString& fileName);
// The view name of a disk name: every "_" shown as a blank.
QString fViewName(const QString& diskName);

// A name read from outside (a disk name, a dropped file's name) that may name a file
// inside a folder: not empty, not "." or "..", and without "/", "\" or NUL.
bool fIsPlainFileName(const QString& name);

// The local folder of the documents folder setting (a URL path text or a local path,
// ending in "/" or not); empty when no folder is set.
QString fDocumentsFolder(const QString& documentsPath);
// The sub-folder of a disk name: its first character, unchanged.
QString fSubFolderName(const QString& diskName);
// The file of a disk name in the documents tree: folder + first character + "/" + disk
// name. Empty when no folder is set or the name is not a plain file name (a name that
// could leave the documents folder is treated as not found).
QString fDocumentFile(const QString& documentsPath, const QString& diskName);

// Copies or moves `source` to `destination`. Never replaces an existing file: an existing
// destination gives kFileAlreadyExists and changes nothing.
int32_t fTransfer(const QString& source, const QString& destination, bool copy);
// Renames a file in its own folder; the same codes and the same refusal to replace.
int32_t fRenameInPlace(const QString& file, const QString& newName, QString* renamedPath);

// A name in `folder` that is free: `name` itself, else "stem (2).ext", "stem (3).ext" ...
QString fFreeFileName(const QString& folder, const QString& name);

// The message of a failed transfer, as bringing documents in shows it ...
QString fInErrorText(int32_t code);
// ... and as taking them out shows it.
QString fOutErrorText(int32_t code);

// Waits `seconds` while the other work of the program goes on; user input (keys, mouse,
// menu shortcuts) stays queued until the caller returns to the event loop, so no handler
// can be entered again in the middle of a transfer loop.
void sPauseWithoutUserInput(double seconds);
// Lets the other work of the program run once, user input excepted.
void sYieldWithoutUserInput();

} // namespace mDocumentTransfer
