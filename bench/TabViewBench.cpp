// The Tab View on a category holding a long note, one of about 20 MB of RTF in 666,000 short
// paragraphs (a pasted log) and one of 20 paragraphs of 1 MB each, with a small item after it
// (K below is ShortParagraphs or LongParagraphs). On Qt's offscreen platform:
//
//   TabViewOpenK                 Windows > Tab View until the text of the shown tab (the long
//                                note) is laid out to its end, timed in turns with the main
//                                window showing the same item (a click on its row in the sidebar
//                                until its text is laid out); goal: ratio at most 3
//   TabViewEventLoopGapK         the longest time a 5 ms timer waited while the Tab View opened
//                                (as above, until the layout ended), in turns with the same timer
//                                beside a bare QTextEdit of the tab's text area's size taking the
//                                note as Qt reads it, until laid out (the first two fifths of its
//                                paragraphs: a bare QTextEdit never ends a text taller than
//                                8,388,607 px); goal: at most 250 ms
//   TabViewShowAgainEventLoopGapK  the same while the long note's tab, laid out, is shown again
//                                (the small item's tab first, then the long note's)
//   TabViewCloseEventLoopGapShortParagraphs  the same while the Tab View closed (its long note
//                                deleted)
//   TabViewQuitShortParagraphs   Ctrl+Q pressed in the Tab View while Qt lays its long note
//                                out, until the program leaves its event loop and its
//                                windows are gone (the main window's closing fade of 1 s
//                                included), in turns with a bare QTextEdit laying out the
//                                same note closed by its close box
//   MainWindowQuitShortParagraphs  the same with the note shown in the main window
//   TabViewMemoryAfterTenCyclesShortParagraphs  the resident size of a process that has opened
//                                the Tab View on the long note (read and laid out to its end) and
//                                closed it ten times, against the resident size of the same
//                                process after its first close (the baseline), each the median of
//                                three fresh processes; goal: at most 100 MB above the first close
//
// N is the size of the RTF in bytes.
//
// Run: scripts/bench TabView   (KESTOVA_BENCH_LARGE_BODY_MB scales the body; default 20)

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"
#include "TabViewWindow.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/mWindowLinks.h"
#include "common/Doubles.h"
#include "mainwindow/ui/wMain.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "viewer/ui/wTabView.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::fail;
using bench::pressQuit;
using benchprogram::noBoxes;

struct Vault {
    int32_t category = 0;
    int32_t largeItem = 0;
    int32_t smallItem = 0;
};

// A category of the long note and a small item after it (by title) in the vault.
Vault makeVault(const QString& name, const QByteArray& rtf) {
    Vault v;
    v.category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), name);
    v.largeItem = mDataBase::fInsertItem(v.category, 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("A long note"), QString(), mItemBody::fEncode(rtf));
    v.smallItem =
        mDataBase::fInsertItem(v.category, 0, 1, QStringLiteral("Single"), QStringLiteral("B short note"),
                               QString(), mItemBody::fEncode("{\\rtf1\\ansi\\f0 short}"));
    if (v.category <= 0 || v.largeItem <= 0 || v.smallItem <= 0)
        fail("cannot make the vault");
    return v;
}

// Opens a Tab View as the menu command does and returns once its long note is in place, while
// Qt lays it out.
QPointer<wTabView> openTabViewLayingOut(wMain* w, const Vault& vault) {
    QPointer<wTabView> view = bench::openTabViewOn(w, vault.category);
    while (view->txt1(0)->isReadingText())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return view;
}

// Opens a Tab View as the menu command does and runs the event loop until the long note on its
// first tab is read and laid out to its end.
QPointer<wTabView> openTabView(wMain* w, const Vault& vault) {
    QPointer<wTabView> view = openTabViewLayingOut(w, vault);
    if (view->tp1()->count() != 2)
        fail("no Tab View of the two items");
    largebody::waitUntilLaidOut([&view] { return view->txt1(0)->document(); });
    if (view->txt1(0)->document()->characterCount() < 1'000'000)
        fail("the Tab View did not show the long note");
    return view;
}

// The baseline: a bare QTextEdit showing the note as Qt reads a document, closed by its close
// box while it lays the note out, until it is gone.
struct BareQuit {
    std::unique_ptr<QTextEdit> edit;
    void prepare(const QByteArray& rtf) {
        edit = std::make_unique<QTextEdit>();
        edit->setAttribute(Qt::WA_DeleteOnClose, false);
        edit->resize(400, 300);
        auto* doc = new QTextDocument(edit.get());
        platform::readRtf(rtf, doc);
        edit->setDocument(doc);
        edit->show();
        QApplication::processEvents();
    }
    void quit() {
        bool closed = false;
        QObject::connect(edit.get(), &QObject::destroyed, [&closed] { closed = true; });
        QCoreApplication::postEvent(edit->windowHandle(), new QCloseEvent());
        while (edit->isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        edit.reset();
        if (!closed)
            fail("the bare editor did not go");
    }
};

// The baseline of the open's longest wait: a bare QTextEdit as large as the tab's text area and
// with its scroll bars takes the note's document (with no page size until the editor gives it its width, as
// the program's worker leaves it) and lays it out to its end.
struct BareLayout {
    QSize size;
    Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAsNeeded;
    std::unique_ptr<QTextDocument> note;
    std::unique_ptr<QTextEdit> edit;
    QTextDocument* doc = nullptr;

    void setUp(const txtTab* area, const QByteArray& rtf) {
        size = area->size();
        vertical = area->verticalScrollBarPolicy();
        horizontal = area->horizontalScrollBarPolicy();
        note = std::make_unique<QTextDocument>();
        note->setDefaultFont(area->document()->defaultFont());
        platform::readRtf(rtf, note.get());
        QTextCursor rest(note->findBlockByNumber(note->blockCount() * 2 / 5));
        rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        rest.removeSelectedText();
    }
    void prepare() {
        edit = std::make_unique<QTextEdit>();
        edit->resize(size);
        edit->setVerticalScrollBarPolicy(vertical);
        edit->setHorizontalScrollBarPolicy(horizontal);
        edit->show();
        QApplication::processEvents();
        doc = note->clone(edit.get());
        doc->setPageSize(QSizeF(0, 0));
    }
    void show() {
        edit->setDocument(doc);
        largebody::waitUntilLaidOut([this] { return doc; });
    }
};

void closeTabView(QPointer<wTabView>& view) {
    if (!view)
        return;
    view->close();
    while (view)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Shows the small item's tab, then the long note's again, and runs the event loop until the
// long note's text is shown.
void showLongTabAgain(wTabView* view) {
    view->tp1()->setCurrentIndex(1);
    while (view->txt1(1)->isReadingText())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    view->tp1()->setCurrentIndex(0);
    if (!view->txt1(0)->isVisible() || view->txt1(0)->isReadingText())
        fail("the long note's tab was not shown again");
}

// The lines of one long note (`kind`: ShortParagraphs or LongParagraphs).
void measureNote(wMain* w, const Vault& vault, const std::string& kind, const QByteArray& rtf,
                 QPointer<wTabView>& view) {
    const long long n = rtf.size();
    const std::string open = "TabViewOpen" + kind;
    const std::string gap = "TabViewEventLoopGap" + kind;
    const std::string again = "TabViewShowAgainEventLoopGap" + kind;
    if (bench::selected(open, n)) {
        NvSourceList* list = w->NvSL1;
        const auto clickItem = [list](int32_t key) {
            largebody::clickRow(list, largebody::rowOfItem(list, key));
            QApplication::processEvents();
        };
        const auto shownKey = [w] { return w->itemEditor().row().pk.toInt(); };
        const bench::FigurePair figures =
            bench::measureInTurns([&] { view = openTabView(w, vault); },
                                  [&] {
                                      clickItem(vault.largeItem);
                                      largebody::waitUntilLaidOut([w] { return w->txtData->document(); });
                                      if (shownKey() != vault.largeItem)
                                          fail("the click did not show the long note");
                                  },
                                  5, 1, [&] { closeTabView(view); },
                                  [&] {
                                      clickItem(vault.smallItem);
                                      if (shownKey() != vault.smallItem)
                                          fail("the small item was not shown");
                                  });
        noBoxes();
        bench::print(open, n, figures.a, &figures.b);
        std::printf("%s goal: ratio at most 3 (the main window showing the same note until laid out)\n",
                    open.c_str());
        std::fflush(stdout);
        closeTabView(view);
        clickItem(vault.smallItem);
    }
    const auto printGapGoal = [](const std::string& name, long long size, const bench::GapFigures& figures) {
        bench::printGaps(name, size, figures);
        std::printf("%s goal: the longest wait at most 250 ms (worst %s)\n", name.c_str(),
                    bench::formatMs(figures.worstMs).c_str());
        std::fflush(stdout);
    };
    if (bench::selected(gap, n)) {
        BareLayout bare;
        view = openTabView(w, vault);
        bare.setUp(view->txt1(0), rtf);
        const bench::GapFigures figures =
            bench::measureGapsAgainstInTurns([&] { view = openTabView(w, vault); }, [&] { bare.show(); }, 6,
                                             [&] { closeTabView(view); }, [&] { bare.prepare(); });
        noBoxes();
        printGapGoal(gap, n, figures);
    }
    if (bench::selected(again, n)) {
        if (!view)
            view = openTabView(w, vault);
        const bench::GapFigures figures = bench::measureGapsInTurns([&] { showLongTabAgain(view); }, 6);
        noBoxes();
        printGapGoal(again, n, figures);
    }
    closeTabView(view);
}

// The option that makes the program a measuring child of TabViewMemoryAfterTenCycles.
const char* const kCyclesChild = "--tab-view-cycles";
constexpr int kCycles = 10;

// The measuring child: a fresh program with its vault and main window opens the Tab View on the
// long note and closes it kCycles times, and prints its resident size in kB after each close.
int cyclesChild(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());
    const Vault vault = makeVault(QStringLiteral("Long notes"), largebody::largeRtf(true));
    wMain::setQuitHandler([](int) {});
    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        QPointer<wTabView> view = openTabView(w, vault);
        closeTabView(view);
        QApplication::processEvents();
        std::printf("%ld ", bench::residentKb());
    }
    std::printf("\n");
    noBoxes();
    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}

// The resident sizes in kB after each close, from a fresh measuring child.
std::vector<double> residentAfterEachClose() {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kCyclesChild)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        fail("the measuring child failed");
    std::vector<double> kb;
    for (const QString& figure : QString::fromUtf8(child.readAllStandardOutput()).simplified().split(' '))
        kb.push_back(figure.toDouble());
    if (kb.size() != kCycles || kb.front() <= 0)
        fail("the measuring child printed no resident sizes");
    return kb;
}

void measureMemoryAfterCycles(long long n) {
    const std::string name = "TabViewMemoryAfterTenCyclesShortParagraphs";
    if (!bench::selected(name, n))
        return;
    std::vector<double> lastMb;
    std::vector<double> firstMb;
    std::vector<double> aboveMb;
    for (int run = 0; run < 3; ++run) {
        const std::vector<double> kb = residentAfterEachClose();
        firstMb.push_back(kb.front() / 1024);
        lastMb.push_back(kb.back() / 1024);
        aboveMb.push_back((kb.back() - kb.front()) / 1024);
        std::string each;
        for (double k : kb) {
            each += ' ';
            each += std::to_string(std::lround(k / 1024));
        }
        std::fprintf(stderr, "%s run %d: resident after each close (MB):%s\n", name.c_str(), run + 1,
                     each.c_str());
    }
    const bench::Figure last = bench::summarise(lastMb);
    const bench::Figure first = bench::summarise(firstMb);
    const bench::Figure above = bench::summarise(aboveMb);
    std::printf("%s %lld median %.0f MB spread %ld%% baseline %.0f MB ratio %.2f\n", name.c_str(), n,
                last.medianMs, std::lround(last.spreadPct), first.medianMs,
                first.medianMs > 0 ? last.medianMs / first.medianMs : 0.0);
    std::printf("%s goal: at most 100 MB above the first close (median %.0f MB, most %.0f MB)\n",
                name.c_str(), above.medianMs, *std::max_element(aboveMb.begin(), aboveMb.end()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kCyclesChild) {
        int childArgc = 1;
        return cyclesChild(childArgc, argv);
    }
    benchprogram::Run work(argc, argv);

    const QByteArray shortRtf = largebody::largeRtf(true);
    const QByteArray longRtf = largebody::largeRtf(false);
    const long long n = shortRtf.size();
    const QByteArray& rtf = shortRtf;

    benchprogram::setUpAndLogOn(work.path());
    const Vault vault = makeVault(QStringLiteral("Long notes"), shortRtf);
    const Vault longVault = makeVault(QStringLiteral("Long paragraphs"), longRtf);
    wMain::setQuitHandler([](int) {});
    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    noBoxes();

    // In fresh processes, before this one has shown anything.
    measureMemoryAfterCycles(n);

    QPointer<wTabView> view;
    measureNote(w, vault, "ShortParagraphs", shortRtf, view);
    measureNote(w, longVault, "LongParagraphs", longRtf, view);
    const std::string closeGap = "TabViewCloseEventLoopGapShortParagraphs";
    if (bench::selected(closeGap, n)) {
        const bench::GapFigures figures = bench::measureGapsInTurns([&] { closeTabView(view); }, 6,
                                                                    [&] {
                                                                        closeTabView(view);
                                                                        view = openTabView(w, vault);
                                                                    });
        noBoxes();
        bench::printGaps(closeGap, n, figures);
    }
    closeTabView(view);
    const std::string tabQuit = "TabViewQuitShortParagraphs";
    const std::string mainQuit = "MainWindowQuitShortParagraphs";
    if (bench::selected(tabQuit, n) || bench::selected(mainQuit, n)) {
        bool quitted = false;
        wMain::setQuitHandler([&quitted](int) { quitted = true; });
        // Each turn ends the main window as the program's end does; the next opens it again.
        const auto mainWindow = [&] {
            bench::showMainWindow(w);
            quitted = false;
        };
        const auto quitFrom = [&](QWidget* window) {
            bench::pressQuit(window, quitted);
            delete w;
            w = nullptr;
        };
        BareQuit bare;
        // One figure: `prepare` shows the note laid out in `window()`, then Ctrl+Q is timed
        // there, in turns with the bare editor.
        const auto measureQuit = [&](const std::string& name, const std::function<void()>& prepare,
                                     const std::function<QWidget*()>& window) {
            const bench::FigurePair figures = bench::measureInTurns(
                [&] { quitFrom(window()); }, [&] { bare.quit(); }, 5, 1, prepare, [&] { bare.prepare(rtf); });
            noBoxes();
            bench::print(name, n, figures.a, &figures.b);
            std::printf("%s goal: at most 2 s\n", name.c_str());
            std::fflush(stdout);
        };
        if (bench::selected(tabQuit, n))
            measureQuit(
                tabQuit,
                [&] {
                    mainWindow();
                    view = openTabViewLayingOut(w, vault);
                    if (largebody::laidOut(view->txt1(0)->document()))
                        fail("the long note was laid out before the quit");
                },
                [&]() -> QWidget* { return view; });
        if (bench::selected(mainQuit, n))
            measureQuit(
                mainQuit,
                [&] {
                    mainWindow();
                    largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, vault.largeItem));
                    if (w->itemEditor().row().pk.toInt() != vault.largeItem)
                        fail("the click did not show the long note");
                    if (largebody::laidOut(w->txtData->document()))
                        fail("the long note was laid out before the quit");
                },
                [&]() -> QWidget* { return w; });
        wMain::setQuitHandler([](int) {});
        mainWindow();
    }

    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
