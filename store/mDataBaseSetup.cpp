// The vault's first-run set-up and the places that follow from the settings.

#include "store/mDataBase.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodebaseStd.h"
#include "app/mGeneralSettings.h"
#include "app/mProgramInfo.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool fSetupNewDatabase() {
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

        // The starter is copied only where no datafile stands: an existing vault is kept.
        const QString datafile = fLocalPathFromURL(datafileURL);
        if (!QFileInfo::exists(datafile) && QFile::copy(starter, datafile))
            QFile::setPermissions(datafile,
                                  QFile::permissions(datafile) | QFile::WriteOwner | QFile::ReadOwner);
        if (!QFileInfo(datafile).isFile())
            throw std::runtime_error("No datafile stands in the database folder");

        mGeneralSettings::SETpDBPath(datafileURL);
        mGeneralSettings::SETpDocumentsPath(documentsFolderURL);
        mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());

        mCodebaseStd::sFirstTimeInstallMessage();
        return true;
    } catch (...) {
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("An Error Occurred Configuring Kestova ...") + QLatin1Char('\r') +
            QStringLiteral("Please Check Permissions on your Documents Folder ..."));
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
