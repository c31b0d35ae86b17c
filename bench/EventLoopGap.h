#pragma once

// The event loop's longest wait while the program works: a 5 ms timer beside the work notes
// the longest time between two of its firings, measured in turns against the same timer in a
// bare event loop that runs as long and does nothing else.

#include "BenchReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// A 5 ms timer that notes the longest time between two of its firings, the wait from its
// start to its first firing and from its last firing to its stop included.
class GapTimer {
public:
    GapTimer() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { note(); });
    }
    void start() {
        m_longestNs = 0;
        m_clock.start();
        m_last = 0;
        m_ticker.start();
    }
    // Runs the event loop until the timer fires again: what the event loop does first after
    // the work (a repaint, say) is part of the wait.
    void settle() {
        const qint64 before = m_last;
        while (m_last == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The longest wait, in ms.
    double stopMs() {
        note();
        m_ticker.stop();
        return static_cast<double>(m_longestNs) / 1e6;
    }

private:
    void note() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_last);
        m_last = now;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
};

struct GapFigures {
    Figure work;        // the longest wait of each timed turn of the work
    Figure bare;        // the same of the bare event loop beside it
    double worstMs = 0; // the longest wait of every turn of the work, the warm-up's included
};

// `rounds` turns: `work` with the timer beside it (up to the timer's first firing after it),
// then a bare event loop as long with the same timer. The first turn is the warm-up: outside
// the medians, inside the worst wait. `prepare`, when given, runs before each turn, outside
// the timer.
inline GapFigures measureGapsInTurns(const std::function<void()>& work, int rounds = 6,
                                     const std::function<void()>& prepare = {}) {
    GapTimer timer;
    std::vector<double> working;
    std::vector<double> bare;
    GapFigures figures;
    for (int round = 0; round < rounds; ++round) {
        if (prepare)
            prepare();
        QElapsedTimer took;
        took.start();
        timer.start();
        work();
        timer.settle();
        const double gap = timer.stopMs();
        const qint64 ms = took.elapsed();
        figures.worstMs = std::max(figures.worstMs, gap);
        timer.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double idleGap = timer.stopMs();
        if (round > 0) {
            working.push_back(gap);
            bare.push_back(idleGap);
        }
    }
    figures.work = summarise(std::move(working));
    figures.bare = summarise(std::move(bare));
    return figures;
}

// `rounds` turns of `work` and of `bareWork` (the same work through the bare library), each
// with the timer beside it up to its first firing after the work: `figures.bare` is then the
// bare library's longest wait. The first turn is the warm-up. `prepare` and `prepareBare`,
// when given, run before each turn of their work, outside the timer.
inline GapFigures measureGapsAgainstInTurns(const std::function<void()>& work,
                                            const std::function<void()>& bareWork, int rounds = 6,
                                            const std::function<void()>& prepare = {},
                                            const std::function<void()>& prepareBare = {}) {
    GapTimer timer;
    std::vector<double> working;
    std::vector<double> bare;
    GapFigures figures;
    const auto timed = [&timer](const std::function<void()>& before, const std::function<void()>& what) {
        if (before)
            before();
        timer.start();
        what();
        timer.settle();
        return timer.stopMs();
    };
    for (int round = 0; round < rounds; ++round) {
        const double gap = timed(prepare, work);
        figures.worstMs = std::max(figures.worstMs, gap);
        const double bareGap = timed(prepareBare, bareWork);
        if (round > 0) {
            working.push_back(gap);
            bare.push_back(bareGap);
        }
    }
    figures.work = summarise(std::move(working));
    figures.bare = summarise(std::move(bare));
    return figures;
}

// Prints the figure of the work beside its baseline's, then the worst wait against the goal of
// at most 100 ms.
inline void printGaps(const std::string& name, long long n, const GapFigures& figures) {
    print(name, n, figures.work, &figures.bare);
    std::printf("%s %lld worst %s (goal at most 100 ms)\n", name.c_str(), n,
                formatMs(figures.worstMs).c_str());
    std::fflush(stdout);
}

// Prints the figure of the work beside its baseline's, then the worst wait against the goal of
// at most 1 s.
inline void printGapsAgainstOneSecond(const std::string& name, long long n, const GapFigures& figures) {
    print(name, n, figures.work, &figures.bare);
    std::printf("%s %lld worst %s (goal at most 1 s: %s)\n", name.c_str(), n,
                formatMs(figures.worstMs).c_str(), figures.worstMs <= 1000 ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace bench
