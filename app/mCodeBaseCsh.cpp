/*
 * Reads and writes saved window positions in a SQLite cache file, one row per window name in
 * csh_win_main. Each operation builds a CacheConnection on fCacheFile(), which opens an existing
 * file read-write under a fresh connection name and removes that connection when it goes out of
 * scope, so no connection outlives its operation. Fetched positions are checked against the
 * virtual desktop before they go to mCodeBaseGlv, and an update runs its select and its write in
 * one transaction.
 */
#include "app/mCodeBaseCsh.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "platform/Folders.h"
#include "platform/SqlStatement.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSqlDatabase>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace mCodeBaseCsh {

namespace {

// One connection to an existing cache file, under a name no other connection uses, for
// the time of one operation. The file is opened read-write without ever being created.
class CacheConnection {
public:
    // The connection is registered even when the file is missing, so the destructor's
    // removeDatabase always has one to remove; m_open then stays false.
    explicit CacheConnection(const QString& file) : m_name(uniqueName()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            if (!QFileInfo(file).isFile())
                return;
            // With URI names enabled, mode=rw makes SQLite open only an existing file and fail
            // rather than create one; the path is percent-encoded so spaces and reserved
            // characters survive in the URI.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            db.setDatabaseName(QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded(QUrl::FullyEncoded)) +
                               QStringLiteral("?mode=rw"));
            // A file that is not a database opens without complaint until it is read.
            m_open = db.open() &&
                     platform::SqlStatement(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).next();
        }
    }
    ~CacheConnection() {
        {
            // The handle lives in its own scope so it is gone before removeDatabase, which Qt
            // expects to be called with no handle of the connection still alive.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    CacheConnection(const CacheConnection&) = delete;
    CacheConnection& operator=(const CacheConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static QString uniqueName() {
        static QAtomicInteger<quint64> counter;
        // The atomic counter gives each connection its own name even when two are open at once, as
        // when SQL_f_Cache_FetchAllWindowSettings deletes through a second connection:
        // kestova-cache-1, then kestova-cache-2.
        return QStringLiteral("kestova-cache-%1").arg(++counter);
    }
    QString m_name;
    bool m_open = false;
};

// rowid comes first, so the table's columns move up by one: win_name is 1, win_height 2 and so on
// to win_transp at 6.
const char* const kSelectByName = "SELECT rowid, * FROM csh_win_main WHERE win_name = ?";
// The columns of that select.
enum SelectColumn { kRowId = 0, kHeight = 2, kWidth = 3, kLeft = 4, kTop = 5, kTransparency = 6 };

// The whole number in `column` when it lies in [low, high]; nothing for any other value.
std::optional<int32_t> fNumberWithin(const platform::SqlStatement& query, int column, int64_t low,
                                     int64_t high) {
    // A value not stored as an integer is rejected before its range is checked.
    if (!query.isInteger(column))
        return std::nullopt;
    const int64_t value = query.integer(column);
    if (value < low || value > high)
        return std::nullopt;
    // The bounds come from int values, so a value within them fits int32_t.
    return int32_t(value);
}

// The rectangle of all screens together; without screens, the main screen's size.
QRect fVirtualDesktop() {
    QRect desktop;
    // QGuiApplication::screens needs a GUI application; two 1920x1080 screens side by side at x 0
    // and 1920 unite to (0, 0, 3840, 1080).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens())
            desktop = desktop.united(screen->geometry());
    }
    // Without a GUI application or without screens, the main screen size from mCodeBaseGlv is
    // placed at the origin.
    if (desktop.isEmpty())
        desktop = QRect(0, 0, mCodeBaseGlv::GETpMainScreenWidth(), mCodeBaseGlv::GETpMainScreenHeight());
    return desktop;
}

} // namespace

QString fCreateTableStatement() {
    return QStringLiteral(
        "CREATE TABLE csh_win_main (win_name VARCHAR(20) NOT NULL, win_height INTEGER NOT NULL, "
        "win_width INTEGER NOT NULL,"
        "win_left INTEGER NOT NULL, win_top INTEGER NOT NULL, win_transp INTEGER NOT NULL, "
        "win_parameters VARCHAR(100))");
}

QString fCreateIndexStatement() {
    return QStringLiteral("CREATE INDEX win_name ON csh_win_main (win_name)");
}

QString fCacheFile() {
    const QString name = mCodeBaseGlv::GETpLocalCacheFileName();
    const QString inSupport = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(name);
    // The support-files copy is used only when it exists; otherwise the file beside the
    // application is returned whether it exists or not, and CacheConnection then fails to open a
    // missing one.
    if (!name.isEmpty() && QFileInfo::exists(inSupport))
        return inSupport;
    return QDir(platform::applicationFolder()).filePath(name);
}

void sLTDB_CreateCacheDatabaseIfNotExist() {
    const QString name = mCodeBaseGlv::GETpLocalCacheFileName();
    const QString file = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(name);
    // Only the support-files file is prepared; a missing file is not created and the file beside
    // the application is left alone.
    if (name.isEmpty() || !QFileInfo(file).isFile())
        return;
    CacheConnection connection(file);
    if (!connection.isOpen())
        return;
    QSqlDatabase db = connection.db();
    // Both fail once the table and the index exist.
    platform::SqlStatement(db, fCreateTableStatement()).run();
    // Run separately from the table statement, so an existing table without its index still gets
    // the index.
    platform::SqlStatement(db, fCreateIndexStatement()).run();
}

bool fLTDB_ConnectToLocalCache() {
    CacheConnection connection(fCacheFile());
    return connection.isOpen();
}

bool SQL_s_Cache_FetchWindowPosition(const QString& name) {
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return false;
    platform::SqlStatement query(connection.db(), QLatin1String(kSelectByName));
    if (!query.bind({name}) || !query.next())
        return false;
    // Each value must be a whole number that fits the virtual desktop; text, blobs, reals and
    // numbers beyond it (a damaged row) make the row count as missing.
    const QRect desktop = fVirtualDesktop();
    // With a desktop of (0, 0, 3840, 1080): height 0..1080, width 0..3840, left -3840..3840, top
    // -1080..1080; a stored left of 5000 makes the row count as missing.
    const std::optional<int32_t> height = fNumberWithin(query, kHeight, 0, desktop.height());
    const std::optional<int32_t> width = fNumberWithin(query, kWidth, 0, desktop.width());
    const std::optional<int32_t> left = fNumberWithin(query, kLeft, int64_t(desktop.left()) - desktop.width(),
                                                      int64_t(desktop.left()) + desktop.width());
    const std::optional<int32_t> top = fNumberWithin(query, kTop, int64_t(desktop.top()) - desktop.height(),
                                                     int64_t(desktop.top()) + desktop.height());
    if (!height || !width || !left || !top)
        return false;
    // The values are set only after all four passed, so a rejected row leaves the earlier ones in
    // mCodeBaseGlv.
    mCodeBaseGlv::SETpWinHeight(*height);
    mCodeBaseGlv::SETpWinWidth(*width);
    mCodeBaseGlv::SETpWinLeft(*left);
    mCodeBaseGlv::SETpWinTop(*top);
    return true;
}

void SQL_s_Cache_UpdateWindowPosition(const QString& name, int32_t height, int32_t width, int32_t left,
                                      int32_t top, int32_t transparency, const QString& parameters) {
    // These limits use the main screen size, while fetching checks against the virtual desktop.
    if (left < 0 || width < 0 || left > mCodeBaseGlv::GETpMainScreenWidth() ||
        top > mCodeBaseGlv::GETpMainScreenHeight())
        return;
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return;
    QSqlDatabase db = connection.db();
    // The select and the write share one transaction so the choice between insert and update still
    // holds at the write; every exit below ends it with commit or rollback.
    if (!platform::SqlStatement(db, QStringLiteral("BEGIN")).run())
        return;
    auto finish = [&db](bool commit) {
        platform::SqlStatement(db, commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")).run();
    };
    bool found = false;
    qlonglong rowid = 0;
    {
        platform::SqlStatement query(db, QLatin1String(kSelectByName));
        if (!query.bind({name})) {
            finish(false);
            return;
        }
        found = query.next();
        // failed() separates a read error from a name that has no row, which would otherwise lead
        // to an insert.
        if (query.failed()) {
            finish(false);
            return;
        }
        if (found) {
            // While the flag is set, a row whose stored transparency is 0 is left untouched; the
            // rollback ends the transaction with no write.
            if (AppState().GETpDontWritePosZero() && query.integer(kTransparency) == 0) {
                finish(false);
                return;
            }
            // Updating by rowid touches only the first row found, even when a name has several
            // rows.
            rowid = query.integer(kRowId);
        }
    }
    // A null parameters string is stored as an empty one; the insert leaves win_parameters out, so
    // a new row holds NULL until its first update.
    const bool written =
        found ? platform::SqlStatement::fRun(
                    db,
                    QStringLiteral("UPDATE csh_win_main SET win_height = ?, win_width = ?, "
                                   "win_left = ?, win_top = ?, win_transp = ?, "
                                   "win_parameters = ? WHERE rowid = ?"),
                    {height, width, left, top, transparency,
                     parameters.isNull() ? QString(QLatin1String("")) : parameters, rowid})
              : platform::SqlStatement::fRun(
                    db,
                    QStringLiteral("INSERT INTO csh_win_main (win_name, win_height, win_width, "
                                   "win_left, win_top, win_transp) VALUES (?, ?, ?, ?, ?, ?)"),
                    {name, height, width, left, top, transparency});
    finish(written);
}

void SQL_s_Cache_DeleteWindowRecord(const QString& name) {
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return;
    // "Blank" stands for the empty name.
    const bool blank = name.compare(QLatin1String("Blank"), Qt::CaseInsensitive) == 0;
    // Removes every row of the name, duplicates included.
    platform::SqlStatement::fRun(connection.db(),
                                 QStringLiteral("DELETE FROM csh_win_main WHERE win_name = ?"),
                                 {blank ? QString(QLatin1String("")) : name});
}

std::optional<std::vector<WindowSettingsRow>> SQL_f_Cache_FetchAllWindowSettings() {
    // fCacheFile can throw std::runtime_error when the support-files folder cannot be obtained;
    // the catch turns that into no result.
    try {
        const QString folder = mCodeBaseExt::fGetApplicationSupportFilesFolder();
        if (folder.isEmpty())
            return std::nullopt;
        CacheConnection connection(fCacheFile());
        if (!connection.isOpen())
            return std::nullopt;
        // Runs on its own connection while this one is open, before the select, so rows with an
        // empty name are never returned.
        SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Blank"));
        platform::SqlStatement query(
            connection.db(),
            QStringLiteral("SELECT win_name,win_height,win_width,win_left,win_top,win_transp,"
                           "win_parameters FROM csh_win_main ORDER BY win_name"));
        std::vector<WindowSettingsRow> rows;
        while (query.next()) {
            WindowSettingsRow row;
            row.win_name = query.text(0);
            // Values are narrowed to int32_t without the range checks that fetching a single
            // window applies.
            row.win_height = int32_t(query.integer(1));
            row.win_width = int32_t(query.integer(2));
            row.win_left = int32_t(query.integer(3));
            row.win_top = int32_t(query.integer(4));
            row.win_transp = int32_t(query.integer(5));
            if (!query.isNull(6))
                row.win_parameters = query.text(6);
            rows.push_back(std::move(row));
        }
        // An empty table shows the warning yet still gives an empty list, not nullopt, so callers
        // can tell an empty cache from an unreadable one.
        if (rows.empty()) {
            mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Invalid SQL ...") + QLatin1Char('\n') +
                                                 QStringLiteral("SQL_f_Cache_FetchAllWindowSettings"));
        }
        return rows;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace mCodeBaseCsh
