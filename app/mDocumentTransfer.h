#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <sys/types.h>

// Moving and copying document files between the user's folders and the documents folder
// tree, with the numeric result codes the document commands of the windows report. The names and places of
// documents are the store's rule (mDataBase::fDocumentNames, mDataBase::fDocumentFile).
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
    kFolderNotMade = 106,   // a sub-folder of the documents folder could not be made
    kNotAFile = 107,        // what was chosen is no regular file (a named pipe, a socket, a device, a folder)
    kProgramsOwnFile = 108, // a file the program itself keeps (its datafile, preferences ...), for a move
    kFileAlreadyExists = -1407,
    kUnexpected = -1,
};

// The steps of a transfer, in their order. A transfer that records a document (bringing it
// in, taking it out with Move) places the file first, writes or deletes the record next and
// removes the source last, so that whatever step ends the program (a crash, a power cut), the
// document is whole at one of its places and the records name exactly the files that are there.
enum class Step {
    Renamed,  // the incoming file took its disk name in its own folder
    Written,  // a copy is complete and on disk under its temporary name
    Placed,   // the file stands complete under its new name, its folder on disk
    Recorded, // the document's record was written or deleted (the source goes next)
};
// Announces that `step` is done. The program goes on; a test may install a watcher that ends
// the transfer there as a crash would (by throwing), to see what such an end leaves.
void sStepDone(Step step);
// Installs `watch` (empty: none) and returns the one it replaced.
std::function<void(Step)> SETpStepWatch(std::function<void(Step)> watch);

// Installs `fault` (empty: none) and returns the one it replaced: for a folder (its clean
// path), the system's error a change of names there gives (a file renamed out of it, or the
// folder's check before a move lets a source go), 0 for none. A test stands read-only media
// (EROFS) in with it, which the system would let a privileged user write.
std::function<int(const QString&)> SETpFolderFault(std::function<int(const QString&)> fault);

// What stands at a path: the one question every transfer and lookup asks of an entry.
enum class EntryKind {
    Missing,    // nothing has the path
    Unreadable, // something may, but the system does not say (a folder on the way cannot be entered)
    Loop,       // the system gave up following links on the way: they lead round in a loop
    TooLong,    // the path, or a name on it, is longer than the system takes: nothing can have it
    File,       // a regular file
    Folder,
    Link, // a symbolic link (what it leads to is `leadsTo`)
    Pipe, // a named pipe (FIFO)
    Socket,
    Device, // a character or block device
    Other,
};
struct Entry {
    EntryKind kind = EntryKind::Missing; // the entry itself: a link is not followed
    // What the entry leads to: for a link, what stands at its end (Missing when it points
    // nowhere, Loop for a loop of links); for anything else its own kind.
    EntryKind leadsTo = EntryKind::Missing;
    // The device and inode of the entry itself (a link's own), where it is present.
    dev_t device = 0;
    ino_t inode = 0;
    bool isLink() const { return kind == EntryKind::Link; }
    // True when it is a regular file or a link to one.
    bool leadsToFile() const { return leadsTo == EntryKind::File; }
};
// True for the kinds of a path at which nothing can be reached (Missing, Unreadable, Loop,
// TooLong): the system looked and found no entry, or could not look.
bool fIsUnreached(EntryKind kind);
Entry fEntryAt(const QString& path);
// What a kind is called in a message ("a Named Pipe (FIFO)", "a Folder" ...).
QString fKindText(EntryKind kind);
// What an entry is called in a message: its kind, and for a link what it leads to ("a Link to
// a Named Pipe (FIFO)", "a Link that Points Nowhere", "a Loop of Links").
QString fEntryText(const Entry& entry);
// The cause given with kNotAFile for the entry `entry`: what it is, and that only files can be
// attached.
QString fNotAFileCause(const Entry& entry);

// Places a file at `destination` and leaves `source` as it is: for a move, the file's new
// name on the same file system (a hard link, no copy); for a copy, or where the file system
// refuses links or the destination lies on another one, a copy written under a temporary
// name in the destination's folder, synced, and given its name only once complete. The
// destination's folder is synced before this returns. Never replaces an existing file: an
// existing destination gives kFileAlreadyExists and changes nothing. For a move, a source
// whose folder does not let it go later is refused (kAccessDenied) before anything is
// placed. A source that is a symbolic link is placed as the file it points to: a copy of its
// bytes, never a further name of that file nor of the link (a link that points nowhere gives
// kFileNotFound). Only a regular file is placed: anything else at `source` (a named pipe, a
// socket, a device, a folder, or a link to one) gives kNotAFile before it is opened or linked;
// the source is opened without waiting (a pipe nobody writes cannot hold the program) and
// what was opened is a regular file or nothing is read, and a further name given for a move
// must name the file that was tested, or it goes again (an entry swapped meanwhile).
// A failure leaves no file at the destination, and `cause` (when given)
// receives the system's words for it, where it gave any (empty otherwise). Leftover temporary
// files of transfers whose program has ended are removed from the destination's folder first.
int32_t fPlace(const QString& source, const QString& destination, bool copy, QString* cause = nullptr);
// Removes the source of a transfer once its file stands at its new place.
int32_t fRemoveSource(const QString& source, QString* cause = nullptr);

// Copies or moves `source` to `destination` where no record is written in between: a move
// renames the file without replacing anything, or where it cannot (another file system)
// places it and removes the source only then. The same codes and guarantees as fPlace.
int32_t fTransfer(const QString& source, const QString& destination, bool copy, QString* cause = nullptr);
// Renames a file in its own folder; the same codes and the same refusal to replace.
int32_t fRenameInPlace(const QString& file, const QString& newName, QString* renamedPath,
                       QString* cause = nullptr);

// Removes from `folder` the temporary files of transfers (".kestova-transfer-PID-N", the
// program's own pattern exactly) whose process is no longer running. Any other file stays.
void sRemoveLeftoverTemporaries(const QString& folder);

// True when the two paths name one file (the same file on disk, whatever the spelling).
bool fIsSameFile(const QString& a, const QString& b);
// True when the two paths are one entry of one folder: the same name in folders that are one
// (told by their device and inode, so a folder reached through a link is itself too).
bool fIsSameEntry(const QString& a, const QString& b);
// True when something (a file, a folder, a link even one that points nowhere) has the path.
bool fIsPresent(const QString& path);
// True when the path is a regular file itself, not a symbolic link to one.
bool fIsRegularFile(const QString& path);
// Makes `folder` when it is not a folder yet (its parent must be one), and writes it to disk.
// kFolderNotMade when it cannot be made, with the folder and the system's words in `cause`.
int32_t fMakeFolder(const QString& folder, QString* cause = nullptr);
// True when the two files hold the same bytes (also when they are one file). Each is opened
// without waiting and must be a regular file: anything else holds no bytes to compare.
bool fHasSameContent(const QString& a, const QString& b);
// Writes the folder's entries to disk (a file placed or removed in it).
bool fSyncFolder(const QString& folder);

// A name in `folder` that is free: `name` itself, else "stem (2).ext", "stem (3).ext" ...
// (a name that is only an extension, ".v23Enc", gives " (2).v23Enc"). A name for which
// `taken` (when given) says true is passed over as one that exists. With an empty `folder`,
// `taken` alone decides.
QString fFreeFileName(const QString& folder, const QString& name,
                      const std::function<bool(const QString&)>& taken = {});

// The message of a failed transfer, as bringing documents in shows it ...
QString fInErrorText(int32_t code, const QString& name = {}, const QString& cause = {});
// ... and as taking them out shows it. The document's name and the cause, when given,
// follow on lines of their own.
QString fOutErrorText(int32_t code, const QString& name = {}, const QString& cause = {});

// Waits `seconds` while the other work of the program goes on; user input (keys, mouse,
// menu shortcuts) stays queued until the caller returns to the event loop, so no handler
// can be entered again in the middle of a transfer loop.
void sPauseWithoutUserInput(double seconds);
// Lets the other work of the program run once, user input excepted.
void sYieldWithoutUserInput();

// Marks a transfer loop as running for as long as it lives; the handlers of a window refuse
// to start another loop while its flag is set.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace mDocumentTransfer
