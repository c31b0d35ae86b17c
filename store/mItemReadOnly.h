#pragma once

#include "store/ItemRow.h"

#include <QString>
#include <cstdint>

// Reading an item's stored body away from the vault connection: on a read-only connection of
// its own to the vault's datafile, opened, used and closed by the thread that reads (a worker
// thread may read a long note so while the windows go on). The vault connection itself
// belongs to the GUI thread and is never touched from here.
namespace mItemReadOnly {

// What reading an item's stored body gave: the body, no such item (deleted), or a failure
// (the datafile could not be opened or read), told apart.
struct StoredBody {
    enum class Result { Read, NoSuchItem, Failed };
    Result result = Result::Failed;
    QString data;  // vau_data as stored, when read
    QString error; // the database's words for a failure
};

// What reading an item's whole row gave: the row, no such item, or a failure, told apart.
struct StoredRow {
    StoredBody::Result result = StoredBody::Result::Failed;
    ItemRow row;   // every column, when read
    QString error; // the database's words for a failure
};

// The path of the vault's datafile, for a read elsewhere; empty when no vault is open. Asked
// on the GUI thread, where the vault connection lives.
QString fVaultDatafile();

// Reads `vau_data` of the item `itemPk` from the datafile at `datafile` on a read-only
// connection of its own, under a name no other connection has, waiting for a writer as the
// vault's connection does (mDataBase::GETpBusyTimeout); the connection is closed and removed before it
// returns. Any thread may call it; nothing is ever written or created. While a find and replace runs, the
// reading waits for its end (mDataBase::fFindReplaceRunning), and a find and replace waits for the readings
// under way.
StoredBody fReadStoredBody(const QString& datafile, int32_t itemPk);

// Reads the whole row of the item `itemPk` (its token, originals and body together, as one
// statement reads them) in the same way, on any thread.
StoredRow fReadStoredRow(const QString& datafile, int32_t itemPk);

// On the GUI thread, once a read is handed over: the fetch's debug box (as every fetch of the
// vault shows it while the debug flag is set) for a read that ran.
void sReportRead(int32_t itemPk, const StoredBody& body);

} // namespace mItemReadOnly
