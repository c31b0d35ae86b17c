#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mFileTypes.h"
#include "platform/SafeFileName.h"
#include "platform/SqlStatement.h"
#include "store/mDataBaseInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace mDataBase {

namespace internal {

QString lineEnd() {
    return QStringLiteral("\n");
}

QString fTitleCase(const QString& text) {
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetter()) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        } else {
            wordStart = c.isSpace();
        }
    }
    return out;
}

namespace {
// The driver text of a write refused because the vault's datafile or folder is read-only ...
const QString kReadOnlyDriverText = QStringLiteral("Read-Only Vault");
// ... and of one refused because the datafile was moved away or replaced (another file
// renamed over it) after the connection opened it.
const QString kMovedDriverText = QStringLiteral("Vault Datafile Moved");
} // namespace

QString fDatafilePath() {
    sqlite3* db = fHandle();
    const char* path = db ? sqlite3_db_filename(db, "main") : nullptr;
    return path ? QString::fromUtf8(path) : AppState().pDB.databaseName();
}

bool fIsMovedResult(int extendedCode) {
    return extendedCode == SQLITE_READONLY_DBMOVED;
}

bool fIsReadOnlyResult(int extendedCode) {
    return fIsReadOnlyResult(extendedCode, fDatafilePath());
}

bool fIsReadOnlyResult(int extendedCode, const QString& datafile) {
    const int primary = extendedCode & 0xff;
    // SQLITE_READONLY and its extended codes (a read-only file, a read-only folder for the
    // journal, ...), except "database moved": the file may be writable, but it is no longer
    // the vault's datafile.
    if (primary == SQLITE_READONLY)
        return !fIsMovedResult(extendedCode);
    // A journal that cannot be made beside the datafile shows as "cannot open" or as an I/O
    // error: read-only only when the file or its folder really is.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) {
        const QFileInfo file(datafile);
        return !file.filePath().isEmpty() &&
               ((file.exists() && !file.isWritable()) || !QFileInfo(file.absolutePath()).isWritable());
    }
    return false;
}

bool fIsReadOnlyError(const QSqlError& error) {
    return error.driverText() == kReadOnlyDriverText;
}

QString fReadOnlyText() {
    return QStringLiteral("The Vault Cannot Be Written (Read-Only File or Folder) ...") + lineEnd() +
           fDatafilePath();
}

QString fMovedText() {
    return QStringLiteral("The Vault's Datafile Was Moved or Replaced While Kestova Was Running ...") +
           lineEnd() + QStringLiteral("Please Restart Kestova ...") + lineEnd() + fDatafilePath();
}

QString fCannotWriteText(const QSqlError& error) {
    if (fIsReadOnlyError(error))
        return fReadOnlyText();
    if (error.driverText() == kMovedDriverText)
        return fMovedText();
    return {};
}

namespace {
// "Error Message: " and the database's words for the error, each word capitalised.
QString fErrorMessageLine(const QSqlError& error) {
    return QStringLiteral("Error Message: ") +
           fTitleCase(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}
} // namespace

QString fCodeAndMessageLines(const QSqlError& error, int32_t code) {
    return QStringLiteral("Error Code: ") + QString::number(code) + lineEnd() + fErrorMessageLine(error);
}

void sShowStatementError(const QString& label, const QSqlError& error, int32_t code) {
    if (const QString cannotWrite = fCannotWriteText(error); !cannotWrite.isEmpty()) {
        mCodeBaseExt::sDisplayWarningMessage(label + lineEnd() + cannotWrite);
        return;
    }
    mCodeBaseExt::sDisplayWarningMessage(label + lineEnd() + fCodeAndMessageLines(error, code));
}

int32_t fErrorCode(const QSqlError& error) {
    if (error.type() == QSqlError::NoError)
        return 0;
    bool ok = false;
    const int32_t code = error.nativeErrorCode().toInt(&ok);
    return ok && code != 0 ? code : -1;
}

sqlite3* fHandle() {
    return platform::fHandleOf(AppState().pDB);
}

QSqlError& lastReadError() {
    static QSqlError error;
    return error;
}

std::optional<RecordSet> fSelect(const QString& sql, const QVariantList& values) {
    mDataBase::sWaitForFindReplace();
    // Reads go straight through the connection's SQLite handle (platform/SqlStatement.h says why).
    QSqlError error;
    std::optional<RecordSet> rs = RecordSet::select(fHandle(), sql, values, &error);
    if (!rs)
        lastReadError() = error;
    return rs;
}

std::optional<RecordSet> fFetch(const QString& label, const QString& sql, const QVariantList& values) {
    std::optional<RecordSet> rs = fSelect(sql, values);
    if (rs && AppState().pDebug)
        mCodeBaseExt::sDisplayDebugMessage(label + lineEnd() + QStringLiteral("Records Returned: ") +
                                           QString::number(rs->recordCount()));
    return rs;
}

std::optional<QSqlError> fExecute(const QString& sql, const QVariantList& values, int* rowsAffected) {
    mDataBase::sWaitForFindReplace();
    sReopenWhenWritableAgain();
    if (!fHandle())
        return QSqlError(QStringLiteral("No Vault Connection"), QString(), QSqlError::ConnectionError,
                         QStringLiteral("-1"));
    return fExecuteOn(fHandle(), fDatafilePath(), sql, values, rowsAffected);
}

std::optional<QSqlError> fExecuteOn(sqlite3* db, const QString& datafile, const QString& sql,
                                    const QVariantList& values, int* rowsAffected) {
    platform::SqlStatement statement(db, sql);
    if (!statement.bind(values) || !statement.run())
        return fStatementError(statement, datafile);
    if (rowsAffected)
        *rowsAffected = statement.changes();
    return std::nullopt;
}

QSqlError fStatementError(const platform::SqlStatement& statement, const QString& datafile) {
    const int extended = statement.failed() ? statement.extendedErrorCode() : 0;
    const QString driverText = fIsReadOnlyResult(extended, datafile) ? kReadOnlyDriverText
                               : fIsMovedResult(extended)            ? kMovedDriverText
                                                          : QStringLiteral("Unable to execute statement");
    return QSqlError(driverText, statement.errorMessage(), QSqlError::StatementError,
                     QString::number(statement.errorCode()));
}

QSqlError fMovedError() {
    return QSqlError(kMovedDriverText, QString(), QSqlError::StatementError,
                     QString::number(SQLITE_READONLY_DBMOVED & 0xff));
}

bool fDatafileHasMoved() {
    sqlite3* db = fHandle();
    int moved = 0;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

int32_t fInsert(const QString& sql, const QVariantList& values) {
    if (const auto error = fExecute(sql, values, nullptr)) {
        sShowStatementError(QStringLiteral("Insert Failed:"), *error, fErrorCode(*error));
        return -1;
    }
    return fReturnLastRowID();
}

namespace {
void sShowAlteredElsewhere() {
    mCodeBaseExt::sDisplayWarningMessage(
        QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ..."));
}
} // namespace

int32_t fOptimisticUpdate(const OptimisticUpdate& update) {
    const QString table = update.table;
    // The token is read by its column's name: a vault's table may hold its columns in another
    // order, or more of them.
    std::optional<RecordSet> row =
        fSelect(QStringLiteral("SELECT ") + update.tokenColumn + QStringLiteral(" FROM ") + table +
                    QStringLiteral(" WHERE ") + update.keyColumn + QStringLiteral(" = ?"),
                {QVariant::fromValue<qlonglong>(update.key)});
    if (!row)
        return -3;
    if (row->recordCount() == 0)
        return kNoSuchItem;
    const QString stored = row->text(update.tokenColumn);
    if (stored.compare(update.token, Qt::CaseInsensitive) != 0) {
        sShowAlteredElsewhere();
        return -1;
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + update.tokenColumn +
                  QStringLiteral(" = ?");
    QVariantList values{fNextUpdateToken(stored)};
    for (const auto& [column, value] : update.columns) {
        sql += QStringLiteral(", ") + column + QStringLiteral(" = ?");
        values << value;
    }
    // The write takes effect only while the row still holds the token just compared.
    sql += QStringLiteral(" WHERE ") + update.keyColumn + QStringLiteral(" = ? AND ") + update.tokenColumn +
           QStringLiteral(" = ?");
    values << QVariant::fromValue<qlonglong>(update.key) << stored;
    int rows = 0;
    if (const auto error = fExecute(sql, values, &rows)) {
        sShowStatementError(QStringLiteral("Update Failed:"), *error, fErrorCode(*error));
        return -1;
    }
    if (rows == 0) {
        sShowAlteredElsewhere();
        return -1;
    }
    return static_cast<int32_t>(update.key);
}

bool fDelete(const QString& sql, const QVariantList& values, int* rowsAffected) {
    if (const auto error = fExecute(sql, values, rowsAffected)) {
        sShowStatementError(QStringLiteral("Delete Failed:"), *error, fErrorCode(*error));
        return false;
    }
    return true;
}

std::optional<int64_t> fPlainInteger(const QString& text) {
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))
        i = 1;
    if (i >= text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace internal

using namespace internal;

QString fWhyFailedText(const QSqlError& error) {
    QString why = fCannotWriteText(error);
    if (why.isEmpty()) {
        switch (fErrorCode(error) & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            why = QStringLiteral("The Vault Is in Use by Another Program (Busy or Locked) ...");
            break;
        case SQLITE_FULL:
            why = QStringLiteral("The Vault Cannot Be Written (the Disk Is Full) ...");
            break;
        default:
            return {};
        }
        why += lineEnd() + fDatafilePath();
    }
    if (!error.databaseText().isEmpty())
        why += lineEnd() + fErrorMessageLine(error);
    return why;
}

QSqlError fLastReadError() {
    return lastReadError();
}

QString fDocumentsNotReadText(const QStringList& titles) {
    QString text = titles.size() > 1
                       ? QStringLiteral("The Documents of these Items Could Not Be Read from the Vault ...")
                       : QStringLiteral("The Documents of this Item Could Not Be Read from the Vault ...");
    for (const QString& title : titles)
        text += QLatin1Char('\r') + title;
    return fNotReadText(text);
}

QString fNotReadText(const QString& what) {
    return what + QLatin1Char('\r') + fErrorText(lastReadError());
}

QString fErrorText(const QSqlError& error) {
    if (QString why = fWhyFailedText(error); !why.isEmpty())
        return why;
    return fCodeAndMessageLines(error, fErrorCode(error));
}

// ---- Connection ----

void sReleaseCachedPages() {
    if (sqlite3* db = fHandle())
        sqlite3_db_release_memory(db);
}

int32_t fReturnLastRowID() {
    std::optional<RecordSet> rs = fSelect(QStringLiteral("SELECT last_insert_rowid() AS pk"), {});
    if (!rs) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Last ROWID:  Nil Returned ..."));
        return -1;
    }
    if (rs->recordCount() == 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Last ROWID:  Error Selecting ..."));
        return -1;
    }
    const int32_t key = rs->integer(QStringLiteral("pk"));
    if (AppState().pDebug)
        mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("Insert New Row") + lineEnd() +
                                           QStringLiteral("ID Returned: ") + QString::number(key));
    return key;
}

int32_t fCountRecords(const QString& table) {
    static const QStringList tables{QStringLiteral("bas_cat_main"), QStringLiteral("bas_vau_main"),
                                    QStringLiteral("bas_doc_main")};
    if (!tables.contains(table))
        return 0;
    std::optional<RecordSet> rs = fSelect(QStringLiteral("SELECT count(*) FROM ") + table, {});
    if (!rs || rs->recordCount() == 0)
        return 0;
    rs->moveFirst();
    return rs->integer(1);
}

// ---- Items ----

namespace {
QString joinHead() {
    return QStringLiteral(
        "SELECT vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated, vau_title, vau_data "
        "FROM bas_vau_main, bas_cat_main WHERE ");
}

QVariant key(int64_t k) {
    return QVariant::fromValue<qlonglong>(k);
}
} // namespace

std::optional<RecordSet> fFetchItemsByCategoryPk(int32_t categoryPk) {
    return fFetch(QStringLiteral("Fetch Items By Category PK: ") + QString::number(categoryPk),
                  QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_cat_pk = ? ORDER BY upper(vau_title)"),
                  {key(categoryPk)});
}

std::optional<RecordSet> fFetchItemTitlesByCategoryPk(int32_t categoryPk) {
    return fFetch(QStringLiteral("Fetch Items By Category PK: ") + QString::number(categoryPk),
                  QStringLiteral("SELECT vau_pk, vau_title FROM bas_vau_main WHERE vau_cat_pk = ? ORDER BY "
                                 "upper(vau_title), vau_pk"),
                  {key(categoryPk)});
}

std::optional<std::unordered_map<int32_t, int32_t>> fCountItemsByCategory() {
    // Counted category by category over the category index: SQLite steps through each one's
    // range of the index, about a third fewer instructions a row than grouping the whole index.
    std::optional<RecordSet> counted =
        fSelect(QStringLiteral("SELECT cat_pk, (SELECT count(*) FROM bas_vau_main WHERE vau_cat_pk = cat_pk) "
                               "FROM bas_cat_main"),
                {});
    if (!counted)
        return std::nullopt;
    std::unordered_map<int32_t, int32_t> counts;
    for (counted->moveFirst(); !counted->atEnd(); counted->moveNext()) {
        if (const int32_t count = counted->integer(2); count > 0)
            counts[counted->integer(1)] = count;
    }
    return counts;
}

std::optional<RecordSet> fFetchItemTitleByPk(int32_t itemPk) {
    return fFetch(QStringLiteral("Fetch Item Title By Pk: ") + QString::number(itemPk),
                  QStringLiteral("SELECT vau_pk, vau_cat_pk, vau_title FROM bas_vau_main WHERE vau_pk = ?"),
                  {key(itemPk)});
}

namespace {
// A title as SQLite's upper() makes it (ASCII letters only), in UTF-8.
QByteArray sqlUpper(const QString& title) {
    QByteArray bytes = title.toUtf8();
    for (char& c : bytes) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return bytes;
}
} // namespace

bool fItemTitleSortsBefore(const QString& title, int64_t itemPk, const QString& otherTitle, int64_t otherPk) {
    const QByteArray a = sqlUpper(title);
    const QByteArray b = sqlUpper(otherTitle);
    // Text in the binary collation: bytes compared unsigned, a title that begins the other first.
    const int order =
        std::memcmp(a.constData(), b.constData(), static_cast<size_t>(std::min(a.size(), b.size())));
    if (order != 0)
        return order < 0;
    if (a.size() != b.size())
        return a.size() < b.size();
    return itemPk < otherPk;
}

std::optional<RecordSet> fFetchItembyTitle(const QString& title) {
    return fFetch(QStringLiteral("Fetch Item By Title: ") + title,
                  QStringLiteral("SELECT * FROM bas_vau_main WHERE upper(vau_title) = upper(?)"), {title});
}

std::optional<RecordSet> fFetchItembyPk(int32_t itemPk) {
    return fFetch(QStringLiteral("Fetch Item By Pk: ") + QString::number(itemPk),
                  QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_pk = ?"), {key(itemPk)});
}

std::optional<RecordSet> fFetchItemTokenbyPk(int32_t itemPk) {
    return fFetch(QStringLiteral("Fetch Item Token By Pk: ") + QString::number(itemPk),
                  QStringLiteral("SELECT vau_updguid FROM bas_vau_main WHERE vau_pk = ?"), {key(itemPk)});
}

std::optional<qint64> fItemBodyBytes(int32_t itemPk) {
    sqlite3* db = fHandle();
    if (!db || itemPk <= 0)
        return std::nullopt;
    // The item key is the table's row id. A blob handle opens the value's header only.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", "bas_vau_main", "vau_data", itemPk, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const qint64 bytes = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return bytes;
}

std::optional<RecordSet> fFetchItemsByCRMPk(int32_t crmPk) {
    return fFetch(QStringLiteral("Fetch Items By CRM Pk: ") + QString::number(crmPk),
                  QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_crm_pk = ?"), {key(crmPk)});
}

std::optional<RecordSet> fFetchItemsView1() {
    return fFetch(QStringLiteral("Fetch Items View 1"), joinHead() + QStringLiteral("vau_cat_pk = cat_pk"),
                  {});
}

QString fCategoryTitleCase(const QString& name) {
    return fTitleCase(name);
}

bool fCategoryExists(int32_t categoryPk) {
    const std::optional<RecordSet> rs =
        fSelect(QStringLiteral("SELECT cat_pk FROM bas_cat_main WHERE cat_pk = ?"), {key(categoryPk)});
    return rs && rs->recordCount() > 0;
}

bool fReadItemsView1(const std::function<void(const ItemView1Record&)>& each, QSqlError* error) {
    mDataBase::sWaitForFindReplace();
    // The join of fFetchItemsView1 but its body column, in the same order.
    platform::SqlStatement statement(
        AppState().pDB,
        QStringLiteral("SELECT vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated, "
                       "vau_title FROM bas_vau_main, bas_cat_main WHERE vau_cat_pk = cat_pk"));
    const auto failed = [&] {
        if (error)
            *error = fStatementError(statement, fDatafilePath());
        return false;
    };
    if (!statement.ok())
        return failed();
    while (statement.next()) {
        // The texts are read where SQLite holds them, without a copy.
        ItemView1Record record;
        record.itemPk = statement.integer(0);
        record.categoryPk = statement.integer(1);
        record.itemCategoryPk = statement.integer(2);
        record.category = statement.view(3);
        record.dateUpdated = statement.view(4);
        record.title = statement.view(5);
        each(record);
    }
    return !statement.failed() || failed();
}

bool fReadItemBodies(const std::vector<int32_t>& itemPks,
                     const std::function<bool(int64_t itemPk, QByteArrayView stored)>& each, QSqlError* error,
                     std::vector<int32_t>* unreadable) {
    if (itemPks.empty())
        return true;
    mDataBase::sWaitForFindReplace();
    bool stopped = false;
    std::vector<int64_t> handed;
    // Reads the rows of one statement; false with its error in `failed` when it failed.
    const auto read = [&](const QString& sql, const QVariantList& values, QSqlError& failed) {
        platform::SqlStatement statement(AppState().pDB, sql);
        if (statement.ok() && statement.bind(values)) {
            while (!stopped && statement.next()) {
                const int64_t itemPk = statement.integer(0);
                if (unreadable)
                    handed.push_back(itemPk);
                stopped = !each(itemPk, statement.view(1));
            }
        }
        if (!statement.ok()) {
            failed = fStatementError(statement, fDatafilePath());
            return false;
        }
        return true;
    };
    const auto fail = [error](const QSqlError& failed) {
        if (error)
            *error = failed;
        return false;
    };
    // A vault held by another program cannot be read at all; any other failure is the body's.
    const auto heldElsewhere = [](const QSqlError& failed) {
        const int code = fErrorCode(failed) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    };
    bool noted = false;
    const auto lookUp = [&](const std::vector<int32_t>& keys) {
        for (const int32_t itemPk : keys) {
            if (stopped)
                break;
            QSqlError failed;
            if (read(QStringLiteral("SELECT vau_pk, vau_data FROM bas_vau_main WHERE vau_pk = ?"),
                     {key(itemPk)}, failed))
                continue;
            if (!unreadable || heldElsewhere(failed))
                return fail(failed);
            if (!noted)
                fail(failed);
            noted = true;
            unreadable->push_back(itemPk);
        }
        return true;
    };
    // A few keys are looked up one by one; more are read in one pass over the table, which
    // costs less than as many lookups.
    constexpr size_t kMostLookups = 64;
    if (itemPks.size() <= kMostLookups)
        return lookUp(itemPks);
    QSqlError failed;
    if (read(QStringLiteral("SELECT vau_pk, vau_data FROM bas_vau_main"), {}, failed))
        return true;
    if (!unreadable || heldElsewhere(failed))
        return fail(failed);
    // The pass ended at a page that cannot be read: the keys it did not reach are looked up one
    // by one, each body that can be read is read.
    std::sort(handed.begin(), handed.end());
    std::vector<int32_t> left;
    for (const int32_t itemPk : itemPks)
        if (!std::binary_search(handed.begin(), handed.end(), int64_t(itemPk)))
            left.push_back(itemPk);
    return lookUp(left);
}

std::optional<RecordSet> fFetchItemView1ByPk(int32_t itemPk) {
    return fFetch(QStringLiteral("Fetch Items View 1 By Pk: ") + QString::number(itemPk),
                  joinHead() +
                      QStringLiteral("vau_cat_pk = cat_pk AND vau_pk = ? ORDER BY cat_category, vau_title"),
                  {key(itemPk)});
}

std::optional<RecordSet> fFetchItemsView3(const QString& searchText) {
    const QString pattern = QStringLiteral("%") + searchText + QStringLiteral("%");
    return fFetch(QStringLiteral("Fetch Items View 3"),
                  joinHead() +
                      QStringLiteral("vau_cat_pk = cat_pk AND (vau_title LIKE ? OR vau_data LIKE ?)"),
                  {pattern, pattern});
}

int32_t fInsertItem(int32_t categoryPk, int32_t crmPk, int32_t sticky, const QString& user,
                    const QString& title, const QString& metadata, const QString& body) {
    const QString now = mCodebaseStd::fGetLongDateDisplay();
    const int32_t itemPk = fInsert(
        QStringLiteral("INSERT INTO bas_vau_main (vau_updguid, vau_cat_pk, vau_crm_pk, vau_dateinserted, "
                       "vau_dateupdated, vau_sticky, vau_user, vau_title, vau_metadata, vau_data) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("Virgin"), key(categoryPk), key(crmPk), now, now, key(sticky), user, title, metadata,
         body});
    return itemPk;
}

QString fNextUpdateToken(const QString& stored) {
    const uint32_t now = static_cast<uint32_t>(mCodeBaseExt::fCreateGUID());
    uint32_t next = now;
    const std::optional<int64_t> number = fPlainInteger(stored);
    if (number && *number >= INT32_MIN && *number <= INT32_MAX) {
        const uint32_t storedCount = static_cast<uint32_t>(static_cast<int32_t>(*number));
        // "Later" on the circle of 32-bit counts (serial-number arithmetic): now is later when
        // it lies less than half the circle ahead of the stored count. So the count goes on
        // past its last value (0 follows it) and a clock at the end of the count, or set
        // before 1904, never gives back a token the row held a moment ago.
        const bool nowIsLater = static_cast<int32_t>(now - storedCount) > 0;
        next = nowIsLater ? now : storedCount + 1;
    }
    return QString::number(static_cast<int32_t>(next));
}

int32_t fUpdateItem(const QString& token, int32_t crmPk, int32_t sticky, const QString& user,
                    const QString& title, const QString& metadata, const QString& body, int32_t categoryPk,
                    int32_t itemPk) {
    return fOptimisticUpdate(
        {.table = QStringLiteral("bas_vau_main"),
         .keyColumn = QStringLiteral("vau_pk"),
         .tokenColumn = QStringLiteral("vau_updguid"),
         .key = itemPk,
         .token = token,
         .columns = {{QStringLiteral("vau_crm_pk"), key(crmPk)},
                     {QStringLiteral("vau_sticky"), key(sticky)},
                     {QStringLiteral("vau_user"), user},
                     {QStringLiteral("vau_title"), title},
                     {QStringLiteral("vau_metadata"), metadata},
                     {QStringLiteral("vau_data"), body},
                     {QStringLiteral("vau_cat_pk"), key(categoryPk)},
                     {QStringLiteral("vau_dateupdated"), mCodebaseStd::fGetLongDateDisplay()}}});
}

int32_t fUpdateItemWithCRMLink(const QString& token, const QString& itemPk, int32_t crmPk) {
    const std::optional<int64_t> k = fPlainInteger(itemPk);
    if (!k || *k < INT32_MIN || *k > INT32_MAX)
        return -3;
    return fOptimisticUpdate(
        {.table = QStringLiteral("bas_vau_main"),
         .keyColumn = QStringLiteral("vau_pk"),
         .tokenColumn = QStringLiteral("vau_updguid"),
         .key = *k,
         .token = token,
         .columns = {{QStringLiteral("vau_crm_pk"), key(crmPk)},
                     {QStringLiteral("vau_dateupdated"), mCodebaseStd::fGetLongDateDisplay()}}});
}

bool fDeleteItemByPk(int32_t itemPk, bool* documentsExist) {
    if (documentsExist)
        *documentsExist = false;
    // The condition keeps an item that documents still belong to, whatever list a window drew
    // of them: a document row never points at an item that is gone.
    int rows = 0;
    if (!fDelete(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_pk = ? AND NOT EXISTS "
                                "(SELECT 1 FROM bas_doc_main WHERE doc_vau_pk = ?)"),
                 {key(itemPk), key(itemPk)}, &rows))
        return false;
    if (rows > 0)
        return true;
    // Nothing deleted: no such item (nothing to do), or its documents kept it (also when that
    // cannot be read: the item was not deleted).
    const std::optional<RecordSet> stored =
        fSelect(QStringLiteral("SELECT vau_pk FROM bas_vau_main WHERE vau_pk = ?"), {key(itemPk)});
    if (stored && stored->recordCount() == 0)
        return true;
    if (documentsExist)
        *documentsExist = true;
    return false;
}

// ---- Categories ----

std::optional<RecordSet> fFetchCategoryByCategory(const QString& name) {
    return fFetch(QStringLiteral("Fetch Category: ") + name,
                  QStringLiteral("SELECT * FROM bas_cat_main WHERE UPPER(cat_category) = ?"), {name});
}

std::optional<RecordSet> fFetchCategories(const QString& kind) {
    QString sql;
    if (kind.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("SELECT * FROM bas_cat_main ORDER BY UPPER(cat_category)");
    if (kind.compare(QLatin1String("SPECIAL"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral(
            "SELECT * FROM bas_cat_main WHERE (cat_category LIKE '^%') ORDER BY UPPER(cat_category)");
    if (kind.compare(QLatin1String("NOTSPECIAL"), Qt::CaseInsensitive) == 0)
        sql =
            QStringLiteral("SELECT * FROM bas_cat_main WHERE (cat_category NOT LIKE '^%' and cat_category <> "
                           "UPPER('Inbox')) ORDER BY UPPER(cat_category)");
    if (kind.compare(QLatin1String("AWAITING"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral(
            "SELECT * FROM bas_cat_main WHERE cat_category = UPPER('Inbox') ORDER BY UPPER(cat_category)");
    if (sql.isEmpty())
        return std::nullopt;
    return fFetch(QStringLiteral("Fetch All Categories: ") + kind, sql, {});
}

int32_t fInsertCategory(const QString& token, const QString& name) {
    return fInsert(
        QStringLiteral(
            "INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES (?, ?, ?)"),
        {token, name, key(0)});
}

int32_t fUpdateCategory(const QString& token, const QString& name, int32_t categoryPk) {
    return fOptimisticUpdate({.table = QStringLiteral("bas_cat_main"),
                              .keyColumn = QStringLiteral("cat_pk"),
                              .tokenColumn = QStringLiteral("cat_updguid"),
                              .key = categoryPk,
                              .token = token,
                              .columns = {{QStringLiteral("cat_category"), name},
                                          {QStringLiteral("cat_sortorder"), QStringLiteral("0")}}});
}

bool fDeleteCategoryByPk(int32_t categoryPk) {
    std::optional<RecordSet> items = fFetchItemsByCategoryPk(categoryPk);
    if (!items)
        return false;
    if (items->recordCount() != 0) {
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Cannot Delete Category: Vault Items Exist ..."));
        return false;
    }
    // The condition keeps the refusal sound even if an item took the category meanwhile.
    return fDelete(QStringLiteral("DELETE FROM bas_cat_main WHERE cat_pk = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM bas_vau_main WHERE vau_cat_pk = ?)"),
                   {key(categoryPk), key(categoryPk)});
}

// ---- Documents ----

std::optional<RecordSet> fFetchDocumentsByItem(int32_t itemPk) {
    return fFetch(QStringLiteral("Fetch Documents By Item PK: ") + QString::number(itemPk),
                  QStringLiteral("SELECT * FROM bas_doc_main WHERE doc_vau_pk = ? ORDER BY doc_viewname"),
                  {key(itemPk)});
}

std::optional<RecordSet> fFetchAllDocuments() {
    return fFetch(QStringLiteral("Fetch All Documents"),
                  QStringLiteral("SELECT * FROM bas_doc_main ORDER BY doc_viewname"), {});
}

int32_t fInsertDocument(const QString& viewName, const QString& diskName, const QString& itemPk) {
    // The key text read as a number (its leading digits); a text that is no number gives 0.
    return fInsert(
        QStringLiteral("INSERT INTO bas_doc_main (doc_updguid, doc_vau_pk, doc_date, doc_viewname, "
                       "doc_diskname) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("Virgin"), key(static_cast<int32_t>(RecordSet::leadingInteger(itemPk))),
         mCodebaseStd::fGetLongDateDisplay(), viewName, diskName});
}

bool fDeleteDocumentByPk(int32_t documentPk) {
    return fDelete(QStringLiteral("DELETE FROM bas_doc_main WHERE doc_pk = ?"), {key(documentPk)});
}

// The disk names alike to a name are found through the index on doc_diskname COLLATE NOCASE,
// which folds the ASCII letters alone. A recorded name alike to the incoming one matches it
// character by character wherever the incoming name has an ASCII character that an ASCII
// character follows, and at its end as far back as it has ASCII characters: only that
// character's other case, or the one other character that folds or decomposes to it alone,
// can stand there (checked over every character by the store's tests). Such a beginning is
// looked up in the index, each spelling of it in turn, and such an ending narrows the rows
// SQLite gives back (its LIKE folds ASCII letter case); the rest is compared here.
namespace {

// The character other than `c`'s own two cases that folds, or decomposes, into `c` alone:
// the Kelvin sign, the long s, the Greek question mark and the Greek varia. 0 for none.
char16_t asciiLookAlike(char16_t c) {
    switch (c) {
    case u'k':
    case u'K':
        return u'\u212A';
    case u's':
    case u'S':
        return u'\u017F';
    case u';':
        return u'\u037E';
    case u'`':
        return u'\u1FEF';
    default:
        return 0;
    }
}

// The most beginnings looked up for one name (each look-alike doubles them).
constexpr qsizetype kMostSpellings = 8;

// The beginnings a name alike to `diskName` has, ASCII letter case aside; `whole` when they
// are the whole name. One empty beginning: any.
struct AlikeBeginnings {
    QStringList spellings{QString()};
    bool whole = false;
};

AlikeBeginnings alikeBeginnings(const QString& diskName) {
    AlikeBeginnings found;
    for (qsizetype i = 0; i < diskName.size(); ++i) {
        const char16_t c = diskName[i].unicode();
        // Beyond ASCII, or before a character beyond it (a mark may join the two), a name has
        // too many spellings to look up.
        if (c >= 0x80 || (i + 1 < diskName.size() && diskName[i + 1].unicode() >= 0x80))
            return found;
        const char16_t other = asciiLookAlike(c);
        if (other && found.spellings.size() * 2 > kMostSpellings)
            return found;
        const QStringList before = found.spellings;
        found.spellings.clear();
        for (const QString& spelling : before) {
            found.spellings << spelling + QChar(c);
            if (other)
                found.spellings << spelling + QChar(other);
        }
    }
    found.whole = true;
    return found;
}

// The LIKE pattern (escaped with "\") of the names that end as every name alike to
// `diskName` ends: its last ASCII characters without a look-alike. Empty for none.
QString alikeEnding(const QString& diskName) {
    qsizetype start = diskName.size();
    while (start > 0 && diskName[start - 1].unicode() < 0x80 &&
           !asciiLookAlike(diskName[start - 1].unicode()))
        --start;
    if (start == diskName.size())
        return {};
    QString pattern = QStringLiteral("%");
    for (const QChar c : QStringView(diskName).mid(start)) {
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern;
}

// The first text after every text that begins with `beginning`, as NOCASE compares them.
QString afterEveryContinuation(const QString& beginning) {
    QString bound = beginning;
    for (QChar& c : bound) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    // The last character is ASCII or a look-alike: the next one is a character too.
    bound.back() = QChar(bound.back().unicode() + 1);
    return bound;
}

// The name as a disk that ignores letter case and the form of accented letters sees it.
QString looseSpelling(const QString& name) {
    return name.normalized(QString::NormalizationForm_D).toCaseFolded();
}

// Tells the names alike to one name, that name's loose spelling made once.
class AlikeTo {
public:
    explicit AlikeTo(const QString& diskName) : m_name(diskName), m_loose(looseSpelling(diskName)) {}
    bool operator()(const QString& recorded) const {
        return recorded.compare(m_name, Qt::CaseInsensitive) == 0 || looseSpelling(recorded) == m_loose;
    }

private:
    QString m_name;
    QString m_loose;
};

} // namespace

std::optional<QStringList> fFetchDiskNamesAlike(const QString& diskName) {
    const AlikeBeginnings beginnings = alikeBeginnings(diskName);
    const QString ending = beginnings.whole ? QString() : alikeEnding(diskName);
    const AlikeTo alikeTo(diskName);
    QStringList alike;
    for (const QString& spelling : beginnings.spellings) {
        QStringList terms;
        QVariantList values;
        if (beginnings.whole) {
            terms << QStringLiteral("doc_diskname = ? COLLATE NOCASE");
            values << spelling;
        } else if (!spelling.isEmpty()) {
            terms << QStringLiteral("doc_diskname >= ? COLLATE NOCASE AND doc_diskname < ? COLLATE NOCASE");
            values << spelling << afterEveryContinuation(spelling);
        }
        if (!ending.isEmpty()) {
            terms << QStringLiteral("doc_diskname LIKE ? ESCAPE '\\'");
            values << ending;
        }
        // A read of every name (a name that begins beyond ASCII) reads the index, which holds
        // the names alone, rather than the rows.
        const QString sql =
            QStringLiteral("SELECT doc_diskname FROM bas_doc_main") +
            (terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")));
        std::optional<RecordSet> names = fSelect(sql, values);
        if (!names)
            return std::nullopt;
        for (names->moveFirst(); !names->atEnd(); names->moveNext()) {
            const QString recorded = names->text(1);
            if (alikeTo(recorded))
                alike << recorded;
        }
    }
    return alike;
}

QString fDiskNameIndexName() {
    return QStringLiteral("doc_diskname_nocase");
}

// ---- Moves ----

namespace {
int32_t fMove(const QString& label, const QString& sql, int64_t target, int64_t row) {
    const std::optional<QSqlError> error = fExecute(sql, {key(target), key(row)}, nullptr);
    if (!error)
        return 0;
    const int32_t code = fErrorCode(*error);
    sShowStatementError(label, *error, code);
    return code;
}
} // namespace

int32_t fUpdateCategory4Item(int32_t itemPk, int32_t categoryPk) {
    // The move renews the item's update token and date, as every other change of the row
    // does: an editor holding the item's old token is told the item was altered elsewhere
    // instead of writing the old category back. The new token comes after the stored one;
    // nothing runs on the connection between this read and the write.
    const std::optional<RecordSet> stored =
        fSelect(QStringLiteral("SELECT vau_updguid FROM bas_vau_main WHERE vau_pk = ?"), {key(itemPk)});
    if (stored && stored->recordCount() == 0)
        return kNoSuchItem; // deleted meanwhile: nothing to move, the caller says so
    // A read that failed: the write below fails the same way and says so.
    const QString token = fNextUpdateToken(stored ? stored->text(QStringLiteral("vau_updguid")) : QString());
    int rows = 0;
    if (const std::optional<QSqlError> error = fExecute(
            QStringLiteral("UPDATE bas_vau_main SET vau_cat_pk = ?, vau_updguid = ?, vau_dateupdated = ? "
                           "WHERE vau_pk = ?"),
            {key(categoryPk), token, mCodebaseStd::fGetLongDateDisplay(), key(itemPk)}, &rows)) {
        const int32_t code = fErrorCode(*error);
        sShowStatementError(QStringLiteral("Category Change Failed:"), *error, code);
        return code;
    }
    return rows > 0 ? 0 : kNoSuchItem;
}

int32_t fUpdateItem4Document(int32_t documentPk, int32_t itemPk) {
    return fMove(QStringLiteral("Item Change Failed:"),
                 QStringLiteral("UPDATE bas_doc_main SET doc_vau_pk = ? WHERE doc_pk = ?"), itemPk,
                 documentPk);
}

// ---- Document names and places ----

DocumentNames fDocumentNames(const QString& fileName) {
    DocumentNames names;
    names.diskName = fileName;
    names.diskName.remove(QLatin1Char('\''));
    names.diskName.replace(QLatin1Char(' '), QLatin1Char('_'));
    names.viewName = names.diskName;
    names.viewName.replace(QLatin1Char('_'), QLatin1Char(' '));
    return names;
}

QString fDiskNameFromViewName(const QString& viewName) {
    QString disk = viewName;
    disk.replace(QLatin1Char(' '), QLatin1Char('_'));
    return disk;
}

bool fIsEncryptedDocument(const QString& diskName) {
    return diskName.endsWith(kEncryptedExtension, Qt::CaseInsensitive);
}

std::optional<QString> fDocumentSubFolder(const QString& diskName, const QString& documentsFolder) {
    if (!platform::isPlainFileName(diskName))
        return std::nullopt;
    const QString folder = fLocalPathFromURL(documentsFolder);
    if (folder.isEmpty())
        return std::nullopt;
    // A name that begins with "." (such as ".v23Enc", the encrypted file of a dot-file) has
    // the folder "." itself: the document lies directly in the documents folder.
    if (diskName.startsWith(QLatin1Char('.')))
        return QDir::cleanPath(folder);
    // The first character (a whole surrogate pair when it is one) names the sub-folder.
    const qsizetype firstLength = diskName.size() > 1 && diskName[0].isHighSurrogate() ? 2 : 1;
    return platform::fileInFolder(folder, diskName.left(firstLength));
}

std::optional<QString> fDocumentFile(const QString& diskName, const QString& documentsFolder) {
    const std::optional<QString> sub = fDocumentSubFolder(diskName, documentsFolder);
    if (!sub)
        return std::nullopt;
    return platform::fileInFolder(*sub, diskName);
}

} // namespace mDataBase
