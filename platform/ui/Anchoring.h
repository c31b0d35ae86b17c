#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace platform {

// The window edges a control is locked to.
enum class Lock : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Locks, Lock)
Q_DECLARE_OPERATORS_FOR_FLAGS(Locks)

// Form locks: controls are placed at their geometry on a form of a given design size, and
// when the container is resized each keeps its distance to the edges it is locked to.
// Locked to two opposite edges, a control stretches; locked to neither edge of a
// direction, it keeps its place and size in that direction. Geometry is always computed
// from the design values, so repeated resizes never drift.
class Anchoring : public QObject {
public:
    // Follows the container's resize events. Controls must be direct children of it; a
    // control inside a panel (a tab page, a group box) is placed by the panel's own
    // Anchoring, with its geometry relative to the panel.
    Anchoring(QWidget* container, QSize designSize);

    // Places the control at its design geometry (adjusted for the container's current
    // size) and keeps it so from now on; placing it again replaces the earlier place.
    void place(QWidget* control, QRect designGeometry, Locks locks);

    // The geometry a control of that design geometry and locks has in a container of the
    // given size.
    static QRect geometryFor(QRect designGeometry, Locks locks, QSize designSize, QSize containerSize);

    // Applies the locks for the container's current size.
    void relayout();

    QSize designSize() const { return m_designSize; }
    // Sets the design size (before controls are placed) and re-applies the locks.
    void setDesignSize(QSize designSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect design;
        Locks locks;
    };
    QWidget* m_container;
    QSize m_designSize;
    std::vector<Placed> m_placed;
};

} // namespace platform
