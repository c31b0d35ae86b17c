// The vault's first-run set-up and the places that follow from the settings.

#include "store/mDataBase.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "app/mProgramInfo.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "store/mDataBaseInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <initializer_list>
#include <stdexcept>
#include <sys/stat.h>

namespace mDataBase {

// Throws when the platform gives no Documents folder. fStandardDatafile turns that into an empty
// path, and fSetupNewDatabase's catch turns it into its warning. Callers append "Kestova/..."
// straight onto the returned URL.
QString fDocumentsFolderURL() {
    const QString documents = platform::documentsFolder();
    if (documents.isEmpty())
        throw std::runtime_error("The Documents folder could not be obtained");
    return mGeneralSettings::fFileURLFromPath(QDir::cleanPath(documents), true);
}

namespace {

// Every note of the set-up goes to the system log under the program's name, so a failed first run
// can be traced afterwards.
void sLog(const QString& text) {
    mCodeBaseExt::sSystemLog(90, text, mProgramInfo::GETpProgramName());
}

// One of the program's folders under Documents: reported when it exists, else created.
void sMakeFolder(const QString& path, const QString& existsText, const QString& creatingText) {
    // A folder that already exists is kept untouched. Its warning is both shown and logged, and
    // the creating text is not logged.
    if (QFileInfo::exists(path)) {
        mCodeBaseExt::sDisplayWarningMessage(existsText);
        sLog(existsText);
        return;
    }
    // mkpath also makes any missing folders above the path. A folder that could not be made shows
    // up later, when no datafile stands in the database folder and the set-up throws.
    QDir().mkpath(path);
    sLog(creatingText);
}

} // namespace

namespace {

// Lines of a message text are joined with a carriage return, as the other message texts here are,
// so `lines({"A", "B"})` gives "A\rB".
QString lines(std::initializer_list<QString> texts) {
    QStringList all(texts);
    return all.join(QLatin1Char('\r'));
}

// Shared by both unreadable-datafile texts, since readState reports a held or forbidden file only
// as Unreadable.
const QString kMayBeInUse = QStringLiteral(
    "Another Program May Be Using It (a Sync or Backup Tool), or You May Not Have Permission to Read It.");

// The database's words for a damaged datafile, on a line of their own.
QString errorMessageLine(const QString& message) {
    // fTitleCase puts SQLite's lower-case words in the texts' style, for example "database disk
    // image is malformed" becomes "Database Disk Image Is Malformed".
    return QStringLiteral("Error Message: ") + internal::fTitleCase(message);
}

// True when `file` is the set-up's own datafile place.
bool isStandardDatafile(const QString& file) {
    // Cleaned paths are compared first, then fIsSameEntry catches another spelling of the same
    // entry. With no standard place (Documents unknown), no file counts as the set-up's own.
    const QString standard = fStandardDatafile();
    return !standard.isEmpty() && (QDir::cleanPath(file) == QDir::cleanPath(standard) ||
                                   mDocumentTransfer::fIsSameEntry(file, standard));
}

// True when a vault stands at the set-up's datafile place.
bool vaultInKestovaFolder() {
    // This opens the standard datafile read-only through fDatafileState, which reuses the last
    // logon's finding when that refusal was for this very file.
    const QString standard = fStandardDatafile();
    return !standard.isEmpty() && fDatafileState(standard) == DatafileState::Vault;
}

// For a path whose entry the system would not let the program look at: the first folder on its
// way that cannot be entered, and the system's words for why.
QString unenterableFolderText(const QString& path) {
    // Walks the absolute path from the root, one name at a time, with lstat. Missing names
    // (ENOENT, ENOTDIR) are passed over, and the first other failure names the folder that held
    // it. For example, with /home/u/Documents unsearchable, lstat of /home/u/Documents/Kestova
    // fails with EACCES, and /home/u/Documents is named with the system's words.
    const QStringList names = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'));
    QString folder = QStringLiteral("/");
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QString next = QDir(folder).filePath(names[i]);
        struct stat info {};
        if (::lstat(QFile::encodeName(next).constData(), &info) != 0 && errno != ENOENT && errno != ENOTDIR)
            return QStringLiteral("A Folder on its Way Cannot Be Entered: ") + folder + QLatin1Char('\r') +
                   qt_error_string(errno);
        folder = next;
    }
    // Every step could be looked at, so no folder is to blame; only the entry's kind is told.
    return QStringLiteral("Found Under its Name: ") +
           mDocumentTransfer::fKindText(mDocumentTransfer::EntryKind::Unreadable);
}

} // namespace

// Empty when the Documents folder cannot be obtained; every caller here tests for that before
// comparing or opening.
QString fStandardDatafile() {
    try {
        return fLocalPathFromURL(fDocumentsFolderURL() + QStringLiteral("Kestova/Database/") +
                                 fDatafileName());
    } catch (const std::exception&) {
        return {};
    }
}

QString fNotAVaultText(const QString& datafile) {
    return lines(
        {QStringLiteral("The Datafile in the Kestova Folder Is Not a Kestova Vault ..."), datafile,
         QStringLiteral("It Has Been Left as It Is: Nothing in It Was Changed."),
         QStringLiteral("Move or Rename this File, and the Next Start Will Set Up a New Vault in its "
                        "Place ...")});
}

QString fUnreadableDatafileText(const QString& datafile) {
    return lines({QStringLiteral("The Datafile in the Kestova Folder Could Not Be Read ..."), datafile,
                  kMayBeInUse, QStringLiteral("It Has Been Left as It Is: Please Try Again Later ...")});
}

// The last line depends on whether a vault already stands at the set-up's place, since that
// decides what the next start will offer.
QString fNamedNotAVaultText(const QString& datafile, bool vaultInKestovaFolder) {
    return lines(
        {QStringLiteral("The Datafile Named in the Preferences Is Not a Kestova Vault ..."), datafile,
         QStringLiteral("It Has Been Left as It Is, and so Have the Preferences: Nothing Was Changed."),
         vaultInKestovaFolder
             ? QStringLiteral("Put Your Vault Back in its Place, or Move or Rename this File "
                              "and the Next Start Will Offer to Use the Vault Already in "
                              "the Kestova Folder ...")
             : QStringLiteral("Put Your Vault Back in its Place, or Move or Rename this File "
                              "and the Next Start Will Offer to Set Up a Vault in the "
                              "Kestova Folder ...")});
}

QString fNamedUnreadableDatafileText(const QString& datafile) {
    return lines({QStringLiteral("The Datafile Named in the Preferences Could Not Be Read ..."), datafile,
                  kMayBeInUse,
                  QStringLiteral("It Has Been Left as It Is, and so Have the Preferences: Please Try Again "
                                 "Later ...")});
}

QString fDamagedDatafileText(const QString& datafile, const QString& message) {
    return lines(
        {QStringLiteral("The Datafile in the Kestova Folder Is Damaged ..."), datafile,
         errorMessageLine(message), QStringLiteral("It Has Been Left as It Is: Nothing in It Was Changed."),
         QStringLiteral("Please Put Your Vault Back from a Backup, or Move or Rename this File and the "
                        "Next Start Will Set Up a New Vault in its Place ...")});
}

QString fNamedDamagedDatafileText(const QString& datafile, const QString& message) {
    return lines(
        {QStringLiteral("The Datafile Named in the Preferences Is Damaged ..."), datafile,
         errorMessageLine(message),
         QStringLiteral("It Has Been Left as It Is, and so Have the Preferences: Nothing Was Changed."),
         QStringLiteral("Please Put Your Vault Back from a Backup ...")});
}

// The wording depends on whether the refused file is the set-up's own datafile or the one named in
// the preferences. Unreadable, and Vault (which a kept refusal never holds), fall through to the
// unreadable texts.
QString fRefusedDatafileText(const LogonRefusal& refusal) {
    const bool inKestovaFolder = isStandardDatafile(refusal.file);
    switch (refusal.state) {
    case DatafileState::NotAVault:
        // vaultInKestovaFolder opens the standard datafile, so it is read only for this one case.
        return inKestovaFolder ? fNotAVaultText(refusal.file)
                               : fNamedNotAVaultText(refusal.file, vaultInKestovaFolder());
    case DatafileState::Damaged:
        return inKestovaFolder ? fDamagedDatafileText(refusal.file, refusal.message)
                               : fNamedDamagedDatafileText(refusal.file, refusal.message);
    case DatafileState::Vault:
    case DatafileState::Unreadable:
        break;
    }
    return inKestovaFolder ? fUnreadableDatafileText(refusal.file)
                           : fNamedUnreadableDatafileText(refusal.file);
}

// A path that is no local file path (empty after fLocalPathFromURL) never counts as away.
bool fIsAwayFromKestovaFolder(const QString& path) {
    const QString local = fLocalPathFromURL(path);
    return !local.isEmpty() && !isStandardDatafile(local);
}

// The third line tells what stands at the place: nothing (an unmounted disk or share), a path too
// long for the system, or another kind of entry named by fEntryText.
QString fVaultAwayText(const QString& datafile) {
    const mDocumentTransfer::Entry entry = mDocumentTransfer::fEntryAt(datafile);
    QString standing;
    if (entry.kind == mDocumentTransfer::EntryKind::Missing)
        standing =
            QStringLiteral("Nothing Stands at its Place: Is the Disk, Network Share or Sync Folder that "
                           "Holds It Mounted and Available ?");
    else if (entry.kind == mDocumentTransfer::EntryKind::TooLong)
        standing = QStringLiteral("Its Path Is Too Long for the System.");
    else
        standing =
            QStringLiteral("Found Under its Name Instead of a File: ") + mDocumentTransfer::fEntryText(entry);
    const QString standard = fStandardDatafile();
    return lines(
        {QStringLiteral("The Vault Named in the Preferences Was Not Found ..."), datafile, standing,
         QStringLiteral("Quit Leaves Everything as It Is, and the Next Start Looks for It Again."),
         (vaultInKestovaFolder()
              ? QStringLiteral("Set Up Uses the Vault Already in the Kestova Folder Instead, and Names "
                               "It in the Preferences:")
              : QStringLiteral("Set Up Makes a New Vault in the Kestova Folder Instead, and Names It "
                               "in the Preferences:")),
         standard});
}

bool fAskSetUpForVaultAway(const QString& datafile) {
    const QString quit = QStringLiteral("Quit");
    const QString setUp = QStringLiteral("Set Up");
    platform::MessageBoxSpec question;
    question.caption = QStringLiteral("WARNING:");
    question.text = fVaultAwayText(datafile);
    question.icon = platform::MessageIcon::Caution;
    question.buttons = {quit, setUp};
    question.defaultButton = 0;
    // Quit, at index 0, is both the default and the cancel button, so only an explicit Set Up
    // returns true.
    question.cancelButton = 0;
    // As every warning: a beep first, and the caution badge while the box is up.
    platform::beep();
    mCodeBaseExt::sDrawCautionIconDock();
    const bool answer = platform::showMessage(question) == int(question.buttons.indexOf(setUp));
    // The dock icon is reset after the box closes, whichever button was chosen.
    mCodeBaseExt::sResetDockIcon();
    return answer;
}

bool fSetupNewDatabase() {
    // Kept outside the try so the catch can remove a copied starter and describe what stands at
    // this place.
    QString datafile; // the datafile's place, once known
    bool copied = false;
    QString stoppedOn; // what the set-up stopped on, where its step can say
    try {
        const QString starter = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(fDatafileName());
        sLog(QStringLiteral("New SQLite Setup"));

        const QString documentsURL = fDocumentsFolderURL();
        const QString programURL = documentsURL + QStringLiteral("Kestova/");
        const QString documentsFolderURL = documentsURL + QStringLiteral("Kestova/Documents/");
        const QString databaseFolderURL = documentsURL + QStringLiteral("Kestova/Database/");
        const QString datafileURL = databaseFolderURL + fDatafileName();

        sMakeFolder(fLocalPathFromURL(programURL), QStringLiteral("The Kestova Folder already Exists ..."),
                    QStringLiteral("Creating Kestova Folder in Documents Folder"));
        sMakeFolder(fLocalPathFromURL(documentsFolderURL),
                    QStringLiteral("The Kestova Documents Folder already Exists ..."),
                    QStringLiteral("Creating Kestova Documents Folder in Kestova Folder"));
        sMakeFolder(fLocalPathFromURL(databaseFolderURL),
                    QStringLiteral("The Kestova Database Folder already Exists ..."),
                    QStringLiteral("Creating Kestova Database Folder in Kestova Folder"));

        // The starter is copied only where nothing stands: an existing vault is kept, and so is
        // any other file there (it may be the user's), and a link, even one that points nowhere.
        datafile = fLocalPathFromURL(datafileURL);
        // fIsPresent also sees a link that points nowhere, so no existing entry is ever replaced.
        // Owner read and write are added to the copy's permissions so the new vault can be
        // written.
        if (!mDocumentTransfer::fIsPresent(datafile) && QFile::copy(starter, datafile)) {
            copied = true;
            QFile::setPermissions(datafile,
                                  QFile::permissions(datafile) | QFile::WriteOwner | QFile::ReadOwner);
        }
        // Throws when the copy failed and nothing stands, or when a folder, pipe or dangling link
        // stands in the datafile's place.
        if (!mDocumentTransfer::fEntryAt(datafile).leadsToFile())
            throw std::runtime_error("No datafile stands in the database folder");

        // Both paths are set before the save. A save error records the file and cause in stoppedOn
        // and is rethrown to the outer catch.
        mGeneralSettings::SETpDBPath(datafileURL);
        mGeneralSettings::SETpDocumentsPath(documentsFolderURL);
        try {
            mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
        } catch (const mGeneralSettings::SaveError& error) {
            stoppedOn = QStringLiteral("The Preferences Could Not Be Saved: ") + error.file +
                        QLatin1Char('\r') + error.cause;
            throw;
        }

        // The first-time message tells of a vault the next start opens (the starter, or the vault
        // that already stood there); a file there that is none, that is damaged or that could not
        // be read, is named instead.
        QString message;
        // A fresh copy is known to be the starter vault, so it is not read. A file that already
        // stood there is read, and damage words land in `message`.
        switch (copied ? DatafileState::Vault : fDatafileState(datafile, &message)) {
        case DatafileState::Vault:
            // An empty path means the starter was copied; otherwise the message names the existing
            // vault that will be used.
            mCodebaseStd::sFirstTimeInstallMessage(copied ? QString() : datafile);
            break;
        case DatafileState::NotAVault:
            mCodeBaseExt::sDisplayWarningMessage(fNotAVaultText(datafile));
            break;
        case DatafileState::Damaged:
            mCodeBaseExt::sDisplayWarningMessage(fDamagedDatafileText(datafile, message));
            break;
        case DatafileState::Unreadable:
            mCodeBaseExt::sDisplayWarningMessage(fUnreadableDatafileText(datafile));
            break;
        }
        // True once the preferences are saved, even when the file found there is no vault. The
        // warning shown names it, and the next logon refuses it.
        return true;
    } catch (...) {
        // A starter copied for paths that could not be stored goes with them: nothing names it.
        if (copied)
            QFile::remove(datafile);
        QString text = QStringLiteral("An Error Occurred Configuring Kestova ...") + QLatin1Char('\r') +
                       QStringLiteral("Please Check Permissions on your Documents Folder ...");
        // What the set-up stopped on follows: the preferences it could not save, a folder on the
        // way that cannot be entered, or something other than a file at the datafile's place (a
        // folder, a named pipe, a link that points nowhere), named with what it is.
        if (const mDocumentTransfer::Entry entry =
                datafile.isEmpty() ? mDocumentTransfer::Entry{} : mDocumentTransfer::fEntryAt(datafile);
            !stoppedOn.isEmpty()) {
            text += QLatin1Char('\r') + stoppedOn;
        } else if (entry.kind == mDocumentTransfer::EntryKind::Unreadable) {
            text += QLatin1Char('\r') + datafile + QLatin1Char('\r') + unenterableFolderText(datafile);
        } else if (entry.kind != mDocumentTransfer::EntryKind::Missing && !entry.leadsToFile()) {
            text += QLatin1Char('\r') + datafile + QLatin1Char('\r') +
                    QStringLiteral("Found Under its Name Instead of a File: ") +
                    mDocumentTransfer::fEntryText(entry);
        }
        mCodeBaseExt::sDisplayWarningMessage(text);
        return false;
    }
}

// Uses the documents folder currently saved in the preferences, the same one fSetupNewDatabase
// stores.
std::optional<QString> fDocumentSubFolder(const QString& diskName) {
    return fDocumentSubFolder(diskName, mGeneralSettings::GETpDocumentsPath());
}

std::optional<QString> fDocumentFile(const QString& diskName) {
    return fDocumentFile(diskName, mGeneralSettings::GETpDocumentsPath());
}

} // namespace mDataBase
