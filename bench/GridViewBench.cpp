// The grid view over generated vaults of 10,000 and 100,000 items (bodies of about 2 KB
// stored), on Qt's offscreen platform with a real grid view window:
//   GridViewOpen      the first open as the user meets it, each run in a fresh process that
//                     has logged on and shown a window: from the accessor call until the item table and the
//                     list of all documents are filled, against a fresh process reading what the window
//                     reads (the join without the bodies, and the documents) with the sqlite3 C API into
//                     reserved plain structs (bench::rawJoin), the two kinds of process run in turns;
//   GridViewMemoryKeptAfterClose  in the same grid processes, resident memory after the
//                     window closed less resident memory before it opened (baseline: the
//                     resident memory before it opened);
//   GridViewRowChoice a row chosen in the item table (the item fetched and shown), against a
//                     raw fetch of the same row;
//   GridViewPageScroll the item table scrolled by one page and painted, against the same
//                     scroll at 10,000 items;
//   GridViewPeakMemory peak resident memory of a process that opens the grid view, against a
//                     process that makes the raw read (each the median of 5 processes);
//                     GridViewPeakMemoryGrowth the same peaks less each process's resident
//                     memory before its work (its libraries, the application object).
//
// Run: build/bench/bin/bench_gridview [FILTER]
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "gridview/ui/wGridView.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::fail;
using benchprogram::noBoxes;

// The program's folders as they are before a window opens: Documents, Desktop, the
// application folder with its window-position cache, and the vault at `vaultPath`.
void prepareProgram(const QString& base, const QString& vaultPath) {
    if (!benchprogram::prepareFolders(base))
        fail("cannot make the program's folders");
    if (!mDataBase::fLogonToDatabase(QUrl::fromLocalFile(vaultPath).toString()))
        fail("logon failed: " + vaultPath.toStdString());
}

std::string rawFetchByPk(sqlite3* db, int64_t pk) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bas_vau_main WHERE vau_pk = ?", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, pk);
    std::string all;
    if (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 11; ++c)
            all += bench::text(s, c);
    sqlite3_finalize(s);
    return all;
}

wGridView* openGridView() {
    wGridView* g = wGridView::instance();
    return g;
}

void closeGridView() {
    if (wGridView::exists())
        delete wGridView::instance();
}

struct Memory {
    double peakKb = 0;  // peak of the process
    double startKb = 0; // resident before the work (the process with its libraries and set-up)
};

// The figures a measuring process prints, space-separated.
std::vector<double> runChild(const QString& mode, const QString& kind, const QString& vaultPath) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, kind, vaultPath});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        fail("the measuring child failed: " + QString::fromUtf8(child.readAllStandardError()).toStdString());
    std::vector<double> figures;
    for (const QString& figure :
         QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' ')))
        figures.push_back(figure.toDouble());
    return figures;
}

Memory peakOfChild(const QString& kind, const QString& vaultPath) {
    const std::vector<double> figures = runChild(QStringLiteral("--memory"), kind, vaultPath);
    return {figures.at(0), figures.at(1)};
}

// A process as the user starts it, up to a logon to the vault.
struct ProgramProcess {
    ProgramProcess(const QString& vaultPath, int& argc, char** argv)
        : work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX")) {
        qputenv("HOME", work.path().toUtf8());
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        app = std::make_unique<Kestova>(argc, argv);
        platform::setPresenter(std::make_unique<testsupport::RecordingPresenter>());
        prepareProgram(work.path(), vaultPath);
    }
    ~ProgramProcess() { AppState().pDB.close(); }
    QTemporaryDir work;
    std::unique_ptr<Kestova> app;
};

// One first open: prints the time of the open in ms ("grid": the grid view; "raw": the raw
// join) and, for the grid view, resident memory in kB before it opened and
// after it closed.
int openChild(const QString& kind, const QString& vaultPath, int& argc, char** argv) {
    if (kind == QLatin1String("raw")) {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2(vaultPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
                     "open vault");
        QElapsedTimer clock;
        clock.start();
        const bench::RawOpen read = bench::rawJoin(db);
        std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
        sqlite3_close(db);
        return read.rows.empty() ? 1 : 0;
    }
    ProgramProcess program(vaultPath, argc, argv);
    {
        // The user opens the grid view from the shown main window: the program has shown a
        // window with text already (the platform's fonts and drawing are set up).
        QLabel shown(QStringLiteral("Kestova"));
        shown.show();
        QApplication::processEvents();
    }
    const long before = bench::residentKb();
    QElapsedTimer clock;
    clock.start();
    wGridView* g = openGridView();
    const double ms = clock.nsecsElapsed() / 1e6;
    const int rows = g->lstView->ListCount();
    QApplication::processEvents();
    g->close();
    QApplication::processEvents();
    if (wGridView::exists())
        fail("the grid view did not close");
    std::printf("%.3f %ld %ld\n", ms, before, bench::residentKb());
    return rows > 0 ? 0 : 1;
}

// One measuring process: prints its peak resident memory in kB after the work.
int memoryChild(const QString& kind, const QString& vaultPath, int& argc, char** argv) {
    if (kind == QLatin1String("raw")) {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2(vaultPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
                     "open vault");
        const long start = bench::residentKb();
        const bench::RawOpen read = bench::rawJoin(db);
        std::printf("%ld %ld\n", bench::peakResidentKb(), start);
        sqlite3_close(db);
        return read.rows.empty() ? 1 : 0;
    }
    ProgramProcess program(vaultPath, argc, argv);
    const long start = bench::residentKb();
    wGridView* g = openGridView();
    QApplication::processEvents();
    const int rows = g->lstView->ListCount();
    std::printf("%ld %ld\n", bench::peakResidentKb(), start);
    closeGridView();
    return rows > 0 ? 0 : 1;
}

// The first open in fresh processes, the grid view's and the raw one's in turns, and the
// memory the grid view's processes kept after the window closed.
void firstOpen(int items, const QString& vaultPath) {
    std::vector<double> grid, raw, keptKb, beforeKb;
    for (int run = 0; run < 6; ++run) {
        const std::vector<double> g = runChild(QStringLiteral("--open"), QStringLiteral("grid"), vaultPath);
        const std::vector<double> r = runChild(QStringLiteral("--open"), QStringLiteral("raw"), vaultPath);
        if (run == 0)
            continue; // the warm-up: the file's pages come into the system's cache
        grid.push_back(g.at(0));
        raw.push_back(r.at(0));
        beforeKb.push_back(g.at(1));
        keptKb.push_back(g.at(2) - g.at(1));
    }
    const bench::Figure open = bench::summarise(grid);
    const bench::Figure baseline = bench::summarise(raw);
    bench::print("GridViewOpen", items, open, &baseline);
    const bench::Figure kept = bench::summarise(keptKb);
    const bench::Figure before = bench::summarise(beforeKb);
    std::printf("GridViewMemoryKeptAfterClose %d median %.1f MB spread %ld%% baseline %.1f MB ratio %.2f\n",
                items, kept.medianMs / 1024.0, std::lround(kept.spreadPct), before.medianMs / 1024.0,
                before.medianMs > 0 ? kept.medianMs / before.medianMs : 0.0);
    std::fflush(stdout);
}

void printMemory(const std::string& name, long long n, const std::vector<double>& gridKb,
                 const std::vector<double>& rawKb) {
    const bench::Figure g = bench::summarise(gridKb);
    const bench::Figure r = bench::summarise(rawKb);
    std::printf("%s %lld median %.0f MB spread %ld%% baseline %.0f MB ratio %.2f\n", name.c_str(), n,
                g.medianMs / 1024.0, std::lround(g.spreadPct), r.medianMs / 1024.0,
                r.medianMs > 0 ? g.medianMs / r.medianMs : 0.0);
    std::fflush(stdout);
}

// Peak and growth (peak minus the resident memory before the work) of the two kinds.
void printMemory(long long n, const std::vector<Memory>& grid, const std::vector<Memory>& raw) {
    std::vector<double> gridPeak, rawPeak, gridGrowth, rawGrowth;
    for (const Memory& m : grid) {
        gridPeak.push_back(m.peakKb);
        gridGrowth.push_back(m.peakKb - m.startKb);
    }
    for (const Memory& m : raw) {
        rawPeak.push_back(m.peakKb);
        rawGrowth.push_back(m.peakKb - m.startKb);
    }
    printMemory("GridViewPeakMemory", n, gridPeak, rawPeak);
    printMemory("GridViewPeakMemoryGrowth", n, gridGrowth, rawGrowth);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && (std::string(argv[1]) == "--memory" || std::string(argv[1]) == "--open")) {
        int childArgc = 1;
        const QString kind = QString::fromLocal8Bit(argv[2]);
        const QString vaultPath = QString::fromLocal8Bit(argv[3]);
        return std::string(argv[1]) == "--open" ? openChild(kind, vaultPath, childArgc, argv)
                                                : memoryChild(kind, vaultPath, childArgc, argv);
    }
    bench::init(argc, argv);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    benchprogram::isolateRun(work.path());
    int appArgc = 1;
    Kestova app(appArgc, argv);
    benchprogram::installDoubles();

    bench::Figure scroll10k;
    bool programReady = false;
    for (const int items : {10000, 100000}) {
        const QString vaultPath = work.path() + QStringLiteral("/vault_%1.sqlite").arg(items);
        bench::makeVault(vaultPath.toStdString(), items);
        if (!programReady) {
            prepareProgram(work.path(), vaultPath);
            programReady = true;
        } else if (!mDataBase::fLogonToDatabase(QUrl::fromLocalFile(vaultPath).toString())) {
            fail("logon failed");
        }
        sqlite3* raw = nullptr;
        bench::check(sqlite3_open_v2(vaultPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
                     raw, "open raw");

        if (bench::selected("GridViewOpen", items) || bench::selected("GridViewMemoryKeptAfterClose", items))
            firstOpen(items, vaultPath);

        if (bench::selected("GridViewRowChoice") || bench::selected("GridViewPageScroll")) {
            closeGridView();
            wGridView* g = openGridView();
            QApplication::processEvents();
            platform::ListBase* list = g->lstView;
            int next = items / 2;
            if (bench::selected("GridViewRowChoice")) {
                int64_t chosenPk = 0;
                const bench::Figure choice = bench::measure([&] {
                    next = (next + 7919) % items;
                    list->setListIndex(next);
                    chosenPk = list->Cell(next, 0).toLongLong();
                    if (g->GETpCurrentItemArray()[0].toLongLong() != chosenPk)
                        fail("the chosen item is not shown");
                });
                const bench::Figure baseline = bench::measure([&] {
                    if (rawFetchByPk(raw, chosenPk).empty())
                        fail("raw fetch");
                });
                bench::print("GridViewRowChoice", items, choice, &baseline);
            }
            if (bench::selected("GridViewPageScroll")) {
                QScrollBar* bar = list->verticalScrollBar();
                const bench::Figure scroll = bench::measure([&] {
                    int value = bar->value() + bar->pageStep();
                    if (value > bar->maximum())
                        value = 0;
                    bar->setValue(value);
                    list->viewport()->repaint();
                });
                if (items == 10000)
                    scroll10k = scroll;
                else
                    bench::printAgainst("GridViewPageScroll", items, scroll, scroll10k);
            }
            noBoxes();
            closeGridView();
        }
        sqlite3_close(raw);

        if (bench::selected("GridViewPeakMemory")) {
            std::vector<Memory> grid;
            std::vector<Memory> rawMemory;
            for (int run = 0; run < 5; ++run) {
                grid.push_back(peakOfChild(QStringLiteral("grid"), vaultPath));
                rawMemory.push_back(peakOfChild(QStringLiteral("raw"), vaultPath));
            }
            printMemory(items, grid, rawMemory);
        }
    }
    AppState().pDB.close();
    return 0;
}
