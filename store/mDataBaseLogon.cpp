// The vault's logon and the state of its datafile: what a file at the datafile's place turns out
// to be, the connection's opening and the busy wait it keeps.

#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "platform/Seam.h"
#include "platform/SqlStatement.h"
#include "store/mDataBaseInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace mDataBase {

namespace internal {

// The steps of every logon once the datafile is open: the title index (made when missing,
// before the page cache is enlarged: read through SQLite's default cache, the item table's
// pages are not all kept in fresh memory), then the page cache.
void sPrepareConnection() {
    sPrepareTitleIndex();
    // The lookup of a document's disk name reads a few index pages with it, every row without.
    // A vault that cannot be written keeps the lookup without it.
    platform::SqlStatement(fHandle(), QStringLiteral("CREATE INDEX IF NOT EXISTS ") + fDiskNameIndexName() +
                                          QStringLiteral(" ON bas_doc_main (doc_diskname COLLATE NOCASE)"))
        .run();
    platform::SqlStatement(fHandle(), QStringLiteral("PRAGMA cache_size = 20000")).run();
}

// SQLite opens a datafile it cannot write read-only, and the connection stays so. Once the
// datafile can be written again, it is opened afresh before the next write, so that the
// write is tried on the vault as it is now. Only between statements: never inside a
// transaction or while a statement is open on the connection.
void sReopenWhenWritableAgain() {
    sqlite3* db = fHandle();
    if (!db || sqlite3_db_readonly(db, "main") != 1 || sqlite3_get_autocommit(db) == 0 ||
        sqlite3_next_stmt(db, nullptr) != nullptr)
        return;
    const QFileInfo file(fDatafilePath());
    if (!file.isFile() || !file.isWritable())
        return;
    QSqlDatabase& vault = AppState().pDB;
    vault.close();
    if (vault.open())
        sPrepareConnection();
}

} // namespace internal

using namespace internal;

QString fDatafileName() {
    return QStringLiteral("Kestova_DB");
}

QString fConnectionName() {
    return QStringLiteral("KestovaVault");
}

QString fLocalPathFromURL(const QString& url) {
    const QString text = url.trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return mGeneralSettings::fPathFromFileURL(text);
    return QDir::isAbsolutePath(text) ? text : QString();
}

namespace {

// Qt's own wait for a datafile another program holds.
platform::Seam<int>& busyTimeout() {
    static platform::Seam<int> seam([] { return 5000; });
    return seam;
}

// The file the last logon refused, and what it found it to be (no file: none refused).
LogonRefusal& lastRefusal() {
    static LogonRefusal refusal;
    return refusal;
}

// Reads on `db` whether its file is a vault: an SQLite database with the vault's three
// tables. A file SQLite does not know as a database is no vault, and one whose pages it finds
// malformed is damaged (its words for it in `message`); a read that fails for any other reason
// (another program holds the file, the disk fails) tells nothing. The statement ends here:
// SQLite refuses to close a connection while a statement of it lives.
DatafileState readState(sqlite3* db, QString* message) {
    platform::SqlStatement probe(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                                    "'table' AND name IN (?, ?, ?)"));
    if (probe.bind({QStringLiteral("bas_cat_main"), QStringLiteral("bas_vau_main"),
                    QStringLiteral("bas_doc_main")}) &&
        probe.next())
        return probe.integer(0) == 3 ? DatafileState::Vault : DatafileState::NotAVault;
    switch (probe.errorCode() & 0xff) {
    case SQLITE_NOTADB:
        return DatafileState::NotAVault;
    case SQLITE_CORRUPT:
        if (message)
            *message = probe.errorMessage();
        return DatafileState::Damaged;
    default:
        return DatafileState::Unreadable;
    }
}

} // namespace

int SETpBusyTimeout(int milliseconds) {
    return busyTimeout().install(std::max(0, milliseconds));
}

int GETpBusyTimeout() {
    return busyTimeout().get();
}

std::optional<LogonRefusal> fLogonRefusal() {
    if (lastRefusal().file.isEmpty())
        return std::nullopt;
    return lastRefusal();
}

DatafileState fDatafileState(const QString& path, QString* message) {
    const LogonRefusal& refusal = lastRefusal();
    if (!refusal.file.isEmpty() && refusal.file == QFileInfo(path).absoluteFilePath() &&
        mDocumentTransfer::fIsSameFile(refusal.file, path)) {
        if (message)
            *message = refusal.message;
        return refusal.state;
    }
    // Only a regular file is opened: a named pipe would hold the program.
    if (mDocumentTransfer::fEntryAt(path).leadsTo != mDocumentTransfer::EntryKind::File)
        return DatafileState::Unreadable;
    sqlite3* db = nullptr;
    DatafileState state = DatafileState::Unreadable;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, GETpBusyTimeout());
        state = readState(db, message);
    }
    sqlite3_close(db);
    return state;
}

std::optional<QFileInfo> fExistingFileFromURL(const QString& url) {
    const QString local = fLocalPathFromURL(url);
    if (local.isEmpty())
        return std::nullopt;
    const QFileInfo file(local);
    if (!file.exists() || !file.isFile())
        return std::nullopt;
    return file;
}

bool fLogonToDatabase(const QString& path) {
    lastRefusal() = {};
    // Something the system will not let the program look at (a folder on the way that cannot be
    // entered) may well be the vault: it could not be read, which is not to say it is missing.
    if (const QString local = fLocalPathFromURL(path);
        !local.isEmpty() &&
        mDocumentTransfer::fEntryAt(local).leadsTo == mDocumentTransfer::EntryKind::Unreadable) {
        lastRefusal() = {QFileInfo(local).absoluteFilePath(), DatafileState::Unreadable, QString()};
        return false;
    }
    const std::optional<QFileInfo> existing = fExistingFileFromURL(path);
    if (!existing)
        return false;
    const QFileInfo& file = *existing;
    if (AppState().pDebug)
        mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("Database Logon: ") + lineEnd() + file.fileName());

    // A fresh connection object replaces any earlier one under the vault's name.
    sForgetTitleIndex();
    AppState().pDB.close();
    AppState().pDB = QSqlDatabase();
    if (QSqlDatabase::contains(fConnectionName()))
        QSqlDatabase::removeDatabase(fConnectionName());
    AppState().pDB = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnectionName());
    QSqlDatabase& db = AppState().pDB;
    db.setDatabaseName(file.absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(GETpBusyTimeout()));
    lastRefusal() = {file.absoluteFilePath(), DatafileState::Unreadable, QString()};
    if (!db.open())
        return false;
    // Rows are read and written on the driver's own SQLite handle: only sound when the driver
    // runs on the SQLite library the program linked with.
    const QString linked = platform::fLinkedSqliteVersion();
    const QString driver = platform::fDriverSqliteVersion(db);
    if (!driver.isEmpty() && driver != linked) {
        db.close();
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("The Datafile Cannot Be Opened ...") + lineEnd() +
                                             QStringLiteral("The Database Driver Uses SQLite ") + driver +
                                             QStringLiteral(", the Program SQLite ") + linked +
                                             QStringLiteral(" ..."));
        return false;
    }
    // SQLite opens any file; the first read tells whether it is a database, and a database
    // without the vault's three tables (an empty file, another program's database) is no
    // vault: it is not opened, so nothing is ever written into it.
    // The probe statement ends inside readState, before any close: the driver would otherwise
    // forget the handle with the file open. A file another program holds (a sync or backup
    // tool) cannot be read now: it is not opened either, and the set-up that follows tells it
    // apart from a file that is no vault.
    lastRefusal().state = readState(fHandle(), &lastRefusal().message);
    if (lastRefusal().state != DatafileState::Vault) {
        db.close();
        return false;
    }
    lastRefusal() = {};
    sPrepareConnection();
    return true;
}

namespace {
// How many WithoutBusyWait live.
int withoutBusyWait = 0;
} // namespace

WithoutBusyWait::WithoutBusyWait() {
    if (withoutBusyWait++ == 0) {
        if (sqlite3* db = fHandle())
            sqlite3_busy_timeout(db, 0);
    }
}

WithoutBusyWait::~WithoutBusyWait() {
    if (--withoutBusyWait == 0) {
        if (sqlite3* db = fHandle())
            sqlite3_busy_timeout(db, GETpBusyTimeout());
    }
}

} // namespace mDataBase
