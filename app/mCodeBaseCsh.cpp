#include "app/mCodeBaseCsh.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "platform/Folders.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <stdexcept>

namespace mCodeBaseCsh {

namespace {

// One connection to an existing cache file, under a name no other connection uses, for
// the time of one operation. The file is opened read-write without ever being created.
class CacheConnection {
public:
    explicit CacheConnection(const QString& file) : m_name(uniqueName()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            if (!QFileInfo(file).isFile())
                return;
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            db.setDatabaseName(QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded(QUrl::FullyEncoded)) +
                               QStringLiteral("?mode=rw"));
            // A file that is not a database opens without complaint until it is read.
            m_open = db.open() && QSqlQuery(QStringLiteral("SELECT count(*) FROM sqlite_master"), db).next();
        }
    }
    ~CacheConnection() {
        {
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
        return QStringLiteral("kestova-cache-%1").arg(++counter);
    }
    QString m_name;
    bool m_open = false;
};

const char* const kSelectByName = "SELECT rowid, * FROM csh_win_main WHERE win_name = ?";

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
    if (!name.isEmpty() && QFileInfo::exists(inSupport))
        return inSupport;
    return QDir(platform::applicationFolder()).filePath(name);
}

void sLTDB_CreateCacheDatabaseIfNotExist() {
    const QString name = mCodeBaseGlv::GETpLocalCacheFileName();
    const QString file = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(name);
    if (name.isEmpty() || !QFileInfo(file).isFile())
        return;
    CacheConnection connection(file);
    if (!connection.isOpen())
        return;
    QSqlDatabase db = connection.db();
    // Both fail once the table and the index exist.
    QSqlQuery(db).exec(fCreateTableStatement());
    QSqlQuery(db).exec(fCreateIndexStatement());
}

bool fLTDB_ConnectToLocalCache() {
    CacheConnection connection(fCacheFile());
    return connection.isOpen();
}

bool SQL_s_Cache_FetchWindowPosition(const QString& name) {
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return false;
    QSqlQuery query(connection.db());
    query.prepare(QLatin1String(kSelectByName));
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        return false;
    mCodeBaseGlv::SETpWinHeight(query.value(QStringLiteral("win_height")).toInt());
    mCodeBaseGlv::SETpWinWidth(query.value(QStringLiteral("win_width")).toInt());
    mCodeBaseGlv::SETpWinLeft(query.value(QStringLiteral("win_left")).toInt());
    mCodeBaseGlv::SETpWinTop(query.value(QStringLiteral("win_top")).toInt());
    return true;
}

void SQL_s_Cache_UpdateWindowPosition(const QString& name, int32_t height, int32_t width, int32_t left,
                                      int32_t top, int32_t transparency, const QString& parameters) {
    if (left < 0 || width < 0 || left > mCodeBaseGlv::GETpMainScreenWidth() ||
        top > mCodeBaseGlv::GETpMainScreenHeight())
        return;
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return;
    QSqlDatabase db = connection.db();
    if (!db.transaction())
        return;
    QSqlQuery query(db);
    query.prepare(QLatin1String(kSelectByName));
    query.addBindValue(name);
    if (!query.exec()) {
        db.rollback();
        return;
    }
    QSqlQuery write(db);
    if (!query.next()) {
        write.prepare(
            QStringLiteral("INSERT INTO csh_win_main (win_name, win_height, win_width, win_left, win_top, "
                           "win_transp) VALUES (?, ?, ?, ?, ?, ?)"));
        write.addBindValue(name);
        write.addBindValue(height);
        write.addBindValue(width);
        write.addBindValue(left);
        write.addBindValue(top);
        write.addBindValue(transparency);
    } else {
        if (AppState().GETpDontWritePosZero() && query.value(QStringLiteral("win_transp")).toInt() == 0) {
            db.rollback();
            return;
        }
        const qlonglong rowid = query.value(0).toLongLong();
        write.prepare(QStringLiteral(
            "UPDATE csh_win_main SET win_height = ?, win_width = ?, win_left = ?, win_top = ?, "
            "win_transp = ?, win_parameters = ? WHERE rowid = ?"));
        write.addBindValue(height);
        write.addBindValue(width);
        write.addBindValue(left);
        write.addBindValue(top);
        write.addBindValue(transparency);
        write.addBindValue(parameters.isNull() ? QString(QLatin1String("")) : parameters);
        write.addBindValue(rowid);
    }
    query.finish();
    if (write.exec())
        db.commit();
    else
        db.rollback();
}

void SQL_s_Cache_DeleteWindowRecord(const QString& name) {
    CacheConnection connection(fCacheFile());
    if (!connection.isOpen())
        return;
    QSqlDatabase db = connection.db();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM csh_win_main WHERE win_name = ?"));
    // "Blank" stands for the empty name.
    const bool blank = name.compare(QLatin1String("Blank"), Qt::CaseInsensitive) == 0;
    query.addBindValue(blank ? QString(QLatin1String("")) : name);
    query.exec();
}

std::optional<std::vector<WindowSettingsRow>> SQL_f_Cache_FetchAllWindowSettings() {
    try {
        const QString folder = mCodeBaseExt::fGetApplicationSupportFilesFolder();
        if (folder.isEmpty())
            return std::nullopt;
        CacheConnection connection(fCacheFile());
        if (!connection.isOpen())
            return std::nullopt;
        SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Blank"));
        QSqlQuery query(connection.db());
        if (!query.exec(QStringLiteral("SELECT win_name,win_height,win_width,win_left,win_top,win_transp,"
                                       "win_parameters FROM csh_win_main ORDER BY win_name")))
            return std::nullopt;
        std::vector<WindowSettingsRow> rows;
        while (query.next()) {
            WindowSettingsRow row;
            row.win_name = query.value(0).toString();
            row.win_height = query.value(1).toInt();
            row.win_width = query.value(2).toInt();
            row.win_left = query.value(3).toInt();
            row.win_top = query.value(4).toInt();
            row.win_transp = query.value(5).toInt();
            if (!query.value(6).isNull())
                row.win_parameters = query.value(6).toString();
            rows.push_back(std::move(row));
        }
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
