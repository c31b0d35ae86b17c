// The viewer's rebuild for an item of 2,000 documents, half of them pictures (small PNG files
// in the documents folder), on Qt's offscreen platform with the real main window and viewer:
//   ViewerRebuild      the whole rebuild as the program runs it, in steps of a few ms with
//                      the event loop between them (from the request until the viewer has
//                      painted the result), against the same steps called back to back
//                      (begin, the 2,000 sAddDocument calls, finish, then the paint), timed
//                      in turns with it;
//   ViewerTimerGap     the longest wait of a 5 ms timer running during the timed rebuilds
//                      above (the longest time from its start or one firing to the next), in
//                      ms; the goal is at most 20 ms.
//
// Run: build/bench/bin/bench_viewer [FILTER]
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"

#include "app/KestovaState.h"
#include "app/mCodebaseStdThreads.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/mWindowLinks.h"
#include "mainwindow/ui/wMain.h"
#include "store/mDataBase.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/wViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kDocuments = 2000;
using bench::fail;
using benchprogram::noBoxes;

// The first run's vault in `base`, logged on, and the main window open.
void prepareProgram(const QString& base) {
    benchprogram::setUpAndLogOn(base);
    wMain::setQuitHandler([](int) {});
    wMain::instance()->show();
    QApplication::processEvents();
}

// The documents of an item of 2,000 documents, as the main window lists them to the viewer:
// every other one a picture (with its file), the rest PDF, HTML, encrypted and other
// documents. The benchmark answers for the main window's editor with them.
void fillDocuments() {
    static const char* others[] = {"pdf", "html", "v23Enc", "txt"};
    static QStringList diskNames;
    diskNames.clear();
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int i = 0; i < kDocuments; ++i) {
        const QString disk =
            i % 2 == 0 ? QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0'))
                       : QStringLiteral("d%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(others[(i / 2) % 4]);
        diskNames << disk;
        if (i % 2 == 0) {
            const QString file = mDataBase::fDocumentFile(disk).value_or(QString());
            QDir().mkpath(mDataBase::fDocumentSubFolder(disk).value_or(QString()));
            picture.fill(QColor::fromHsv((i * 7) % 360, 200, 220));
            if (file.isEmpty() || !picture.save(file, "PNG"))
                fail("cannot write a picture");
        }
    }
    mWindowLinks::SETpMainEditor(
        wMain::instance(),
        {.shownItem = [] { return ItemRow(); },
         .categoryPk = [] { return 0; },
         .documentCount = [] { return static_cast<int>(diskNames.size()); },
         .documentDiskName =
             [](int row) { return row >= 0 && row < diskNames.size() ? diskNames.at(row) : QString(); }});
}

void checkViewer(wViewer* viewer) {
    if (viewer->canNv->ThumbnailCount() != kDocuments / 2 ||
        viewer->tpViewer->tabText(0) != QStringLiteral("Images [1000]") ||
        viewer->tpViewer->tabText(4) != QStringLiteral("Other [250]"))
        fail("the rebuild did not show every document once");
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    prepareProgram(work.path());
    fillDocuments();
    wViewer* viewer = wViewer::instance();
    QApplication::processEvents();
    while (mCodebaseStd::fViewerRebuildRunning())
        QApplication::processEvents();
    noBoxes();

    if (bench::selected("ViewerRebuild", kDocuments) || bench::selected("ViewerTimerGap", kDocuments)) {
        // The same steps, back to back.
        const auto direct = [viewer] {
            const int count = viewer->fBeginRebuild();
            for (int row = 0; row < count; ++row)
                viewer->sAddDocument(row);
            viewer->sFinishRebuild();
            QApplication::processEvents(); // the viewer shows the result
            checkViewer(viewer);
        };

        // The program's rebuild, with a 5 ms timer running beside it.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestGapNs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        int rebuildRuns = 0; // the first is the warm-up, whose waits are not counted
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (rebuildRuns > 1)
                longestGapNs = std::max(longestGapNs, now - last);
            last = now;
        });
        const auto rebuild = [&] {
            mCodebaseStd::sUpdateViewer();
            while (mCodebaseStd::fViewerRebuildRunning())
                QApplication::processEvents(QEventLoop::AllEvents);
            QApplication::processEvents(); // the viewer shows the result
            checkViewer(viewer);
        };
        // Timed in turns; the timer runs during the program's rebuilds only. Before each run,
        // what the last one left to the event loop (its repaint) is done, untimed.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents(QEventLoop::AllEvents);
        };
        const bench::FigurePair figures = bench::measureInTurns(
            rebuild, direct, 5, 1,
            [&] {
                settle();
                ++rebuildRuns;
                clock.start();
                last = 0; // the first wait counts from the start
                ticker.start();
            },
            [&] {
                ticker.stop();
                settle();
            });
        const bench::Figure& whole = figures.a;
        ticker.stop();
        noBoxes();
        // For reading the figures: 2,000 turns of the same event loop that do nothing.
        const bench::Figure turns = bench::measure([] {
            int left = kDocuments;
            std::function<void()> step;
            step = [&] {
                if (--left > 0)
                    QTimer::singleShot(0, qApp, step);
            };
            QTimer::singleShot(0, qApp, step);
            while (left > 0)
                QApplication::processEvents(QEventLoop::AllEvents);
        });
        bench::print("ViewerRebuild", kDocuments, whole, &figures.b);
        bench::print("ViewerEmptyTurns", kDocuments, turns);
        std::printf("ViewerTimerGap %d longest %.2f ms (goal at most 20 ms)\n", kDocuments,
                    static_cast<double>(longestGapNs) / 1e6);
        std::fflush(stdout);
    }
    viewer->close();
    delete wMain::instance();
    AppState().pDB.close();
    return 0;
}
