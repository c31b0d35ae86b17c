/*
 * Lays controls out on a resizable container from their design-time rectangles and edge locks.
 * `place` records each control with its design rectangle and locks, then positions it at once. A
 * resize of the container, caught by an event filter installed on it, and a change of design size
 * both run `relayout`. `relayout` recomputes every recorded control from its stored design values
 * through `geometryFor` and `span`. Controls that have since been destroyed are skipped, because
 * they are held by `QPointer`.
 */
#include "platform/ui/Anchoring.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// One direction: the start and length of a control on a form of `design` that is now
// `actual` long, locked to the near edge, the far edge, or both.
std::pair<int, int> span(int start, int length, int design, int actual, bool nearLock, bool farLock) {
    // Worked example: a form designed 400 wide, now 500, gives a delta of 100. A control at x 10,
    // width 50, locked to both edges gets width 150. Locked to the far edge only, it moves to x
    // 110. Locked to the near edge or to neither, it stays at 10, 50. A shrink past the control's
    // width clamps that width at 0.
    const int delta = actual - design;
    if (nearLock && farLock)
        return {start, std::max(0, length + delta)};
    if (farLock)
        return {start + delta, length};
    return {start, length};
}

} // namespace

Anchoring::Anchoring(QWidget* container, QSize designSize)
    : QObject(container), m_container(container), m_designSize(designSize) {
    // The filter is the only way resizes reach `relayout`. The Anchoring is parented to the
    // container, so it is deleted with it.
    container->installEventFilter(this);
}

QRect Anchoring::geometryFor(QRect design, Locks locks, QSize designSize, QSize containerSize) {
    const auto [x, w] = span(design.x(), design.width(), designSize.width(), containerSize.width(),
                             locks.testFlag(Lock::Left), locks.testFlag(Lock::Right));
    const auto [y, h] = span(design.y(), design.height(), designSize.height(), containerSize.height(),
                             locks.testFlag(Lock::Top), locks.testFlag(Lock::Bottom));
    return QRect(x, y, w, h);
}

void Anchoring::place(QWidget* control, QRect designGeometry, Locks locks) {
    // Placing a control again replaces its earlier place and locks.
    const auto same = std::find_if(m_placed.begin(), m_placed.end(),
                                   [control](const Placed& placed) { return placed.control == control; });
    // Overwriting the existing entry keeps one entry per control, so `relayout` sets each
    // control's geometry only once.
    if (same != m_placed.end())
        *same = {control, designGeometry, locks};
    else
        m_placed.push_back({control, designGeometry, locks});
    control->setGeometry(geometryFor(designGeometry, locks, m_designSize, m_container->size()));
}

void Anchoring::setDesignSize(QSize designSize) {
    m_designSize = designSize;
    relayout();
}

void Anchoring::relayout() {
    const QSize size = m_container->size();
    for (const Placed& placed : m_placed) {
        // The `QPointer` becomes null once the control is deleted; its entry stays in `m_placed`
        // and is skipped here.
        if (placed.control)
            placed.control->setGeometry(geometryFor(placed.design, placed.locks, m_designSize, size));
    }
}

bool Anchoring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_container && event->type() == QEvent::Resize)
        relayout();
    // The base filter returns false, so the resize still reaches the container itself.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
