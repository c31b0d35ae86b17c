// Pressing Replace on the real "Find and Replace" window.
//
// FindReplaceWindow: against the store's find and replace alone, on the same generated vault
// in the same run. Each run replaces a word that every item holds, the next run puts it back,
// so every run rewrites every item. The grid view is open in both: the window refreshes it
// after each run, and the baseline is the store's find and replace followed by the grid
// view's refresh.
//
// FindReplaceGapLargeNotes (three notes of about 20 MB of RTF and a small one, one match
// each) and FindReplaceGapItems (100,000 items of about 2 KB, every one a match, so every
// item is rewritten and told of): the longest wait of a 5 ms timer beside the press, from the
// press until the result, the notices and the grid view's refresh are done, against the same
// timer in a bare event loop as long (goal at most 250 ms). FindReplaceLargeNotesAgainst-
// StreamingSearch and FindReplaceItemsAgainstStreamingSearch (the 100,000 items, every
// hundredth a match): the press against the same bodies streamed from the datafile with bare
// SQLite, each decoded from Base64 and searched without regard to case with Qt for every
// occurrence, as a replace must find them all (goal: ratio at most 2).
// FindReplaceQuitDuringSearchLargeNotes and FindReplaceQuitDuringSearchItems: Ctrl+Q one second
// into a run, while it still searches, until the program's work has ended (the run given up
// and rolled back, the windows closed and deleted, the event loop left and the workers done),
// against the menu's Quit in the same windows with no run under way, in turns (goal: at most
// 2 s).
//
// Run: scripts/bench FindReplace (or build/bench/bin/bench_findreplace_window [FILTER]).
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the
// run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "common/Doubles.h"
#include "common/WindowSystemInput.h"
#include "gridview/ui/wGridView.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "platform/SqlStatement.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "settings/ui/wFindReplace.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kRuns = 9;

using bench::fail;
using benchprogram::noBoxes;

// The application folder and the first-run vault, then `items` items of a few paragraphs.
void makeVault(const QString& base, int items) {
    benchprogram::setUpAndLogOn(base);

    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl"
                                        "\\red0\\green0\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ");
    QString runs;
    for (int p = 0; p < 12; ++p)
        runs += QStringLiteral(
            "A paragraph of the note with the word alpha in it, \\b bold\\b0  and plain. \\par ");
    const QString body = mItemBody::fEncode((head + runs + QStringLiteral("}")).toUtf8());
    AppState().pDB.transaction();
    for (int i = 0; i < items; ++i) {
        if (mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("Item %1").arg(i),
                                   QString(), body) <= 0)
            fail("cannot insert an item");
    }
    AppState().pDB.commit();
}

// What a press replaces: each press swaps `word` and `other`, so every press rewrites the same
// `matches` items.
struct Swap {
    QString word;
    QString other;
    int matches = 0;
};

// The press on the window against the bodies streamed, decoded and searched with the bare
// libraries (the press swapping `forRatio`), and its longest wait against the bare event
// loop's (swapping `forGap`), on the vault logged on now.
void measureAgainstStreamingSearch(const std::string& gapName, const std::string& ratioName, long long n,
                                   const Swap& forGap, const Swap& forRatio) {
    const bool gap = bench::selected(gapName, n);
    const bool ratio = bench::selected(ratioName, n);
    if (!gap && !ratio)
        return;
    wGridView::instance();
    QApplication::processEvents();
    mWindowLinks::sOpen(mWindowLinks::Window::FindReplace);
    wFindReplace* window = wFindReplace::instance();
    QApplication::processEvents();
    bool forward = true;
    const Swap* swap = &forGap;
    auto press = [&] {
        window->txtFind->setText(forward ? swap->word : swap->other);
        window->txtReplace->setText(forward ? swap->other : swap->word);
        forward = !forward;
        window->btnReplace->click();
        if (window->sttInfo->text() != QStringLiteral("Records Updated: %1").arg(swap->matches))
            bench::fail("the window shows " + window->sttInfo->text().toStdString());
    };
    const std::string datafile = QDir::toNativeSeparators(AppState().pDB.databaseName()).toStdString();
    auto streamingSearch = [&] {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2(datafile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open raw");
        sqlite3_stmt* s = nullptr;
        bench::check(sqlite3_prepare_v2(db, "SELECT vau_pk, vau_data FROM bas_vau_main ORDER BY vau_pk", -1,
                                        &s, nullptr),
                     db, "prepare");
        const QString find = forward ? swap->word : swap->other;
        int found = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const QByteArray decoded =
                QByteArray::fromBase64(QByteArray::fromRawData(p, sqlite3_column_bytes(s, 1)));
            // Every occurrence, as a replace must find them all.
            if (QString::fromUtf8(decoded).count(find, Qt::CaseInsensitive) > 0)
                ++found;
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (found != swap->matches)
            bench::fail("the streaming search found " + std::to_string(found));
    };
    if (gap) {
        const bench::GapFigures figures = bench::measureGapsInTurns(press);
        bench::print(gapName, n, figures.work, &figures.bare);
        std::printf("%s %lld worst %s (goal at most 250 ms)\n", gapName.c_str(), n,
                    bench::formatMs(figures.worstMs).c_str());
        std::fflush(stdout);
    }
    if (ratio) {
        swap = &forRatio;
        forward = true;
        const int turns = n <= 3 ? 3 : 5;
        const bench::FigurePair pair = bench::measureInTurns(press, streamingSearch, turns, 1);
        bench::print(ratioName, n, pair.a, &pair.b);
        std::printf("%s %lld (goal: ratio at most 2)\n", ratioName.c_str(), n);
        std::fflush(stdout);
    }
    benchprogram::noBoxes();
    delete window;
    delete wGridView::instance();
    QApplication::processEvents();
}

// Ctrl+Q through the window system, as the user's key comes, one second after Replace was
// pressed, while the run still searches: from the key until the program's work has ended (the
// run given up, the windows closed and deleted, the main loop left, the workers done), against
// the menu's Quit in the same windows with no run under way (the window takes the Quit key only
// while a run goes on). The run stores nothing. The main window is not open: its closing fade
// would add a second to both.
//
// The program's main loop is QCoreApplication::exec, which the Quit command leaves with
// QCoreApplication::exit. Each turn runs that loop: a bare QEventLoop run after an exit outside
// exec returns at once (the thread stays marked as quitting until exec begins again), so what
// was queued for it would run later, after its windows had gone.
void measureQuitDuringSearch(const std::string& name, long long n, const Swap& swap) {
    if (!bench::selected(name, n))
        return;
    sqlite3* db = platform::fHandleOf(AppState().pDB);
    const auto bodies = [db] {
        QByteArray all;
        platform::SqlStatement each(db, QStringLiteral("SELECT vau_data FROM bas_vau_main ORDER BY vau_pk"));
        while (each.next())
            all += QByteArray::number(qHash(each.bytes(0))) + ' ';
        return all;
    };
    const QByteArray before = bodies();
    QPointer<wFindReplace> window;
    const auto open = [&] {
        wGridView::instance();
        QApplication::processEvents();
        mWindowLinks::sOpen(mWindowLinks::Window::FindReplace);
        window = wFindReplace::instance();
        window->txtFind->setText(swap.word);
        window->txtReplace->setText(swap.other);
        QApplication::processEvents();
    };
    // The time from the key until the program's work has ended, with a run under way or none.
    const auto quitAfter = [&](bool replace) {
        QElapsedTimer sincePress;
        QElapsedTimer fromKey;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (fromKey.isValid() || (replace && sincePress.elapsed() < 1000))
                return;
            if (replace && !mDataBase::fFindReplaceRunning())
                bench::fail("the run ended before the key");
            if (!window)
                bench::fail("the window has gone before the key");
            fromKey.start();
            if (replace)
                windowsystem::typeKey(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            else // the window has no Quit key of its own: the menu's Quit, from a turn of its own
                QTimer::singleShot(0, window, [] { mMenu::fDispatch(QStringLiteral("FileQuit")); });
        });
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            if (!window)
                bench::fail("the window has gone before the press");
            sincePress.start();
            look.start();
            if (replace)
                window->btnReplace->click();
        });
        QTimer::singleShot(60'000, &context, [] { bench::fail("the program did not quit"); });
        if (QCoreApplication::exec() != 0)
            bench::fail("the program ended with a failure");
        look.stop();
        // What the program's end waits for: the workers (the windows closed by Quit went when
        // exec ended, as deleted later).
        platform::workerPool()->waitForDone();
        if (!fromKey.isValid())
            bench::fail("Quit came before its key");
        const double ms = double(fromKey.nsecsElapsed()) / 1e6;
        if (window || wGridView::exists() || platform::fQuitRequested() || mDataBase::fFindReplaceRunning())
            bench::fail("the program's Quit left a window, a request or the run behind");
        if (bodies() != before)
            bench::fail("a run given up stored a body");
        return ms;
    };
    bench::measureQuitInTurns(name, n, [&](bool replace) {
        open();
        const double ms = quitAfter(replace);
        benchprogram::noBoxes();
        return ms;
    });
}

// Three notes of about 20 MB of RTF (short paragraphs, as a pasted log) and a small one, each
// holding "alpha" once.
void largeNotes(const QString& base) {
    const std::string gapName = "FindReplaceGapLargeNotes";
    const std::string ratioName = "FindReplaceLargeNotesAgainstStreamingSearch";
    const std::string quitName = "FindReplaceQuitDuringSearchLargeNotes";
    if (!bench::selected(gapName, 3) && !bench::selected(ratioName, 3) && !bench::selected(quitName, 3))
        return;
    benchprogram::setUpAndLogOn(base);
    const QByteArray log = largebody::largeRtf(true);
    const qsizetype opening = log.indexOf(" ok") + 3;
    AppState().pDB.transaction();
    for (int i = 0; i < 3; ++i) {
        QByteArray rtf = log;
        rtf.insert(opening + i * 40, " alpha");
        if (mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("Long %1").arg(i),
                                   QString(), mItemBody::fEncode(rtf)) <= 0)
            fail("cannot insert a note");
    }
    const QString small = mItemBody::fEncode(
        "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}\\uc0 "
        "\\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 A small note with alpha in it}");
    if (mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("Small"), QString(),
                               small) <= 0)
        fail("cannot insert a note");
    AppState().pDB.commit();
    const Swap alpha{QStringLiteral("alpha"), QStringLiteral("omega"), 4};
    measureAgainstStreamingSearch(gapName, ratioName, 3, alpha, alpha);
    measureQuitDuringSearch(quitName, 3, alpha);
    AppState().pDB.close();
}

// 100,000 items of about 2 KB (the benchmarks' generated vault): each ends in "Item" and its
// number, every hundredth holds "zebraword".
void manyItems(const QString& base) {
    constexpr int kMany = 100000;
    const std::string gapName = "FindReplaceGapItems";
    const std::string ratioName = "FindReplaceItemsAgainstStreamingSearch";
    const std::string quitName = "FindReplaceQuitDuringSearchItems";
    if (!bench::selected(gapName, kMany) && !bench::selected(ratioName, kMany) &&
        !bench::selected(quitName, kMany))
        return;
    benchprogram::setUpFirstRun(base);
    const QString datafile = mDataBase::fLocalPathFromURL(mGeneralSettings::GETpDBPath());
    QFile::remove(datafile);
    bench::makeVault(datafile.toStdString(), kMany);
    if (!mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()))
        fail("logon failed");
    measureAgainstStreamingSearch(
        gapName, ratioName, kMany, {QStringLiteral("Item"), QStringLiteral("Entry"), kMany},
        {QStringLiteral("zebraword"), QStringLiteral("yakword"), kMany / bench::kMatchEvery});
    measureQuitDuringSearch(quitName, kMany, {QStringLiteral("Item"), QStringLiteral("Entry"), kMany});
    AppState().pDB.close();
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    largeNotes(work.path() + QStringLiteral("/large"));
    manyItems(work.path() + QStringLiteral("/many"));

    const std::string name = "FindReplaceWindow";
    if (!bench::selected(name))
        return 0;
    makeVault(work.path(), kItems);

    // Each call swaps the word back and forth, so every run rewrites every item.
    bool forward = true;
    auto words = [&forward]() {
        const auto pair = forward ? std::make_pair(QStringLiteral("alpha"), QStringLiteral("omega"))
                                  : std::make_pair(QStringLiteral("omega"), QStringLiteral("alpha"));
        forward = !forward;
        return pair;
    };

    auto storeRun = [&] {
        const auto [find, replacement] = words();
        if (mDataBase::fUpdateItemFindReplace(find, replacement) != kItems)
            fail("the store did not rewrite every item");
        wGridView::instance()->sRefresh();
    };
    wGridView::instance();
    QApplication::processEvents();
    mWindowLinks::sOpen(mWindowLinks::Window::FindReplace);
    wFindReplace* window = wFindReplace::instance();
    QApplication::processEvents();
    const QString expected = QStringLiteral("Records Updated: %1").arg(kItems);
    auto windowRun = [&] {
        const auto [find, replacement] = words();
        window->txtFind->setText(find);
        window->txtReplace->setText(replacement);
        window->btnReplace->click();
        if (window->sttInfo->text() != expected)
            fail("the window shows " + window->sttInfo->text().toStdString());
    };
    // The two are timed in turns, so a change in the machine's load falls on both alike.
    std::vector<double> storeTimes;
    std::vector<double> windowTimes;
    for (int i = 0; i < kRuns + 1; ++i) {
        const bench::Figure s = bench::measure(storeRun, 1, 0);
        const bench::Figure w = bench::measure(windowRun, 1, 0);
        if (i == 0)
            continue; // the warm-up
        storeTimes.push_back(s.medianMs);
        windowTimes.push_back(w.medianMs);
    }
    const bench::Figure store = bench::summarise(storeTimes);
    const bench::Figure pressed = bench::summarise(windowTimes);
    noBoxes();
    bench::print(name, kItems, pressed, &store);
    delete window;
    delete wGridView::instance();
    AppState().pDB.close();
    return 0;
}
