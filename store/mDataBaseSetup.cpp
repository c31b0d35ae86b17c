// The vault's first-run set-up and the places that follow from the settings.

#include "store/mDataBase.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "app/mProgramInfo.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <initializer_list>
#include <stdexcept>

namespace mDataBase {

QString fDocumentsFolderURL() {
    const QString documents = platform::documentsFolder();
    if (documents.isEmpty())
        throw std::runtime_error("The Documents folder could not be obtained");
    return mGeneralSettings::fFileURLFromPath(QDir::cleanPath(documents), true);
}

namespace {

void sLog(const QString& text) {
    mCodeBaseExt::sSystemLog(90, text, mProgramInfo::GETpProgramName());
}

// One of the program's folders under Documents: reported when it exists, else created.
void sMakeFolder(const QString& path, const QString& existsText, const QString& creatingText) {
    if (QFileInfo::exists(path)) {
        mCodeBaseExt::sDisplayWarningMessage(existsText);
        sLog(existsText);
        return;
    }
    QDir().mkpath(path);
    sLog(creatingText);
}

} // namespace

namespace {

QString lines(std::initializer_list<QString> texts) {
    QStringList all(texts);
    return all.join(QLatin1Char('\r'));
}

const QString kMayBeInUse = QStringLiteral(
    "Another Program May Be Using It (a Sync or Backup Tool), or You May Not Have Permission to Read It.");

// The datafile's place the set-up makes in the Kestova folder (empty when the Documents folder
// cannot be had).
QString standardDatafile() {
    try {
        return fLocalPathFromURL(fDocumentsFolderURL() + QStringLiteral("Kestova/Database/") +
                                 fDatafileName());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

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

QString fNamedNotAVaultText(const QString& datafile) {
    return lines(
        {QStringLiteral("The Datafile Named in the Preferences Is Not a Kestova Vault ..."), datafile,
         QStringLiteral("It Has Been Left as It Is, and so Have the Preferences: Nothing Was Changed."),
         QStringLiteral("Put Your Vault Back in its Place, or Move or Rename this File and the Next "
                        "Start Will Set Up a Vault in the Kestova Folder ...")});
}

QString fNamedUnreadableDatafileText(const QString& datafile) {
    return lines({QStringLiteral("The Datafile Named in the Preferences Could Not Be Read ..."), datafile,
                  kMayBeInUse,
                  QStringLiteral("It Has Been Left as It Is, and so Have the Preferences: Please Try Again "
                                 "Later ...")});
}

QString fRefusedDatafileText(const LogonRefusal& refusal) {
    const QString standard = standardDatafile();
    const bool inKestovaFolder =
        !standard.isEmpty() && (QDir::cleanPath(refusal.file) == QDir::cleanPath(standard) ||
                                mDocumentTransfer::fIsSameEntry(refusal.file, standard));
    if (refusal.state == DatafileState::NotAVault)
        return inKestovaFolder ? fNotAVaultText(refusal.file) : fNamedNotAVaultText(refusal.file);
    return inKestovaFolder ? fUnreadableDatafileText(refusal.file)
                           : fNamedUnreadableDatafileText(refusal.file);
}

bool fSetupNewDatabase() {
    QString datafile; // the datafile's place, once known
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
        bool copied = false;
        if (!mDocumentTransfer::fIsPresent(datafile) && QFile::copy(starter, datafile)) {
            copied = true;
            QFile::setPermissions(datafile,
                                  QFile::permissions(datafile) | QFile::WriteOwner | QFile::ReadOwner);
        }
        if (!mDocumentTransfer::fEntryAt(datafile).leadsToFile())
            throw std::runtime_error("No datafile stands in the database folder");

        mGeneralSettings::SETpDBPath(datafileURL);
        mGeneralSettings::SETpDocumentsPath(documentsFolderURL);
        mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());

        // The first-time message tells of a vault the next start opens; a file there that is
        // none, or that could not be read, is named instead.
        switch (copied ? DatafileState::Vault : fDatafileState(datafile)) {
        case DatafileState::Vault:
            mCodebaseStd::sFirstTimeInstallMessage();
            break;
        case DatafileState::NotAVault:
            mCodeBaseExt::sDisplayWarningMessage(fNotAVaultText(datafile));
            break;
        case DatafileState::Unreadable:
            mCodeBaseExt::sDisplayWarningMessage(fUnreadableDatafileText(datafile));
            break;
        }
        return true;
    } catch (...) {
        QString text = QStringLiteral("An Error Occurred Configuring Kestova ...") + QLatin1Char('\r') +
                       QStringLiteral("Please Check Permissions on your Documents Folder ...");
        // Something other than a file at the datafile's place (a folder, a named pipe, a link
        // that points nowhere) is named, with what it is.
        if (const mDocumentTransfer::Entry entry =
                datafile.isEmpty() ? mDocumentTransfer::Entry{} : mDocumentTransfer::fEntryAt(datafile);
            entry.kind != mDocumentTransfer::EntryKind::Missing && !entry.leadsToFile()) {
            text += QLatin1Char('\r') + datafile + QLatin1Char('\r') +
                    QStringLiteral("Found Under its Name Instead of a File: ") +
                    mDocumentTransfer::fEntryText(entry);
        }
        mCodeBaseExt::sDisplayWarningMessage(text);
        return false;
    }
}

std::optional<QString> fDocumentSubFolder(const QString& diskName) {
    return fDocumentSubFolder(diskName, mGeneralSettings::GETpDocumentsPath());
}

std::optional<QString> fDocumentFile(const QString& diskName) {
    return fDocumentFile(diskName, mGeneralSettings::GETpDocumentsPath());
}

} // namespace mDataBase
