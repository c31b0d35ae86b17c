#pragma once

#include "store/mDataBase.h"

#include <QString>
#include <cstdint>

// Bringing a file into the vault: the file placed in the documents folder tree under its disk
// name and its document record written, the vault's rules for both in one place. The windows
// choose the file, ask and show; this decides and does.
namespace mDocumentsIn {

struct Result {
    int32_t code = 0;                // a result code of mDocumentTransfer, 0 for success
    mDataBase::DocumentNames placed; // the names the record holds (on success)
    QString cause;                   // the system's words for a failure, where it gave any
};

// Brings the file `source` in for the item `itemKey` (decimal text), copying it (`copy`) or
// moving it, into the documents folder of the setting. In order:
// - Only a regular file comes in: a named pipe, a socket, a device or a folder (or a link to
//   one) is refused (kNotAFile, the cause says what it is) before it is renamed, opened or read.
// - The program's own files (fIsProgramsOwnFile), a link at one of their places among them,
//   are refused for a move (kProgramsOwnFile); a copy of one comes in as it stands (for a link,
//   what it leads to), and the file or the link keeps its own name.
// - The file takes its disk name in its own folder first, also for a copy; a file that is not
//   brought in after all gets its own name back. Where a copy cannot be renamed because its
//   folder cannot be written (read-only media), it is copied from its own name, unchanged.
// - A name a record holds (in any letter case) is that document's: refused, also while its
//   file is gone.
// - A file that already is the document's place (the same entry of the same folder, however
//   the folder is reached) is recorded where it is: nothing placed, nothing removed.
// - A file of the document's name that no record names (left by a transfer cut short, or put
//   there by someone else) becomes the document when it is a regular file, not a link, with
//   the same bytes; anything else there stays and the document takes a free name, free on the
//   disk (each in its own sub-folder) and in the vault.
// - A symbolic link is brought in as the file it points to, a copy of its own; with a move
//   the link goes and that file stays. A link that points nowhere is refused.
// - The sub-folder is made when missing; one that cannot be made is reported as that.
// - The file is placed whole and on disk before its record is written, and the source goes
//   last (with a move), so that an end at any step leaves the document whole at one of its
//   places and the records naming only files that are there.
// Shows nothing; the store's own warning comes from a failed write of the record.
Result fBringIn(const QString& source, const QString& itemKey, bool copy);

// True when `path` is one of the files the program keeps for itself: the datafile in use or the
// one the preferences name, their journals (beside the path and beside the file it leads to,
// where SQLite makes them), the preferences file, the window cache, or any entry of the
// support-files folder. Told by device and inode, so under any name: the entry itself (not
// followed) when it stands anywhere on the way from one of those places to its file, that is
// at the place itself, as any link of a chain of links from there (each one the program's way
// to its file), or as the file at the end (under any further hard link too). A link anywhere
// else is none of them (it is brought in as a copy and only the link goes).
bool fIsProgramsOwnFile(const QString& path);
// The cause given with kProgramsOwnFile: only a copy of such a file can be attached, or taken
// out (`takingOut`).
QString fProgramsOwnFileCause(bool takingOut = false);

} // namespace mDocumentsIn
