#include "store/mDocumentsIn.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mDocumentsIn {

using namespace mDocumentTransfer;

namespace {

// True when one of the recorded names (those alike to `diskName`) is `diskName` in any
// letter case: a disk may not tell them apart.
bool namedBySpelling(const QStringList& alike, const QString& diskName) {
    return alike.contains(diskName, Qt::CaseInsensitive);
}

// True when the file at `path` is the file of one of the recorded names, whatever spelling
// reached it (a disk that ignores letter case or the form of accented letters).
bool namedByIdentity(const QStringList& alike, const QString& path, const QString& documentsPath) {
    return std::any_of(alike.cbegin(), alike.cend(), [&](const QString& diskName) {
        const std::optional<QString> file = mDataBase::fDocumentFile(diskName, documentsPath);
        return file && fIsSameFile(*file, path);
    });
}

// The sub-folder of a disk name made when missing. The documents folder itself (the folder of
// a name that begins with ".") is never made here: a folder that is not there may be a disk
// that is not mounted.
int32_t makeSubFolder(const QString& subFolder, const QString& documentsFolder, QString* cause) {
    if (fEntryAt(documentsFolder).leadsTo != EntryKind::Folder)
        return kDestinationMissing;
    return fMakeFolder(subFolder, cause);
}

// The files the program keeps for itself, where each one is now: the datafile in use and the
// one the preferences name, with their journals, the preferences file and the window cache
// (in the support-files folder or beside the application). SQLite names a datafile's journal,
// write-ahead log and shared memory after the file its path leads to, not after a link on the
// way: they are listed beside that file as well.
QStringList programFiles() {
    QStringList files;
    for (const QString& datafile :
         {AppState().pDB.databaseName(), mDataBase::fLocalPathFromURL(mGeneralSettings::GETpDBPath())}) {
        if (datafile.isEmpty())
            continue;
        files << datafile;
        const QString end = QFileInfo(datafile).canonicalFilePath();
        for (const char* journal : {"-journal", "-wal", "-shm"}) {
            files << datafile + QLatin1String(journal);
            if (!end.isEmpty() && end != datafile)
                files << end + QLatin1String(journal);
        }
    }
    const QString application = platform::applicationFolder();
    files << mGeneralSettings::fPreferencesFile()
          << QDir(application).filePath(mCodeBaseGlv::GETpGeneralSettingsFileName());
    try {
        files << mCodeBaseCsh::fCacheFile();
    } catch (const std::exception&) {
        // no support-files folder: the one beside the application is listed below
    }
    files << QDir(application).filePath(mCodeBaseGlv::GETpLocalCacheFileName());
    return files;
}

// An entry of a folder, told by its device and inode.
struct EntryId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const EntryId& other) const { return device == other.device && inode == other.inode; }
};

// As many links as the system follows on one path before it gives up (a loop among them).
constexpr int kMostLinksFollowed = 40;

// The entries on the way from `path` to what it leads to: the entry at `path` itself, each
// link met after it and what stands at the end, each looked at by lstat and a link followed by
// its own text (relative to the folder it stands in, as the system follows it). The way ends
// at an entry that is no link, at one that is not there, and after as many links as the
// system follows.
std::vector<EntryId> wayFrom(const QString& path) {
    std::vector<EntryId> way;
    QByteArray at = QFile::encodeName(path);
    for (int hop = 0; hop <= kMostLinksFollowed && !at.isEmpty(); ++hop) {
        struct stat info {};
        if (::lstat(at.constData(), &info) != 0)
            break;
        way.push_back({info.st_dev, info.st_ino});
        if (!S_ISLNK(info.st_mode))
            break;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(at.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            break;
        target.truncate(length);
        const qsizetype slash = at.lastIndexOf('/');
        at = target.startsWith('/') || slash < 0 ? target : at.left(slash + 1) + target;
    }
    return way;
}

} // namespace

bool fIsProgramsOwnFile(const QString& path) {
    const Entry entry = fEntryAt(path);
    if (fIsUnreached(entry.kind))
        return false;
    // The entry itself, by its own device and inode, is one of the entries on the way from one
    // of the program's paths to its file: the path itself (a link standing at the datafile's
    // or the preferences' place is the program's way to its file), every link after it, and
    // the file at the end under any name (a further hard link of it). A link elsewhere that
    // leads there is none of them: it is brought in as a copy.
    const EntryId id{entry.device, entry.inode};
    const auto isOwn = [&](const QString& own) {
        if (own.isEmpty())
            return false;
        const std::vector<EntryId> way = wayFrom(own);
        return std::find(way.cbegin(), way.cend(), id) != way.cend();
    };
    const QStringList files = programFiles();
    if (std::any_of(files.cbegin(), files.cend(), isOwn))
        return true;
    // Every entry of the support-files folder, and every file of it under any name and in any
    // folder (a further name of one is the same file).
    const QString support = mCodeBaseExt::fGetApplicationSupportFilesFolder();
    if (support.isEmpty())
        return false;
    if (fIsSameFile(QFileInfo(path).absolutePath(), support))
        return true;
    const QDir folder(support);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& name) { return isOwn(folder.filePath(name)); });
}

QString fProgramsOwnFileCause(bool takingOut) {
    return QStringLiteral("Kestova Keeps this File Itself (its Vault Datafile, Preferences, Window Cache or "
                          "Support Files): Only a Copy of It Can Be ") +
           (takingOut ? QStringLiteral("Taken Out ...") : QStringLiteral("Attached ..."));
}

Result fBringIn(const QString& source, const QString& itemKey, bool copy) {
    Result result;
    const QFileInfo sourceInfo(source);
    // Only a regular file comes in: a link as the file it points to, and one that points
    // nowhere, or to anything but a file, not at all; nor a named pipe, a socket, a device or a
    // folder. Nothing of them is renamed, opened or read.
    const Entry entry = fEntryAt(source);
    const bool link = entry.isLink();
    if (fIsUnreached(entry.kind)) {
        result.code = kFileNotFound;
        return result;
    }
    if (link && fIsUnreached(entry.leadsTo)) {
        result.code = kFileNotFound;
        switch (entry.leadsTo) {
        case EntryKind::Loop:
            result.cause = QStringLiteral("A Link in a Loop of Links, that Leads to No File: ");
            break;
        case EntryKind::TooLong:
            result.cause = QStringLiteral("A Link to a Path Too Long for the System: ");
            break;
        default:
            result.cause = QStringLiteral("A Link to a File That Is Not There: ");
            break;
        }
        result.cause += sourceInfo.symLinkTarget();
        return result;
    }
    if (!entry.leadsToFile()) {
        result.code = kNotAFile;
        result.cause = fNotAFileCause(entry);
        return result;
    }
    const mDataBase::DocumentNames names = mDataBase::fDocumentNames(sourceInfo.fileName());
    const QString documentsPath = mGeneralSettings::GETpDocumentsPath();
    const QString documentsFolder = mDataBase::fLocalPathFromURL(documentsPath);
    const std::optional<QString> subFolder = mDataBase::fDocumentSubFolder(names.diskName, documentsPath);
    const std::optional<QString> destination = mDataBase::fDocumentFile(names.diskName, documentsPath);
    if (!subFolder || !destination) {
        result.code = kInvalidName;
        return result;
    }
    // The program's own files (its datafile, preferences, window cache, support files, and a
    // link standing at one of their places) are never moved in: the program would lose them. A
    // copy of one comes in as it stands, and the file (or the link) keeps its name.
    const bool ownFile = fIsProgramsOwnFile(source);
    if (ownFile && !copy) {
        result.code = kProgramsOwnFile;
        result.cause = fProgramsOwnFileCause();
        return result;
    }

    // The source takes its disk name in its own folder first, also for a copy ...
    const QString original = sourceInfo.absoluteFilePath();
    QString renamed = original;
    if (!ownFile) {
        result.code = fRenameInPlace(original, names.diskName, &renamed, &result.cause);
        // ... except where its folder cannot be written (read-only media): a copy is then made
        // from its own name, and the source stays as it was.
        if (copy && result.code == kAccessDenied) {
            renamed = original;
            result.code = kTransferOK;
            result.cause.clear();
        }
        if (result.code != kTransferOK)
            return result;
    }
    sStepDone(Step::Renamed);
    // ... and gets its own name back when it is not brought in after all.
    const auto giveNameBack = [&](int32_t code) {
        if (renamed != original)
            fTransfer(renamed, original, false);
        result.code = code;
        return result;
    };

    const std::optional<QStringList> alike = mDataBase::fFetchDiskNamesAlike(names.diskName);
    if (!alike)
        return giveNameBack(kUnexpected); // the store said why
    // A name a record holds is that document's, also while its file is gone.
    if (namedBySpelling(*alike, names.diskName))
        return giveNameBack(kFileAlreadyExists);
    if (const int32_t code = makeSubFolder(*subFolder, documentsFolder, &result.cause); code != kTransferOK)
        return giveNameBack(code);

    // A file already in its place (a leftover the user attaches, or one whose rename in place
    // gave it the name) is recorded there: placed again or removed as the source, it would go.
    // The program's own file is only ever copied: where it lies at the document's place, or a
    // further name of it does, that name is neither recorded, taken over nor let go of.
    const bool inPlace = !link && !ownFile && fIsSameEntry(renamed, *destination);
    mDataBase::DocumentNames placed = names;
    QString target = *destination;
    QString targetFolder = *subFolder;
    bool takenOver = false;
    // A Move cut short after its link left the user's own file under the document's name: a
    // Copy must not share one file with the user, so that name is let go of and a copy placed.
    if (copy && !link && !inPlace && !ownFile && fIsRegularFile(target) && fIsSameFile(target, renamed) &&
        QFile::remove(target))
        fSyncFolder(targetFolder);
    if (fIsPresent(target)) {
        if (namedByIdentity(*alike, target, documentsPath))
            return giveNameBack(kFileAlreadyExists);
        // A file that no record names was left by a transfer cut short (or put there by someone
        // else): it becomes the document when it holds the same bytes, and anything else (a
        // link among them) stays as it is while the document takes a free name.
        takenOver = inPlace || (!ownFile && fIsRegularFile(target) && fHasSameContent(target, renamed));
        if (!takenOver) {
            bool storeFailed = false;
            const auto taken = [&](const QString& candidate) {
                const QString diskName = mDataBase::fDocumentNames(candidate).diskName;
                const std::optional<QString> file = mDataBase::fDocumentFile(diskName, documentsPath);
                if (!file || fIsPresent(*file))
                    return true;
                const std::optional<QStringList> recorded = mDataBase::fFetchDiskNamesAlike(diskName);
                storeFailed = storeFailed || !recorded;
                return recorded && namedBySpelling(*recorded, diskName);
            };
            placed = mDataBase::fDocumentNames(fFreeFileName(QString(), names.diskName, taken));
            if (storeFailed)
                return giveNameBack(kUnexpected);
            target = mDataBase::fDocumentFile(placed.diskName, documentsPath).value_or(QString());
            targetFolder = mDataBase::fDocumentSubFolder(placed.diskName, documentsPath).value_or(QString());
            if (target.isEmpty() || targetFolder.isEmpty())
                return giveNameBack(kInvalidName);
            if (const int32_t code = makeSubFolder(targetFolder, documentsFolder, &result.cause);
                code != kTransferOK)
                return giveNameBack(code);
        }
    }

    if (takenOver) {
        if (!fSyncFolder(targetFolder)) {
            result.cause = qt_error_string(errno);
            return giveNameBack(kUnexpected);
        }
    } else if (const int32_t code = fPlace(renamed, target, copy, &result.cause); code != kTransferOK) {
        return giveNameBack(code);
    }

    if (mDataBase::fInsertDocument(placed.viewName, placed.diskName, itemKey) < 0) {
        // Without its record the placed file would be lost to the user: the source is whole.
        if (!takenOver)
            fRemoveSource(target);
        return giveNameBack(kUnexpected);
    }
    sStepDone(Step::Recorded);
    // The source goes last (a file taken over may be the source itself under another name),
    // unless it is the document itself.
    if (!copy && !inPlace)
        fRemoveSource(renamed);
    result.placed = placed;
    result.code = kTransferOK;
    return result;
}

} // namespace mDocumentsIn
