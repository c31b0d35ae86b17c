#include "platform/Worker.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// The reading the worker thread runs now: the flag that gives it up, if any.
thread_local const std::atomic<bool>* tGivenUp = nullptr;
thread_local bool tReading = false;
// The program is ending: every reading is given up.
std::atomic<bool> gEnding = false;

struct Hold {
    std::mutex mutex;
    std::function<void(bool)> hold;
};

Hold& hold() {
    static Hold* h = [] {
        auto* made = new Hold;
        // Put back before every test, as the seams are.
        detail::registerSeamReset([made] {
            const std::lock_guard lock(made->mutex);
            made->hold = {};
        });
        return made;
    }();
    return *h;
}

} // namespace

QThreadPool* workerPool() {
    // Made on first use, a child of the application object; the application object waits for
    // its workers before it goes (sGiveUpReadingsAndWaitForWorkers), and a reading given up
    // finishes on its own document, which nothing else holds.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("Kestova workers"));
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    }
    return pool;
}

bool fWorkGivenUp() {
    return tReading && (gEnding.load() || (tGivenUp && tGivenUp->load()));
}

ReadingOnWorker::ReadingOnWorker(const std::atomic<bool>* givenUp)
    : m_outer(tGivenUp), m_outerReading(tReading) {
    tGivenUp = givenUp;
    tReading = true;
    detail::holdWork(true);
}

ReadingOnWorker::~ReadingOnWorker() {
    tGivenUp = m_outer;
    tReading = m_outerReading;
}

void setWorkHold(std::function<void(bool reading)> h) {
    const std::lock_guard lock(hold().mutex);
    hold().hold = std::move(h);
}

void sGiveUpReadingsAndWaitForWorkers() {
    // The tests go on after it: the readings of the next one are not given up.
    static const bool forgotten = (detail::registerSeamReset([] { gEnding.store(false); }), true);
    Q_UNUSED(forgotten);
    gEnding.store(true);
    workerPool()->waitForDone();
}

namespace detail {

void holdWork(bool reading) {
    std::function<void(bool)> h;
    {
        const std::lock_guard lock(hold().mutex);
        h = hold().hold;
    }
    if (h)
        h(reading);
}

} // namespace detail

} // namespace platform
