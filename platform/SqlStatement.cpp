/*
 * Wraps one SQLite prepared statement taken from the raw handle under a Qt QSQLITE connection. The
 * constructor prepares it, bind attaches the values, next or run steps it, and the column readers
 * read the current row. Any failure records SQLite's result code, extended code and message in the
 * object; after that ok() is false and each later bind or step returns false at once. Text and
 * blob values are bound without SQLite copying them, so their bytes are held in m_bound. The free
 * functions find the handle and report the two library versions a caller compares.
 */
#include "platform/SqlStatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace platform {

sqlite3* fHandleOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt's SQLite driver hands out its handle as a QVariant of type name "sqlite3*"; any other
    // driver or an unset handle gives null, so callers never cast a foreign handle.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer value itself, so constData points at a sqlite3* that is read
    // out here.
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString fLinkedSqliteVersion() {
    // The version of the library this program is linked against, as opposed to the one the driver
    // reports through SQL.
    return QString::fromLatin1(sqlite3_libversion());
}

QString fDriverSqliteVersion(const QSqlDatabase& db) {
    // Asked through the driver itself, so the answer is the library the driver runs on.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT sqlite_version()")) || !query.next())
        return {};
    return query.value(0).toString();
}

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : m_db(db) {
    if (!db) {
        // With no handle there is no statement either, so ok() stays false and bind and next
        // refuse to run.
        m_error = SQLITE_MISUSE;
        m_message = QStringLiteral("No Connection");
        return;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK || !m_stmt) {
        // SQLite returns SQLITE_OK with no statement for text holding only whitespace or comments;
        // that counts as misuse, so an empty statement is never taken as prepared.
        fail(rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        return;
    }
    // The statement stays prepared, and the destructor finalizes it, but the error makes ok()
    // false, so nothing is run. Only non-blank text after the first statement counts; a trailing
    // newline passes.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        m_error = SQLITE_MISUSE;
        m_message = QStringLiteral("More Than One Statement");
    }
}

SqlStatement::~SqlStatement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void SqlStatement::fail(int code) {
    // A zero code still marks the statement as failed, so failed() and ok() cannot both report
    // success after a failure.
    m_error = code != 0 ? code : SQLITE_ERROR;
    m_extendedError = m_db ? sqlite3_extended_errcode(m_db) : m_error;
    // The low byte of an extended code is its primary code (SQLITE_READONLY_DIRECTORY & 0xff is
    // SQLITE_READONLY). When the connection's latest code belongs to some other error, the primary
    // code is kept instead.
    if ((m_extendedError & 0xff) != m_error)
        m_extendedError = m_error;
    m_message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool SqlStatement::bind(const QVariantList& values) {
    if (!ok())
        return false;
    // A count mismatch is refused before anything is bound, so no value is half applied. With no
    // values and no parameters, the check passes and nothing is bound.
    if (sqlite3_bind_parameter_count(m_stmt) != values.size()) {
        m_error = SQLITE_RANGE;
        m_message = QStringLiteral("Wrong Number of Values");
        return false;
    }
    // The values bound before stay until every new one is bound (a failure part way leaves
    // some of the old ones bound).
    const size_t before = m_bound.size();
    // Binding with SQLITE_STATIC makes SQLite read these bytes in place. The vector only moves the
    // QByteArray objects when it grows, not the heap bytes they share, so the pointers SQLite
    // holds stay valid.
    const auto bindText = [this](int index, QByteArray utf8) {
        m_bound.push_back(std::move(utf8));
        const QByteArray& held = m_bound.back();
        return sqlite3_bind_text64(m_stmt, index, held.constData(), static_cast<sqlite3_uint64>(held.size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
    };
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int index = static_cast<int>(i + 1);
        int rc;
        // SqlText is checked before isNull so that its bytes are bound as text rather than being
        // taken for some other type.
        if (v.metaType() == QMetaType::fromType<SqlText>()) {
            rc = bindText(index, v.value<SqlText>().utf8);
        } else if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                m_bound.push_back(v.toByteArray());
                const QByteArray& held = m_bound.back();
                rc = sqlite3_bind_blob64(m_stmt, index, held.constData(),
                                         static_cast<sqlite3_uint64>(held.size()), SQLITE_STATIC);
                break;
            }
            default:
                // Any other type, such as a QString or a date, is bound as the UTF-8 of its string
                // form.
                rc = bindText(index, v.toString().toUtf8());
                break;
            }
        }
        if (rc != SQLITE_OK) {
            fail(rc);
            return false;
        }
    }
    // Only after every new value is bound are the bytes held for the previous binding released.
    m_bound.erase(m_bound.begin(), m_bound.begin() + static_cast<std::ptrdiff_t>(before));
    return true;
}

bool SqlStatement::next() {
    if (!ok())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows without failing; every other result is recorded, and ok() is then
    // false.
    if (rc != SQLITE_DONE)
        fail(rc);
    return false;
}

bool SqlStatement::run() {
    // Rows, if any, are stepped over and discarded; the loop ends at the first done or failure.
    while (next()) {
    }
    return ok();
}

int SqlStatement::columnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}
QString SqlStatement::columnName(int column) const {
    // The column readers read the row the last next() returned true for, and take a zero-based
    // column index.
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}
bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
bool SqlStatement::isInteger(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}
bool SqlStatement::isReal(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT;
}
bool SqlStatement::isBlob(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_BLOB;
}
int64_t SqlStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}
double SqlStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QByteArray SqlStatement::bytes(int column) const {
    return view(column).toByteArray();
}

QByteArrayView SqlStatement::view(int column) const {
    // A blob is viewed as its raw bytes. Any other value is converted by sqlite3_column_text, and
    // the byte count is asked afterwards so that it measures the converted UTF-8; NULL gives an
    // empty view.
    if (isBlob(column))
        return QByteArrayView(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                              sqlite3_column_bytes(m_stmt, column));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

int SqlStatement::changes() const {
    // sqlite3_changes reports the connection's latest insert, update or delete, which need not be
    // this statement's.
    return m_db ? sqlite3_changes(m_db) : 0;
}

} // namespace platform
