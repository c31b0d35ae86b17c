/*
 * Tests fLogonToDatabase: which paths and files it refuses, that a refused logon creates, changes
 * and holds open nothing, and that an accepted one opens AppState().pDB with its cache size and
 * optional debug box. StoreBasics then uses a vault fixture to check fReturnLastRowID and that
 * fCountRecords counts only the three vault tables.
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "platform/SqlStatement.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

using namespace storetest;

namespace {

TEST(Logon, RefusesWhatIsNoVaultAndCreatesNothing) {
    const QString dir = testsupport::tempDir();
    QFile text(dir + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    const QByteArray content = QByteArray("Not a database, only text.\n").repeated(40);
    text.write(content);
    text.close();
    QDir().mkpath(dir + QStringLiteral("/folder"));

    const QString missing = dir + QStringLiteral("/Missing/Kestova_DB");
    // Paths given as file URLs and plain paths, a missing folder, a text file, a folder, blanks,
    // an empty text, a relative path and a web URL.
    const QString paths[] = {urlOf(missing),
                             missing,
                             urlOf(dir + QStringLiteral("/notes.txt")),
                             urlOf(dir + QStringLiteral("/folder")),
                             QStringLiteral("   "),
                             QString(),
                             QStringLiteral("relative/Kestova_DB"),
                             QStringLiteral("http://example.com/Kestova_DB")};
    for (const QString& path : paths) {
        // Each is refused and no open connection is left in AppState().
        EXPECT_FALSE(mDataBase::fLogonToDatabase(path)) << path.toStdString();
        EXPECT_FALSE(AppState().pDB.isOpen()) << path.toStdString();
    }
    // Neither the missing file nor its folder is created.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/Missing")));
    // The text file is left as it was.
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("/notes.txt")).size(), content.size());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    // Without a connection the store answers with its failure values.
    EXPECT_FALSE(mDataBase::fFetchCategories(QStringLiteral("ALL")).has_value());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 0);
    EXPECT_FALSE(mDataBase::fDeleteItemByPk(1));
}

// A zero-byte datafile, another program's database, and a vault that lost one of its three
// tables are no vault: the logon fails and leaves each file byte for byte as it was.
TEST(Logon, RefusesADatafileWithoutTheVaultsTables) {
    const QString dir = testsupport::tempDir() + QStringLiteral("/tables");
    QDir().mkpath(dir);
    // The QSqlDatabase handle lives in an inner block so it is gone before removeDatabase drops
    // the named connection, as Qt requires.
    auto makeDatabase = [&dir](const QString& name, const QStringList& statements) {
        const QString path = dir + QLatin1Char('/') + name;
        // Removes any earlier file of the same name so the statements start from an empty file.
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            for (const QString& sql : statements)
                EXPECT_TRUE(platform::SqlStatement::fRun(db, sql)) << sql.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        return path;
    };
    QFile empty(dir + QStringLiteral("/empty"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file, a database with another table, and one where bas_doc_main is a view rather
    // than a table.
    const QString files[] = {
        empty.fileName(),
        makeDatabase(QStringLiteral("other"), {QStringLiteral("CREATE TABLE notes (id INTEGER, text TEXT)")}),
        makeDatabase(QStringLiteral("partial"), {QStringLiteral("CREATE TABLE bas_cat_main (x)"),
                                                 QStringLiteral("CREATE TABLE bas_vau_main (x)"),
                                                 QStringLiteral("CREATE VIEW bas_doc_main AS SELECT 1")}),
    };
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes before the logon, to check that the refused logon wrote nothing.
        const QByteArray before = file.readAll();
        file.close();
        EXPECT_FALSE(mDataBase::fLogonToDatabase(urlOf(path)));
        EXPECT_FALSE(AppState().pDB.isOpen());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

// The descriptors the process holds open on `path` (as /proc/self/fd names them).
int descriptorsOn(const QString& path) {
    // Each entry under /proc/self/fd is a link to the file it holds open; the canonical path lets
    // those targets be compared as equal paths.
    const QString file = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == file)
            ++count;
    return count;
}

// A logon refused after its first read (a file that is no database, another program's
// database) lets go of the file: nothing of it stays open, however often it is tried.
TEST(Logon, ARefusedLogonLeavesNoDescriptorOnTheFile) {
    const QString dir = testsupport::tempDir();
    const QString text = dir + QStringLiteral("/notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Not a database, only text.\n").repeated(40));
    }
    const QString other = dir + QStringLiteral("/other.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(platform::SqlStatement::fRun(db, QStringLiteral("CREATE TABLE notes (id INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    // The test depends on /proc, so it stops here where that folder does not exist.
    ASSERT_TRUE(QDir(QStringLiteral("/proc/self/fd")).exists());
    for (const QString& path : {text, other}) {
        SCOPED_TRACE(path.toStdString());
        // Three tries per file, so a descriptor left by each try would show as a count above 0.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(mDataBase::fLogonToDatabase(urlOf(path)));
        }
        EXPECT_EQ(descriptorsOn(path), 0);
    }
}

TEST(Logon, OpensTheDatafileWithItsCacheSizeAndDebugBox) {
    // The folder name holds a blank and a literal %23; the canonical path check below shows the
    // URL leads back to this exact folder.
    const QString file = testsupport::tempDir() + QStringLiteral("/my vault %23/Kestova_DB");
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(QFile::copy(starterDatafile(), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    AppState().pDebug = true;
    ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(file)));
    EXPECT_TRUE(AppState().pDB.isOpen());
    EXPECT_EQ(QFileInfo(AppState().pDB.databaseName()).canonicalFilePath(),
              QFileInfo(file).canonicalFilePath());
    // The logon sets the connection's cache size to 20000.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA cache_size")).toInt(), 20000);
    // The debug box shows the datafile's name.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("DEBUG / TEST:|Database Logon: \nKestova_DB")});
    // A second logon replaces the connection.
    AppState().pDebug = false;
    // A plain path is taken as well as a URL; the count shows the new connection sees the six
    // starter categories.
    ASSERT_TRUE(mDataBase::fLogonToDatabase(file));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
}

using StoreBasics = VaultTest;

TEST_F(StoreBasics, LastRowIdAndItsDebugBox) {
    const int32_t first = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("One"));
    // The starter datafile holds six categories, so a new key is above 6.
    EXPECT_GT(first, 6);
    EXPECT_EQ(mDataBase::fReturnLastRowID(), first);
    AppState().pDebug = true;
    const int32_t second = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Two"));
    EXPECT_EQ(second, first + 1);
    // The box comes with the second insert only, since pDebug was turned on after the first.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("DEBUG / TEST:|Insert New Row\nID Returned: ") +
                                      QString::number(second)});
}

TEST_F(StoreBasics, CountsOnlyTheThreeTables) {
    mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("T"), QString(), QString());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), 1);
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_doc_main")), 0);
    // Names of other tables, no name at all and texts carrying SQL fragments all count 0.
    const QString others[] = {QStringLiteral("sqlite_master"), QStringLiteral("nothing"), QString(),
                              QStringLiteral("bas_vau_main; DROP TABLE bas_cat_main"),
                              QStringLiteral("bas_vau_main' UNION SELECT 99 --")};
    for (const QString& name : others)
        EXPECT_EQ(mDataBase::fCountRecords(name), 0) << name.toStdString();
    // The category table still holds its six rows, so none of the names changed anything.
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

} // namespace
