#include "app/mDocumentTransfer.h"

#include "platform/SafeFileName.h"
#include "platform/Seam.h"
#include "platform/Wait.h"
#include "platform/WriteAll.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mDocumentTransfer {

namespace {

platform::Seam<std::function<void(Step)>>& stepWatch() {
    static platform::Seam<std::function<void(Step)>> seam;
    return seam;
}

platform::Seam<std::function<int(const QString&)>>& folderFault() {
    static platform::Seam<std::function<int(const QString&)>> seam;
    return seam;
}

// The error the system gives for a change of names in `folder` (a file renamed out of it or
// removed from it), before any is tried: 0 when it can be written, else why not (EROFS for
// read-only media, EACCES where the user may not).
int folderWriteError(const QString& folder) {
    if (const auto& fault = folderFault().get())
        if (const int error = fault(QDir::cleanPath(folder)))
            return error;
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? 0 : errno;
}

// The temporary name of a copy being written: the process's id and a number.
const QString kTemporaryPrefix = QStringLiteral(".kestova-transfer-");

bool present(const QString& path) {
    return fIsPresent(path);
}

// A folder, or a link to one.
bool isFolder(const QString& path) {
    return fEntryAt(path).leadsTo == EntryKind::Folder;
}

EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    if (S_ISFIFO(mode))
        return EntryKind::Pipe;
    if (S_ISSOCK(mode))
        return EntryKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return EntryKind::Device;
    return EntryKind::Other;
}

// The kind of a path the system could not look at, from its error.
EntryKind kindOfFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return EntryKind::Missing;
    case ELOOP:
        return EntryKind::Loop;
    case ENAMETOOLONG:
        return EntryKind::TooLong;
    default:
        return EntryKind::Unreadable;
    }
}

// Opens `path` to read it as a source, never waiting (a named pipe nobody writes, a device)
// and never taking a terminal; gives the descriptor when what was opened is a regular file,
// with its facts in `info`. Otherwise -1, with `notAFile` set when something other than a
// regular file was opened (a pipe, a device, a folder swapped in after it was tested), else
// the system's error in errno.
int openSourceFile(const QString& path, struct stat& info, bool& notAFile) {
    notAFile = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all: it is no file.
        notAFile = errno == ENXIO || errno == EISDIR;
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        notAFile = true;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The code for a failed copy whose cause the file system does not name exactly.
int32_t failureCode(const QFile& file, const QString& source, const QString& destination) {
    if (!present(source))
        return kFileNotFound;
    if (present(destination))
        return kFileAlreadyExists;
    const QFileInfo destinationFolder(QFileInfo(destination).absolutePath());
    if (!destinationFolder.isDir())
        return kDestinationMissing;
    if (!destinationFolder.isWritable() || !QFileInfo(source).isReadable())
        return kAccessDenied;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return kAccessDenied;
    case QFileDevice::ResourceError:
        return kOutOfMemory;
    default:
        return kUnexpected;
    }
}

// The code for a rename that failed with the system's error `error`.
int32_t renameFailureCode(int error, const QString& source) {
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return kFileAlreadyExists;
    case ENOENT:
        return present(source) ? kDestinationMissing : kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case ENOMEM:
        return kOutOfMemory;
    case EBUSY:
    case ETXTBSY:
        return kFileInUse;
    case ENAMETOOLONG:
        return kInvalidName;
    default:
        return kUnexpected;
    }
}

void setCause(QString* cause, const QString& text) {
    if (cause)
        *cause = text;
}

enum class Renamed { Done, Failed, NotHere };

// Renames `source` to `destination` in one step that never replaces a file there. NotHere
// when no such step exists between the two places (another file system, or one without
// the means to refuse a replacement); Failed with the system's error in `error`.
Renamed renameWithoutReplacing(const QString& source, const QString& destination, int& error) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    if (const auto& fault = folderFault().get()) {
        if (const int faultError = fault(QDir::cleanPath(QFileInfo(source).absolutePath()))) {
            error = faultError;
            return Renamed::Failed;
        }
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot refuse a replacement in a rename: a new link refuses
        // an existing name, and the old one goes once the new one stands.
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) == 0)
                return Renamed::Done;
            error = errno;
            ::unlink(to.constData());
            return Renamed::Failed;
        }
        error = errno;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK)
            return Renamed::NotHere; // no hard links either
    }
    return error == EXDEV ? Renamed::NotHere : Renamed::Failed;
}

// A name for the copy in `folder` while it is written, free at the moment of asking.
QString temporaryName(const QString& folder) {
    for (int n = 1;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + kTemporaryPrefix +
                                  QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(n);
        if (!present(candidate))
            return candidate;
    }
}

// Copies `source` to `destination` through a temporary file in the destination's folder,
// which takes the destination's name only once all of it is written and on disk. A failure
// leaves no file behind; nothing is ever replaced.
int32_t copyThroughTemporary(const QString& source, const QString& destination, bool keepTime,
                             QString* cause) {
    struct stat sourceInfo {};
    bool notAFile = false;
    const int fd = openSourceFile(source, sourceInfo, notAFile);
    if (fd < 0) {
        if (notAFile) {
            setCause(cause, fNotAFileCause(fEntryAt(source)));
            return kNotAFile;
        }
        const int error = errno;
        setCause(cause, qt_error_string(error));
        return error == ENOENT || error == ENOTDIR || error == ELOOP ? kFileNotFound
                                                                     : renameFailureCode(error, source);
    }
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setCause(cause, in.errorString());
        return kUnexpected;
    }
    const QString temporary = temporaryName(QFileInfo(destination).absolutePath());
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        setCause(cause, out.errorString());
        return failureCode(out, source, destination);
    }
    const auto fail = [&](const QFile& failed) {
        setCause(cause, failed.errorString());
        const int32_t code = failureCode(failed, source, destination);
        out.close();
        QFile::remove(temporary);
        return code;
    };
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(block.data(), block.size());
        if (read < 0)
            return fail(in);
        if (read == 0)
            break;
        if (!platform::writeAll(out, QByteArrayView(block.constData(), read)))
            return fail(out);
    }
    if (::fsync(out.handle()) != 0) {
        const int error = errno;
        out.close();
        QFile::remove(temporary);
        setCause(cause, qt_error_string(error));
        return renameFailureCode(error, source);
    }
    // The rights and (for a move) the time of the file that was read.
    ::fchmod(out.handle(), sourceInfo.st_mode & 0777);
    if (keepTime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, sourceInfo.st_mtim};
        ::futimens(out.handle(), times);
    }
    out.close();
    sStepDone(Step::Written);
    int error = 0;
    Renamed renamed = renameWithoutReplacing(temporary, destination, error);
    if (renamed == Renamed::NotHere) {
        // A file system that can neither refuse a replacement nor link (FAT): the name is
        // looked at just before the plain rename.
        if (present(destination))
            error = EEXIST;
        else if (std::rename(QFile::encodeName(temporary).constData(),
                             QFile::encodeName(destination).constData()) == 0)
            renamed = Renamed::Done;
        else
            error = errno;
    }
    if (renamed != Renamed::Done) {
        QFile::remove(temporary);
        setCause(cause, qt_error_string(error));
        return renameFailureCode(error, source);
    }
    return kTransferOK;
}

enum class Linked { Done, Failed, NotHere };

// Gives the file `source` the further name `destination` (a hard link), which never replaces
// a file there. NotHere when the file system refuses links or the two lie on different ones.
Linked linkWithoutReplacing(const QString& source, const QString& destination, int& error) {
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return Linked::Done;
    error = errno;
    switch (error) {
    case EXDEV:
    case EPERM:
    case EOPNOTSUPP:
    case EMLINK:
    case ENOSYS:
        return Linked::NotHere;
    default:
        return Linked::Failed;
    }
}

QString codeText(int32_t code) {
    switch (code) {
    case kDestinationMissing:
        return QStringLiteral("Destination Does Not Exist ...");
    case kFileNotFound:
        return QStringLiteral("File Not Found ...");
    case kAccessDenied:
        return QStringLiteral("Access Denied ...");
    case kOutOfMemory:
        return QStringLiteral("Out of Memory ...");
    case kFileInUse:
        return QStringLiteral("File in Use ...");
    case kInvalidName:
        return QStringLiteral("Invalid Name ...");
    case kFolderNotMade:
        return QStringLiteral("Cannot Make the Documents Sub-Folder ...");
    case kNotAFile:
        return QStringLiteral("Not a File ...");
    case kProgramsOwnFile:
        return QStringLiteral("Kestova's Own File ...");
    default:
        return {};
    }
}

const QString kErrorLead = QStringLiteral("An Error Occured: ");

// The message, then the document's name and the cause, each on its own line when given.
QString naming(QString message, const QString& name, const QString& cause) {
    for (const QString& line : {name, cause}) {
        if (!line.isEmpty())
            message += QChar(13) + line;
    }
    return message;
}

} // namespace

std::function<int(const QString&)> SETpFolderFault(std::function<int(const QString&)> fault) {
    return folderFault().install(std::move(fault));
}

void sStepDone(Step step) {
    if (const auto& watch = stepWatch().get())
        watch(step);
}

std::function<void(Step)> SETpStepWatch(std::function<void(Step)> watch) {
    return stepWatch().install(std::move(watch));
}

int32_t fPlace(const QString& source, const QString& destination, bool copy, QString* cause) {
    setCause(cause, QString());
    const Entry entry = fEntryAt(source);
    if (fIsUnreached(entry.kind))
        return kFileNotFound;
    const QString folder = QFileInfo(destination).absolutePath();
    if (!isFolder(folder))
        return kDestinationMissing;
    sRemoveLeftoverTemporaries(folder);
    if (present(destination))
        return kFileAlreadyExists;
    // A link is placed as the file it points to, copied: a further name of the link would
    // point elsewhere (or nowhere) from its new folder, and one of the file would share it.
    const bool link = entry.isLink();
    if (link && fIsUnreached(entry.leadsTo)) {
        setCause(cause, qt_error_string(entry.leadsTo == EntryKind::Loop      ? ELOOP
                                        : entry.leadsTo == EntryKind::TooLong ? ENAMETOOLONG
                                                                              : ENOENT));
        return kFileNotFound;
    }
    // Only a regular file is placed: a pipe or a device would be read for ever (or hold the
    // program until someone writes), and a name given to one would be no document.
    if (!entry.leadsToFile()) {
        setCause(cause, fNotAFileCause(entry));
        return kNotAFile;
    }
    // The source goes last: one whose folder does not let it go is not placed at all, and the
    // system says why (read-only media, or no permission).
    if (!copy) {
        if (const int error = folderWriteError(QFileInfo(source).absolutePath())) {
            setCause(cause, qt_error_string(error));
            return kAccessDenied;
        }
    }
    if (!copy && !link) {
        int error = 0;
        switch (linkWithoutReplacing(source, destination, error)) {
        case Linked::Done: {
            // The new name must be the file that was tested: an entry swapped for another
            // meanwhile (a pipe, another file) loses the name again.
            const Entry placed = fEntryAt(destination);
            if (placed.kind != EntryKind::File || placed.device != entry.device ||
                placed.inode != entry.inode) {
                ::unlink(QFile::encodeName(destination).constData());
                fSyncFolder(folder);
                if (placed.kind != EntryKind::File) {
                    setCause(cause, fNotAFileCause(placed));
                    return kNotAFile;
                }
                setCause(cause, QStringLiteral("The File Was Replaced While It Was Being Moved ..."));
                return kFileInUse;
            }
            if (!fSyncFolder(folder)) {
                error = errno;
                ::unlink(QFile::encodeName(destination).constData());
                setCause(cause, qt_error_string(error));
                return renameFailureCode(error, source);
            }
            sStepDone(Step::Placed);
            return kTransferOK;
        }
        case Linked::Failed:
            setCause(cause, qt_error_string(error));
            return renameFailureCode(error, source);
        case Linked::NotHere:
            break; // copied below, keeping its time as a move does
        }
    }
    if (const int32_t code = copyThroughTemporary(source, destination, !copy, cause); code != kTransferOK)
        return code;
    if (!fSyncFolder(folder)) {
        const int error = errno;
        QFile::remove(destination);
        setCause(cause, qt_error_string(error));
        return renameFailureCode(error, source);
    }
    sStepDone(Step::Placed);
    return kTransferOK;
}

int32_t fRemoveSource(const QString& source, QString* cause) {
    setCause(cause, QString());
    if (::unlink(QFile::encodeName(source).constData()) == 0)
        return kTransferOK;
    const int error = errno;
    setCause(cause, qt_error_string(error));
    return renameFailureCode(error, source);
}

int32_t fTransfer(const QString& source, const QString& destination, bool copy, QString* cause) {
    setCause(cause, QString());
    if (!present(source))
        return kFileNotFound;
    if (!isFolder(QFileInfo(destination).absolutePath()))
        return kDestinationMissing;
    if (present(destination))
        return kFileAlreadyExists;
    if (!copy) {
        int error = 0;
        switch (renameWithoutReplacing(source, destination, error)) {
        case Renamed::Done:
            return kTransferOK;
        case Renamed::Failed:
            setCause(cause, qt_error_string(error));
            return renameFailureCode(error, source);
        case Renamed::NotHere:
            break;
        }
    }
    // A copy, or a move to another file system: the file is placed, and the source goes only
    // once it stands complete under its name. A source that cannot go takes its copy back.
    if (const int32_t code = fPlace(source, destination, copy, cause); code != kTransferOK || copy)
        return code;
    if (const int32_t code = fRemoveSource(source, cause); code != kTransferOK) {
        QFile::remove(destination);
        return code == kAccessDenied || folderWriteError(QFileInfo(source).absolutePath()) == 0
                   ? code
                   : kAccessDenied;
    }
    return kTransferOK;
}

int32_t fRenameInPlace(const QString& file, const QString& newName, QString* renamedPath, QString* cause) {
    setCause(cause, QString());
    if (!platform::isPlainFileName(newName))
        return kInvalidName;
    const QFileInfo info(file);
    const QString target = info.absolutePath() + QLatin1Char('/') + newName;
    if (renamedPath)
        *renamedPath = info.absoluteFilePath();
    if (info.fileName() == newName)
        return present(file) ? kTransferOK : kFileNotFound;
    const int32_t code = fTransfer(info.absoluteFilePath(), target, false, cause);
    if (code == kTransferOK && renamedPath)
        *renamedPath = target;
    return code;
}

QString fFreeFileName(const QString& folder, const QString& name,
                      const std::function<bool(const QString&)>& taken) {
    const QString base = folder + QLatin1Char('/');
    const auto isTaken = [&](const QString& candidate) {
        return (!folder.isEmpty() && present(base + candidate)) || (taken && taken(candidate));
    };
    if (!isTaken(name))
        return name;
    // "stem.ext": the extension starts at the last point. A name that is only an extension
    // (".v23Enc") has an empty stem and keeps it: " (2).v23Enc".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!isTaken(candidate))
            return candidate;
    }
}

void sRemoveLeftoverTemporaries(const QString& folder) {
    // Exactly the names the program gives: the prefix, a process id and a number, each
    // without a leading zero.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kTemporaryPrefix) + QStringLiteral("([1-9][0-9]{0,8})-[1-9][0-9]{0,9}")));
    const QStringList names = QDir(folder).entryList({kTemporaryPrefix + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const auto pid = static_cast<pid_t>(match.captured(1).toLongLong());
        // Only a process that is gone (not one that runs as another user) lets its file go.
        if (pid == QCoreApplication::applicationPid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
}

Entry fEntryAt(const QString& path) {
    Entry entry;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        entry.kind = entry.leadsTo = kindOfFailure(errno);
        return entry;
    }
    entry.kind = entry.leadsTo = kindOf(info.st_mode);
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    if (entry.isLink()) {
        struct stat end {};
        entry.leadsTo = ::stat(name.constData(), &end) == 0 ? kindOf(end.st_mode) : kindOfFailure(errno);
    }
    return entry;
}

QString fKindText(EntryKind kind) {
    switch (kind) {
    case EntryKind::Missing:
        return QStringLiteral("Nothing");
    case EntryKind::Unreadable:
        return QStringLiteral("Something that Cannot Be Looked At");
    case EntryKind::Loop:
        return QStringLiteral("a Loop of Links");
    case EntryKind::TooLong:
        return QStringLiteral("a Path Too Long for the System");
    case EntryKind::File:
        return QStringLiteral("a File");
    case EntryKind::Folder:
        return QStringLiteral("a Folder");
    case EntryKind::Link:
        return QStringLiteral("a Link");
    case EntryKind::Pipe:
        return QStringLiteral("a Named Pipe (FIFO)");
    case EntryKind::Socket:
        return QStringLiteral("a Socket");
    case EntryKind::Device:
        return QStringLiteral("a Device");
    case EntryKind::Other:
        break;
    }
    return QStringLiteral("a Special Entry");
}

QString fEntryText(const Entry& entry) {
    if (!entry.isLink())
        return fKindText(entry.kind);
    switch (entry.leadsTo) {
    case EntryKind::Missing:
        return QStringLiteral("a Link that Points Nowhere");
    case EntryKind::Loop:
        return QStringLiteral("a Loop of Links");
    case EntryKind::TooLong:
        return QStringLiteral("a Link to a Path Too Long for the System");
    default:
        return QStringLiteral("a Link to ") + fKindText(entry.leadsTo);
    }
}

bool fIsUnreached(EntryKind kind) {
    return kind == EntryKind::Missing || kind == EntryKind::Unreadable || kind == EntryKind::Loop ||
           kind == EntryKind::TooLong;
}

QString fNotAFileCause(const Entry& entry) {
    return QStringLiteral("This Is ") + fEntryText(entry) +
           QStringLiteral(", Not a File: Only Files Can Be Attached ...");
}

bool fIsPresent(const QString& path) {
    return !fIsUnreached(fEntryAt(path).kind);
}

bool fIsRegularFile(const QString& path) {
    return fEntryAt(path).kind == EntryKind::File;
}

bool fIsSameEntry(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.fileName() == second.fileName() && fIsSameFile(first.absolutePath(), second.absolutePath());
}

int32_t fMakeFolder(const QString& folder, QString* cause) {
    setCause(cause, QString());
    if (isFolder(folder))
        return kTransferOK;
    const QString parent = QFileInfo(folder).absolutePath();
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        const int error = errno;
        if (error == EEXIST && isFolder(folder))
            return kTransferOK; // made meanwhile
        setCause(cause, folder + QChar(13) + qt_error_string(error));
        return kFolderNotMade;
    }
    // Its entry on disk before a file placed in it is.
    if (!fSyncFolder(parent)) {
        setCause(cause, folder + QChar(13) + qt_error_string(errno));
        return kFolderNotMade;
    }
    return kTransferOK;
}

bool fIsSameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool fHasSameContent(const QString& a, const QString& b) {
    if (fIsSameFile(a, b))
        return true;
    struct stat firstInfo {};
    struct stat secondInfo {};
    bool notAFile = false;
    const int firstFd = openSourceFile(a, firstInfo, notAFile);
    if (firstFd < 0)
        return false;
    QFile first;
    first.open(firstFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const int secondFd = openSourceFile(b, secondInfo, notAFile);
    if (secondFd < 0)
        return false;
    QFile second;
    second.open(secondFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (firstInfo.st_size != secondInfo.st_size)
        return false;
    constexpr qint64 kBlock = 256 * 1024;
    for (;;) {
        const QByteArray one = first.read(kBlock);
        const QByteArray other = second.read(kBlock);
        if (one != other)
            return false;
        if (one.isEmpty())
            return first.atEnd() && second.atEnd();
    }
}

bool fSyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

QString fInErrorText(int32_t code, const QString& name, const QString& cause) {
    QString text = codeText(code);
    if (code == kFileAlreadyExists)
        text = QStringLiteral("File Already Exists ...");
    if (text.isEmpty())
        text = QStringLiteral(" Unexpected Error ...");
    return naming(kErrorLead + QString::number(code) + QStringLiteral(" : ") + text, name, cause);
}

QString fOutErrorText(int32_t code, const QString& name, const QString& cause) {
    const QString text = codeText(code);
    if (text.isEmpty())
        return naming(kErrorLead + QString::number(code) + QStringLiteral(" - Unexpected Error ..."), name,
                      cause);
    return naming(kErrorLead + QString::number(code) + QStringLiteral(" - ") + text, name, cause);
}

void sPauseWithoutUserInput(double seconds) {
    platform::waitWithoutUserInput(seconds);
}

void sYieldWithoutUserInput() {
    platform::yieldWithoutUserInput();
}

} // namespace mDocumentTransfer
