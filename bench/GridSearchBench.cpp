// The grid view's results search on Qt's offscreen platform with a real grid view window.
//
// Over generated vaults of 10,000 and 100,000 items (bodies of about 2 KB) with a fifth as many
// documents:
//   GridResultsFirstSearch  the first search after the window has read its rows (every body
//                          read from the vault, decoded and searched) for "zebraword", against
//                          reading the same titles, bodies and document names with the sqlite3
//                          C API, each body decoded with QByteArray::fromBase64, and searching
//                          them with Qt's case-blind search, timed in turns (goal: ratio at most
//                          2); GridResultsFirstSearchGap the longest wait of a 5 ms timer beside
//                          the first search, against the same timer beside that bare read and
//                          search (goal at most 250 ms).
// At 100,000 items, the search once the bodies are read, for three keys:
//   GridResultsSearchSome  "zebraword": in about 1% of the bodies and 1% of the document names
//                          (attached to other items, so those items are fetched by key);
//   GridResultsSearchNone  a key no title, body or document name holds;
//   GridResultsSearchAll   "item": in every title (and every body).
// Each against a plain substring scan, in the same run, of the same titles, bodies (the
// decoded RTF source the item table holds) and document names: strcasestr over each text as
// plain C strings read with the sqlite3 C API, counting the items and documents that match.
//   GridResultsQuitDuringFirstSearch  Ctrl+Q through the window system 0.3 s into the first
//                          search, until the program's work has ended (the search given up, the
//                          window closed and deleted, the event loop left), against the menu's
//                          Quit with no search under way, in turns (goal: at most 2 s).
// Over three notes of about 20 MB of RTF (a log of short lines: many words begin with "n") and a
// small one:
//   GridResultsSearchLargeNotes  "needle2", which no note holds, once the bodies are read,
//                          against Qt's case-blind search (QLatin1StringView over the bytes) of
//                          the same contents (goal: ratio at most 2); GridResultsSearchGapLargeNotes
//                          the longest wait of a 5 ms timer beside the first search, against the
//                          same timer in a bare event loop as long (goal at most 250 ms).
//
// Run: build/bench/bin/bench_gridsearch [FILTER]   (scripts/bench GridResults)
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/mMenu.h"
#include "common/WindowSystemInput.h"
#include "gridview/GridItemRows.h"
#include "gridview/ui/wGridView.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::fail;

// Documents, a fifth as many as the items: document d belongs to item (d * 5) % items; every
// hundredth document is named with "zebraword" and belongs to an item whose body does not hold it.
void addDocuments(const std::string& path, int items) {
    const int documents = items / 5;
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
    for (int d = 0; d < documents; ++d) {
        const bool zebra = d % 100 == 0;
        const int item = zebra ? 1 + (d * 5 + 1) % items : 1 + (d * 5) % items;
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

// Qt's case-blind search of bytes for an ASCII key.
bool holds(QByteArrayView text, QLatin1StringView key) {
    return QLatin1StringView(text).contains(key, Qt::CaseInsensitive);
}

// The first search's work through the bare libraries, on a connection of its own that stays
// open as the program's does: every title and body read with the sqlite3 C API, each body
// decoded with QByteArray::fromBase64 (which passes over the line ends) and searched with Qt's
// case-blind search, and the document names likewise; the items and documents that hold the key.
int bareReadAndSearch(sqlite3* db, QLatin1StringView key) {
    int found = 0;
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, "SELECT vau_title, vau_data FROM bas_vau_main", -1, &s, nullptr), db,
                 "prepare bodies");
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QByteArrayView title(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                                   sqlite3_column_bytes(s, 0));
        const QByteArray body = QByteArray::fromBase64(QByteArray::fromRawData(
            static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1)));
        found += holds(title, key) || holds(body, key) ? 1 : 0;
    }
    sqlite3_finalize(s);
    bench::check(sqlite3_prepare_v2(db, "SELECT doc_viewname FROM bas_doc_main", -1, &s, nullptr), db,
                 "prepare documents");
    while (sqlite3_step(s) == SQLITE_ROW)
        found += holds(QByteArrayView(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                                      sqlite3_column_bytes(s, 0)),
                       key)
                     ? 1
                     : 0;
    sqlite3_finalize(s);
    return found;
}

// The window's search as the user runs it, the Search button pressed.
void search(wGridView* g, const QString& key) {
    g->edtSearch->setText(key);
    g->pilSearch_ButtonAction();
}

// The grid view's rows read again from the vault, their bodies not read yet (outside the timing).
void forgetBodies(wGridView* g) {
    g->sRefresh();
    QApplication::processEvents();
    if (g->itemRows().count() == 0 || g->itemRows().at(0).body.isRead())
        fail("the refresh did not let the bodies go");
}

// The first search against the bare read and search, and their longest waits.
void firstSearch(wGridView* g, const std::string& vaultPath, int items) {
    const bool ratio = bench::selected("GridResultsFirstSearch", items);
    const bool gap = bench::selected("GridResultsFirstSearchGap", items);
    if (!ratio && !gap)
        return;
    sqlite3* db = nullptr;
    bench::check(sqlite3_open_v2(vaultPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open raw");
    const QLatin1StringView key("zebraword");
    int bare = 0;
    const auto searchWork = [g] { search(g, QStringLiteral("zebraword")); };
    const auto bareWork = [&] { bare = bareReadAndSearch(db, key); };
    const auto prepare = [g] { forgetBodies(g); };
    if (ratio) {
        const bench::FigurePair pair = bench::measureInTurns(searchWork, bareWork, 5, 1, prepare);
        if (bare == 0 || g->lstSelected->ListCount() == 0 || g->lstSelected->ListCount() > bare)
            fail("the search and the bare search disagree");
        bench::print("GridResultsFirstSearch", items, pair.a, &pair.b);
    }
    if (gap) {
        const bench::GapFigures figures = bench::measureGapsAgainstInTurns(searchWork, bareWork, 6, prepare);
        bench::print("GridResultsFirstSearchGap", items, figures.work, &figures.bare);
        std::printf("GridResultsFirstSearchGap %d worst %s (goal at most 250 ms)\n", items,
                    bench::formatMs(figures.worstMs).c_str());
        std::fflush(stdout);
    }
    benchprogram::noBoxes();
    sqlite3_close(db);
}

// The warm searches for three keys against the plain scan.
void warmSearches(wGridView* g, const std::string& vaultPath, int items) {
    struct Key {
        const char* figure;
        const char* key;
    };
    const Key keys[] = {{"GridResultsSearchSome", "zebraword"},
                        {"GridResultsSearchNone", "qqxq nothing"},
                        {"GridResultsSearchAll", "item"}};
    bool any = false;
    for (const Key& k : keys)
        any = any || bench::selected(k.figure, items);
    if (!any)
        return;
    const PlainTexts texts = readPlainTexts(vaultPath);
    // The machine is shared: more runs than the least steady the medians.
    const int runs = 15;
    for (const Key& k : keys) {
        if (!bench::selected(k.figure, items))
            continue;
        int scanned = 0;
        const bench::Figure baseline = bench::measure([&] { scanned = plainScan(texts, k.key); }, runs);
        g->edtSearch->setText(QString::fromLatin1(k.key));
        const bench::Figure searched = bench::measure([&] { g->sPerformSearch(); }, runs);
        // The search lists items, the scan counts matching items and documents: for these
        // keys no document belongs to an item found in its own right but for "item" (all).
        const int listed = g->lstSelected->ListCount();
        if ((scanned == 0) != (listed == 0) || listed > items)
            fail(std::string("the search and the scan disagree for ") + k.key);
        bench::print(k.figure, items, searched, &baseline);
        benchprogram::noBoxes();
    }
}

// Ctrl+Q through the window system 0.3 s into the first search, from the key until the
// program's work has ended, against the menu's Quit with no search under way, in turns. The
// program's main loop is QCoreApplication::exec, which the Quit command leaves.
void quitDuringFirstSearch(int items) {
    const std::string name = "GridResultsQuitDuringFirstSearch";
    if (!bench::selected(name, items))
        return;
    QPointer<wGridView> g;
    const auto quitAfter = [&](bool searching) {
        g = wGridView::instance();
        QApplication::processEvents();
        if (g->itemRows().count() != items || g->itemRows().at(0).body.isRead())
            fail("the grid view is not as first opened");
        QElapsedTimer sincePress;
        QElapsedTimer fromKey;
        bool searchReturned = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (fromKey.isValid() || (searching && sincePress.elapsed() < 300))
                return;
            if (!g)
                fail("the window has gone before the key");
            if (searching && searchReturned)
                fail("the search ended before the key");
            fromKey.start();
            if (searching)
                windowsystem::typeKey(g->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            else
                QTimer::singleShot(0, g, [] { mMenu::fDispatch(QStringLiteral("FileQuit")); });
        });
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            sincePress.start();
            look.start();
            if (searching) {
                search(g, QStringLiteral("zebraword"));
                searchReturned = true;
            }
        });
        QTimer::singleShot(60'000, &context, [] { fail("the program did not quit"); });
        if (QCoreApplication::exec() != 0)
            fail("the program ended with a failure");
        look.stop();
        platform::workerPool()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!fromKey.isValid())
            fail("Quit came before its key");
        const double ms = double(fromKey.nsecsElapsed()) / 1e6;
        if (g || wGridView::exists() || platform::fQuitRequested())
            fail("the program's Quit left the window or a request behind");
        return ms;
    };
    bench::measureQuitInTurns(name, items, [&](bool searching) {
        const double ms = quitAfter(searching);
        benchprogram::noBoxes();
        return ms;
    });
}

void manyItems(const QString& base, int items) {
    const bool any = bench::selected("GridResultsFirstSearch", items) ||
                     bench::selected("GridResultsSearch", items) ||
                     bench::selected("GridResultsQuitDuringFirstSearch", items);
    if (!any)
        return;
    QDir().mkpath(base);
    const std::string vaultPath = (base + QStringLiteral("/vault_%1.sqlite").arg(items)).toStdString();
    bench::makeVault(vaultPath, items);
    addDocuments(vaultPath, items);
    if (!benchprogram::prepareFolders(base))
        fail("cannot make the program's folders");
    if (!mDataBase::fLogonToDatabase(QUrl::fromLocalFile(QString::fromStdString(vaultPath)).toString()))
        fail("logon failed");

    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    if (g->lstView->ListCount() != items || g->lstAllDocuments->ListCount() != items / 5)
        fail("the grid view's lists are not filled");
    firstSearch(g, vaultPath, items);
    if (items == 100000)
        warmSearches(g, vaultPath, items);
    delete g;
    if (items == 100000)
        quitDuringFirstSearch(items);
    AppState().pDB.close();
}

// Three notes of about 20 MB of RTF and a small one.
void largeNotes(const QString& base) {
    const std::string ratioName = "GridResultsSearchLargeNotes";
    const std::string gapName = "GridResultsSearchGapLargeNotes";
    if (!bench::selected(ratioName, 3) && !bench::selected(gapName, 3))
        return;
    benchprogram::setUpAndLogOn(base);
    const QByteArray log = largebody::largeRtf(true);
    std::vector<QByteArray> notes;
    AppState().pDB.transaction();
    for (int i = 0; i < 3; ++i) {
        notes.push_back(log);
        benchprogram::addItem(1, QStringLiteral("Long %1").arg(i), log);
    }
    benchprogram::addItem(1, QStringLiteral("Small"), "A small note");
    AppState().pDB.commit();
    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    const QLatin1StringView key("needle2");
    if (bench::selected(ratioName, 3)) {
        search(g, QStringLiteral("needle2")); // the bodies are read and decoded
        int bare = 0;
        const bench::FigurePair pair = bench::measureInTurns([g] { search(g, QStringLiteral("needle2")); },
                                                             [&] {
                                                                 bare = 0;
                                                                 for (const QByteArray& note : notes)
                                                                     bare += holds(note, key) ? 1 : 0;
                                                             });
        if (bare != 0 || g->lstSelected->ListCount() != 0)
            fail("a note holds the key");
        bench::print(ratioName, 3, pair.a, &pair.b);
    }
    if (bench::selected(gapName, 3)) {
        const bench::GapFigures figures = bench::measureGapsInTurns(
            [g] { search(g, QStringLiteral("needle2")); }, 6, [g] { forgetBodies(g); });
        bench::print(gapName, 3, figures.work, &figures.bare);
        std::printf("%s 3 worst %s (goal at most 250 ms)\n", gapName.c_str(),
                    bench::formatMs(figures.worstMs).c_str());
        std::fflush(stdout);
    }
    benchprogram::noBoxes();
    delete g;
    AppState().pDB.close();
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    for (const int items : {10000, 100000})
        manyItems(work.path() + QStringLiteral("/many_%1").arg(items), items);
    largeNotes(work.path() + QStringLiteral("/large"));
    return 0;
}
