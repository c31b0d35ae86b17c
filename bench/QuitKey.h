#pragma once

// Ctrl+Q as the user presses it, for the benchmarks that time the program's end, and the
// figure of a Quit during work.

#include "BenchReport.h"

#include "mainwindow/ui/wMain.h"
#include "platform/Wait.h"
#include "platform/Worker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Runs the application's event loop, as the program runs, until `done`: the application object
// acts on Quit asked during a wait only from a running event loop, once no handler runs. The
// program's Quit leaves that loop (QCoreApplication::exit, which a new loop of its own would also
// leave at once): it is run again until `done`.
inline void runInLoopUntil(const std::function<bool()>& done, const char* what, int seconds = 60) {
    QElapsedTimer since;
    since.start();
    const auto over = [&] { return done() || since.elapsed() > seconds * 1000LL; };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Not from inside a handler that turns the event loop (a wait): every loop under way
        // would be left, and none begun until this one ends would run (a fade's pause).
        if (platform::EventDelivery::fDepth() <= 1 && over())
            QCoreApplication::exit(0);
    });
    poll.start();
    while (!over())
        QCoreApplication::exec();
    if (!done())
        fail(std::string("not within ") + std::to_string(seconds) + " s: " + what);
}

// Presses Ctrl+Q in `window` (the key arrives through the event loop) and runs the event loop
// until the quit handler ran (`quitted`), then deletes what the quit closed, as the program's
// end does. With `deadlineMs`, false when the quit did not come within it.
inline bool pressQuit(QWidget* window, const bool& quitted, qint64 deadlineMs = 0) {
    window->activateWindow();
    QCoreApplication::postEvent(
        window->windowHandle(),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q")));
    QElapsedTimer since;
    since.start();
    while (!quitted) {
        if (deadlineMs > 0 && since.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// The main window shown and active: a new one where the last Quit ended it.
inline void showMainWindow(wMain*& main) {
    if (!main) {
        main = wMain::instance();
        main->show();
        QApplication::processEvents();
    }
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
}

// After Ctrl+Q: the event loop runs until the quit handler ran (`quitted`), then what the quit
// closed and the main window are deleted and the workers run out, as at the program's end. The
// ms from `pressed` until then.
inline double endOfProgram(wMain*& main, const bool& quitted, const QElapsedTimer& pressed,
                           int seconds = 60) {
    runInLoopUntil([&] { return quitted; }, "the quit handler ran", seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete main;
    main = nullptr;
    platform::workerPool()->waitForDone();
    return double(pressed.nsecsElapsed()) / 1e6;
}

// Quit during work against Quit with none under way, in turns: `quitAfter(true)` and
// `quitAfter(false)` each give the ms from the key until the program's work has ended; `turns`
// turns, the first the warm-up. Printed beside each other with the worst, then the median
// against the goal of at most 2 s.
inline void measureQuitInTurns(const std::string& name, long long n,
                               const std::function<double(bool)>& quitAfter, int turns = 4) {
    std::vector<double> quitting;
    std::vector<double> idle;
    for (int i = 0; i < turns; ++i) {
        const double q = quitAfter(true);
        const double b = quitAfter(false);
        if (i == 0)
            continue; // the warm-up
        quitting.push_back(q);
        idle.push_back(b);
    }
    const Figure work = summarise(quitting);
    const Figure bare = summarise(idle);
    print(name, n, work, &bare);
    std::printf("%s %lld worst %s; goal: at most 2 s (%s)\n", name.c_str(), n,
                formatMs(*std::max_element(quitting.begin(), quitting.end())).c_str(),
                work.medianMs <= 2000 ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace bench
