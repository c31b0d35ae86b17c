#include "store/mDocumentFiles.h"

#include "app/mGeneralSettings.h"
#include "store/mDataBase.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mDocumentFiles {

namespace {

enum class Entry { Missing, Folder, File, Other };

// What stands at `path`, the last step of the path not followed when it is a link (a link
// counts as what it points to only when asked).
Entry entryAt(const QString& path, bool followLink) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    const int result = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (result != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    if (S_ISDIR(info.st_mode))
        return Entry::Folder;
    return S_ISREG(info.st_mode) ? Entry::File : Entry::Other;
}

bool isListableFolder(const QString& path) {
    return entryAt(path, true) == Entry::Folder &&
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
    if (entryAt(*file, true) == Entry::File) {
        lookup.state = FileState::Present;
        return lookup;
    }
    // Only a folder that can be listed tells that the file is not in it.
    if (!isListableFolder(folder))
        return lookup;
    // No sub-folder at all (not even a link that leads nowhere), or one that can be listed
    // and holds no entry of the name.
    if (entryAt(*subFolder, false) == Entry::Missing ||
        (isListableFolder(*subFolder) && entryAt(*file, false) == Entry::Missing))
        lookup.state = FileState::NotInFolder;
    return lookup;
}

FileLookup fRemoveRecordOfMissingFile(int32_t documentPk, const QString& diskName, bool& removed) {
    removed = false;
    const FileLookup lookup = fLookUp(diskName);
    if (lookup.state == FileState::NotInFolder)
        removed = mDataBase::fDeleteDocumentByPk(documentPk);
    return lookup;
}

} // namespace mDocumentFiles
