#pragma once

#include <QString>
#include <cstdint>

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
    kFileAlreadyExists = -1407,
    kUnexpected = -1,
};

// Copies or moves `source` to `destination`. Never replaces an existing file: an existing
// destination gives kFileAlreadyExists and changes nothing. A copy is written under a
// temporary name in the destination's folder and takes its name only once it is complete
// on disk; a move renames the file, or where it cannot (another file system) copies it so
// and removes the source only then. A failure leaves the source whole and no file at the
// destination, and `cause` (when given) receives the system's words for it, where it gave
// any (empty otherwise).
int32_t fTransfer(const QString& source, const QString& destination, bool copy, QString* cause = nullptr);
// Renames a file in its own folder; the same codes and the same refusal to replace.
int32_t fRenameInPlace(const QString& file, const QString& newName, QString* renamedPath,
                       QString* cause = nullptr);

// A name in `folder` that is free: `name` itself, else "stem (2).ext", "stem (3).ext" ...
// (a name that is only an extension, ".v23Enc", gives " (2).v23Enc").
QString fFreeFileName(const QString& folder, const QString& name);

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
