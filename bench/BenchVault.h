#pragma once

// Generated vaults for the benchmarks: the starter datafile's schema, 20 categories and
// `items` items spread over them, each body a styled RTF document of about 2 KB stored as the
// program stores it (Base64 in lines of 76 characters). Every hundredth body holds the word
// "zebraword" in its visible text. Also the raw reads the benchmarks' baselines share.

#include "BenchReport.h"
#include "platform/rtf/Base64Lines.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

constexpr int kCategories = 20;
constexpr int kMatchEvery = 100;

inline void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(std::string(what) + ": " + sqlite3_errmsg(db));
}

// A body as an editor writes it: a font and colour table, paragraphs of a few sentences,
// bold, italic, underlined and coloured runs, one paragraph centred.
inline std::string styledRtf(int i) {
    static const char* words[] = {"meeting", "notes",   "budget", "review", "travel",  "plan",
                                  "draft",   "report",  "vault",  "client", "invoice", "agenda",
                                  "summary", "project", "call",   "follow"};
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Verdana;}"
        "{\\f2\\fmodern Courier New;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;"
        "\\red0\\green0\\blue128;}\\uc1\\pard\\ql\\f0\\fs24\\cf1 ";
    unsigned w = static_cast<unsigned>(i) * 2654435761u;
    int run = 0;
    while (rtf.size() < 1900) {
        switch (run % 6) {
        case 0:
            rtf += "{\\b ";
            break;
        case 1:
            rtf += "{\\i\\cf2 ";
            break;
        case 2:
            rtf += "{\\ul\\f1\\fs20 ";
            break;
        default:
            rtf += "{";
        }
        for (int k = 0; k < 7; ++k) {
            w = w * 1103515245u + 12345u;
            rtf += words[(w >> 16) % 16];
            rtf += k == 6 ? ". " : " ";
        }
        rtf += "}";
        if (++run % 5 == 0)
            rtf += run % 15 == 0 ? "\\par\\pard\\qc " : "\\par\\pard\\ql ";
    }
    if (i % kMatchEvery == 0)
        rtf += "{\\cf3 Zebraword} ";
    rtf += "Item " + std::to_string(i) + "\\par}";
    return rtf;
}

inline std::string storedBody(int i) {
    return platform::toBase64Lines(QByteArray::fromStdString(styledRtf(i))).toStdString();
}

// Makes the vault at `path` (which must not exist) from the starter datafile.
inline void makeVault(const std::string& path, int items) {
    const std::string starter = KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB";
    sqlite3* src = nullptr;
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(starter.c_str(), &src, SQLITE_OPEN_READONLY, nullptr), src, "open starter");
    check(sqlite3_open(path.c_str(), &db), db, "create vault");
    sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(src);

    check(sqlite3_exec(db, "BEGIN; DELETE FROM bas_cat_main; DELETE FROM bas_vau_main;", nullptr, nullptr,
                       nullptr),
          db, "begin");
    sqlite3_stmt* cat = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO bas_cat_main (cat_pk, cat_updguid, cat_category, cat_sortorder) "
                             "VALUES (?, 'Virgin', ?, 0)",
                             -1, &cat, nullptr),
          db, "prepare category");
    for (int c = 1; c <= kCategories; ++c) {
        const std::string name = "Category " + std::to_string(c);
        sqlite3_bind_int(cat, 1, c);
        sqlite3_bind_text(cat, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(cat), db, "insert category");
        sqlite3_reset(cat);
    }
    sqlite3_finalize(cat);
    sqlite3_stmt* item = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO bas_vau_main (vau_updguid, vau_cat_pk, vau_crm_pk, "
                             "vau_dateinserted, vau_dateupdated, vau_sticky, vau_user, vau_title, "
                             "vau_metadata, vau_data) VALUES ('Virgin', ?, 0, '2026/01/02  03:04:05', "
                             "'2026/01/02  03:04:05', 1, 'Single', ?, '', ?)",
                             -1, &item, nullptr),
          db, "prepare item");
    for (int i = 0; i < items; ++i) {
        const std::string title = "Item title number " + std::to_string(i);
        const std::string body = storedBody(i);
        sqlite3_bind_int(item, 1, 1 + i % kCategories);
        sqlite3_bind_text(item, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, body.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(item), db, "insert item");
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// A text column of the current row as bytes.
inline std::string text(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// What the grid view reads as it opens, read with the bare libraries into plain structs, as
// well as they can do it: the item/category join without the bodies (the grid view reads a
// body only when a cell or a search first asks for it), the rows reserved from a count, the
// texts as bytes; and the documents' keys, items and names.
struct RawJoin {
    int64_t pk, catPk, vauCatPk;
    std::string category, updated, title;
};
struct RawDocument {
    int64_t pk, itemPk;
    std::string viewName;
};
struct RawOpen {
    std::vector<RawJoin> rows;
    std::vector<RawDocument> documents;
};

inline RawOpen rawJoin(sqlite3* db) {
    RawOpen open;
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM bas_vau_main", -1, &s, nullptr), db, "prepare count");
    if (sqlite3_step(s) == SQLITE_ROW)
        open.rows.reserve(static_cast<size_t>(sqlite3_column_int64(s, 0)));
    sqlite3_finalize(s);
    check(sqlite3_prepare_v2(db,
                             "SELECT vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated, vau_title "
                             "FROM bas_vau_main, bas_cat_main WHERE vau_cat_pk = cat_pk",
                             -1, &s, nullptr),
          db, "prepare join");
    while (sqlite3_step(s) == SQLITE_ROW)
        open.rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                             sqlite3_column_int64(s, 2), text(s, 3), text(s, 4), text(s, 5)});
    sqlite3_finalize(s);
    check(sqlite3_prepare_v2(
              db, "SELECT doc_pk, doc_vau_pk, doc_viewname FROM bas_doc_main ORDER BY doc_viewname", -1, &s,
              nullptr),
          db, "prepare documents");
    while (sqlite3_step(s) == SQLITE_ROW)
        open.documents.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), text(s, 2)});
    sqlite3_finalize(s);
    return open;
}

// The sizes every vault figure is measured at.
constexpr int kSizes[] = {1000, 10000, 100000};

} // namespace bench
