/*
 * Keeps Qt's override-cursor stack balanced: WaitCursor pushes a wait cursor for its lifetime, and
 * ArrowOverWaitCursor pushes an arrow only over a wait cursor, popping only what it pushed.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

ArrowOverWaitCursor::ArrowOverWaitCursor() {
    const QCursor* shown = QGuiApplication::overrideCursor();
    if (shown && shown->shape() == Qt::WaitCursor) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        // The destructor reads this flag, so a guard that found no wait cursor pops nothing.
        m_set = true;
    }
}

ArrowOverWaitCursor::~ArrowOverWaitCursor() {
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
