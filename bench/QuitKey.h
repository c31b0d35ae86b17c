#pragma once

// Ctrl+Q as the user presses it, for the benchmarks that time the program's end.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace bench {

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

} // namespace bench
