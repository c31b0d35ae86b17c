// Vault store reads against raw sqlite3 reads of the same rows, on a generated vault of
// 100,000 items in 20 categories with bodies of about 2 KB.
//
// Run: build/bench/bench_store [--benchmark_filter=...]
// The ratio to watch is each Store* time over its Raw* counterpart (same rows, same columns).

#include "VaultGenerator.h"
#include "app/KestovaState.h"
#include "store/mDataBase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;
using benchvault::check;
using benchvault::kCategories;
using benchvault::kMatchEvery;

// The generated vault, made once per run from the starter datafile's schema.
struct Vault {
    QTemporaryDir dir;
    std::string path;
    sqlite3* raw = nullptr;

    Vault() {
        path = (dir.path() + QStringLiteral("/Kestova_DB")).toStdString();
        benchvault::makeVault(path, kItems);
        check(sqlite3_open(path.c_str(), &raw), raw, "open vault");
        check(sqlite3_exec(raw, "PRAGMA cache_size = 20000;", nullptr, nullptr, nullptr), raw, "cache size");

        if (!mDataBase::fLogonToDatabase(QString::fromStdString(path))) {
            std::fprintf(stderr, "logon failed\n");
            std::abort();
        }
    }
    ~Vault() { sqlite3_close(raw); }
};

Vault& vault() {
    static Vault v;
    return v;
}

// Plain structs filled by the raw reads.
struct RawItem {
    int64_t pk, cat, crm, sticky;
    std::string updguid, inserted, updated, user, title, metadata, data;
};
using benchvault::text;

// Reads every column of every row of a store record set, as the windows do.
int64_t walk(std::optional<RecordSet>& rs) {
    int64_t bytes = 0;
    for (rs->moveFirst(); !rs->atEnd(); rs->moveNext()) {
        for (int32_t c = 1; c <= rs->fieldCount(); ++c)
            bytes += rs->text(c).size();
    }
    return bytes;
}

void StoreItemsByCategory(benchmark::State& state) {
    vault();
    for (auto _ : state) {
        int64_t bytes = 0;
        for (int c = 1; c <= kCategories; ++c) {
            auto rs = mDataBase::fFetchItemsByCategoryPk(c);
            bytes += walk(rs);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void RawItemsByCategory(benchmark::State& state) {
    sqlite3* db = vault().raw;
    for (auto _ : state) {
        int64_t bytes = 0;
        for (int c = 1; c <= kCategories; ++c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT * FROM bas_vau_main WHERE vau_cat_pk = ? ORDER BY upper(vau_title)",
                               -1, &s, nullptr);
            sqlite3_bind_int(s, 1, c);
            std::vector<RawItem> rows;
            while (sqlite3_step(s) == SQLITE_ROW) {
                rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 2),
                                sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 6), text(s, 1),
                                text(s, 4), text(s, 5), text(s, 7), text(s, 8), text(s, 9), text(s, 10)});
            }
            sqlite3_finalize(s);
            for (const RawItem& r : rows)
                bytes += static_cast<int64_t>(r.data.size() + r.title.size());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void StoreGridJoin(benchmark::State& state) {
    vault();
    for (auto _ : state) {
        auto rs = mDataBase::fFetchItemsView1();
        benchmark::DoNotOptimize(walk(rs));
    }
}

void RawGridJoin(benchmark::State& state) {
    sqlite3* db = vault().raw;
    for (auto _ : state) {
        std::vector<benchvault::RawJoin> rows = benchvault::rawJoin(db);
        benchmark::DoNotOptimize(rows.data());
    }
}

// The replacement equals the find word, so every run rewrites the same 1% of the items.
void StoreFindReplace(benchmark::State& state) {
    vault();
    for (auto _ : state) {
        const int32_t n =
            mDataBase::fUpdateItemFindReplace(QStringLiteral("ZEBRAWORD"), QStringLiteral("zebraword"));
        if (n != kItems / kMatchEvery)
            state.SkipWithError("unexpected count");
    }
}

// The reads the find and replace makes: every key and body.
void RawFindReplaceReads(benchmark::State& state) {
    sqlite3* db = vault().raw;
    struct Body {
        int64_t pk;
        std::string data;
    };
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT vau_pk, vau_data FROM bas_vau_main", -1, &s, nullptr);
        std::vector<Body> rows;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(s, 0), text(s, 1)});
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(StoreItemsByCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(RawItemsByCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreGridJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(RawGridJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreFindReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFindReplaceReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
