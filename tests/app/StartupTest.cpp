#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/wAbout.h"
#include "common/TestSupport.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Folders.h"
#include "platform/SystemOpener.h"
#include "startup/mStartup.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A copy of the build's program (bin/ with its SupportFiles, and Resources beside it) and
// a home folder of its own, in one temporary folder.
class Installation {
public:
    Installation() {
        // Only what the build ships: a preferences file left by running the build is not taken.
        const QString stage = QStringLiteral(KESTOVA_STAGE_DIR);
        for (const char* file :
             {"/bin/Kestova", "/bin/SupportFiles/Kestova_DB", "/bin/SupportFiles/Kestova_Cache.v23"})
            copyFile(stage + QLatin1String(file), m_dir.path() + QLatin1String(file));
        QDirIterator pictures(stage + QStringLiteral("/Resources"), QDir::Files);
        while (pictures.hasNext()) {
            pictures.next();
            copyFile(pictures.filePath(), m_dir.path() + QStringLiteral("/Resources/") + pictures.fileName());
        }
        QDir().mkpath(home() + QStringLiteral("/Documents"));
        QDir().mkpath(home() + QStringLiteral("/Desktop"));
    }
    QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString prefsFile() const { return bin() + QStringLiteral("/SupportFiles/Kestova_Preferences.v23"); }
    QString vaultFolder() const { return home() + QStringLiteral("/Documents/Kestova"); }
    QString datafile() const { return vaultFolder() + QStringLiteral("/Database/Kestova_DB"); }
    QString script() const { return m_dir.path() + QStringLiteral("/answers"); }

    // Runs the program; returns its exit status and the boxes and notes it logged.
    int start(const QStringList& scriptLines, QStringList* log) {
        QFile::remove(script() + QStringLiteral(".log"));
        QFile s(script());
        EXPECT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(scriptLines.join(QLatin1Char('\n')).toUtf8());
        s.close();

        QProcessEnvironment scripted;
        scripted.insert(QStringLiteral("KESTOVA_TEST_SCRIPT"), script());
        QString output;
        const int status = run(scripted, &output);
        log->clear();
        QFile l(script() + QStringLiteral(".log"));
        if (l.open(QIODevice::ReadOnly | QIODevice::Text))
            *log = QString::fromUtf8(l.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return status;
    }

    // Runs the program with `extra` added to its environment; returns its exit status and
    // what it wrote on its standard output.
    int run(const QProcessEnvironment& extra, QString* output) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.start(bin() + QStringLiteral("/Kestova"), {});
        EXPECT_TRUE(p.waitForStarted(10000));
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
        *output = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit)
            << output->toStdString() << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    QString prefsText() const {
        QFile f(prefsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    static void copyFile(const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/kestova-e2e-XXXXXX")};
};

bool hasBox(const QStringList& log, const QString& start) {
    for (const QString& line : log)
        if (line.startsWith(QStringLiteral("BOX\t")) && line.section(QLatin1Char('\t'), 2).startsWith(start))
            return true;
    return false;
}

} // namespace

TEST(Startup, FirstRunSetsUpTheVaultAndQuitsThenTheNextRunShowsTheMainWindow) {
    Installation inst;
    ASSERT_FALSE(QFile::exists(inst.prefsFile()));
    QStringList log;

    // First start: no preferences, so the vault is set up and the program quits.
    EXPECT_EQ(inst.start({QStringLiteral("close-main-window")}, &log), 0);
    EXPECT_TRUE(hasBox(log, QStringLiteral("FIRST TIME SETUP ...")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("MAIN\t")))
        << "no main window on a first run";
    EXPECT_TRUE(QFileInfo(inst.vaultFolder() + QStringLiteral("/Documents")).isDir());
    EXPECT_TRUE(QFileInfo(inst.datafile()).isFile());
    ASSERT_TRUE(QFile::exists(inst.prefsFile()));
    EXPECT_TRUE(inst.prefsText().contains(QUrl::fromLocalFile(inst.datafile()).toString(QUrl::FullyEncoded)))
        << inst.prefsText().toStdString();

    // Second start: the vault opens and the main window shows; closing it ends the program.
    EXPECT_EQ(inst.start({QStringLiteral("close-main-window")}, &log), 0);
    EXPECT_EQ(log, QStringList{QStringLiteral("MAIN\tKestova\tvisible")});
}

// Where nobody can answer a box (a virtual display), the boxes can go to the terminal: the
// first start prints its message with its lines, takes the default button and ends.
TEST(Startup, WithTheBoxesOnTheTerminalTheFirstStartPrintsItsMessageAndEnds) {
    Installation inst;
    QProcessEnvironment terminal;
    terminal.insert(QStringLiteral("KESTOVA_BOXES_ON_TERMINAL"), QStringLiteral("1"));
    QString output;
    EXPECT_EQ(inst.run(terminal, &output), 0);
    EXPECT_EQ(output, QStringLiteral("INFORMATION:\n") +
                          platform::displayLines(mCodebaseStd::fFirstTimeInstallText()) +
                          QStringLiteral("\n=> OK (the default button)\n\n"));
    EXPECT_TRUE(output.contains(QStringLiteral("\nFIRST TIME SETUP ...\n\nThank-you for choosing Kestova\n")))
        << output.toStdString();
    EXPECT_TRUE(QFileInfo(inst.datafile()).isFile());
    EXPECT_TRUE(inst.prefsText().contains(QUrl::fromLocalFile(inst.datafile()).toString(QUrl::FullyEncoded)));
}

// Preferences that name a datafile away from the Kestova folder at which nothing stands: the
// start asks whether to set up a vault in the Kestova folder, and answered so, it does.
TEST(Startup, APreferencesFileNamingAMissingDatafileElsewhereLeadsToTheSetUpWhenAsked) {
    Installation inst;
    QStringList log;
    ASSERT_EQ(inst.start({}, &log), 0);
    const QString defaultURL = QUrl::fromLocalFile(inst.datafile()).toString(QUrl::FullyEncoded);
    const QString missing = inst.home() + QStringLiteral("/Elsewhere/Missing_DB");
    const QString missingURL = QUrl::fromLocalFile(missing).toString(QUrl::FullyEncoded);
    QString prefs = inst.prefsText();
    ASSERT_TRUE(prefs.contains(defaultURL));
    prefs.replace(defaultURL, missingURL);
    {
        QFile f(inst.prefsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(prefs.toUtf8());
    }

    EXPECT_EQ(inst.start({QStringLiteral("Set Up"), QStringLiteral("close-main-window")}, &log), 0);
    EXPECT_TRUE(
        hasBox(log, QStringLiteral("The Vault Named in the Preferences Was Not Found ...\\r") + missing))
        << log.join(QLatin1Char('\n')).toStdString();
    // The folders exist: the set-up says so, then shows the first-time message, and quits.
    EXPECT_TRUE(hasBox(log, QStringLiteral("The Kestova Folder already Exists ...")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hasBox(log, QStringLiteral("FIRST TIME SETUP ...")));
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("MAIN\t")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(inst.home() + QStringLiteral("/Elsewhere")));
    EXPECT_TRUE(inst.prefsText().contains(defaultURL));
    EXPECT_FALSE(inst.prefsText().contains(missingURL));

    // And the start after that opens the vault.
    EXPECT_EQ(inst.start({QStringLiteral("close-main-window")}, &log), 0);
    EXPECT_EQ(log, QStringList{QStringLiteral("MAIN\tKestova\tvisible")});
}

TEST(Startup, TheSettersFillTheSharedValues) {
    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    mStartup::sSetPlatformVariable();
    EXPECT_EQ(mCodeBaseGlv::GETpPlatform(), QStringLiteral("M"));
    mStartup::sSetMainScreenResolution();
    EXPECT_EQ(mCodeBaseGlv::GETpMainScreenWidth(), 1920); // the test platform's screen
    EXPECT_EQ(mCodeBaseGlv::GETpMainScreenHeight(), 1200);
    mStartup::sSetFileNameConstants();
    EXPECT_EQ(mCodeBaseGlv::GETpGeneralSettingsFileName(), QStringLiteral("Kestova_Preferences.v23"));
    EXPECT_EQ(mCodeBaseGlv::GETpLocalCacheFileName(), QStringLiteral("Kestova_Cache.v23"));
}

// A line of the end-to-end answer file: a number is a button's index, as it always was; other
// text names a button by its caption; a line naming no button of the box gives its default.
TEST(Startup, AnAnswerFileLineChoosesByIndexOrCaption) {
    platform::MessageBoxSpec offer;
    offer.buttons = QStringList{QStringLiteral("Download Now"), QStringLiteral("Cancel")};
    offer.defaultButton = 0;
    offer.cancelButton = 1;
    platform::MessageBoxSpec note; // the single "OK" button
    struct Case {
        const platform::MessageBoxSpec& box;
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {offer, "1", 1},
        {offer, "0", 0},
        {offer, "2", 0},
        {offer, "-1", 0},
        {offer, "Cancel", 1},
        {offer, "cancel", 0},
        {offer, "Download Now", 0},
        {offer, "Later", 0},
        {offer, "", 0},
        {note, "0", 0},
        {note, "1", 0},
        {note, "OK", 0},
        {note, "Cancel", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mStartup::fScriptedAnswer(c.box, QString::fromUtf8(c.line)), c.expected) << c.line;
    // With the default on the second button, an unknown line is not taken for the first.
    offer.defaultButton = 1;
    EXPECT_EQ(mStartup::fScriptedAnswer(offer, QStringLiteral("Later")), 1);
    EXPECT_EQ(mStartup::fScriptedAnswer(offer, QStringLiteral("Download Now")), 0);
}

TEST(Startup, ABoxOnTheTerminalShowsItsLinesAndTheDefaultButtonThatAnswersIt) {
    platform::MessageBoxSpec offer;
    offer.title = QStringLiteral("Update");
    offer.caption = QStringLiteral("A new version\ris ready");
    offer.text = QStringLiteral("Download it now?\r\nIt is small.");
    offer.buttons = QStringList{QStringLiteral("Download Now"), QStringLiteral("Later")};
    offer.defaultButton = 1;
    EXPECT_EQ(mStartup::fTerminalText(offer),
              QStringLiteral("Update\nA new version\nis ready\nDownload it now?\nIt is small.\n"
                             "=> Later (the default button)\n\n"));
    platform::MessageBoxSpec note; // the single "OK" button, no text
    note.caption = QStringLiteral("Saved");
    EXPECT_EQ(mStartup::fTerminalText(note), QStringLiteral("Saved\n=> OK (the default button)\n\n"));
}

TEST(MainWindow, OneInstanceWithTheMenuBarAndAHandlerForEveryCommandButEditAndQuit) {
    wMain* w = wMain::instance();
    EXPECT_EQ(wMain::instance(), w);
    const QStringList expected{"FileCheckForUpdates",
                               "HelpAbout",
                               "QDLPreferences",
                               "UtilitiesViewWindowSettings",
                               "HelpTwittermorvane",
                               "HelpMorvaneBlog",
                               "HelpMorvaneWebsite",
                               "FileNew",
                               "EncryptionDecryptItem",
                               "EncryptionEncryptItem",
                               "EncryptionBatchFileEncryption",
                               "FileSave",
                               "UtilitiesRefresh",
                               "UtilitiesRevert",
                               "UtilitiesReadtoMe",
                               "UtilitiesGridView",
                               "UtilitiesAssociatetoCRMContact",
                               "UtilitiesSetup",
                               "HelpProductRegistration",
                               "UtilitiesViewer",
                               "ActionsTabView",
                               "ActionsSaveasRTFDocument",
                               "HelpSendFeedback"};
    QStringList names = w->fMenuHandlerNames();
    names.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(names, sortedExpected);
    QList<QUrl> opened;
    platform::setSystemOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // With the editor empty the encryption commands and Read to Me refuse; the update
    // check would ask the real update server, so it is only seen registered.
    const QStringList refusedWhenEmpty{"EncryptionDecryptItem", "EncryptionEncryptItem", "UtilitiesReadtoMe"};
    for (const QString& name : expected) {
        if (name == QLatin1String("FileCheckForUpdates"))
            continue;
        EXPECT_EQ(w->fHandleMenuCommand(name), !refusedWhenEmpty.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(w->fHasMenuHandler(QStringLiteral("FileQuit")));
    EXPECT_FALSE(w->fHasMenuHandler(QStringLiteral("EditCopy")));
    // The About item shows the About window; each site item opens its own page.
    EXPECT_TRUE(wAbout::exists());
    EXPECT_TRUE(wAbout::instance()->isVisible());
    delete wAbout::instance();
    EXPECT_EQ(opened, (QList<QUrl>{wMain::fTwitterPage(), wMain::fPublishersBlog(),
                                   wMain::fPublishersWebsite(), wMain::fDevelopersBlog()}));
    for (const QUrl& url : opened)
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    // The window carries the program's menu bar.
    EXPECT_EQ(w->findChild<mMenu*>(), mMenu::instance());
    delete w;
}

namespace {

// The program's folder in the test's temporary folder, with what the build ships in
// SupportFiles, and fresh Documents and Desktop folders.
class StartupInProcess : public testing::Test {
protected:
    void SetUp() override {
        const QString base = testsupport::tempDir();
        bin = base + QStringLiteral("/bin");
        QDir().mkpath(bin + QStringLiteral("/SupportFiles"));
        for (const char* file : {"/SupportFiles/Kestova_DB", "/SupportFiles/Kestova_Cache.v23"})
            QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/bin") + QLatin1String(file),
                        bin + QLatin1String(file));
        platform::setApplicationFolder(bin);
        testsupport::freshUserFolders();
        mStartup::sSetFileNameConstants();
    }
    void TearDown() override {
        if (wMain::exists())
            delete wMain::instance();
        // Let the vault connection go, as the end of the program would.
        AppState().pDB.close();
        AppState().pDB = QSqlDatabase();
        QSqlDatabase::removeDatabase(mDataBase::fConnectionName());
    }
    static void writePrefsWithDatafile(const QString& dbPath) {
        mGeneralSettings::sLoadPrefs();
        mGeneralSettings::Preferences prefs = mGeneralSettings::fPrefs();
        prefs.dbPath = dbPath;
        mGeneralSettings::sSavePrefs(prefs);
    }
    QString prefsFile() const { return bin + QStringLiteral("/SupportFiles/Kestova_Preferences.v23"); }
    // A start that must end before the main window, showing one warning: that box (nothing when
    // it showed another number of boxes).
    static std::optional<platform::MessageBoxSpec> startEndingAtOneWarning() {
        testsupport::presenter().clear();
        EXPECT_FALSE(App()->Event_Open());
        EXPECT_FALSE(App()->GETpLoggedOn2DB());
        EXPECT_FALSE(wMain::exists());
        const auto boxes = testsupport::presenter().boxes();
        EXPECT_EQ(boxes.size(), 1u) << boxTexts().join(QLatin1Char('\n')).toStdString();
        if (boxes.size() != 1u)
            return std::nullopt;
        EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
        return boxes[0];
    }
    static QStringList boxTexts() {
        QStringList texts;
        for (const auto& box : testsupport::presenter().boxes())
            texts << box.caption + QStringLiteral(" ") + box.text.section(QLatin1Char('\r'), 0, 0);
        return texts;
    }
    QString bin;
};

} // namespace

TEST_F(StartupInProcess, ADatafilePathOfBlanksIsTriedAndLeadsToTheSetUp) {
    writePrefsWithDatafile(QStringLiteral("   "));
    App()->pDebug = true; // shows the start-up's debug boxes
    EXPECT_FALSE(App()->Event_Open());
    EXPECT_FALSE(App()->GETpLoggedOn2DB());
    EXPECT_FALSE(wMain::exists());
    const QStringList boxes = boxTexts();
    ASSERT_GE(boxes.size(), 3);
    EXPECT_EQ(boxes[0], QStringLiteral("DEBUG / TEST: Attempt Database Connect ..."));
    EXPECT_EQ(boxes[1], QStringLiteral("DEBUG / TEST: New Database Procedure ..."));
    EXPECT_EQ(boxes.last(), QStringLiteral("INFORMATION: FIRST TIME SETUP ..."));
    EXPECT_EQ(mCodeBaseGlv::GETpPlatform(), QStringLiteral("M"));
    EXPECT_TRUE(mGeneralSettings::GETpDBPath().endsWith(QStringLiteral("/Kestova/Database/Kestova_DB")));
}

TEST_F(StartupInProcess, AnOpenedDatafileShowsTheMainWindowOnceWithoutDebugBoxes) {
    // A first start sets up the vault; the next one opens it.
    EXPECT_FALSE(App()->Event_Open());
    testsupport::presenter().clear();
    EXPECT_TRUE(App()->Event_Open());
    EXPECT_TRUE(App()->GETpLoggedOn2DB());
    ASSERT_TRUE(wMain::exists());
    EXPECT_TRUE(wMain::instance()->isVisible());
    EXPECT_TRUE(testsupport::presenter().entries().empty());
    EXPECT_EQ(mCodeBaseGlv::GETpMainScreenWidth(), 1920);
}

namespace {

// Another program (a sync or backup tool) holding the vault: a transaction that takes the
// file whole, on a connection of its own, until it ends.
class HeldDatafile {
public:
    explicit HeldDatafile(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldDatafile() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    HeldDatafile(const HeldDatafile&) = delete;
    HeldDatafile& operator=(const HeldDatafile&) = delete;

private:
    sqlite3* m_db = nullptr;
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// A file at the datafile's place that is no vault (a text file, another program's database)
// is left as it is, at this start and the next, and so are the preferences that name it: one
// warning names it and says that moving or renaming it lets the next start make a new vault.
// No set-up runs over it: nothing claims that a starter datafile is in use.
TEST_F(StartupInProcess, AFileThatIsNoVaultAtTheDatafilesPlaceIsNamedAndLeftAsItIs) {
    const QString datafile = platform::documentsFolder() + QStringLiteral("/Kestova/Database/Kestova_DB");
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const QList<Case> cases{
        {"a text file",
         [&] {
             QFile f(datafile);
             return f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray("my notes, not a vault\n").repeated(50)) > 0;
         }},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             const bool made =
                 sqlite3_open_v2(QFile::encodeName(datafile).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('one')",
                              nullptr, nullptr, nullptr) == SQLITE_OK;
             sqlite3_close(db);
             return made;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(platform::documentsFolder() + QStringLiteral("/Kestova")).removeRecursively();
        QDir().mkpath(QFileInfo(datafile).absolutePath());
        QDir().mkpath(platform::documentsFolder() + QStringLiteral("/Kestova/Documents"));
        QFile::remove(datafile);
        ASSERT_TRUE(c.make());
        const QByteArray before = bytesOf(datafile);
        writePrefsWithDatafile(QUrl::fromLocalFile(datafile).toString());
        const QByteArray prefs = bytesOf(prefsFile());
        for (int start = 0; start < 2; ++start) {
            testsupport::presenter().clear();
            EXPECT_FALSE(App()->Event_Open());
            EXPECT_FALSE(wMain::exists());
            EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("WARNING: The Datafile in the Kestova "
                                                             "Folder Is Not a Kestova Vault ...")});
            const auto boxes = testsupport::presenter().boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, mDataBase::fNotAVaultText(datafile));
            EXPECT_EQ(
                boxes[0].text,
                QStringLiteral("The Datafile in the Kestova Folder Is Not a Kestova Vault ...\r") + datafile +
                    QStringLiteral("\rIt Has Been Left as It Is: Nothing in It Was Changed.\rMove or Rename "
                                   "this File, and the Next Start Will Set Up a New Vault in its Place ..."));
            for (const auto& box : boxes)
                EXPECT_FALSE(box.text.contains(QStringLiteral("Configured"))) << box.text.toStdString();
            EXPECT_EQ(bytesOf(datafile), before);
            EXPECT_EQ(bytesOf(prefsFile()), prefs);
        }
        // Moved aside, it lets the next start set up a new vault, and the one after opens it.
        ASSERT_TRUE(QFile::rename(datafile, datafile + QStringLiteral(" (mine)")));
        testsupport::presenter().clear();
        EXPECT_FALSE(App()->Event_Open());
        EXPECT_EQ(boxTexts().last(), QStringLiteral("INFORMATION: FIRST TIME SETUP ..."));
        EXPECT_TRUE(App()->Event_Open());
        EXPECT_TRUE(wMain::exists());
        delete wMain::instance();
        AppState().pDB.close();
        EXPECT_EQ(bytesOf(datafile + QStringLiteral(" (mine)")), before);
    }
}

// A vault another program holds at the start cannot be read then: one warning names it, says
// it was left as it is and to try again later, and never calls it no vault nor offers to move
// it. No set-up runs: the vault and the preferences are unchanged, and the next start opens it.
TEST_F(StartupInProcess, AVaultAnotherProgramHoldsAtTheStartIsLeftForALaterStart) {
    EXPECT_FALSE(App()->Event_Open()); // the first start sets up the vault
    const QString datafile = mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath());
    ASSERT_TRUE(QFileInfo(datafile).isFile());
    const QByteArray before = bytesOf(datafile);
    const QByteArray prefs = bytesOf(prefsFile());
    mDataBase::SETpBusyTimeout(100); // the program's own wait is seconds long
    {
        const HeldDatafile held(datafile);
        testsupport::presenter().clear();
        EXPECT_FALSE(App()->Event_Open());
        EXPECT_FALSE(App()->GETpLoggedOn2DB());
        EXPECT_FALSE(wMain::exists());
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("WARNING: The Datafile in the Kestova "
                                                         "Folder Could Not Be Read ...")});
        const auto boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("The Datafile in the Kestova Folder Could Not Be Read ...\r") + datafile +
                      QStringLiteral(
                          "\rAnother Program May Be Using It (a Sync or Backup Tool), or You May Not Have "
                          "Permission to Read It.\rIt Has Been Left as It Is: Please Try Again Later ..."));
        for (const auto& box : boxes) {
            EXPECT_FALSE(box.text.contains(QStringLiteral("Not a Kestova Vault"))) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("Move or Rename"))) << box.text.toStdString();
            EXPECT_FALSE(box.text.contains(QStringLiteral("Configured"))) << box.text.toStdString();
        }
    }
    EXPECT_EQ(bytesOf(datafile), before);
    EXPECT_EQ(bytesOf(prefsFile()), prefs);
    testsupport::presenter().clear();
    EXPECT_TRUE(App()->Event_Open());
    EXPECT_TRUE(wMain::exists());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
}

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Adds a category to the vault `path`, so that it is told apart from a starter datafile.
void addCategory(const QString& path, const char* name) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const QByteArray sql = QByteArray("INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) "
                                      "VALUES ('Virgin', '") +
                           name + "', 0)";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

// A vault kept away from the Kestova folder (in a synced folder) and named in the preferences
// that cannot be opened at a start: another program holds it, or a sync tool has left there a
// file that is no vault (cut to nothing, a stand-in of its own). One warning names it and the
// start ends; nothing is set up in its stead, whether or not an older vault stands in the
// Kestova folder: no first-time message, no folder made or said to exist, no starter copied,
// the preferences byte for byte. Once the file is the vault again, the next start opens it.
TEST_F(StartupInProcess, AVaultNamedElsewhereThatCannotBeOpenedIsNamedAndTheNextStartOpensIt) {
    mDataBase::SETpBusyTimeout(100);   // the program's own wait is seconds long
    EXPECT_FALSE(App()->Event_Open()); // a first start sets up a vault in the Kestova folder
    const QString kestova = platform::documentsFolder() + QStringLiteral("/Kestova");
    const QString older = mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath());
    const QString synced = testsupport::tempDir() + QStringLiteral("/Synced");
    const QString vault = synced + QStringLiteral("/Kestova_DB");
    ASSERT_TRUE(QDir().mkpath(synced));
    ASSERT_TRUE(QFile::copy(older, vault));
    addCategory(vault, "Synced Notes");
    const QByteArray vaultBytes = bytesOf(vault);
    const QByteArray olderBytes = bytesOf(older);
    const QString aside = testsupport::tempDir() + QStringLiteral("/vault aside");
    ASSERT_TRUE(QFile::copy(vault, aside));
    ASSERT_TRUE(QFile::copy(older, testsupport::tempDir() + QStringLiteral("/older aside")));

    enum class At { HeldByAnotherProgram, CutToNothing, AStandIn, DamagedAtItsFirstPage, CutShort };
    struct Case {
        const char* name;
        At at;
        bool olderVaultInKestovaFolder;
    };
    const Case cases[] = {
        {"held by another program, an older vault in the Kestova folder", At::HeldByAnotherProgram, true},
        {"held by another program, no Kestova folder", At::HeldByAnotherProgram, false},
        {"cut to nothing, an older vault in the Kestova folder", At::CutToNothing, true},
        {"a sync tool's stand-in, no Kestova folder", At::AStandIn, false},
        {"damaged at its first page, an older vault in the Kestova folder", At::DamagedAtItsFirstPage, true},
        {"cut short, no Kestova folder", At::CutShort, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(kestova).removeRecursively();
        if (c.olderVaultInKestovaFolder) {
            ASSERT_TRUE(QDir().mkpath(kestova + QStringLiteral("/Documents")));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(older).path()));
            ASSERT_TRUE(QFile::copy(testsupport::tempDir() + QStringLiteral("/older aside"), older));
        }
        QFile::remove(vault);
        ASSERT_TRUE(QFile::copy(aside, vault));
        writePrefsWithDatafile(QUrl::fromLocalFile(vault).toString(QUrl::FullyEncoded));
        const QByteArray prefs = bytesOf(prefsFile());
        ASSERT_TRUE(prefs.contains(QUrl::fromLocalFile(vault).toEncoded()));

        QString expected;
        {
            std::optional<HeldDatafile> held;
            switch (c.at) {
            case At::HeldByAnotherProgram:
                held.emplace(vault);
                expected =
                    QStringLiteral("The Datafile Named in the Preferences Could Not Be Read ...\r") + vault +
                    QStringLiteral("\rAnother Program May Be Using It (a Sync or Backup Tool), or You May "
                                   "Not Have Permission to Read It.\rIt Has Been Left as It Is, and so Have "
                                   "the Preferences: Please Try Again Later ...");
                EXPECT_EQ(expected, mDataBase::fNamedUnreadableDatafileText(vault));
                break;
            case At::CutToNothing:
            case At::AStandIn:
                writeBytes(vault, c.at == At::CutToNothing ? QByteArray() : QByteArray("online only\n"));
                // Once the file is moved, the next start offers the vault already in the Kestova
                // folder where one stands there, and to set one up where none does.
                expected =
                    QStringLiteral("The Datafile Named in the Preferences Is Not a Kestova Vault ...\r") +
                    vault +
                    QStringLiteral("\rIt Has Been Left as It Is, and so Have the Preferences: Nothing Was "
                                   "Changed.\rPut Your Vault Back in its Place, or Move or Rename this File "
                                   "and the Next Start Will Offer to ") +
                    (c.olderVaultInKestovaFolder
                         ? QStringLiteral("Use the Vault Already in the Kestova Folder ...")
                         : QStringLiteral("Set Up a Vault in the Kestova Folder ..."));
                EXPECT_EQ(expected, mDataBase::fNamedNotAVaultText(vault, c.olderVaultInKestovaFolder));
                break;
            case At::DamagedAtItsFirstPage:
            case At::CutShort: {
                // Trying again later never helps a damaged vault: it is named as damaged, with the
                // database's own words.
                QByteArray bytes = vaultBytes;
                if (c.at == At::CutShort)
                    bytes.truncate(bytes.size() / 2);
                else
                    bytes.replace(100, 4000, QByteArray(4000, '\xff'));
                writeBytes(vault, bytes);
                expected =
                    QStringLiteral("The Datafile Named in the Preferences Is Damaged ...\r") + vault +
                    QStringLiteral("\rError Message: Database Disk Image Is Malformed\rIt Has Been Left "
                                   "as It Is, and so Have the Preferences: Nothing Was Changed.\rPlease "
                                   "Put Your Vault Back from a Backup ...");
                EXPECT_EQ(expected, mDataBase::fNamedDamagedDatafileText(
                                        vault, QStringLiteral("database disk image is malformed")));
                break;
            }
            }
            const QByteArray standing = bytesOf(vault);
            for (int start = 0; start < 2; ++start) {
                const std::optional<platform::MessageBoxSpec> box = startEndingAtOneWarning();
                ASSERT_TRUE(box.has_value());
                EXPECT_EQ(box->text, expected);
                EXPECT_EQ(bytesOf(prefsFile()), prefs);
                EXPECT_EQ(bytesOf(vault), standing);
                if (c.olderVaultInKestovaFolder)
                    EXPECT_EQ(bytesOf(older), olderBytes);
                else
                    EXPECT_FALSE(QFileInfo::exists(kestova));
            }
        }
        // The lock gone, or the vault put back by the sync tool: the next start opens it.
        if (c.at != At::HeldByAnotherProgram) {
            ASSERT_TRUE(QFile::remove(vault));
            ASSERT_TRUE(QFile::copy(aside, vault));
        }
        testsupport::presenter().clear();
        EXPECT_TRUE(App()->Event_Open());
        EXPECT_TRUE(testsupport::presenter().entries().empty());
        ASSERT_TRUE(wMain::exists());
        EXPECT_EQ(QFileInfo(AppState().pDB.databaseName()).absoluteFilePath(),
                  QFileInfo(vault).absoluteFilePath());
        EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 7);
        delete wMain::instance();
        AppState().pDB.close();
        EXPECT_EQ(bytesOf(prefsFile()), prefs);
        EXPECT_EQ(bytesOf(vault), vaultBytes);
    }
}

// A vault named away from the Kestova folder at which no file stands at a start (a disk, share or
// sync folder not mounted yet, a link into one, or something other than a file there) is not
// swapped for another: one question names it and what stands there instead, and asks whether to
// set up a vault in the Kestova folder. Quitting, the default, changes nothing: no folder made,
// no starter copied, the preferences byte for byte; with the vault back, the next start opens
// it. Answered "Set Up", the set-up runs and names the Kestova folder's vault in the preferences:
// a starter copied where none stood, and where an older vault stood, that one, named as the
// vault now used.
TEST_F(StartupInProcess, AVaultNamedElsewhereThatIsAwayIsNamedAndByDefaultNothingIsSetUp) {
    EXPECT_FALSE(App()->Event_Open()); // a first start sets up a vault in the Kestova folder
    const QString kestova = platform::documentsFolder() + QStringLiteral("/Kestova");
    const QString older = mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath());
    const QString olderAside = testsupport::tempDir() + QStringLiteral("/older aside");
    ASSERT_TRUE(QFile::copy(older, olderAside));
    const QByteArray olderBytes = bytesOf(older);
    const QString share = testsupport::tempDir() + QStringLiteral("/Share");
    const QString aside = testsupport::tempDir() + QStringLiteral("/vault aside");
    ASSERT_TRUE(QFile::copy(older, aside));
    addCategory(aside, "Notes on the Share");
    const QByteArray vaultBytes = bytesOf(aside);
    const QString standard = share + QStringLiteral("/Kestova_DB");
    const QString tooLong =
        share + QLatin1Char('/') + QString(300, QLatin1Char('n')) + QStringLiteral("/Kestova_DB");
    const auto encoded = [](const QString& path) { return QFile::encodeName(path); };

    const QString notAFile = QStringLiteral("Found Under its Name Instead of a File: ");
    struct Case {
        const char* name;
        QString vault;
        std::function<bool()> make; // what stands at the vault's place (the share's folder is there)
        QString standing;
        bool olderVaultInKestovaFolder;
    };
    const Case cases[] = {
        {"the share not mounted, an older vault in the Kestova folder", standard,
         [&] { return QDir(share).removeRecursively(); },
         QStringLiteral(
             "Nothing Stands at its Place: Is the Disk, Network Share or Sync Folder that Holds It "
             "Mounted and Available ?"),
         true},
        {"the share not mounted, no Kestova folder", standard,
         [&] { return QDir(share).removeRecursively(); },
         QStringLiteral(
             "Nothing Stands at its Place: Is the Disk, Network Share or Sync Folder that Holds It "
             "Mounted and Available ?"),
         false},
        {"a link into a share not mounted", standard,
         [&] { return QFile::link(testsupport::tempDir() + QStringLiteral("/Mount/Kestova_DB"), standard); },
         notAFile + QStringLiteral("a Link that Points Nowhere"), true},
        {"a folder", standard, [&] { return QDir().mkpath(standard); }, notAFile + QStringLiteral("a Folder"),
         false},
        {"a named pipe", standard, [&] { return ::mkfifo(encoded(standard).constData(), 0600) == 0; },
         notAFile + QStringLiteral("a Named Pipe (FIFO)"), true},
        {"a socket", standard,
         [&] { return ::mknod(encoded(standard).constData(), S_IFSOCK | 0600, 0) == 0; },
         notAFile + QStringLiteral("a Socket"), false},
        {"a loop of links", standard,
         [&] {
             const QString other = share + QStringLiteral("/Other");
             return QFile::link(other, standard) && QFile::link(standard, other);
         },
         notAFile + QStringLiteral("a Loop of Links"), true},
        {"a path too long for the system", tooLong, [] { return true; },
         QStringLiteral("Its Path Is Too Long for the System."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(kestova).removeRecursively();
        if (c.olderVaultInKestovaFolder) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(older).path()));
            ASSERT_TRUE(QDir().mkpath(kestova + QStringLiteral("/Documents")));
            ASSERT_TRUE(QFile::copy(olderAside, older));
        }
        QDir(share).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(c.make());
        writePrefsWithDatafile(QUrl::fromLocalFile(c.vault).toString(QUrl::FullyEncoded));
        const QByteArray prefs = bytesOf(prefsFile());
        const mDocumentTransfer::Entry before = mDocumentTransfer::fEntryAt(c.vault);
        const QString expected =
            QStringLiteral("The Vault Named in the Preferences Was Not Found ...\r") + c.vault +
            QLatin1Char('\r') + c.standing +
            QStringLiteral("\rQuit Leaves Everything as It Is, and the Next Start Looks for It Again.\r") +
            (c.olderVaultInKestovaFolder
                 ? QStringLiteral(
                       "Set Up Uses the Vault Already in the Kestova Folder Instead, and Names It in the "
                       "Preferences:\r")
                 : QStringLiteral(
                       "Set Up Makes a New Vault in the Kestova Folder Instead, and Names It in the "
                       "Preferences:\r")) +
            older;
        for (int start = 0; start < 2; ++start) {
            const std::optional<platform::MessageBoxSpec> box = startEndingAtOneWarning();
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->text, expected);
            EXPECT_EQ(box->text, mDataBase::fVaultAwayText(c.vault));
            EXPECT_EQ(box->buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Set Up")}));
            EXPECT_EQ(box->defaultButton, 0);
            EXPECT_EQ(bytesOf(prefsFile()), prefs);
            const mDocumentTransfer::Entry after = mDocumentTransfer::fEntryAt(c.vault);
            EXPECT_EQ(int(after.kind), int(before.kind));
            EXPECT_EQ(after.inode, before.inode);
            if (c.olderVaultInKestovaFolder)
                EXPECT_EQ(bytesOf(older), olderBytes);
            else
                EXPECT_FALSE(QFileInfo::exists(kestova));
        }
        if (c.vault == tooLong)
            continue; // no file can ever stand there
        // The share mounted again, the vault in its place: the next start opens it.
        QDir(share).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(QFile::copy(aside, c.vault));
        testsupport::presenter().clear();
        EXPECT_TRUE(App()->Event_Open());
        EXPECT_TRUE(testsupport::presenter().entries().empty());
        ASSERT_TRUE(wMain::exists());
        EXPECT_EQ(QFileInfo(AppState().pDB.databaseName()).absoluteFilePath(),
                  QFileInfo(c.vault).absoluteFilePath());
        EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 7);
        delete wMain::instance();
        AppState().pDB.close();
        EXPECT_EQ(bytesOf(prefsFile()), prefs);
    }

    // Answered "Set Up", the set-up runs: the first-time message tells which vault is now used.
    for (const bool olderVaultInKestovaFolder : {false, true}) {
        SCOPED_TRACE(olderVaultInKestovaFolder ? "an older vault in the Kestova folder"
                                               : "no Kestova folder");
        QDir(kestova).removeRecursively();
        if (olderVaultInKestovaFolder) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(older).path()));
            ASSERT_TRUE(QDir().mkpath(kestova + QStringLiteral("/Documents")));
            ASSERT_TRUE(QFile::copy(olderAside, older));
        }
        QDir(share).removeRecursively();
        writePrefsWithDatafile(QUrl::fromLocalFile(standard).toString(QUrl::FullyEncoded));
        const QString question = mDataBase::fVaultAwayText(standard);
        testsupport::presenter().clear();
        testsupport::presenter().answerNext("Set Up");
        EXPECT_FALSE(App()->Event_Open());
        const auto boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), olderVaultInKestovaFolder ? 5u : 2u)
            << boxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes.front().text, question);
        EXPECT_EQ(boxes.back().caption, QStringLiteral("INFORMATION:"));
        EXPECT_EQ(boxes.back().text,
                  mCodebaseStd::fFirstTimeInstallText(olderVaultInKestovaFolder ? older : QString()));
        EXPECT_EQ(boxes.back().text.contains(QStringLiteral("Configured to use the Starter Datafile")),
                  !olderVaultInKestovaFolder);
        EXPECT_EQ(boxes.back().text.contains(older), olderVaultInKestovaFolder);
        EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()), older);
        EXPECT_FALSE(QFileInfo::exists(share));
        if (olderVaultInKestovaFolder) {
            EXPECT_EQ(bytesOf(older), olderBytes);
        }
        testsupport::presenter().clear();
        EXPECT_TRUE(App()->Event_Open());
        ASSERT_TRUE(wMain::exists());
        EXPECT_EQ(QFileInfo(AppState().pDB.databaseName()).absoluteFilePath(),
                  QFileInfo(older).absoluteFilePath());
        delete wMain::instance();
        AppState().pDB.close();
    }
}

// A vault named elsewhere that the user may not read, or that stands in a folder the user may not
// enter, could not be read: it is not missing. It is named as a vault to try again later, and
// nothing is set up in its stead; with the rights given back, the next start opens it.
TEST_F(StartupInProcess, AVaultNamedElsewhereThatMayNotBeReadIsNamedAndNotTakenForMissing) {
    // Root reads any file and enters any folder: the test runs in a child that may not.
    if (testsupport::fPassesOverFileModes()) {
        testsupport::sRunAgainWithoutPrivilege();
        return;
    }
    EXPECT_FALSE(App()->Event_Open()); // a first start sets up a vault in the Kestova folder
    const QString synced = testsupport::tempDir() + QStringLiteral("/Synced");
    const QString vault = synced + QStringLiteral("/Kestova_DB");
    ASSERT_TRUE(QDir().mkpath(synced));
    ASSERT_TRUE(QFile::copy(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()), vault));
    addCategory(vault, "Synced Notes");
    const QByteArray vaultBytes = bytesOf(vault);
    writePrefsWithDatafile(QUrl::fromLocalFile(vault).toString(QUrl::FullyEncoded));
    const QByteArray prefs = bytesOf(prefsFile());
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& closed : {vault, synced}) {
        SCOPED_TRACE(closed.toStdString());
        ASSERT_TRUE(QFile::setPermissions(closed, {}));
        testsupport::presenter().clear();
        EXPECT_FALSE(App()->Event_Open());
        QFile::setPermissions(closed, closed == vault ? QFile::ReadOwner | QFile::WriteOwner : open);
        EXPECT_FALSE(wMain::exists());
        const auto boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u) << boxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes[0].text, mDataBase::fNamedUnreadableDatafileText(vault));
        EXPECT_EQ(bytesOf(prefsFile()), prefs);
        EXPECT_EQ(bytesOf(vault), vaultBytes);

        testsupport::presenter().clear();
        EXPECT_TRUE(App()->Event_Open());
        ASSERT_TRUE(wMain::exists());
        EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 7);
        delete wMain::instance();
        AppState().pDB.close();
    }
}

// Preferences that stand but cannot be read (no read permission, or no regular file: a named
// pipe, a folder, a link that points nowhere) are named with the cause, and the start ends
// there without waiting on them: nothing is set up over them (no folder warning, no first-time
// message), and they are left as they are. Put right, the next start opens the vault they name.
TEST_F(StartupInProcess, PreferencesThatCannotBeReadAreNamedAndLeftAndTheStartEnds) {
    EXPECT_FALSE(App()->Event_Open()); // a first start sets up the vault and the preferences
    const QString prefs = prefsFile();
    const QByteArray prefsBytes = bytesOf(prefs);
    ASSERT_TRUE(prefsBytes.contains("Kestova_DB"));
    const QString aside = testsupport::tempDir() + QStringLiteral("/prefs aside");
    ASSERT_TRUE(QFile::copy(prefs, aside));
    const QString datafile = mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath());
    const QByteArray vaultBytes = bytesOf(datafile);

    const QString notAFile = QStringLiteral("Found Under its Name Instead of a File: ");
    struct Case {
        const char* name;
        std::function<bool()> make;
        QString cause;
        bool readPermission; // only the permission is taken away: the file itself stays
    };
    const auto withMode = [&](QFile::Permissions mode) {
        return [&prefs, mode] { return QFile::setPermissions(prefs, mode); };
    };
    const Case cases[] = {
        {"mode 0200", withMode(QFile::WriteOwner), qt_error_string(EACCES), true},
        {"mode 000", withMode({}), qt_error_string(EACCES), true},
        {"a named pipe",
         [&] { return QFile::remove(prefs) && ::mkfifo(QFile::encodeName(prefs).constData(), 0600) == 0; },
         notAFile + QStringLiteral("a Named Pipe (FIFO)"), false},
        {"a folder", [&] { return QFile::remove(prefs) && QDir().mkdir(prefs); },
         notAFile + QStringLiteral("a Folder"), false},
        {"a link that points nowhere",
         [&] {
             return QFile::remove(prefs) &&
                    QFile::link(testsupport::tempDir() + QStringLiteral("/away/Kestova_Preferences.v23"),
                                prefs);
         },
         notAFile + QStringLiteral("a Link that Points Nowhere"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const mDocumentTransfer::Entry before = mDocumentTransfer::fEntryAt(prefs);
        // A privileged user reads any file: the refusal the system gives a user without the read
        // permission is stood in for them.
        if (c.readPermission && geteuid() == 0)
            mGeneralSettings::SETpOpenFault(
                [prefs](const QString& path) { return path == prefs ? EACCES : 0; });
        // Should the start open the pipe and wait for a writer, this one lets it go on (to fail).
        std::atomic<bool> done{false};
        std::thread writer([&] {
            while (!done) {
                const int fd = ::open(QFile::encodeName(prefs).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        testsupport::presenter().clear();
        const bool opened = App()->Event_Open();
        done = true;
        writer.join();
        mGeneralSettings::SETpOpenFault({});

        EXPECT_FALSE(opened);
        EXPECT_FALSE(wMain::exists());
        const auto boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u) << boxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("The Preferences File Could Not Be Read ...\r") + prefs + QLatin1Char('\r') +
                      c.cause +
                      QStringLiteral("\rIt Has Been Left as It Is, and Nothing Was Set Up: Please "
                                     "Make It Readable, or Move It Aside to Start Again with the "
                                     "Default Settings ..."));
        const mDocumentTransfer::Entry after = mDocumentTransfer::fEntryAt(prefs);
        EXPECT_EQ(after.kind, before.kind);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(bytesOf(datafile), vaultBytes);
        if (c.readPermission) {
            EXPECT_EQ(QFile::permissions(prefs) & QFile::ReadOwner, QFile::Permissions{});
            ASSERT_TRUE(QFile::setPermissions(prefs, QFile::ReadOwner | QFile::WriteOwner));
            EXPECT_EQ(bytesOf(prefs), prefsBytes);
        } else {
            ASSERT_TRUE(QFile::remove(prefs) || QDir().rmdir(prefs));
            ASSERT_TRUE(QFile::copy(aside, prefs));
        }

        // Put right, the preferences lead to the vault again.
        testsupport::presenter().clear();
        EXPECT_TRUE(App()->Event_Open());
        EXPECT_TRUE(wMain::exists());
        delete wMain::instance();
        AppState().pDB.close();
        EXPECT_EQ(bytesOf(prefs), prefsBytes);
    }
}
