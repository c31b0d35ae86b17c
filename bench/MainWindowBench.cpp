// The vault logon and the main window's sidebar build (categories and their items) over
// generated vaults of 1,000, 10,000 and 100,000 items in 20 categories, on Qt's offscreen
// platform with a real main window.
//
// Run: build/bench/bench_mainwindow [--benchmark_filter=...]
// Everything lives in a temporary folder (home, Documents, application folder); message boxes
// are recorded, never shown, and any box ends the run.

#include "BenchProgram.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/cMainCommands.h"
#include "mainwindow/ui/wMain.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCategories = 20;

QTemporaryDir* gWork = nullptr;
testsupport::RecordingPresenter* gPresenter = nullptr;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(std::string(what) + ": " + sqlite3_errmsg(db));
}

void noBoxes() {
    if (gPresenter && !gPresenter->boxes().empty())
        fail("a message box was shown: " + gPresenter->boxes().front().text.toStdString());
}

// A vault of `items` items spread over 20 categories, made from the starter datafile.
QString makeVault(int items) {
    const QString path = gWork->path() + QStringLiteral("/vault_%1.sqlite").arg(items);
    if (!QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB"), path))
        fail("cannot copy the starter datafile");
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open vault");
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
    // A short stored body: the sidebar reads whole rows, but shows only the titles.
    const std::string body(600, 'Q');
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
        sqlite3_bind_int(item, 1, 1 + i % kCategories);
        sqlite3_bind_text(item, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, body.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(item), db, "insert item");
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return path;
}

const QString& vault(int items) {
    static std::map<int, QString> made;
    auto it = made.find(items);
    if (it == made.end())
        it = made.emplace(items, makeVault(items)).first;
    return it->second;
}

void logon(const QString& path) {
    if (!mDataBase::fLogonToDatabase(path))
        fail("logon failed: " + path.toStdString());
}

// The application folder, the special folders and the first-run vault, as the program has
// them before its main window opens; then the main window itself.
wMain* mainWindow() {
    static wMain* window = [] {
        const QString base = gWork->path();
        const QString app = base + QStringLiteral("/app");
        QDir().mkpath(app + QStringLiteral("/bin/SupportFiles"));
        if (!QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB"),
                         app + QStringLiteral("/bin/SupportFiles/Kestova_DB")))
            fail("cannot copy the starter datafile");
        if (!benchprogram::prepareFolders(base))
            fail("cannot make the program's folders");
        if (!mDataBase::fSetupNewDatabase())
            fail("first-run set-up failed");
        logon(mGeneralSettings::GETpDBPath());
        gPresenter->clear(); // the first run's welcome
        wMain::setQuitHandler([](int) {});
        wMain* w = wMain::instance();
        QApplication::processEvents();
        noBoxes();
        return w;
    }();
    return window;
}

void VaultLogon(benchmark::State& state) {
    const QString& path = vault(static_cast<int>(state.range(0)));
    for (auto _ : state)
        logon(path);
    noBoxes();
}

// The sidebar built afresh from the vault (what the window does when it opens and on Refresh).
void SidebarBuild(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    wMain* w = mainWindow();
    logon(vault(items));
    for (auto _ : state) {
        w->commands()._UtilitiesRefresh_Action();
        QApplication::processEvents();
    }
    noBoxes();
    // Every item has its node: the sections, the categories and the items.
    NvSourceListItemPtr mine = w->NvSL1->GetSection(QStringLiteral("MY CATEGORIES"));
    int nodes = 0;
    for (const auto& category : mine->Children)
        nodes += 1 + static_cast<int>(category->Children.size());
    if (nodes != kCategories + items)
        fail("the sidebar holds " + std::to_string(nodes) + " nodes");
    state.counters["rows"] = w->NvSL1->ListCount();
    state.SetItemsProcessed(state.iterations() * items);
}

} // namespace

BENCHMARK(VaultLogon)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SidebarBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    gWork = &work;
    // Never the real home folder, and no screen needed.
    qputenv("HOME", work.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", work.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    Kestova app(argc, argv);
    auto presenter = std::make_unique<testsupport::RecordingPresenter>();
    gPresenter = presenter.get();
    platform::setPresenter(std::move(presenter));
    platform::setFileDialogs(std::make_unique<testsupport::ScriptedFileDialogs>());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (wMain::exists())
        delete wMain::instance();
    AppState().pDB.close();
    return 0;
}
