/*
 * Checks how mGeneralSettings keeps its eight settings in a preferences file with one tagged line
 * per setting, read by position. The Preferences fixture points the application folder at a folder
 * under testsupport::tempDir() and sets the file name. Each fixture test then writes bytes to the
 * SupportFiles copy or to the copy beside the application, calls sLoadPrefs or sSavePrefs, and
 * compares both the file's bytes and the getters' values. Loading reads the SupportFiles copy when
 * it stands and otherwise the one beside the application; saving writes only to SupportFiles. The
 * last two tests check the tag slicer and the file-URL helpers on their own.
 */
#include "app/mCodeBaseGlv.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The bytes a load writes when no preferences file stands: the defaults, one line per setting in
// the order current() lists them, each line ending in a single LF.
const QByteArray kDefaultFile = "<pUpdateAtStartup>FALSE</pUpdateAtStartup>\n"
                                "<pUseScreenFX>TRUE</pUseScreenFX>\n"
                                "<pDBPath></pDBPath>\n"
                                "<pCRMPath></pCRMPath>\n"
                                "<pDocumentsPath></pDocumentsPath>\n"
                                "<pDBType>SQLite</pDBType>\n"
                                "<pHostName></pHostname>\n"
                                "<pPort>3306</pPort>\n";

class Preferences : public testing::Test {
protected:
    // The file name must be set before any load or save, because supportFile() and fallbackFile()
    // build the same name that the settings code is given here.
    void SetUp() override {
        appFolder = testsupport::tempDir() + QStringLiteral("/app");
        QDir().mkpath(appFolder);
        platform::setApplicationFolder(appFolder);
        mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    }
    QString supportFile() const {
        return appFolder + QStringLiteral("/SupportFiles/Kestova_Preferences.v23");
    }
    QString fallbackFile() const { return appFolder + QStringLiteral("/Kestova_Preferences.v23"); }
    // ASSERT_TRUE in a void helper only returns from the helper on failure; the test goes on, and
    // its later checks then fail.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // No expected content in these tests is "<missing>", so a file that could not be opened
        // shows as a mismatch rather than as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList current() {
        using namespace mGeneralSettings;
        // The order matches the lines of the file, so a list compared here lines up with
        // kDefaultFile line by line.
        return {GETpUpdateAtStartup(), GETpUseScreenFX(), GETpDBPath(),   GETpCRMPath(),
                GETpDocumentsPath(),   GETpDBType(),      GETpHostname(), GETpPort()};
    }
    QString appFolder;
};

TEST_F(Preferences, NoFileAnywhereWritesTheDefaultFile) {
    // With neither file standing, the load writes the defaults into SupportFiles only.
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(read(supportFile()), kDefaultFile);
    EXPECT_EQ(current(), (QStringList{"FALSE", "TRUE", "", "", "", "SQLite", "", "3306"}));
    EXPECT_FALSE(QFile::exists(fallbackFile()));
}

// An older or cut file: each line it lacks reads as its setting's default.
TEST_F(Preferences, LinesAreReadByPositionAndMissingLinesGiveTheirDefaults) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList expected;
    } cases[] = {
        {"empty file", "", {"FALSE", "TRUE", "", "", "", "SQLite", "", "3306"}},
        {"six lines",
         "<pUpdateAtStartup>TRUE</pUpdateAtStartup>\n<pUseScreenFX>FALSE</pUseScreenFX>\n<pDBPath>file:///a</"
         "pDBPath>\n"
         "<pCRMPath>file:///c</pCRMPath>\n<pDocumentsPath>file:///d/</pDocumentsPath>\n<pDBType>MySQL</"
         "pDBType>\n",
         {"TRUE", "FALSE", "file:///a", "file:///c", "file:///d/", "MySQL", "", "3306"}},
        {"tags of line 3 in other letter case, CR LF line ends, a ninth line",
         "<pUpdateAtStartup>FALSE</pUpdateAtStartup>\r\n<pUseScreenFX>TRUE</pUseScreenFX>\r\n"
         "<PDBPATH>file:///x</PDBPATH>\r\n<pcrmpath>file:///y</pcrmpath>\r\n<pDocumentsPath></"
         "pDocumentsPath>\r\n"
         "<pDBType>SQLite</pDBType>\r\n<pHostName>db.example</pHostname>\r\n<pPort>3307</pPort>\r\n<pPort>1</"
         "pPort>\r\n",
         {"FALSE", "TRUE", "file:///x", "file:///y", "", "SQLite", "db.example", "3307"}},
        {"CR line ends",
         "<pUpdateAtStartup>TRUE</pUpdateAtStartup>\r<pUseScreenFX>TRUE</pUseScreenFX>\r<pDBPath>file:///v</"
         "pDBPath>\r",
         {"TRUE", "TRUE", "file:///v", "", "", "SQLite", "", "3306"}},
        {"lines in another order find nothing",
         "<pUseScreenFX>TRUE</pUseScreenFX>\n<pUpdateAtStartup>FALSE</pUpdateAtStartup>\n",
         {"", "", "", "", "", "SQLite", "", "3306"}},
        {"a line that is there but empty reads as empty",
         "<pUpdateAtStartup>TRUE</pUpdateAtStartup>\n<pUseScreenFX>TRUE</pUseScreenFX>\n\n\n\n\n",
         {"TRUE", "TRUE", "", "", "", "", "", "3306"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(supportFile(), c.file);
        mGeneralSettings::sLoadPrefs();
        EXPECT_EQ(current(), c.expected);
        // The same file is rewritten for each case, and this check shows that a file which stands
        // is never filled up or reformatted by a load.
        EXPECT_EQ(read(supportFile()), c.file) << "loading writes nothing";
    }
}

TEST_F(Preferences, FallbackBesideTheApplicationIsReadAndNeverWritten) {
    const QByteArray fallback =
        "<pUpdateAtStartup>TRUE</pUpdateAtStartup>\n<pUseScreenFX>TRUE</pUseScreenFX>\n"
        "<pDBPath>file:///vault/Kestova_DB</pDBPath>\n";
    write(fallbackFile(), fallback);
    // The file beside the application is read, and loading it does not create the SupportFiles
    // copy.
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(mGeneralSettings::GETpUpdateAtStartup(), "TRUE");
    EXPECT_EQ(mGeneralSettings::GETpDBPath(), "file:///vault/Kestova_DB");
    EXPECT_FALSE(QFile::exists(supportFile()));

    mGeneralSettings::SETpPort(QStringLiteral("3310"));
    // Saving goes to SupportFiles even though the values came from the fallback, which keeps its
    // bytes.
    mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
    EXPECT_EQ(read(fallbackFile()), fallback);
    EXPECT_TRUE(read(supportFile()).endsWith("<pHostName></pHostname>\n<pPort>3310</pPort>\n"));

    // From now on the file in SupportFiles is the one read.
    write(fallbackFile(), "");
    // With the fallback emptied, port 3310 can only come from the SupportFiles copy, so that copy
    // is the one preferred once it stands.
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(mGeneralSettings::GETpPort(), "3310");
}

TEST_F(Preferences, RoundTripKeepsEveryByte) {
    const QString folder = QStringLiteral("/home/Zoë Ann/My <Docs> 100%/\nnext");
    // The file holds values a loader might alter: lowercase "true", an encoded non-ASCII path, a
    // documents URL built from a path with a space, angle brackets, a percent sign and a line
    // break, and a host name with trailing blanks. Saving after loading must give back the same
    // bytes.
    const QByteArray file =
        "<pUpdateAtStartup>true</pUpdateAtStartup>\n<pUseScreenFX>FALSE</pUseScreenFX>\n"
        "<pDBPath>file:///home/Zo%C3%AB%20Ann/Kestova_DB</pDBPath>\n<pCRMPath></pCRMPath>\n<pDocumentsPath>" +
        mGeneralSettings::fFileURLFromPath(folder, true).toUtf8() +
        "</pDocumentsPath>\n<pDBType>MySQL</pDBType>\n<pHostName>crm.exämple  "
        "</pHostname>\n<pPort>3306</pPort>\n";
    write(supportFile(), file);
    mGeneralSettings::sLoadPrefs();
    // The trailing "/" comes from fFileURLFromPath's second argument, and the decoded path keeps
    // it.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDocumentsPath()), folder + "/");
    mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
    EXPECT_EQ(read(supportFile()), file);
}

// Each field of the record reaches its own line and its own getter: eight different values,
// so two fields that changed places would show.
TEST_F(Preferences, RecordFieldsWriteTheirOwnLines) {
    const mGeneralSettings::Preferences prefs{.updateAtStartup = "TRUE",
                                              .useScreenFX = "FALSE",
                                              .dbPath = "file:///vault/Kestova_DB",
                                              .crmPath = "file:///crm/contacts.sqlite",
                                              .documentsPath = "file:///vault/Documents/",
                                              .dbType = "MySQL",
                                              .hostName = "crm.example",
                                              .port = "3310"};
    mGeneralSettings::sSavePrefs(prefs);
    EXPECT_EQ(read(supportFile()), QByteArray("<pUpdateAtStartup>TRUE</pUpdateAtStartup>\n"
                                              "<pUseScreenFX>FALSE</pUseScreenFX>\n"
                                              "<pDBPath>file:///vault/Kestova_DB</pDBPath>\n"
                                              "<pCRMPath>file:///crm/contacts.sqlite</pCRMPath>\n"
                                              "<pDocumentsPath>file:///vault/Documents/</pDocumentsPath>\n"
                                              "<pDBType>MySQL</pDBType>\n"
                                              "<pHostName>crm.example</pHostname>\n"
                                              "<pPort>3310</pPort>\n"));
    EXPECT_EQ(current(),
              (QStringList{"TRUE", "FALSE", "file:///vault/Kestova_DB", "file:///crm/contacts.sqlite",
                           "file:///vault/Documents/", "MySQL", "crm.example", "3310"}));
    // Saving also sets the in-memory values, so fPrefs() equals the record without a load.
    EXPECT_EQ(mGeneralSettings::fPrefs(), prefs);

    // Loading gives the same record back.
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(mGeneralSettings::fPrefs(), prefs);
}

TEST_F(Preferences, LineBreaksNeverReachTheFile) {
    mGeneralSettings::sSavePrefs(
        {.updateAtStartup = "TRUE",
         .useScreenFX = "TRUE",
         .dbPath = mGeneralSettings::fFileURLFromPath("/a\nb/Kestova_DB"),
         .crmPath = "",
         .documentsPath = mGeneralSettings::fFileURLFromPath("/d\r\n</pDocumentsPath>", true),
         .dbType = "SQLite",
         .hostName = "host\r\nname",
         .port = "33\n06"});
    // Eight LFs means one per line and none inside a value, and there is no CR at all. The paths
    // reach the file percent-encoded, while CR and LF are taken out of the host name and the port,
    // as the getters show ("hostname", "3306").
    EXPECT_EQ(read(supportFile()).count('\n'), 8);
    EXPECT_EQ(read(supportFile()).count('\r'), 0);
    EXPECT_EQ(mGeneralSettings::GETpHostname(), "hostname");
    EXPECT_EQ(mGeneralSettings::GETpPort(), "3306");
    mGeneralSettings::sLoadPrefs();
    // The encoded paths decode back to the line breaks and the closing tag they held, so the
    // encoding keeps these characters rather than dropping them.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()), "/a\nb/Kestova_DB");
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDocumentsPath()),
              "/d\r\n</pDocumentsPath>/");
    EXPECT_EQ(mGeneralSettings::GETpHostname(), "hostname");
}

// A file that stands but cannot be read, in SupportFiles or (where SupportFiles has none) beside
// the application, is left as it is and nothing is written: the settings keep their defaults and
// the warning names the file and why. A named pipe nobody writes to does not hold the reader.
TEST_F(Preferences, AFileThatCannotBeReadIsNamedAndNothingIsWritten) {
    // Both places are tried in turn; the FIFO is removed at the end of each pass, so the second
    // pass sees only the one beside the application.
    for (const QString& place : {supportFile(), fallbackFile()}) {
        SCOPED_TRACE(place.toStdString());
        QDir().mkpath(QFileInfo(place).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);
        QString unreadable;
        EXPECT_FALSE(mGeneralSettings::sLoadPrefs(&unreadable));
        EXPECT_EQ(unreadable,
                  mGeneralSettings::fUnreadablePrefsText(
                      place, QStringLiteral("Found Under its Name Instead of a File: a Named Pipe (FIFO)")));
        EXPECT_EQ(current(), (QStringList{"FALSE", "TRUE", "", "", "", "SQLite", "", "3306"}));
        EXPECT_EQ(mDocumentTransfer::fEntryAt(place).kind, mDocumentTransfer::EntryKind::Pipe);
        // QDir::System makes the listing include special files such as the FIFO. When the FIFO is
        // in SupportFiles it is the only entry; when it stands beside the application,
        // SupportFiles holds nothing, so no default file was written.
        EXPECT_EQ(QDir(QFileInfo(supportFile()).path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  place == supportFile() ? QStringList{QStringLiteral("Kestova_Preferences.v23")}
                                         : QStringList{});
        ASSERT_TRUE(QFile::remove(place));
    }
}

TEST_F(Preferences, NoSupportFolderIsAnErrorAndMemoryKeepsTheNewValues) {
    // A regular file at the SupportFiles path leaves no folder to read from or write to.
    write(appFolder + QStringLiteral("/SupportFiles"), "a file where the folder should be");
    EXPECT_THROW(mGeneralSettings::sLoadPrefs(), std::runtime_error);
    EXPECT_THROW(mGeneralSettings::sSavePrefs({.updateAtStartup = "TRUE",
                                               .useScreenFX = "FALSE",
                                               .dbPath = "",
                                               .crmPath = "",
                                               .documentsPath = "",
                                               .dbType = "MySQL",
                                               .hostName = "h",
                                               .port = "1"}),
                 std::runtime_error);
    // The failed save still took the record into memory, so the getters give its values.
    EXPECT_EQ(current(), (QStringList{"TRUE", "FALSE", "", "", "", "MySQL", "h", "1"}));
}

TEST(ParseXMLTypeFile, SliceBetweenTheTags) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"<pPort>3306</pPort>", "pPort", "3306"},
        {"<pHostName>db</pHostname>", "pHostname", "db"},
        {"<PPORT>1</pport>", "pPort", "1"},
        {"<pPort></pPort>", "pPort", ""},
        {"", "pPort", ""},
        {"ab</pPort>", "pPort", ""},             // closing tag before the value's start
        {"abcdefghij</pPort>", "pPort", "ghij"}, // no opening tag: the slice starts after key length + 2
        {"<pPort>3306", "pPort", ""},            // no closing tag
        {"</pPort><pPort>1", "pPort", ""},
    };
    // Tag letters match without regard to case, as "pHostname" finds "<pHostName>". In
    // "abcdefghij</pPort>" the value runs from index 6 ('g') up to the closing tag at index 10,
    // giving "ghij". In "</pPort><pPort>1" the only closing tag comes before the opening one, so
    // the result is empty.
    for (const Case& c : cases) {
        EXPECT_EQ(mGeneralSettings::fParseXMLTypeFile(QString::fromUtf8(c.line), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.value))
            << c.line;
    }
}

TEST(FileURL, PathsAreFullyEncodedAndComeBack) {
    EXPECT_EQ(mGeneralSettings::fFileURLFromPath("/home/a b/x"), "file:///home/a%20b/x");
    EXPECT_EQ(mGeneralSettings::fFileURLFromPath("/home/docs", true), "file:///home/docs/");
    EXPECT_EQ(mGeneralSettings::fFileURLFromPath(""), "");
    const QString odd = QStringLiteral("/t/<a>\r\n%41 ü#?&/");
    const QString url = mGeneralSettings::fFileURLFromPath(odd);
    // Each of these characters must be percent-encoded rather than left raw in the URL.
    for (QChar c : QStringLiteral("<>\r\n ü#?")) {
        EXPECT_FALSE(url.contains(c)) << url.toStdString();
    }
    // "%41" comes back as the three characters it was, not as "A", so the percent sign itself is
    // encoded.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(url), odd);
    // A URL with a scheme other than file gives an empty path.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL("https://example.com/x"), "");
}

} // namespace
