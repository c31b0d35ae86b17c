// The duplicate-title check of a new item without a scan of every row: the vault's titles are
// read once into a set of their hashes, which the store's own item writes keep current. The
// set is trusted only while SQLite reports no other change: the connection's count of changed
// rows (every write on it, whoever ran it) and its data version (commits by any other
// connection) are those the set was made or last kept at. A title whose hash is in the set is
// confirmed by the query itself, so the answer is always the query's.

#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "platform/SqlStatement.h"
#include "store/mDataBaseInternal.h"

#include <QHash>
#include <sqlite3.h>
#include <unordered_set>

namespace mDataBase {

namespace {

struct TitleSet {
    sqlite3* db = nullptr;
    int64_t dataVersion = 0;
    int64_t changes = 0;
    std::unordered_set<size_t> hashes;
};

std::optional<TitleSet>& titleSet() {
    static std::optional<TitleSet> set;
    return set;
}

std::optional<int64_t> dataVersion(sqlite3* db) {
    platform::SqlStatement statement(db, QStringLiteral("PRAGMA data_version"));
    if (!statement.next())
        return std::nullopt;
    return statement.integer(0);
}

// The hash of a title's UTF-8 bytes with the ASCII letters made capitals (SQLite's upper()).
size_t upperHash(QByteArray bytes) {
    for (char& c : bytes) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return qHashBits(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The set, when it still holds every stored title.
TitleSet* currentSet(sqlite3* db) {
    std::optional<TitleSet>& set = titleSet();
    if (!db || !set || set->db != db || sqlite3_total_changes64(db) != set->changes)
        return nullptr;
    const std::optional<int64_t> version = dataVersion(db);
    return version && *version == set->dataVersion ? &*set : nullptr;
}

TitleSet* readTitles(sqlite3* db) {
    titleSet().reset();
    const std::optional<int64_t> version = dataVersion(db);
    if (!version)
        return nullptr;
    TitleSet set;
    set.db = db;
    set.dataVersion = *version;
    set.changes = sqlite3_total_changes64(db);
    platform::SqlStatement statement(db, QStringLiteral("SELECT vau_title FROM bas_vau_main"));
    while (statement.next())
        set.hashes.insert(upperHash(statement.bytes(0)));
    if (!statement.ok())
        return nullptr;
    titleSet() = std::move(set);
    return &*titleSet();
}

} // namespace

std::optional<bool> fItemTitleExists(const QString& title) {
    const auto query = [&title]() -> std::optional<bool> {
        const std::optional<RecordSet> found = fFetchItembyTitle(title);
        return found ? std::optional<bool>(found->recordCount() > 0) : std::nullopt;
    };
    sqlite3* db = internal::fHandle();
    // With the debug flag set the fetch runs as before, with its box.
    if (!db || AppState().pDebug)
        return query();
    TitleSet* set = currentSet(db);
    if (!set)
        set = readTitles(db);
    if (!set)
        return query();
    // Both sides go through SQLite's upper() (ASCII letters only), as the title fetch does.
    if (!set->hashes.contains(upperHash(title.toUtf8())))
        return false;
    const std::optional<RecordSet> found = internal::fSelect(
        QStringLiteral("SELECT vau_pk FROM bas_vau_main WHERE upper(vau_title) = upper(?) LIMIT 1"), {title});
    return found ? std::optional<bool>(found->recordCount() > 0) : std::nullopt;
}

namespace internal {

void sForgetItemTitles() {
    titleSet().reset();
}

ItemTitleWrite::ItemTitleWrite() : m_db(fHandle()) {
    m_current = currentSet(m_db) != nullptr;
}

void ItemTitleWrite::done(const QString* storedTitle, bool succeeded) {
    TitleSet* set = m_current ? &*titleSet() : nullptr;
    const int64_t changes = m_db ? sqlite3_total_changes64(m_db) : -1;
    const std::optional<int64_t> version = m_db ? dataVersion(m_db) : std::nullopt;
    // At most the one row of a write that succeeded, for good (no transaction open). A failed
    // write may have shown a box, during which anything else may have run: it must have
    // changed nothing. So must a debug box after a write that succeeded.
    const int64_t written = set ? changes - set->changes : -1;
    if (!set || written < 0 || written > (succeeded ? 1 : 0) || version != set->dataVersion ||
        !sqlite3_get_autocommit(m_db) || AppState().pDebug) {
        sForgetItemTitles();
        return;
    }
    // Titles a write replaced or removed stay in the set: it may hold more than is stored,
    // never less.
    if (storedTitle && written == 1)
        set->hashes.insert(upperHash(storedTitle->toUtf8()));
    set->changes = changes;
}

} // namespace internal

} // namespace mDataBase
