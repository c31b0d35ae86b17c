/*
 * Checks the window-position cache module against a real SQLite file. Each test points the
 * application folder at a fresh temporary folder whose name holds URL characters, names the cache
 * file and sets a 1920 by 1200 screen. It then calls the module's set-up, store, fetch, delete and
 * fetch-all operations. Results are read back two ways: a fetch writes the position into the
 * global getters, and the sql helper opens the file on its own connection to see the rows as
 * stored. Nothing is created unless installCache first makes the empty file, so tests that need a
 * table call it first.
 */
#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// A row as texts: name, height, width, left, top, transp, parameters; a missing value is "NULL".
using Row = QStringList;

class WindowCache : public testing::Test {
protected:
    void SetUp() override {
        // Characters that mean something in a URL must not confuse the database layer.
        appFolder = testsupport::tempDir() + QStringLiteral("/my app #1 %20?");
        // The SupportFiles folder must exist before the module looks for the cache there; the last
        // test replaces it with a plain file to make that lookup fail.
        QDir().mkpath(appFolder + QStringLiteral("/SupportFiles"));
        platform::setApplicationFolder(appFolder);
        // These globals outlive each test, so every test sets them again; the 1920 and 1200 are
        // the bounds that the store and fetch checks below are traced against.
        mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
        mCodeBaseGlv::SETpMainScreenWidth(1920);
        mCodeBaseGlv::SETpMainScreenHeight(1200);
    }
    // The cache's normal place, which installCache creates.
    QString supportCache() const { return appFolder + QStringLiteral("/SupportFiles/Kestova_Cache.v23"); }
    // The place beside the application folder that the module falls back to when SupportFiles
    // holds no cache.
    QString fallbackCache() const { return appFolder + QStringLiteral("/Kestova_Cache.v23"); }

    // An empty file as the build installs it, made into the cache by the start-up's set-up.
    void installCache() {
        // The temporary QFile creates a zero-length file and closes it when the statement ends, so
        // the set-up finds an existing file to add its table and index to.
        QFile(supportCache()).open(QIODevice::WriteOnly);
        mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    }

    // Runs a statement on the file directly (not through the module) and returns its rows.
    static std::vector<Row> sql(const QString& file, const QString& statement) {
        std::vector<Row> rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-direct"));
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
            while (q.next()) {
                Row r;
                for (int i = 0; i < q.record().count(); ++i)
                    r << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                rows.push_back(r);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-direct"));
        return rows;
    }
    // Rows come back in rowid order, which is the order they were inserted, so tests can index
    // them by when they were stored.
    std::vector<Row> rows() const {
        return sql(supportCache(),
                   QStringLiteral("SELECT win_name, win_height, win_width, win_left, win_top, "
                                  "win_transp, win_parameters FROM csh_win_main ORDER BY rowid"));
    }
    // Every stored row gets transparency 100 and empty parameters; only the position and size
    // vary.
    static void store(const QString& name, int height, int width, int left, int top) {
        mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(name, height, width, left, top, 100,
                                                       QStringLiteral(""));
    }
    static void reset(const QString& name) {
        // The flag is left set in the shared application state; ResetRowIsKeptWhileTheFlagIsSet
        // clears it itself before it stores the "next run".
        AppState().SETpDontWritePosZero(true);
        mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(name, 0, 0, 0, 0, 0, QStringLiteral(""));
    }

    QString appFolder;
};

TEST_F(WindowCache, SetUpMakesTheTableAndIndexInsideAnExistingFileOnly) {
    // After installCache the schema is checked. Ordered by type, "index" sorts before "table",
    // which is why the index is entry 0.
    installCache();
    // Running set-up on a file that already has the table must add nothing, so the count below
    // stays at two.
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist(); // a second start changes nothing
    const auto schema =
        sql(supportCache(), QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type"));
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(schema[0][1], "win_name");
    EXPECT_EQ(schema[0][2], "CREATE INDEX win_name ON csh_win_main (win_name)");
    EXPECT_EQ(schema[1][1], "csh_win_main");
    EXPECT_EQ(
        schema[1][2],
        "CREATE TABLE csh_win_main (win_name VARCHAR(20) NOT NULL, win_height INTEGER NOT NULL, win_width "
        "INTEGER NOT NULL,win_left INTEGER NOT NULL, win_top INTEGER NOT NULL, win_transp INTEGER NOT NULL, "
        "win_parameters VARCHAR(100))");
    EXPECT_TRUE(mCodeBaseCsh::fLTDB_ConnectToLocalCache());
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty()) << "every operation lets its connection go";
}

// With no cache file in either place, every operation returns a failure or nothing. None of them
// creates a file or shows a message box.
TEST_F(WindowCache, NoFileIsEverCreated) {
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    EXPECT_FALSE(mCodeBaseCsh::fLTDB_ConnectToLocalCache());
    store(QStringLiteral("Main"), 410, 860, 10, 50);
    mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Main"));
    EXPECT_FALSE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")));
    EXPECT_FALSE(mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings().has_value());
    EXPECT_FALSE(QFile::exists(supportCache()));
    EXPECT_FALSE(QFile::exists(fallbackCache()));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(WindowCache, AFileThatIsNoDatabaseDoesNotConnect) {
    QFile f(supportCache());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 2048 bytes of 'x' are no SQLite header, so opening the file as a database fails even though
    // it exists.
    f.write(QByteArray(2048, 'x'));
    f.close();
    EXPECT_FALSE(mCodeBaseCsh::fLTDB_ConnectToLocalCache());
    EXPECT_FALSE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")));
}

// Traced cases on the 1920 by 1200 screen: left -1 and width -1 are refused; left 1920 and top
// 1200 are stored but 1921 and 1201 are not; top -5 and height -3 are stored. The height -3 row is
// then read as missing.
TEST_F(WindowCache, UpdateBounds) {
    installCache();
    struct Case {
        int height, width, left, top;
        bool stored;
    } cases[] = {
        {410, 860, 0, 0, true},      {410, 860, -1, 0, false},   {410, -1, 10, 50, false},
        {410, 860, 10, -5, true},    {-3, 860, 10, 50, true},    {410, 860, 1920, 50, true},
        {410, 860, 1921, 50, false}, {410, 860, 10, 1200, true}, {410, 860, 10, 1201, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own name (W0 to W8) so no store updates an earlier case's row.
        const QString name = QStringLiteral("W%1").arg(i++);
        store(name, c.height, c.width, c.left, c.top);
        const bool found = mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(name);
        // A stored negative size is kept but reads as missing: no window is that size.
        EXPECT_EQ(found, c.stored && c.height >= 0)
            << "left " << c.left << " top " << c.top << " width " << c.width;
        // Counting rows directly checks the store's decision apart from the fetch, which can
        // reject a row that was stored.
        EXPECT_EQ(
            sql(supportCache(), QStringLiteral("SELECT 1 FROM csh_win_main WHERE win_name = '%1'").arg(name))
                .size(),
            c.stored ? 1u : 0u);
        // A successful fetch leaves the row's four values in the global getters.
        if (found) {
            EXPECT_EQ(mCodeBaseGlv::GETpWinHeight(), c.height);
            EXPECT_EQ(mCodeBaseGlv::GETpWinWidth(), c.width);
            EXPECT_EQ(mCodeBaseGlv::GETpWinLeft(), c.left);
            EXPECT_EQ(mCodeBaseGlv::GETpWinTop(), c.top);
        }
    }
}

// A damaged row: every value must be a whole number within the virtual desktop (here one
// screen of 1920 by 1200); anything else makes the row count as missing.
TEST_F(WindowCache, ValuesOutsideTheDesktopOrOfAnotherTypeCountAsMissing) {
    // Rows here are inserted directly, past the store's checks. Traced: "1200, 1920, -1920, -1200"
    // is accepted because each value is at most the screen size either way; a width of 2147483647
    // or a top one past 1200 makes the row missing.
    installCache();
    struct Case {
        const char* values; // height, width, left, top as SQL
        bool found;
    } cases[] = {
        {"410, 860, 10, 50", true},          {"1200, 1920, -1920, -1200", true},
        {"410, 2147483647, 10, 50", false},  {"410, 860, 2147483000, 50", false},
        {"410, 860, -15536, -25536", false}, {"410, 860, 1920, 1200", true},
        {"410, 860, 10, 1201", false},       {"1201, 860, 10, 50", false},
        {"'410', 860, 10, 50", true}, // a column of whole numbers takes numeric text as a number
        {"'tall', 860, 10, 50", false},      {"410, X'0102', 10, 50", false},
        {"410, 860.5, 10, 50", false},       {"410, 860, 10, 9223372036854775807", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const QString name = QStringLiteral("D%1").arg(i++);
        // The values are spliced into the statement as SQL text, so quoted text, a blob and a real
        // can reach the file as the table's column types allow.
        sql(supportCache(),
            QStringLiteral("INSERT INTO csh_win_main VALUES ('%1', %2, 100, '')").arg(name, c.values));
        // Setting left to -1 first shows that a rejected row leaves the globals exactly as they
        // were.
        mCodeBaseGlv::SETpWinLeft(-1);
        EXPECT_EQ(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(name), c.found);
        if (!c.found) {
            EXPECT_EQ(mCodeBaseGlv::GETpWinLeft(), -1); // nothing of the row is taken
        }
    }
}

TEST_F(WindowCache, FirstCloseInsertsLaterClosesUpdate) {
    installCache();
    // The first store of a name inserts, leaving parameters NULL. The second updates the same row
    // in place, writing all values including the empty parameters, so the count stays at one.
    store(QStringLiteral("Grid View"), 500, 900, 30, 60);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (Row{"Grid View", "500", "900", "30", "60", "100", "NULL"}));

    store(QStringLiteral("Grid View"), 510, 910, 31, 61);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (Row{"Grid View", "510", "910", "31", "61", "100", ""}));
}

TEST_F(WindowCache, ResetRowIsKeptWhileTheFlagIsSet) {
    installCache();
    store(QStringLiteral("Main"), 410, 860, 10, 50);
    store(QStringLiteral("Viewer"), 400, 600, 20, 60);
    // A reset writes zeros with transparency 0: on the existing Main row through the update path
    // (parameters ""), and on About through the insert path (parameters NULL).
    reset(QStringLiteral("Main"));
    reset(QStringLiteral("About")); // a name without a row gets a row of zeros
    EXPECT_EQ(rows()[0], (Row{"Main", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(rows()[2], (Row{"About", "0", "0", "0", "0", "0", "NULL"}));

    // With the flag set, the Main row, now of transparency 0, is not touched by a later store.
    store(QStringLiteral("Main"), 420, 870, 11, 51);   // left alone while the flag is set
    store(QStringLiteral("Viewer"), 410, 610, 21, 61); // a row of transparency 100 is updated
    EXPECT_EQ(rows()[0], (Row{"Main", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(rows()[1], (Row{"Viewer", "410", "610", "21", "61", "100", ""}));

    AppState().SETpDontWritePosZero(false); // the next run
    // Once the flag is cleared, the zeroed row is overwritten and its transparency goes back to
    // 100.
    store(QStringLiteral("Main"), 420, 870, 11, 51);
    EXPECT_EQ(rows()[0], (Row{"Main", "420", "870", "11", "51", "100", ""}));
}

TEST_F(WindowCache, BlankDeletesTheRowsWithAnEmptyName) {
    installCache();
    // Two rows have an empty name, and one name holds quotes to test binding.
    for (const char* name : {"", "Blank", "Main", "O'Brien's", ""})
        store(QString::fromUtf8(name), 1, 2, 3, 4);
    // Either spelling of "blank", whatever its case, deletes the rows with an empty name, and both
    // of them go. The row actually named "Blank" stays.
    for (const char* alias : {"bLANK", "blank"})
        mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QString::fromUtf8(alias));
    mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QStringLiteral("O'Brien's")); // names are bound values
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0][0], "Blank");
    EXPECT_EQ(rows()[1][0], "Main");
}

// Fetch-all returns rows ordered by name with "about" after "Main", so the order is
// case-sensitive. Rows with an empty name are left out of the result and also deleted from the
// file.
TEST_F(WindowCache, FetchAllOrdersByNameAndDropsBlankNames) {
    installCache();
    for (const char* name : {"Main", "", "Grid View", "Find and Replace", "about"})
        store(QString::fromUtf8(name), 100, 200, 30, 40);
    store(QStringLiteral("Main"), 110, 210, 31, 41);
    const auto all = mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings();
    ASSERT_TRUE(all.has_value());
    QStringList names;
    for (const auto& row : *all)
        names << row.win_name;
    EXPECT_EQ(names, (QStringList{"Find and Replace", "Grid View", "Main", "about"}));
    // Index 2 is Main after sorting, holding the values of its second store, which updated it.
    const auto& main = (*all)[2];
    EXPECT_EQ(std::tuple(main.win_height, main.win_width, main.win_left, main.win_top, main.win_transp),
              std::tuple(110, 210, 31, 41, 100));
    EXPECT_EQ(main.win_parameters, std::optional<QString>(""));
    // "Find and Replace" was only inserted, never updated, so its parameters are still NULL and
    // come back as nullopt.
    EXPECT_EQ((*all)[0].win_parameters, std::nullopt);
    EXPECT_EQ(rows().size(), 4u) << "the blank row is gone from the file";
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(WindowCache, FetchAllOfAnEmptyTableWarns) {
    installCache();
    // An empty table still returns a value, an empty list, but also shows one warning box and
    // beeps once.
    const auto all = mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings();
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->empty());
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "WARNING:");
    EXPECT_EQ(boxes[0].text, "Invalid SQL ...\nSQL_f_Cache_FetchAllWindowSettings");
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);
}

TEST_F(WindowCache, FileBesideTheApplicationIsUsedAndNotSetUp) {
    QFile(fallbackCache()).open(QIODevice::WriteOnly);
    // A cache found beside the application is used as it is: set-up adds no table to it, as the
    // empty sqlite_master shows.
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    EXPECT_TRUE(sql(fallbackCache(), QStringLiteral("SELECT name FROM sqlite_master")).empty());

    // The table is made by hand with the module's own statement, after which store and fetch work
    // on this file. No file appears in SupportFiles.
    sql(fallbackCache(), mCodeBaseCsh::fCreateTableStatement());
    store(QStringLiteral("Main"), 410, 860, 100, 200);
    EXPECT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")));
    EXPECT_EQ(mCodeBaseGlv::GETpWinLeft(), 100);
    EXPECT_FALSE(QFile::exists(supportCache()));
}

TEST_F(WindowCache, SupportFolderIsCreatedWhenMissingAndKeptWhenThere) {
    const QString folder = appFolder + QStringLiteral("/SupportFiles");
    QDir(folder).removeRecursively();
    // A missing SupportFiles folder is created and its path returned; a second call keeps the
    // folder and what is in it.
    EXPECT_EQ(mCodeBaseExt::fGetApplicationSupportFilesFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QFile(folder + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    EXPECT_EQ(mCodeBaseExt::fGetApplicationSupportFilesFolder(), folder);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/keep")));
}

TEST_F(WindowCache, NoSupportFolderFailsEveryOperationButTheList) {
    QDir(appFolder + QStringLiteral("/SupportFiles")).removeRecursively();
    QFile(appFolder + QStringLiteral("/SupportFiles")).open(QIODevice::WriteOnly); // a file in its place
    // With a plain file where the folder should be, the folder lookup returns an empty string.
    // Fetch and store then throw runtime_error, while fetch-all only returns no value.
    EXPECT_EQ(mCodeBaseExt::fGetApplicationSupportFilesFolder(), QString());
    EXPECT_THROW(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")), std::runtime_error);
    EXPECT_THROW(store(QStringLiteral("Main"), 1, 1, 1, 1), std::runtime_error);
    EXPECT_FALSE(mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings().has_value());
}

} // namespace
