#pragma once

// Ctrl+Q as the user presses it, for the benchmarks that time the program's end, and the
// figure of a Quit during work.

#include "BenchReport.h"

#include "BenchReport.h"

#include "platform/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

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
// end does.
inline void pressQuit(QWidget* window, const bool& quitted) {
    window->activateWindow();
    QCoreApplication::postEvent(
        window->windowHandle(),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q")));
    while (!quitted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Quit during work against Quit with none under way, in turns: `quitAfter(true)` and
// `quitAfter(false)` each give the ms from the key until the program's work has ended; four
// turns, the first the warm-up. Printed beside each other, then the worst against the goal of
// at most 2 s.
inline void measureQuitInTurns(const std::string& name, long long n,
                               const std::function<double(bool)>& quitAfter) {
    std::vector<double> quitting;
    std::vector<double> idle;
    for (int i = 0; i < 4; ++i) {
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
    std::printf("%s %lld worst %s (goal at most 2 s)\n", name.c_str(), n,
                formatMs(*std::max_element(quitting.begin(), quitting.end())).c_str());
    std::fflush(stdout);
}

} // namespace bench
