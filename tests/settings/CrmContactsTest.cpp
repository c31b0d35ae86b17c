// Reading the CRM's contacts: the settings that lead to the database, the SQLite road, the
// MySQL road's failures that need no server (an empty or unknown host, a silent one), and
// the number rules for ports and keys.
#include "CrmTestSupport.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"
#include "settings/cTovrinCRM.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>

namespace {

using crmtest::boxTexts;
using crmtest::setCRMSettings;

// The three box texts the code under test shows. Every test compares the presenter's boxes with
// them character for character, so a change to the wording must be made here as well.
const QString kSetupWarning = QStringLiteral("Warning: Please Setup TovrinCRM in Preferences ...");
const QString kSQLiteError = QStringLiteral("Error: Cannot Connect to TovrinCRM [SQLite] ...");
const QString kMySQLError = QStringLiteral("Error: Cannot Connect to TovrinCRM [MySQL] ...");

// Gives the file URL of a local path. This is the form the tests use for the CRM path setting; a
// bare relative path is checked below as a failure case.
QString urlOf(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

class CrmContacts : public testing::Test {
protected:
    // Each test starts with a new SQLite CRM file holding the sample contacts and an empty
    // presenter. That way the only boxes a test sees are its own.
    void SetUp() override {
        crmFile = testsupport::tempDir() + QStringLiteral("/TovrinCRM_DB");
        crmtest::makeSQLiteCRM(crmFile, crmtest::sampleContacts());
        testsupport::presenter().clear();
    }
    QString crmFile;
};

// Ids in cells[0] are zero-padded to six digits, so key 42 becomes "000042", while 1234567 already
// has seven digits and stays as it is. rowTag keeps the key unpadded, and cells[1], the name, sets
// the order.
TEST_F(CrmContacts, SQLiteFileIsListedWithSixDigitIdsAndKeysAsReadSortedByName) {
    // The type is compared ignoring letter case.
    setCRMSettings(urlOf(crmFile), QStringLiteral("sqlite"), QString(), QStringLiteral("3306"));
    cTovrinCRM crm;
    const auto contacts = crm.fGetAllContacts();
    ASSERT_TRUE(contacts.has_value());
    QStringList names, ids, tags;
    // Pulls out the id, name and row tag of each contact in list order, so the whole list can be
    // compared at once.
    for (const cTovrinCRM::Contact& c : *contacts) {
        names << c.cells[1];
        ids << c.cells[0];
        tags << c.rowTag;
    }
    EXPECT_EQ(names, crmtest::sampleNamesInListOrder());
    EXPECT_EQ(ids,
              (QStringList{"001234", "000300", "000301", "000302", "000303", "000042", "000007", "1234567"}));
    EXPECT_EQ(tags, (QStringList{"1234", "300", "301", "302", "303", "42", "7", "1234567"}));
    // Index 5 is where the sample's key-42 contact lands once the list is sorted by name. Its
    // cells 2 to 4 come through from the table unchanged.
    const cTovrinCRM::Contact& smith = (*contacts)[5];
    EXPECT_EQ(smith.cells[2], QStringLiteral("Acme Ltd"));
    EXPECT_EQ(smith.cells[3], QStringLiteral("js@acme.test"));
    EXPECT_EQ(smith.cells[4], QStringLiteral("Client"));
    // A successful read shows no box at all.
    EXPECT_TRUE(boxTexts().isEmpty());
}

// With both the CRM path and the host empty, the listing stops at a WARNING: box. No database
// connection is ever added, so no CRM connection name exists afterwards.
TEST_F(CrmContacts, BothLocationsEmptyAsksForTheSetupAndConnectsNowhere) {
    setCRMSettings(QString(), QStringLiteral("MySQL"), QString(), QString());
    cTovrinCRM crm;
    EXPECT_FALSE(crm.fGetAllContacts().has_value());
    EXPECT_EQ(boxTexts(), QStringList{kSetupWarning});
    EXPECT_EQ(testsupport::presenter().boxes().at(0).caption, QStringLiteral("WARNING:"));
    EXPECT_TRUE(crmtest::crmConnectionNames().isEmpty());
    // The setup warning ends the listing before the port is looked at.
    EXPECT_EQ(mGeneralSettings::GETpPort(), QString());
}

// Each case takes the SQLite road and must end in the SQLite error. In the host case the set host
// avoids the setup warning, but with the type set to SQLite the empty path still fails.
TEST_F(CrmContacts, SQLiteRoadFailuresShowTheSQLiteError) {
    // This file opens and can be read but is not SQLite. It is used for the last case.
    const QString notADatabase = testsupport::tempDir() + QStringLiteral("/plain.txt");
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no database, just some text that is long enough to be read\n");
    }
    const QString missing = testsupport::tempDir() + QStringLiteral("/missing_DB");
    struct Case {
        const char* what;
        QString path;
        QString host;
    };
    const Case cases[] = {
        {"missing file", urlOf(missing), QString()},
        {"no path, a host set", QString(), QStringLiteral("crm.example.test")},
        {"not a URL path", QStringLiteral("relative/TovrinCRM_DB"), QString()},
        {"not a database", urlOf(notADatabase), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The presenter is cleared for each case, so each case expects exactly one box.
        testsupport::presenter().clear();
        setCRMSettings(c.path, QStringLiteral("SQLite"), c.host, QStringLiteral("3306"));
        cTovrinCRM crm;
        EXPECT_FALSE(crm.fGetAllContacts().has_value());
        EXPECT_EQ(boxTexts(), QStringList{kSQLiteError});
    }
    // A missing file is never created.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The file is valid SQLite, but bas_con_main has been swapped for another table. The file still
// opens; only the contacts query fails.
TEST_F(CrmContacts, SQLiteFileWithoutTheContactsTableShowsTheSQLiteError) {
    const QString otherDatabase = testsupport::tempDir() + QStringLiteral("/other_DB");
    crmtest::makeSQLiteCRM(otherDatabase, {});
    {
        // This connection has a name of its own, so it clashes with none of the CRM's connections.
        // The inner scope drops the QSqlDatabase handle before removeDatabase, because Qt warns
        // about removing a connection that is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crmtest-drop"));
        db.setDatabaseName(otherDatabase);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE bas_con_main"));
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE other (x)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crmtest-drop"));
    setCRMSettings(urlOf(otherDatabase), QStringLiteral("SQLite"), QString(), QStringLiteral("3306"));
    cTovrinCRM crm;
    EXPECT_FALSE(crm.fGetAllContacts().has_value());
    EXPECT_EQ(boxTexts(), QStringList{kSQLiteError});
}

// After a listing, an empty port setting reads back as 3306. The preferences file is compared byte
// for byte before and after, which proves nothing was saved, and it still holds an empty pPort
// element.
TEST_F(CrmContacts, EmptyPortBecomes3306InMemoryOnly) {
    setCRMSettings(urlOf(crmFile), QStringLiteral("SQLite"), QString(), QString());
    QFile prefs(mGeneralSettings::fPreferencesFile());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray before = prefs.readAll();
    prefs.close();
    cTovrinCRM crm;
    ASSERT_TRUE(crm.fGetAllContacts().has_value());
    EXPECT_EQ(mGeneralSettings::GETpPort(), QStringLiteral("3306"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(), before);
    EXPECT_TRUE(before.contains("<pPort></pPort>"));
}

// With pDebug on, a logon shows one DEBUG / TEST: box. The box names only the file's name, not its
// folder or the URL.
TEST_F(CrmContacts, DebugBoxNamesTheSQLiteFile) {
    AppState().pDebug = true;
    cTovrinCRM crm;
    EXPECT_TRUE(crm.fLogonToCRMSQLiteDatabase(urlOf(crmFile)));
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("DEBUG / TEST:"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("TovrinCRM Logon: \nTovrinCRM_DB")});
}

TEST_F(CrmContacts, EachLogonHasAConnectionOfItsOwnRemovedWithTheObject) {
    QStringList seen;
    {
        cTovrinCRM first;
        cTovrinCRM second;
        ASSERT_TRUE(first.fLogonToCRMSQLiteDatabase(urlOf(crmFile)));
        ASSERT_TRUE(second.fLogonToCRMSQLiteDatabase(urlOf(crmFile)));
        // Two objects logged on to the same file get different connection names. Closing one
        // therefore cannot close the other.
        seen << first.dbCRM_SQLite().connectionName() << second.dbCRM_SQLite().connectionName();
        EXPECT_NE(seen[0], seen[1]);
        // A new logon replaces the connection before it.
        ASSERT_TRUE(first.fLogonToCRMSQLiteDatabase(urlOf(crmFile)));
        EXPECT_NE(first.dbCRM_SQLite().connectionName(), seen[0]);
        // The old name is gone from Qt's connection list and the count stays at two, so each
        // object holds one connection at a time.
        EXPECT_FALSE(QSqlDatabase::contains(seen[0]));
        EXPECT_EQ(crmtest::crmConnectionNames().size(), 2);
        // Opened read-only: the CRM is never written.
        EXPECT_TRUE(first.dbCRM_SQLite().connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY")));
        QSqlQuery write(first.dbCRM_SQLite());
        // The delete fails because the connection was opened with QSQLITE_OPEN_READONLY.
        EXPECT_FALSE(write.exec(QStringLiteral("DELETE FROM bas_con_main")));
    }
    // Leaving the scope destroys both objects, and their connection names go with them.
    EXPECT_TRUE(crmtest::crmConnectionNames().isEmpty());
}

TEST_F(CrmContacts, MySQLRoadFailuresWithoutAServerShowTheMySQLError) {
    struct Case {
        const char* what;
        QString crmPath;
        QString host;
    };
    // Both cases fail before any server could answer, so no MySQL server is needed.
    const Case cases[] = {
        // The path is set, so no setup warning; the host is empty and that is a failed logon.
        {"empty host", urlOf(crmFile), QString()},
        {"unknown host", QString(), QStringLiteral("no-such-host.invalid")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::presenter().clear();
        setCRMSettings(c.crmPath, QStringLiteral("MySQL"), c.host, QStringLiteral("3306"));
        cTovrinCRM crm;
        EXPECT_FALSE(crm.fGetAllContacts().has_value());
        EXPECT_EQ(boxTexts(), QStringList{kMySQLError});
    }
}

// The box shows the host in capitals and the port text exactly as given. The connection itself
// uses fPortNumber's leading number, so "3306x" gives 3306.
TEST_F(CrmContacts, DebugBoxNamesTheHostInCapitalsAndThePortAsTyped) {
    AppState().pDebug = true;
    cTovrinCRM crm;
    EXPECT_FALSE(
        crm.fLogonToCRMMySQLDatabase(QStringLiteral("no-such-host.invalid"), QStringLiteral("3306x")));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("TovrinCRM Logon: NO-SUCH-HOST.INVALID:3306x")});
    EXPECT_EQ(crm.dbCRM_MySQL().port(), 3306);
}

TEST_F(CrmContacts, SilentServerEndsInTheMySQLErrorWithinTwelveSeconds) {
    // A loopback socket that accepts (the system completes the connection) and never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one and serverPort() reads it back. The 12 s
    // bound leaves room above the 10 s connect and read timeouts the connection sets.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    setCRMSettings(QString(), QStringLiteral("MySQL"), QStringLiteral("127.0.0.1"),
                   QString::number(silent.serverPort()));
    cTovrinCRM crm;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(crm.fGetAllContacts().has_value());
    EXPECT_LT(clock.elapsed(), 12000);
    EXPECT_EQ(boxTexts(), QStringList{kMySQLError});
}

// The table pins down fPortNumber. Leading whitespace is skipped, digits are read up to the first
// other character, and text with no leading digits gives 0. Above 65535, negative, or too long for
// any integer gives -1.
TEST(CrmNumbers, PortIsTheLeadingWholeNumberOfItsText) {
    const std::pair<const char*, int> cases[] = {
        {"3306", 3306},  {"3306abc", 3306}, {"abc", 0},    {"", 0},    {"3306.7", 3306},
        {" 3307", 3307}, {"65535", 65535},  {"65536", -1}, {"-1", -1}, {"99999999999999999999", -1},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(cTovrinCRM::fPortNumber(QString::fromLatin1(text)), port) << text;
}

// fKeyFromText takes the text only when all of it is a number that fits int32. A trailing letter,
// a "+" sign, empty text or one past either limit (2147483648, -2147483649) all give 0.
TEST(CrmNumbers, KeysThatDoNotFitThirtyTwoBitsAreNoKey) {
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", 0},
        {"", 0},
        {"abc", 0},
        {"42abc", 0},
        {"+42", 0},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(cTovrinCRM::fKeyFromText(QString::fromLatin1(text)), key) << text;
}

TEST(CrmPassword, IsASettingReadFromTheEnvironmentWithADefault) {
    // The variable's value and whether it was set at all are saved separately. An empty value and
    // an unset variable can then both be restored exactly as they were.
    const QByteArray saved = qgetenv("KESTOVA_CRM_PASSWORD");
    const bool wasSet = qEnvironmentVariableIsSet("KESTOVA_CRM_PASSWORD");
    qunsetenv("KESTOVA_CRM_PASSWORD");
    // With the variable unset, the getter returns its built-in default.
    const QString fallback = cTovrinCRM::GETpCRMPassword();
    // The default: a lower-case word, "=" and a lower-case word, 12 characters.
    EXPECT_EQ(fallback.size(), 12);
    EXPECT_EQ(fallback.count(QLatin1Char('=')), 1);
    // The default stands in one place of the program's sources and scripts, nowhere else.
    int places = 0;
    const QDir top(QStringLiteral(KESTOVA_SOURCE_DIR));
    const auto count = [&](const QString& path) {
        QFile source(path);
        // Files of 4,000,000 bytes or more, and files that fail to open, add nothing to the count.
        if (source.size() < 4'000'000 && source.open(QIODevice::ReadOnly))
            places += static_cast<int>(source.readAll().count(fallback.toUtf8()));
    };
    // Top-level files are read first, then each listed folder recursively, hidden files included.
    for (const QString& file : top.entryList(QDir::Files))
        count(top.filePath(file));
    for (const char* folder : {"app", "store", "controls", "mainwindow", "crypto", "gridview", "viewer",
                               "settings", "platform", "resources", "scripts", "tests", "bench", ".ci"}) {
        QDirIterator files(top.filePath(QLatin1String(folder)), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            count(files.next());
    }
    EXPECT_EQ(places, 1);
    // A set variable wins over the default.
    qputenv("KESTOVA_CRM_PASSWORD", "another-secret");
    EXPECT_EQ(cTovrinCRM::GETpCRMPassword(), QStringLiteral("another-secret"));
    // Puts the environment back as it was, so later tests in this process see the same password
    // setting.
    if (wasSet)
        qputenv("KESTOVA_CRM_PASSWORD", saved);
    else
        qunsetenv("KESTOVA_CRM_PASSWORD");
}

} // namespace
