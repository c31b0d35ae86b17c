#include "controls/ui/RoundedFrame.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

RoundedFrame::RoundedFrame(QWidget* parent) : QWidget(parent) {}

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

void RoundedFrame::setCornerSize(QSize size) {
    m_corner = size;
    update();
}

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(m_fill);
    if (m_borderWidth > 0) {
        QPen pen(m_border);
        pen.setWidth(m_borderWidth);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawRoundedRect(box, m_corner.width() / 2.0, m_corner.height() / 2.0);
}
