#pragma once

// Input as the platform delivers it: through Qt's queue of window-system events, which the
// event loop empties when it runs (QTest's keys and clicks are sent straight to the widget
// instead, and never wait in that queue).

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace windowsystem {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// A key pressed in `window`, queued.
inline void pressKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, modifiers, text);
}

// A key pressed and let go in `window`, queued.
inline void typeKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString()) {
    pressKey(window, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, modifiers, text);
}

// A left click at `at` in `window`, queued.
inline void click(QWindow* window, QPoint at) {
    const QPointF global = window->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
}

// The window's close box, queued.
inline void closeBox(QWindow* window) {
    QWindowSystemInterface::handleCloseEvent<Queued>(window);
}

} // namespace windowsystem
