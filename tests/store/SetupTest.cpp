/*
 * Tests the first-run set-up, mDataBase::fSetupNewDatabase: it makes a program folder with
 * Documents and Database folders under the user's documents folder, copies the starter datafile
 * there from SupportFiles, stores both places as file URLs in the preferences, and reports each
 * step to the system log and in message boxes. The FirstRun fixture gives each test fresh user
 * folders, its own application folder with a preferences file and a starter, and a logging level
 * high enough to capture those steps. The cases cover existing folders and datafiles, damaged
 * vaults, URL-special characters in paths, things other than a file at the datafile's place, and
 * folders that cannot be entered or written.
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "platform/Folders.h"
#include "store/mDataBase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace storetest;

namespace {

// A file that cannot be opened gives the "<missing>" marker, which never equals a SHA-256 digest,
// so a missing copy never matches a real file.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every logged line must carry the level-90 prefix; only the field after the first ">>> " is kept,
// so tests compare bare messages.
QStringList logMessages() {
    QStringList out;
    for (const QString& line : testsupport::systemLog()) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Level: 90 - Kestova"))) << line.toStdString();
        out << line.section(QStringLiteral(">>> "), 1);
    }
    return out;
}

class FirstRun : public testing::Test {
protected:
    // The application folder is set before the preferences file is named and loaded, so the
    // preferences are read from this test's SupportFiles.
    void SetUp() override {
        testsupport::freshUserFolders();
        m_app = testsupport::tempDir() + QStringLiteral("/app");
        QDir().mkpath(m_app + QStringLiteral("/SupportFiles"));
        platform::setApplicationFolder(m_app);
        mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
        mGeneralSettings::sLoadPrefs();
        ASSERT_TRUE(QFile::copy(starterDatafile(), starter()));
        // The level is set as text; it is high enough for the level-90 set-up messages to show up
        // in systemLog.
        AppState().SETpSystemLoggingLevel(QStringLiteral("99"));
        // Read after freshUserFolders, so it is this test's own documents folder.
        m_docs = platform::documentsFolder();
    }
    QString starter() const { return m_app + QStringLiteral("/SupportFiles/Kestova_DB"); }
    // Path inside the program folder in Documents; with no argument it is the folder itself,
    // ending in '/'.
    QString kestova(const QString& sub = QString()) const {
        return m_docs + QStringLiteral("/Kestova/") + sub;
    }
    QString datafile() const { return kestova(QStringLiteral("Database/Kestova_DB")); }
    // Gives an empty array if the preferences file cannot be opened, so a missing file compares
    // unequal to saved contents.
    QByteArray prefsFile() const {
        QFile f(m_app + QStringLiteral("/SupportFiles/Kestova_Preferences.v23"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_app;
    QString m_docs;
};

TEST_F(FirstRun, CreatesTheFoldersCopiesTheStarterAndStoresThePaths) {
    // Documents itself is missing too.
    QDir(m_docs).removeRecursively();
    ASSERT_TRUE(mDataBase::fSetupNewDatabase());

    EXPECT_TRUE(QFileInfo(kestova(QStringLiteral("Documents"))).isDir());
    // Equal digests show the starter was copied byte for byte.
    EXPECT_EQ(digest(datafile()), digest(starter()));
    // Folders are made parent first, then Documents, then Database, and each step is logged in
    // that order.
    EXPECT_EQ(logMessages(),
              QStringList({QStringLiteral("New SQLite Setup"),
                           QStringLiteral("Creating Kestova Folder in Documents Folder"),
                           QStringLiteral("Creating Kestova Documents Folder in Kestova Folder"),
                           QStringLiteral("Creating Kestova Database Folder in Kestova Folder")}));
    // The stored paths are this URL with the relative part appended, so it must end with '/'.
    const QString docsURL = mGeneralSettings::fFileURLFromPath(m_docs, true);
    EXPECT_EQ(mGeneralSettings::GETpDBPath(), docsURL + QStringLiteral("Kestova/Database/Kestova_DB"));
    EXPECT_EQ(mGeneralSettings::GETpDocumentsPath(), docsURL + QStringLiteral("Kestova/Documents/"));
    // Both paths are saved in the preferences file as XML elements, not just kept in memory.
    EXPECT_TRUE(prefsFile().contains(("<pDBPath>" + mGeneralSettings::GETpDBPath() + "</pDBPath>").toUtf8()));
    EXPECT_TRUE(prefsFile().contains(
        ("<pDocumentsPath>" + mGeneralSettings::GETpDocumentsPath() + "</pDocumentsPath>").toUtf8()));

    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("INFORMATION:"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("FIRST TIME SETUP ...")));
    // The starter was copied: the Part's message, which says so.
    EXPECT_EQ(boxes[0].text, mCodebaseStd::fFirstTimeInstallText());

    // The next start opens the new vault, whose inbox is there.
    ASSERT_TRUE(mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()));
    // One row comes back, and its third column names the inbox.
    auto inbox = mDataBase::fFetchCategories(QStringLiteral("AWAITING"));
    ASSERT_TRUE(inbox.has_value());
    ASSERT_EQ(inbox->recordCount(), 1);
    EXPECT_EQ(inbox->text(3), QStringLiteral("INBOX"));
    EXPECT_EQ(mDataBase::fFetchDocumentsByItem(1)->recordCount(), 0);
    // A document is placed in a subfolder named by its first letter: "Report.pdf" goes to
    // Documents/R/Report.pdf.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("Report.pdf")),
              kestova(QStringLiteral("Documents/R/Report.pdf")));
}

TEST_F(FirstRun, KeepsExistingFoldersAndDatafile) {
    QDir().mkpath(kestova(QStringLiteral("Documents")));
    QDir().mkpath(kestova(QStringLiteral("Database")));
    // A file at the datafile's place that is not a vault, to show set-up neither overwrites nor
    // deletes it.
    QFile own(datafile());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's own vault");
    own.close();
    // A stale stored path, which set-up must replace with the datafile's place in the program
    // folder.
    mGeneralSettings::SETpDBPath(QStringLiteral("file:///elsewhere/Kestova_DB"));

    // Set-up still succeeds when everything is already there; it warns instead of creating
    // anything.
    ASSERT_TRUE(mDataBase::fSetupNewDatabase());
    EXPECT_EQ(digest(datafile()),
              QCryptographicHash::hash("the user's own vault", QCryptographicHash::Sha256));
    const QStringList exists{QStringLiteral("The Kestova Folder already Exists ..."),
                             QStringLiteral("The Kestova Documents Folder already Exists ..."),
                             QStringLiteral("The Kestova Database Folder already Exists ...")};
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("New SQLite Setup")} + exists);
    QStringList expectedBoxes;
    for (const QString& t : exists)
        expectedBoxes << QStringLiteral("WARNING:|") + t;
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 4);
    // Each existing folder gives one warning box, with the same words as its log line.
    EXPECT_EQ(boxes.mid(0, 3), expectedBoxes);
    // The file there is no vault: it is named, and no starter is said to be in use.
    EXPECT_EQ(boxes[3], QStringLiteral("WARNING:|") + mDataBase::fNotAVaultText(datafile()));
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()), datafile());

    // A vault an earlier set-up left there is the one the next start opens: the first-time
    // message tells of it, by its place, and does not claim a starter was set up.
    ASSERT_TRUE(QFile::remove(datafile()));
    ASSERT_TRUE(QFile::copy(starter(), datafile()));
    testsupport::presenter().clear();
    // Run again with everything already there: three "already exists" boxes come first, then the
    // first-time box.
    ASSERT_TRUE(mDataBase::fSetupNewDatabase());
    ASSERT_EQ(boxTexts().size(), 4);
    EXPECT_TRUE(boxTexts()[3].startsWith(QStringLiteral("INFORMATION:|FIRST TIME SETUP ...")));
    EXPECT_TRUE(boxTexts()[3].startsWith(
        QStringLiteral(
            "INFORMATION:|FIRST TIME SETUP ...\r\rThank-you for choosing Kestova\r\rYour Software has "
            "been Configured to use the Vault that Was Already in the Kestova Folder within your "
            "Documents Folder (No Starter Datafile Was Copied):\r") +
        datafile() + QStringLiteral("\r\rPlease Note the Following:")));
    EXPECT_EQ(testsupport::presenter().boxes()[3].text, mCodebaseStd::fFirstTimeInstallText(datafile()));
    EXPECT_FALSE(testsupport::presenter().boxes()[3].text.contains(QStringLiteral("Starter Datafile that")));
}

// A vault damaged at its first page, or cut short, at the datafile's place is named as damaged
// with the database's own words, and left as it is: trying again later would not help it.
TEST_F(FirstRun, ADamagedVaultAtTheDatafilesPlaceIsNamedAsDamagedAndLeftAsItIs) {
    QDir().mkpath(kestova(QStringLiteral("Documents")));
    QDir().mkpath(kestova(QStringLiteral("Database")));
    ASSERT_TRUE(QFile::copy(starter(), datafile()));
    // Made owner-writable so the damaged bytes below can be written over it.
    QFile::setPermissions(datafile(), QFile::ReadOwner | QFile::WriteOwner);
    QByteArray whole;
    {
        QFile f(datafile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    // Larger than 8192 bytes, so cutting the file in half leaves it short, and bytes 100 to 4099
    // lie well inside it.
    ASSERT_GT(whole.size(), 8192);
    // Two kinds of damage, each written over the same whole copy.
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short" : "damaged at its first page");
        QByteArray bytes = whole;
        if (cutShort)
            bytes.truncate(bytes.size() / 2);
        else
            bytes.replace(100, 4000, QByteArray(4000, '\xff'));
        {
            QFile f(datafile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        testsupport::presenter().clear();
        // Set-up still returns true: the folders are there and the damaged file is reported, not
        // replaced.
        ASSERT_TRUE(mDataBase::fSetupNewDatabase());
        const QStringList boxes = boxTexts();
        ASSERT_EQ(boxes.size(), 4);
        EXPECT_EQ(boxes[3],
                  QStringLiteral("WARNING:|The Datafile in the Kestova Folder Is Damaged ...\r") +
                      datafile() +
                      QStringLiteral("\rError Message: Database Disk Image Is Malformed\rIt Has Been Left as "
                                     "It Is: Nothing in It Was Changed.\rPlease Put Your Vault Back from a "
                                     "Backup, or Move or Rename this File and the Next Start Will Set Up a "
                                     "New Vault in its Place ..."));
        // The file is byte for byte what was written, so set-up did not try to repair or replace
        // it.
        EXPECT_EQ(digest(datafile()), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        // Nor does the logon take it: it names it the same way.
        EXPECT_FALSE(mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()));
        // After a refused logon the store keeps why; its state marks the file as damaged.
        const std::optional<mDataBase::LogonRefusal> refused = mDataBase::fLogonRefusal();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(int(refused->state), int(mDataBase::DatafileState::Damaged));
        // The logon refusal's text equals the set-up's fourth box once the caption is added.
        EXPECT_EQ(QStringLiteral("WARNING:|") + mDataBase::fRefusedDatafileText(*refused), boxes[3]);
    }
}

TEST_F(FirstRun, DocumentsFolderWithCharactersThatMeanSomethingInURLs) {
    // A space, '#', '%41', 'ü' and '?' all mean something in URLs; '%41' must come back unchanged,
    // not as "A".
    m_docs = testsupport::tempDir() + QStringLiteral("/My Docs #1 %41 ü?");
    platform::setDocumentsFolder(m_docs);
    ASSERT_TRUE(mDataBase::fSetupNewDatabase());
    EXPECT_EQ(digest(datafile()), digest(starter()));
    // The stored URL converts back to exactly the plain path on disk.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()), datafile());
    ASSERT_TRUE(mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()));
    // The new vault opens and holds the starter's six categories.
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
    // The first letter is kept in its case: "x.pdf" goes to Documents/x/x.pdf.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("x.pdf")),
              kestova(QStringLiteral("Documents/x/x.pdf")));
}

// The shared first line of every set-up error box; later cases append the place and the reason
// after a '\r'.
const QString kSetupError = QStringLiteral("WARNING:|An Error Occurred Configuring Kestova ...\rPlease Check "
                                           "Permissions on your Documents Folder ...");

// Without a starter the folders are still made, but no datafile appears and no path is stored.
TEST_F(FirstRun, MissingStarterIsAnErrorNotASuccess) {
    QFile::remove(starter());
    EXPECT_FALSE(mDataBase::fSetupNewDatabase());
    EXPECT_FALSE(QFileInfo::exists(datafile()));
    EXPECT_TRUE(QFileInfo(kestova(QStringLiteral("Database"))).isDir());
    EXPECT_EQ(boxTexts(), QStringList{kSetupError});
    EXPECT_EQ(mGeneralSettings::GETpDBPath(), QString());
    EXPECT_FALSE(prefsFile().contains("Kestova_DB"));
}

// Something other than a file at the datafile's place: the set-up's error box names the place
// and what stands there, in the words the other boxes use for it. It is left as it is (no
// starter copied over a link, even one that points nowhere), and no path is stored.
TEST_F(FirstRun, WhatStandsAtTheDatafilesPlaceInsteadOfAFileIsNamed) {
    // Each case says how to make something at the datafile's place and the words the boxes use for
    // it.
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* standing;
    };
    // The dangling link's target lies in a folder that is never created.
    const QString away = testsupport::tempDir() + QStringLiteral("/away/Kestova_DB");
    const Case cases[] = {
        {"a folder", [&] { return QDir().mkpath(datafile()); }, "a Folder"},
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(datafile()).constData(), 0600) == 0; },
         "a Named Pipe (FIFO)"},
        {"a link that points nowhere", [&] { return QFile::link(away, datafile()); },
         "a Link that Points Nowhere"},
        {"a loop of links",
         [&] {
             // Two links pointing at each other, so following either never reaches a file.
             const QString other = kestova(QStringLiteral("Database/Other"));
             return QFile::link(other, datafile()) && QFile::link(datafile(), other);
         },
         "a Loop of Links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole program folder is removed first, so each case builds its entry in empty
        // folders.
        QDir(kestova()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kestova(QStringLiteral("Documents"))));
        ASSERT_TRUE(QDir().mkpath(kestova(QStringLiteral("Database"))));
        ASSERT_TRUE(c.make());
        // For a non-link this is empty; it is compared after set-up to show the entry was not
        // replaced.
        const QString target = QFileInfo(datafile()).symLinkTarget();
        const QByteArray prefs = prefsFile();
        testsupport::presenter().clear();

        EXPECT_FALSE(mDataBase::fSetupNewDatabase());
        const QStringList boxes = boxTexts();
        ASSERT_EQ(boxes.size(), 4);
        EXPECT_EQ(boxes[3], kSetupError + QLatin1Char('\r') + datafile() +
                                QStringLiteral("\rFound Under its Name Instead of a File: ") +
                                QLatin1String(c.standing));
        // The set-up box uses the same words that mDocumentTransfer gives for the same entry.
        EXPECT_EQ(mDocumentTransfer::fEntryText(mDocumentTransfer::fEntryAt(datafile())),
                  QLatin1String(c.standing));
        EXPECT_EQ(QFileInfo(datafile()).symLinkTarget(), target);
        // The starter was not copied through the dangling link to its target.
        EXPECT_FALSE(QFileInfo::exists(away));
        EXPECT_EQ(mGeneralSettings::GETpDBPath(), QString());
        EXPECT_EQ(prefsFile(), prefs);
    }
}

// A Database folder that cannot be entered: the set-up's error box names the folder and why,
// not "Something that Cannot Be Looked At", and the vault inside is left as it is.
TEST_F(FirstRun, ADatabaseFolderThatCannotBeEnteredIsNamed) {
    // Runs again without privilege when file modes would be ignored, so this run checks nothing.
    if (testsupport::fPassesOverFileModes()) {
        testsupport::sRunAgainWithoutPrivilege();
        return;
    }
    QDir().mkpath(kestova(QStringLiteral("Documents")));
    QDir().mkpath(kestova(QStringLiteral("Database")));
    ASSERT_TRUE(QFile::copy(starter(), datafile()));
    const QByteArray vault = digest(datafile());
    const QByteArray prefs = prefsFile();
    const QString folder = kestova(QStringLiteral("Database"));
    // Read and write but no execute, so nothing inside the Database folder can be reached.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
    const bool done = mDataBase::fSetupNewDatabase();
    // Restored before any check, so a failing assertion cannot leave the folder locked for the
    // temporary folder's clean-up.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_FALSE(done);
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 4);
    // The reason is the system's text for EACCES, permission denied.
    EXPECT_EQ(boxes[3], kSetupError + QLatin1Char('\r') + datafile() +
                            QStringLiteral("\rA Folder on its Way Cannot Be Entered: ") +
                            QDir::cleanPath(folder) + QLatin1Char('\r') + qt_error_string(EACCES));
    EXPECT_EQ(digest(datafile()), vault);
    EXPECT_EQ(prefsFile(), prefs);
}

// SupportFiles that cannot be written: the set-up's error box names the preferences it could not
// save, and the starter it copied for them is not left behind.
TEST_F(FirstRun, PreferencesThatCannotBeSavedAreNamedAndNoStarterIsLeft) {
    if (testsupport::fPassesOverFileModes()) {
        testsupport::sRunAgainWithoutPrivilege();
        return;
    }
    const QString support = m_app + QStringLiteral("/SupportFiles");
    const QByteArray prefs = prefsFile();
    ASSERT_FALSE(prefs.isEmpty());
    // A stored path set only in memory, so an unchanged preferences file shows nothing was saved.
    mGeneralSettings::SETpDBPath(QStringLiteral("file:///elsewhere/Kestova_DB"));
    // Read and execute only, so no file inside SupportFiles can be written.
    ASSERT_TRUE(QFile::setPermissions(support, QFile::ReadOwner | QFile::ExeOwner));
    const bool done = mDataBase::fSetupNewDatabase();
    // Restored before the checks, for the same reason as in the Database folder case.
    ASSERT_TRUE(QFile::setPermissions(support, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_FALSE(done);
    const QStringList boxes = boxTexts();
    // Only the error box: the folders did not exist before, so no "already exists" boxes come
    // first.
    ASSERT_EQ(boxes.size(), 1);
    const QString saving = kSetupError + QStringLiteral("\rThe Preferences Could Not Be Saved: ") + support +
                           QStringLiteral("/Kestova_Preferences.v23\r");
    EXPECT_TRUE(boxes[0].startsWith(saving)) << boxes[0].toStdString();
    EXPECT_GT(boxes[0].size(), saving.size()) << "the system's words for why";
    // The starter copied for the new vault is removed again when the preferences cannot be saved.
    EXPECT_FALSE(QFileInfo::exists(datafile()));
    EXPECT_TRUE(QFileInfo(kestova(QStringLiteral("Database"))).isDir());
    EXPECT_EQ(prefsFile(), prefs);
}

TEST_F(FirstRun, NoSupportFolderIsAnError) {
    // The application's folder is a file, so no SupportFiles folder can be had.
    const QString file = testsupport::tempDir() + QStringLiteral("/not-a-folder");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A plain file stands where the application folder should be, so SupportFiles cannot be
    // reached under it.
    platform::setApplicationFolder(file);
    EXPECT_FALSE(mDataBase::fSetupNewDatabase());
    EXPECT_EQ(boxTexts(), QStringList{kSetupError});
    // Set-up stops before making any folder in Documents.
    EXPECT_FALSE(QFileInfo::exists(kestova()));
}

} // namespace
