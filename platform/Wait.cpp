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

void yieldWithoutUserInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform
