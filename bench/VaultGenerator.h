#pragma once

// The generated vaults of the benchmarks: a copy of the starter datafile holding `items`
// items in 20 categories ("Category 1" ...), each with a styled body of about 1.5 KB of RTF
// (about 2 KB stored), one item in `matchEvery` holding the word "zebraword".

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchvault {

constexpr int kCategories = 20;
constexpr int kMatchEvery = 100; // 1% of the items hold the find word

inline void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::abort();
    }
}

// A stored body: the Base64 (76-character lines, CR LF) of a small RTF document of ~1.5 KB.
inline std::string storedBody(int i) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}"
        "\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 Item " +
        std::to_string(i) + " ";
    static const char* words[] = {"meeting", "notes", "budget", "review",
                                  "travel",  "plan",  "draft",  "report"};
    unsigned w = static_cast<unsigned>(i); // unsigned: the sequence wraps without overflow
    while (rtf.size() < 1480) {
        rtf += words[w % 8];
        rtf += ' ';
        w = w * 7 + 3;
    }
    if (i % kMatchEvery == 0)
        rtf += "zebraword ";
    rtf += "\\par end}";

    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    size_t k = 0;
    auto put = [&](char c) {
        if (k > 0 && k % 76 == 0)
            b64 += "\r\n";
        b64 += c;
        ++k;
    };
    for (size_t p = 0; p < rtf.size(); p += 3) {
        const uint32_t a = static_cast<unsigned char>(rtf[p]);
        const uint32_t b = p + 1 < rtf.size() ? static_cast<unsigned char>(rtf[p + 1]) : 0;
        const uint32_t c = p + 2 < rtf.size() ? static_cast<unsigned char>(rtf[p + 2]) : 0;
        const uint32_t n = (a << 16) | (b << 8) | c;
        put(alphabet[(n >> 18) & 63]);
        put(alphabet[(n >> 12) & 63]);
        put(p + 1 < rtf.size() ? alphabet[(n >> 6) & 63] : '=');
        put(p + 2 < rtf.size() ? alphabet[n & 63] : '=');
    }
    return b64;
}

// Makes `path` a vault of `items` items from the starter datafile's schema.
inline void makeVault(const std::string& path, int items) {
    const std::string starter = KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB";
    sqlite3* src = nullptr;
    sqlite3* raw = nullptr;
    check(sqlite3_open_v2(starter.c_str(), &src, SQLITE_OPEN_READONLY, nullptr), src, "open starter");
    check(sqlite3_open(path.c_str(), &raw), raw, "create vault");
    sqlite3_backup* b = sqlite3_backup_init(raw, "main", src, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(src);

    check(sqlite3_exec(raw, "BEGIN; DELETE FROM bas_cat_main; DELETE FROM bas_vau_main;", nullptr, nullptr,
                       nullptr),
          raw, "begin");
    sqlite3_stmt* cat = nullptr;
    check(sqlite3_prepare_v2(raw,
                             "INSERT INTO bas_cat_main (cat_pk, cat_updguid, cat_category, cat_sortorder) "
                             "VALUES (?, 'Virgin', ?, 0)",
                             -1, &cat, nullptr),
          raw, "prepare category");
    for (int c = 1; c <= kCategories; ++c) {
        const std::string name = "Category " + std::to_string(c);
        sqlite3_bind_int(cat, 1, c);
        sqlite3_bind_text(cat, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(cat), raw, "insert category");
        sqlite3_reset(cat);
    }
    sqlite3_finalize(cat);
    sqlite3_stmt* item = nullptr;
    check(sqlite3_prepare_v2(raw,
                             "INSERT INTO bas_vau_main (vau_updguid, vau_cat_pk, vau_crm_pk, "
                             "vau_dateinserted, vau_dateupdated, vau_sticky, vau_user, vau_title, "
                             "vau_metadata, vau_data) VALUES ('Virgin', ?, 0, '2026/01/02  03:04:05', "
                             "'2026/01/02  03:04:05', 1, 'Single', ?, '', ?)",
                             -1, &item, nullptr),
          raw, "prepare item");
    for (int i = 0; i < items; ++i) {
        const std::string title = "Item title number " + std::to_string(i);
        const std::string body = storedBody(i);
        sqlite3_bind_int(item, 1, 1 + i % kCategories);
        sqlite3_bind_text(item, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, body.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(item), raw, "insert item");
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    check(sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr), raw, "commit");
    sqlite3_close(raw);
}

// A text column of the current row as bytes.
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
