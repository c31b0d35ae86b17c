// The grid view's results search over a generated vault of 100,000 items (bodies of about
// 2 KB) with 20,000 documents, on Qt's offscreen platform with a real grid view window, for
// three keys:
//   GridResultsSearchSome  "zebraword": in about 1% of the bodies and 1% of the document names
//                          (attached to other items, so those items are fetched by key);
//   GridResultsSearchNone  a key no title, body or document name holds;
//   GridResultsSearchAll   "item": in every title (and every body).
// Each against a plain substring scan, in the same run, of the same titles, bodies (the
// decoded RTF source the item table holds) and document names: strcasestr over each text as
// plain C strings read with the sqlite3 C API, counting the items and documents that match.
//
// Run: build/bench/bin/bench_gridsearch [FILTER]   (scripts/bench GridResultsSearch)
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"

#include "app/KestovaState.h"
#include "app/ui/Kestova.h"
#include "gridview/ui/wGridView.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;
constexpr int kDocuments = 20000;

// 20,000 documents: document d belongs to item (d * 5) % items; every hundredth document is
// named with "zebraword" and belongs to an item whose body does not hold it.
void addDocuments(const std::string& path) {
    sqlite3* db = nullptr;
    bench::check(sqlite3_open(path.c_str(), &db), db, "open vault");
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* s = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
                           "INSERT INTO bas_doc_main (doc_updguid, doc_vau_pk, doc_date, doc_viewname, "
                           "doc_diskname) VALUES ('Virgin', ?, '2026/01/02  03:04:05', ?, ?)",
                           -1, &s, nullptr),
        db, "prepare document");
    for (int d = 0; d < kDocuments; ++d) {
        const bool zebra = d % 100 == 0;
        const int item = zebra ? 1 + (d * 5 + 1) % kItems : 1 + (d * 5) % kItems;
        const std::string view =
            (zebra ? "zebraword scan " : "scanned letter ") + std::to_string(d) + (d % 2 ? ".pdf" : ".png");
        std::string disk = view;
        for (char& c : disk)
            if (c == ' ')
                c = '_';
        sqlite3_bind_int(s, 1, item);
        sqlite3_bind_text(s, 2, view.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, disk.c_str(), -1, SQLITE_TRANSIENT);
        bench::check(sqlite3_step(s), db, "insert document");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

std::string column(sqlite3_stmt* s, int c) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
}

// The texts the plain scan reads, as C strings.
struct PlainTexts {
    std::vector<std::string> titles, bodies, documentNames;
};

PlainTexts readPlainTexts(const std::string& path) {
    sqlite3* db = nullptr;
    bench::check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open raw");
    PlainTexts texts;
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db,
                                    "SELECT vau_title, vau_data FROM bas_vau_main, bas_cat_main "
                                    "WHERE vau_cat_pk = cat_pk",
                                    -1, &s, nullptr),
                 db, "prepare items");
    while (sqlite3_step(s) == SQLITE_ROW) {
        texts.titles.push_back(column(s, 0));
        texts.bodies.push_back(
            platform::fromBase64Lines(QByteArray::fromStdString(column(s, 1))).toStdString());
    }
    sqlite3_finalize(s);
    bench::check(sqlite3_prepare_v2(db, "SELECT doc_viewname FROM bas_doc_main", -1, &s, nullptr), db,
                 "prepare documents");
    while (sqlite3_step(s) == SQLITE_ROW)
        texts.documentNames.push_back(column(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return texts;
}

// The plain scan: items whose title or body holds the key, and documents whose name holds it.
int plainScan(const PlainTexts& texts, const char* key) {
    int found = 0;
    for (size_t i = 0; i < texts.titles.size(); ++i)
        if (strcasestr(texts.titles[i].c_str(), key) || strcasestr(texts.bodies[i].c_str(), key))
            ++found;
    for (const std::string& name : texts.documentNames)
        if (strcasestr(name.c_str(), key))
            ++found;
    return found;
}

} // namespace

int main(int argc, char** argv) {
    bench::init(argc, argv);
    struct Key {
        const char* figure;
        const char* key;
    };
    const Key keys[] = {{"GridResultsSearchSome", "zebraword"},
                        {"GridResultsSearchNone", "qqxq nothing"},
                        {"GridResultsSearchAll", "item"}};
    bool any = false;
    for (const Key& k : keys)
        any = any || bench::selected(k.figure, kItems);
    if (!any)
        return 0;

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    benchprogram::isolateRun(work.path());
    int appArgc = 1;
    Kestova app(appArgc, argv);
    testsupport::RecordingPresenter* presenter = benchprogram::installDoubles();
    const std::string vaultPath = (work.path() + QStringLiteral("/vault.sqlite")).toStdString();
    bench::makeVault(vaultPath, kItems);
    addDocuments(vaultPath);
    if (!benchprogram::prepareFolders(work.path()))
        bench::fail("cannot make the program's folders");
    if (!mDataBase::fLogonToDatabase(QUrl::fromLocalFile(QString::fromStdString(vaultPath)).toString()))
        bench::fail("logon failed");
    const PlainTexts texts = readPlainTexts(vaultPath);

    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    if (g->lstView->ListCount() != kItems || g->lstAllDocuments->ListCount() != kDocuments)
        bench::fail("the grid view's lists are not filled");

    // The machine is shared: more runs than the least steady the medians.
    const int runs = 15;
    for (const Key& k : keys) {
        if (!bench::selected(k.figure, kItems))
            continue;
        int scanned = 0;
        const bench::Figure baseline = bench::measure([&] { scanned = plainScan(texts, k.key); }, runs);
        g->edtSearch->setText(QString::fromLatin1(k.key));
        const bench::Figure search = bench::measure([&] { g->sPerformSearch(); }, runs);
        // The search lists items, the scan counts matching items and documents: for these
        // keys no document belongs to an item found in its own right but for "item" (all).
        const int listed = g->lstSelected->ListCount();
        if ((scanned == 0) != (listed == 0) || listed > kItems)
            bench::fail(std::string("the search and the scan disagree for ") + k.key);
        bench::print(k.figure, kItems, search, &baseline);
        if (!presenter->boxes().empty())
            bench::fail("a message box was shown: " + presenter->boxes().front().text.toStdString());
    }
    delete g;
    AppState().pDB.close();
    return 0;
}
