#pragma once

#include "store/RecordSet.h"

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class SqlStatement;
}

// The statement runners the vault store's files share. Not for use outside store/.
namespace mDataBase::internal {

QString lineEnd();
// Each word with a capital first letter and the rest in small letters.
QString fTitleCase(const QString& text);

// The vault connection's SQLite handle, or nothing when it is not open.
sqlite3* fHandle();
// Runs a select with bound values on the vault connection; nothing when it cannot run, and
// then its error is kept for fLastReadError.
std::optional<RecordSet> fSelect(const QString& sql, const QVariantList& values);
// The error of the vault connection's last select that failed.
QSqlError& lastReadError();
// fSelect, then the fetch's debug box (label, "Records Returned: " and the count) while the
// debug flag is set.
std::optional<RecordSet> fFetch(const QString& label, const QString& sql, const QVariantList& values);
// The steps of every logon once the datafile is open (the title and disk-name indexes, the page
// cache).
void sPrepareConnection();
// A connection SQLite opened read-only is opened afresh once its datafile can be written again,
// between statements only (never inside a transaction or while a statement is open on it).
void sReopenWhenWritableAgain();
// Runs a statement that returns no rows; the error when it failed, nothing on success. A
// connection opened read-only whose datafile can be written again is opened afresh first.
std::optional<QSqlError> fExecute(const QString& sql, const QVariantList& values, int* rowsAffected);
// The same on another connection `db` to the datafile at `datafile` (any thread may call it).
std::optional<QSqlError> fExecuteOn(sqlite3* db, const QString& datafile, const QString& sql,
                                    const QVariantList& values, int* rowsAffected);
// The error of a statement that failed on the datafile at `datafile`: a write the vault
// refused as a whole told as fIsReadOnlyError and fCannotWriteText tell it, the database's
// code and message in any case.
QSqlError fStatementError(const platform::SqlStatement& statement, const QString& datafile);
// True when the vault connection's datafile was renamed away, deleted or replaced after the
// connection opened it (SQLite's own test), and the error a write then gives.
bool fDatafileHasMoved();
QSqlError fMovedError();

// Held by a reading of the datafile on a connection of its own (mItemReadOnly) while it reads:
// made while a find and replace runs, it waits for its end, and a find and replace begins only
// once no such reading is under way, so neither waits on the other's lock in SQLite.
class OwnConnectionReading {
public:
    OwnConnectionReading();
    ~OwnConnectionReading();
    OwnConnectionReading(const OwnConnectionReading&) = delete;
    OwnConnectionReading& operator=(const OwnConnectionReading&) = delete;
};
// The database's error code of an error (never 0 for a failure).
int32_t fErrorCode(const QSqlError& error);
// "Error Code: " and the code, a line end, and "Error Message: " and the database's message.
QString fCodeAndMessageLines(const QSqlError& error, int32_t code);
// The warning: label, "Error Code: " and the code, "Error Message: " and the message; for a
// write the vault refused as a whole, the label and fCannotWriteText() instead.
void sShowStatementError(const QString& label, const QSqlError& error, int32_t code);

// The path of the vault's datafile.
QString fDatafilePath();
// True for SQLite's results of a write the datafile or its folder does not allow: every
// SQLITE_READONLY code, and "cannot open" or an I/O error (a journal that cannot be made)
// while the datafile or its folder is not writable.
bool fIsReadOnlyResult(int extendedCode);
// The same for the datafile at `datafile` (any thread may call it).
bool fIsReadOnlyResult(int extendedCode, const QString& datafile);
// True for SQLite's "database moved": the datafile was renamed away, deleted or replaced
// after the connection opened it; nothing can be written through it until the next start.
bool fIsMovedResult(int extendedCode);
// True for an error of fExecute that fIsReadOnlyResult recognised.
bool fIsReadOnlyError(const QSqlError& error);
// "The Vault Cannot Be Written (Read-Only File or Folder) ...", a line end and the datafile.
QString fReadOnlyText();
// "The Vault's Datafile Was Moved or Replaced While Kestova Was Running ...", "Please
// Restart Kestova ..." and the datafile, each on its own line.
QString fMovedText();
// For a write the vault refused as a whole, the words that say why (fReadOnlyText() or
// fMovedText()); empty for any other error.
QString fCannotWriteText(const QSqlError& error);

// Runs an insert; the new key, or -1 after a warning when the database refused the row.
int32_t fInsert(const QString& sql, const QVariantList& values);

// The optimistic update of one row: read it back by key (-3 when that fails, kNoSuchItem when
// there is no row), compare its token with the caller's ignoring letter case (-1 and the warning
// when they differ), then write a fresh token and the columns; the key on success.
struct OptimisticUpdate {
    QString table;
    QString keyColumn;
    QString tokenColumn;
    int64_t key = 0;
    QString token;
    std::vector<std::pair<QString, QVariant>> columns;
};
int32_t fOptimisticUpdate(const OptimisticUpdate& update);

// Runs a delete; false after the warning a failed update shows ("Delete Failed:" and the
// read-only text or the error code) when it failed. `rowsAffected` (when given) receives the
// number of rows deleted.
bool fDelete(const QString& sql, const QVariantList& values, int* rowsAffected = nullptr);

// The duplicate-title check's index: made at logon when the vault lacks it (false when it is
// neither there nor could be made, and the check then reads every title), and forgotten when
// the connection goes.
void sPrepareTitleIndex();
void sForgetTitleIndex();

// The value of a text that is a plain decimal integer (optional sign, digits only).
std::optional<int64_t> fPlainInteger(const QString& text);

} // namespace mDataBase::internal
