#include "store/mItemReadOnly.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "platform/SqlStatement.h"
#include "store/mDataBaseInternal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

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

StoredBody fRead(QSqlDatabase& db, const QString& datafile, int32_t itemPk) {
    db.setDatabaseName(datafile);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fFailed(db.lastError().databaseText().isEmpty() ? db.lastError().text()
                                                               : db.lastError().databaseText());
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

} // namespace

QString fVaultDatafile() {
    return mDataBase::internal::fHandle() ? mDataBase::internal::fDatafilePath() : QString();
}

StoredBody fReadStoredBody(const QString& datafile, int32_t itemPk) {
    if (datafile.isEmpty())
        return fFailed(QStringLiteral("No Vault Connection"));
    // Never while a find and replace holds the datafile: the reading waits for its commit.
    const mDataBase::internal::OwnConnectionReading reading;
    const QString name = fUniqueConnectionName();
    StoredBody body;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        body = fRead(db, datafile, itemPk);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return body;
}

void sReportRead(int32_t itemPk, const StoredBody& body) {
    if (!AppState().pDebug || body.result == StoredBody::Result::Failed)
        return;
    mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("Fetch Item By Pk: ") + QString::number(itemPk) +
                                       mDataBase::internal::lineEnd() + QStringLiteral("Records Returned: ") +
                                       QString::number(body.result == StoredBody::Result::Read ? 1 : 0));
}

} // namespace mItemReadOnly
