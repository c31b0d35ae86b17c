#include "store/mItemReadOnly.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "platform/SqlStatement.h"
#include "store/mDataBase.h"
#include "store/mDataBaseInternal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>
#include <optional>
#include <utility>

namespace mItemReadOnly {

namespace {

// A name of its own for every read-only connection, whatever thread opens it.
QString fUniqueConnectionName() {
    static std::atomic<quint64> next{0};
    return QStringLiteral("kestova-item-read-%1").arg(++next);
}

StoredBody fFailed(const QString& error) {
    return {StoredBody::Result::Failed, QString(), error.isEmpty() ? QStringLiteral("Unknown Error") : error};
}

// Opens `db` read-only on `datafile`; the database's words when it cannot.
std::optional<QString> fOpenReadOnly(QSqlDatabase& db, const QString& datafile) {
    db.setDatabaseName(datafile);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(mDataBase::GETpBusyTimeout()));
    if (db.open())
        return std::nullopt;
    return db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText();
}

StoredBody fRead(QSqlDatabase& db, const QString& datafile, int32_t itemPk) {
    if (const std::optional<QString> error = fOpenReadOnly(db, datafile))
        return fFailed(*error);
    platform::SqlStatement statement(db,
                                     QStringLiteral("SELECT vau_data FROM bas_vau_main WHERE vau_pk = ?"));
    if (!statement.bind({QVariant::fromValue<qlonglong>(itemPk)}))
        return fFailed(statement.errorMessage());
    if (!statement.next())
        return statement.failed() ? fFailed(statement.errorMessage())
                                  : StoredBody{StoredBody::Result::NoSuchItem, QString(), QString()};
    // Straight from SQLite's bytes: a long note is copied once, into the text.
    StoredBody body{StoredBody::Result::Read, QString::fromUtf8(statement.view(0)), QString()};
    // The rest of the statement's steps find no second row (the key is unique); a failure to
    // finish still leaves the row read whole.
    return body;
}

StoredRow fReadRow(QSqlDatabase& db, const QString& datafile, int32_t itemPk) {
    const auto failed = [](const QString& error) {
        return StoredRow{StoredBody::Result::Failed, ItemRow(),
                         error.isEmpty() ? QStringLiteral("Unknown Error") : error};
    };
    if (const std::optional<QString> error = fOpenReadOnly(db, datafile))
        return failed(*error);
    // The columns in table order, as ItemRow::toArray gives them.
    platform::SqlStatement statement(
        db, QStringLiteral("SELECT vau_pk, vau_updguid, vau_cat_pk, vau_crm_pk, vau_dateinserted, "
                           "vau_dateupdated, vau_sticky, vau_user, vau_title, vau_metadata, vau_data "
                           "FROM bas_vau_main WHERE vau_pk = ?"));
    if (!statement.bind({QVariant::fromValue<qlonglong>(itemPk)}))
        return failed(statement.errorMessage());
    if (!statement.next())
        return statement.failed() ? failed(statement.errorMessage())
                                  : StoredRow{StoredBody::Result::NoSuchItem, ItemRow(), QString()};
    ItemRow row;
    QString* const fields[ItemRow::kColumnCount] = {
        &row.pk,     &row.updateToken, &row.categoryPk, &row.crmPk,    &row.dateInserted, &row.dateUpdated,
        &row.sticky, &row.user,        &row.title,      &row.metadata, &row.data};
    for (int column = 0; column < ItemRow::kColumnCount; ++column)
        *fields[column] = statement.isNull(column) ? QString() : QString::fromUtf8(statement.view(column));
    return {StoredBody::Result::Read, std::move(row), QString()};
}

// Runs `read` on a read-only connection of its own, closed and removed before it returns.
template <class Read> auto fOnOwnConnection(Read read) {
    // Never while a find and replace holds the datafile: the reading waits for its commit.
    const mDataBase::internal::OwnConnectionReading reading;
    const QString name = fUniqueConnectionName();
    decltype(read(std::declval<QSqlDatabase&>())) result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        result = read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

QString fVaultDatafile() {
    return mDataBase::internal::fHandle() ? mDataBase::internal::fDatafilePath() : QString();
}

StoredBody fReadStoredBody(const QString& datafile, int32_t itemPk) {
    if (datafile.isEmpty())
        return fFailed(QStringLiteral("No Vault Connection"));
    return fOnOwnConnection([&](QSqlDatabase& db) { return fRead(db, datafile, itemPk); });
}

StoredRow fReadStoredRow(const QString& datafile, int32_t itemPk) {
    if (datafile.isEmpty())
        return {StoredBody::Result::Failed, ItemRow(), QStringLiteral("No Vault Connection")};
    return fOnOwnConnection([&](QSqlDatabase& db) { return fReadRow(db, datafile, itemPk); });
}

void sReportRead(int32_t itemPk, const StoredBody& body) {
    if (!AppState().pDebug || body.result == StoredBody::Result::Failed)
        return;
    mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("Fetch Item By Pk: ") + QString::number(itemPk) +
                                       mDataBase::internal::lineEnd() + QStringLiteral("Records Returned: ") +
                                       QString::number(body.result == StoredBody::Result::Read ? 1 : 0));
}

} // namespace mItemReadOnly
