#pragma once

#include "platform/ui/Anchoring.h"

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace platform {

// A page of a tab panel (or any panel inside a form) whose controls are given in the form's
// coordinates with their locks: wherever the page lies and however the form is sized, each
// control keeps its distance to the form edges it is locked to.
class LockedPage : public QWidget {
public:
    // `form` is the window's form and `formDesignSize` the size its geometries refer to.
    LockedPage(QWidget* parent, QWidget* form, QSize formDesignSize);
    void add(QWidget* control, QRect formRect, Locks locks);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect formRect;
        Locks locks;
    };
    void placeControls();

    QWidget* m_form;
    QSize m_designSize;
    std::vector<Placed> m_controls;
};

} // namespace platform
