#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The one way the program runs SQL on its SQLite files (the vault and the window-position
// cache): a prepared statement on the SQLite handle under a Qt connection, with its values
// bound in order, stepped, and its columns read.
//
// Why under Qt's driver: the connections are opened, named and closed through Qt Sql (one
// connection per database, as everywhere in the program), but rows are read and written
// through SQLite itself: the values come back as UTF-8 without the driver's per-value
// conversions, which makes reading a large vault several times faster. That is only sound
// when the program and Qt's driver use the same SQLite library, which the vault logon checks
// (fSameSqliteAsDriver).
namespace platform {

// The SQLite handle of an open QSQLITE connection, or null.
sqlite3* fHandleOf(const QSqlDatabase& db);

// The SQLite library the program linked with, and the one Qt's driver runs on that
// connection ("3.40.1"); empty when the connection cannot say.
QString fLinkedSqliteVersion();
QString fDriverSqliteVersion(const QSqlDatabase& db);

// A value bound as text from its UTF-8 bytes as they are, without a conversion through
// QString: QVariant::fromValue(SqlText{bytes}) (a QByteArray alone is bound as a blob).
struct SqlText {
    QByteArray utf8;
};

class SqlStatement {
public:
    // Prepares one statement (text after it is refused, never run).
    SqlStatement(sqlite3* db, const QString& sql);
    SqlStatement(const QSqlDatabase& db, const QString& sql) : SqlStatement(fHandleOf(db), sql) {}
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Prepared, and nothing has failed since.
    bool ok() const { return m_stmt && m_error == 0; }

    // Binds the values in order (integers as integers, byte arrays as blobs, SqlText as the
    // text of its bytes, anything else as UTF-8 text, a null value as NULL); false when their
    // number differs from the statement's.
    bool bind(const QVariantList& values);

    // One step: true while a row is there to read; false when done or failed (see failed()).
    bool next();
    // Steps to the end (for a statement that returns no rows); true when it ran through.
    bool run();
    bool failed() const { return m_error != 0; }

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    bool isInteger(int column) const;
    bool isReal(int column) const;
    bool isBlob(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;
    QByteArray bytes(int column) const;
    // The column's bytes where SQLite keeps them: valid until the next step, reset or end.
    QByteArrayView view(int column) const;
    QString text(int column) const { return QString::fromUtf8(bytes(column)); }

    // Prepares, binds and runs a statement that returns no rows; true when it ran through.
    static bool fRun(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
        SqlStatement statement(db, sql);
        return statement.bind(values) && statement.run();
    }

    // The rows the last run changed.
    int changes() const;
    // SQLite's result code of the failure (never 0 once failed) and its message.
    int errorCode() const { return m_error; }
    QString errorMessage() const { return m_message; }
    // SQLite's extended result code of the failure (SQLITE_READONLY_DIRECTORY, ...).
    int extendedErrorCode() const { return m_extendedError != 0 ? m_extendedError : m_error; }

private:
    void fail(int code);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_error = 0;
    int m_extendedError = 0;
    QString m_message;
    // The bytes of the text and blob values bound now: SQLite reads them where they are (a
    // long body is not copied once more), so they are kept until they are bound again or the
    // statement ends.
    std::vector<QByteArray> m_bound;
};

} // namespace platform
