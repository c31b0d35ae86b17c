// Vault store reads and the global find and replace against the same work done through the
// sqlite3 C API into plain structs, on generated vaults of 1,000, 10,000 and 100,000 items.
//
// Run: scripts/bench [FILTER]   (for example "StoreFindReplace 100000")

#include "BenchReport.h"
#include "BenchVault.h"

#include "app/KestovaState.h"
#include "store/mDataBase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// The directory every generated vault lives in; main points this at its own QTemporaryDir before
// any figure runs, and vault() reads it, so it must be set first.
QTemporaryDir* gWork = nullptr;

// One generated vault, opened both by the store and by a bare sqlite3 connection.
struct Vault {
    std::string path;
    sqlite3* raw = nullptr;
};

// Generates the vault of `items` items on the first call for that size and keeps it in a static
// map with its raw connection. Every call logs the store on to that vault's file, so the store
// figures that follow read the size asked for. The returned reference stays valid as more sizes
// are added, since std::map does not move its elements.
const Vault& vault(int items) {
    static std::map<int, Vault> made;
    auto it = made.find(items);
    if (it == made.end()) {
        Vault v;
        v.path = (gWork->path() + QStringLiteral("/vault_%1").arg(items)).toStdString();
        bench::makeVault(v.path, items);
        bench::check(sqlite3_open(v.path.c_str(), &v.raw), v.raw, "open vault");
        it = made.emplace(items, v).first;
    }
    if (!mDataBase::fLogonToDatabase(QString::fromStdString(it->second.path)))
        bench::fail("logon failed");
    return it->second;
}

struct RawItem {
    int64_t pk, cat, crm, sticky;
    std::string updguid, inserted, updated, user, title, metadata, data;
};
struct RawJoin {
    int64_t pk, catPk, vauCatPk;
    std::string category, updated, title, data;
};

// Copies the column's text with the length sqlite3_column_bytes gives, so zero bytes inside it are
// kept; a NULL column gives an empty string.
std::string text(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// The caller finalizes the returned statement; a failed prepare goes to bench::check with the SQL
// as its message.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
}

// Reads every column of every row of a store record set, as the windows do.
int64_t walk(std::optional<RecordSet>& rs) {
    // Fields are numbered from 1 through fieldCount; the summed text sizes go into gSink.
    int64_t bytes = 0;
    for (rs->moveFirst(); !rs->atEnd(); rs->moveNext())
        for (int32_t c = 1; c <= rs->fieldCount(); ++c)
            bytes += rs->text(c).size();
    return bytes;
}

// Each measured lambda writes its result here; because it is volatile, the reads behind each write
// are kept.
volatile int64_t gSink = 0;

void itemsByCategory(int n) {
    const char* name = "StoreItemsByCategory";
    if (!bench::selected(name, n))
        return;
    sqlite3* db = vault(n).raw;
    // The store fetches each category from 1 through kCategories and walks every field. The raw
    // side below prepares, steps and finalizes the same query once per category, so both sides pay
    // for each category's query.
    const bench::Figure store = bench::measure([] {
        for (int c = 1; c <= bench::kCategories; ++c) {
            auto rs = mDataBase::fFetchItemsByCategoryPk(c);
            gSink = gSink + walk(rs);
        }
    });
    const bench::Figure raw = bench::measure([db] {
        for (int c = 1; c <= bench::kCategories; ++c) {
            sqlite3_stmt* s =
                prepare(db, "SELECT * FROM bas_vau_main WHERE vau_cat_pk = ? ORDER BY upper(vau_title)");
            sqlite3_bind_int(s, 1, c);
            std::vector<RawItem> rows;
            // RawItem is filled in field order: columns 0, 2, 3 and 6 go to the four integers,
            // then columns 1, 4, 5 and 7 to 10 go to the strings.
            while (sqlite3_step(s) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 2),
                                sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 6), text(s, 1),
                                text(s, 4), text(s, 5), text(s, 7), text(s, 8), text(s, 9), text(s, 10)});
            sqlite3_finalize(s);
            gSink = gSink + static_cast<int64_t>(rows.size());
        }
    });
    bench::print(name, n, store, &raw);
}

void gridJoin(int n) {
    const char* name = "StoreGridJoin";
    if (!bench::selected(name, n))
        return;
    sqlite3* db = vault(n).raw;
    const bench::Figure store = bench::measure([] {
        auto rs = mDataBase::fFetchItemsView1();
        gSink = gSink + walk(rs);
    });
    const bench::Figure raw = bench::measure([db] {
        // The baseline joins with a plain WHERE and no ORDER BY, reading only the seven columns
        // RawJoin holds.
        sqlite3_stmt* s =
            prepare(db, "SELECT vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated, vau_title, "
                        "vau_data FROM bas_vau_main, bas_cat_main WHERE vau_cat_pk = cat_pk");
        std::vector<RawJoin> rows;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                            sqlite3_column_int64(s, 2), text(s, 3), text(s, 4), text(s, 5), text(s, 6)});
        sqlite3_finalize(s);
        gSink = gSink + static_cast<int64_t>(rows.size());
    });
    bench::print(name, n, store, &raw);
}

// The replacement differs from the find word only in letter case, so every run rewrites the
// same 1% of the items. The baseline streams every body, decodes it and searches it without
// regard to case.
void findReplace(int n) {
    const char* name = "StoreFindReplace";
    if (!bench::selected(name, n))
        return;
    sqlite3* db = vault(n).raw;
    // Rounds n / kMatchEvery up, for example n = 1,001 with kMatchEvery = 100 gives 11.
    const int expected = (n + bench::kMatchEvery - 1) / bench::kMatchEvery;
    int flip = 0;
    const bench::Figure store = bench::measure([&] {
        // The first run writes "ZEBRAWORD", the next "zebraword", and so on. The count must equal
        // `expected` on every run, so the store's find has to match the word in either case.
        const QString word = ++flip % 2 ? QStringLiteral("ZEBRAWORD") : QStringLiteral("zebraword");
        if (mDataBase::fUpdateItemFindReplace(QStringLiteral("zebraword"), word) != expected)
            bench::fail("find and replace: unexpected count");
    });
    const bench::Figure raw = bench::measure([&] {
        sqlite3_stmt* s = prepare(db, "SELECT vau_pk, vau_data FROM bas_vau_main ORDER BY vau_pk");
        int found = 0;
        const QString word = QStringLiteral("zebraword");
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // Bodies are stored as base64. fromRawData wraps the column's bytes without copying
            // them, and they are valid only until the next sqlite3_step.
            const QByteArray decoded =
                QByteArray::fromBase64(QByteArray::fromRawData(p, sqlite3_column_bytes(s, 1)));
            if (QString::fromUtf8(decoded).contains(word, Qt::CaseInsensitive))
                ++found;
        }
        sqlite3_finalize(s);
        if (found != expected)
            bench::fail("raw find: unexpected count");
    });
    bench::print(name, n, store, &raw);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::init(argc, argv);
    QTemporaryDir work;
    gWork = &work;
    // Each size runs the three figures in order, and any figure that is not selected returns
    // before it makes or logs on to a vault.
    for (const int n : bench::kSizes) {
        itemsByCategory(n);
        gridJoin(n);
        findReplace(n);
    }
    // Closes the store's database after the last size.
    AppState().pDB.close();
    return 0;
}
