/*
 * Paints a filled, optionally bordered rounded rectangle over the whole widget and passes the
 * mouse to the owner's callbacks. Each setter stores its value and repaints. A press is followed
 * (drag, then release) only when MouseDown exists and answers true; otherwise the press and its
 * release are ignored, so they go on to the parent.
 */
#include "controls/ui/RoundedFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

RoundedFrame::RoundedFrame(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held, and MouseMove would never see
    // hovering.
    setMouseTracking(true);
}

void RoundedFrame::setFillColour(const QColor& colour) {
    m_fill = colour;
    update();
}

void RoundedFrame::setBorderWidth(int width) {
    m_borderWidth = std::max(0, width);
    update();
}

void RoundedFrame::setBorderColour(const QColor& colour) {
    m_border = colour;
    update();
}

void RoundedFrame::setCornerSize(QSize oval) {
    m_corner = oval.expandedTo(QSize(0, 0));
    update();
}

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The border lies inside the area: its centre line is half its width in.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // With a 16 by 16 oval and a border of 1, the inset is 0.5 and the radius 7.5, so the stroke's
    // outer edge keeps a radius of 8.
    const qreal rx = std::max<qreal>(0, m_corner.width() / 2.0 - inset);
    const qreal ry = std::max<qreal>(0, m_corner.height() / 2.0 - inset);
    QPainterPath path;
    path.addRoundedRect(shape, rx, ry);
    painter.fillPath(path, m_fill);
    if (m_borderWidth > 0) {
        QPen pen(m_border);
        pen.setWidthF(m_borderWidth);
        painter.strokePath(path, pen);
    }
}

void RoundedFrame::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // An empty MouseDown counts as false.
    m_tracking = MouseDown && MouseDown(this, at.x(), at.y());
    if (!m_tracking)
        event->ignore();
}

void RoundedFrame::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A move without the left button held goes to MouseMove, even during a followed press.
    if (m_tracking && (event->buttons() & Qt::LeftButton)) {
        if (MouseDrag)
            MouseDrag(this, at.x(), at.y());
    } else if (MouseMove) {
        MouseMove(this, at.x(), at.y());
    }
}

void RoundedFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking) {
        event->ignore();
        return;
    }
    // Cleared so that a later release without a followed press is ignored.
    m_tracking = false;
    const QPoint at = event->position().toPoint();
    if (MouseUp)
        MouseUp(this, at.x(), at.y());
}

void RoundedFrame::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (MouseEnter)
        MouseEnter(this);
}

void RoundedFrame::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (MouseExit)
        MouseExit(this);
}
