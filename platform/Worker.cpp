#include "platform/Worker.h"

#include "platform/Wait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>

namespace platform {

QThreadPool* workerPool() {
    // Made on first use, a child of the application object, which waits for its workers as it
    // ends (a reading given up finishes on its own document, which nothing else holds).
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("Kestova workers"));
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    }
    return pool;
}

void waitWithoutUserInputUntil(const std::function<bool()>& done) {
    // The event loop runs at least once, however soon the work is done: a wait is a wait
    // wherever it is, not only where the worker happened to be slower than this thread.
    for (;;) {
        yieldNowWithoutUserInput();
        if (done())
            break;
        // Nothing pending: a short sleep, so the wait does not spin a core while the worker runs.
        QThread::msleep(2);
    }
}

} // namespace platform
