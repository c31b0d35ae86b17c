/*
 * Keeps controls given in form coordinates placed by their locks: adding one, or moving or
 * resizing the page, recomputes every control's geometry from the form's current size.
 */
#include "platform/ui/LockedPage.h"

namespace platform {

LockedPage::LockedPage(QWidget* parent, QWidget* form, QSize formDesignSize)
    : QWidget(parent), m_form(form), m_designSize(formDesignSize) {}

void LockedPage::add(QWidget* control, QRect formRect, Locks locks) {
    m_controls.push_back({control, formRect, locks});
    placeControls();
}

void LockedPage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeControls();
}

void LockedPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void LockedPage::placeControls() {
    // The page's top-left in form coordinates; subtracting it turns each form rectangle into page
    // coordinates.
    const QPoint origin = mapTo(m_form, QPoint(0, 0));
    for (const Placed& p : m_controls) {
        const QRect r = Anchoring::geometryFor(p.formRect, p.locks, m_designSize, m_form->size());
        p.control->setGeometry(r.translated(-origin));
    }
}

} // namespace platform
