/*
 * Bases the thumbnail grid on QWidget: it turns Qt's mouse, wheel, key and focus events into
 * virtual Event_ hooks, which do nothing by default. It keeps an off-screen surface that
 * Event_Paint fills, copies that surface to the screen, and draws the rubber band on top of it.
 * The hook's answer to a mouse press decides whether the press starts a band selection or a drag.
 */
#include "viewer/ui/NvThumbnailCanvasSuper.h"

#include "app/mCodeBaseExt.h"
#include "viewer/ThumbnailGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

NvThumbnailCanvasSuper::NvThumbnailCanvasSuper(QWidget* parent) : QWidget(parent) {
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent for hover.
    setMouseTracking(true);
}

void NvThumbnailCanvasSuper::open() {
    // Runs once, at the first show, which resets the band before Event_Open.
    if (m_open) {
        return;
    }
    m_open = true;
    mSelectionRectangle = BoundsRectangle(0, 0, 0, 0);
    // The canvas takes the keyboard focus when clicked, whatever its form says, so that the
    // arrow keys reach it; it is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
    Event_Open();
}

void NvThumbnailCanvasSuper::showEvent(QShowEvent* event) {
    open();
    QWidget::showEvent(event);
}

void NvThumbnailCanvasSuper::Update(bool force) {
    // Only this path passes force through to Event_Paint; paints that Qt starts itself use false.
    paintSurface(force);
    // The copy to the screen that follows at once uses this paint; a control that is not
    // shown paints afresh when it is.
    m_surfaceFresh = true;
    repaint();
    m_surfaceFresh = false;
}

void NvThumbnailCanvasSuper::paintSurface(bool force) {
    // The surface is reallocated whenever the widget's size changes, and it is null for an empty
    // size.
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    }
    if (m_surface.isNull()) {
        return;
    }
    // Erased first: what the subclass leaves unpainted shows the control's background.
    m_surface.fill(Qt::transparent);
    QPainter painter(&m_surface);
    platform::PixelGraphics g(painter, m_surface.width(), m_surface.height());
    Event_Paint(g, force);
}

void NvThumbnailCanvasSuper::paintEvent(QPaintEvent*) {
    // Any paint that Qt starts repaints the surface; only the repaint() inside Update reuses what
    // was just painted.
    if (!m_surfaceFresh || m_surface.size() != size()) {
        paintSurface(false);
    }
    m_surfaceFresh = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
    drawBand(painter);
}

void NvThumbnailCanvasSuper::drawBand(QPainter& painter) const {
    if (!mSelecting) {
        return;
    }
    const auto shape = thumbnails::fBandShape(mSelectionRectangle);
    if (!shape) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor fill = DragSelectionColor;
    // The opacity is a percentage clamped to 0..100, so 40 gives alpha 0.4 and 150 gives 1.0.
    fill.setAlphaF(std::clamp(DragSelectionOpacity, 0, 100) / 100.0);
    painter.setBrush(fill);
    if (DragSelectionBorder > 0) {
        QPen pen(DragSelectionBorderColor);
        pen.setWidth(DragSelectionBorder);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    const QRectF rect(shape->CentreX - shape->Width / 2.0, shape->CentreY - shape->Height / 2.0, shape->Width,
                      shape->Height);
    painter.drawRoundedRect(rect, shape->CornerWidth / 2.0, shape->CornerHeight / 2.0);
    painter.restore();
}

void NvThumbnailCanvasSuper::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_pressed = true;
    m_pressModifiers = event->modifiers();
    // A right click, or a left click with Meta held, is contextual. The flag holds only while
    // Event_MouseDown runs.
    m_contextualPress = event->button() == Qt::RightButton ||
                        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
    mSelectionRectangle.Width = 0;
    mSelectionRectangle.Height = 0;
    const bool taken = Event_MouseDown(pos.x(), pos.y());
    m_contextualPress = false;
    // A taken press starts no band and turns later moves into drags; otherwise the band is
    // anchored at the press point.
    if (taken) {
        mSelecting = false;
    } else {
        mSelectionRectangle.Left = pos.x();
        mSelectionRectangle.Top = pos.y();
        mSelecting = true;
    }
    event->accept();
}

void NvThumbnailCanvasSuper::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!m_pressed) {
        Event_MouseMove(pos.x(), pos.y());
        return;
    }
    if (mSelecting) {
        // The band's width and height are signed, so dragging up or left gives negative values.
        mSelectionRectangle.Width = pos.x() - mSelectionRectangle.Left;
        mSelectionRectangle.Height = pos.y() - mSelectionRectangle.Top;
        HandleSelection();
        update();
    } else {
        Event_MouseDrag(pos.x(), pos.y());
    }
}

void NvThumbnailCanvasSuper::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    // A final band pass runs only when the band is more than 2 pixels each way; the candidates
    // from earlier moves are merged either way.
    if (mSelecting && std::abs(mSelectionRectangle.Width) > 2 && std::abs(mSelectionRectangle.Height) > 2) {
        HandleSelection();
    }
    mSelecting = false;
    update();
    Event_MouseUp(pos.x(), pos.y());
}

void NvThumbnailCanvasSuper::HandleSelection() {
    if (const auto area = thumbnails::fBandArea(mSelectionRectangle)) {
        Event_SelectionChanged(*area);
    }
}

void NvThumbnailCanvasSuper::leaveEvent(QEvent* event) {
    Event_MouseExit();
    QWidget::leaveEvent(event);
}

void NvThumbnailCanvasSuper::wheelEvent(QWheelEvent* event) {
    // One notch of a wheel is 120 eighths of a degree; turning toward the user gives a
    // positive vertical delta (the grid's next rows).
    m_wheelRest += event->angleDelta();
    // Partial notches carry over, and the division truncates toward zero: two angle deltas of +60
    // give dy 0 and then dy -1, after which the remainder is back to 0.
    const int dx = -m_wheelRest.x() / 120;
    const int dy = -m_wheelRest.y() / 120;
    m_wheelRest -= QPoint(-dx * 120, -dy * 120);
    const QPoint pos = event->position().toPoint();
    if (dx == 0 && dy == 0) {
        event->accept();
        return;
    }
    if (!Event_MouseWheel(pos.x(), pos.y(), dx, dy)) {
        // An unhandled wheel goes on to the parent widget.
        event->ignore();
    }
}

void NvThumbnailCanvasSuper::keyPressEvent(QKeyEvent* event) {
    const int32_t code = mCodeBaseExt::fKeyCodeFromQt(event->key(), event->text());
    // When Qt gives no text for a key, the text becomes the mapped code as a character, as long as
    // that code is not negative.
    const QString key = code >= 0 && event->text().isEmpty() ? QString(QChar(char16_t(code))) : event->text();
    if (!Event_KeyDown(key, code)) {
        QWidget::keyPressEvent(event);
    }
}

void NvThumbnailCanvasSuper::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Event_GotFocus();
}

void NvThumbnailCanvasSuper::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Event_LostFocus();
}

void NvThumbnailCanvasSuper::contextMenuEvent(QContextMenuEvent* event) {
    Event_ConstructContextualMenu();
    event->accept();
}

bool NvThumbnailCanvasSuper::Event_MouseDown(int, int) {
    return false;
}

void NvThumbnailCanvasSuper::Event_MouseDrag(int, int) {}

void NvThumbnailCanvasSuper::Event_MouseUp(int, int) {}

void NvThumbnailCanvasSuper::Event_Paint(platform::PixelGraphics&, bool) {}

void NvThumbnailCanvasSuper::Event_SelectionChanged(const BoundsRectangle&) {}

void NvThumbnailCanvasSuper::Event_MouseMove(int, int) {}

bool NvThumbnailCanvasSuper::Event_MouseWheel(int, int, int, int) {
    return false;
}

bool NvThumbnailCanvasSuper::Event_KeyDown(const QString&, int32_t) {
    return false;
}
