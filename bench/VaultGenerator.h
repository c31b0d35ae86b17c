#pragma once

#include "BenchVault.h"

// The grid view benchmark's view of the generated vaults (BenchVault.h): the vault itself and
// the raw read of the grid's join into plain structs.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchvault {

// The vault, its bodies and the error check are the shared generator's (BenchVault.h).
using bench::check;
using bench::makeVault;
using bench::storedBody;

inline std::string text(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// The grid view's join read with the bare library into plain structs, bodies as bytes.
struct RawJoin {
    int64_t pk, catPk, vauCatPk;
    std::string category, updated, title, data;
};

inline std::vector<RawJoin> rawJoin(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "SELECT vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated, vau_title, vau_data "
              "FROM bas_vau_main, bas_cat_main WHERE vau_cat_pk = cat_pk",
              -1, &s, nullptr),
          db, "prepare join");
    std::vector<RawJoin> rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                        text(s, 3), text(s, 4), text(s, 5), text(s, 6)});
    sqlite3_finalize(s);
    return rows;
}

} // namespace benchvault
