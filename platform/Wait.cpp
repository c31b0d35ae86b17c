#include "platform/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {

void waitWithoutUserInput(double seconds) {
    if (seconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(qRound(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void yieldNowWithoutUserInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool YieldBudget::yield() {
    if (!fSpent())
        return false;
    // Counted from the start as well: a loop run by what the event loop delivers now gets a
    // budget of its own rather than yielding at its first row.
    m_since.start();
    yieldNowWithoutUserInput();
    m_since.start();
    return true;
}

bool yieldWithoutUserInput() {
    static YieldBudget shared(true);
    return shared.yield();
}

} // namespace platform
