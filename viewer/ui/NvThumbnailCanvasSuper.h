#pragma once

#include "platform/PixelGraphics.h"
#include "viewer/BoundsRectangle.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A canvas that lets the user drag out a rubber band, draws it as a translucent rounded
// rectangle over whatever the subclass paints, and reports the area it covers (normalised)
// while the drag goes on. It turns Qt's mouse, focus, key, wheel and paint events into the
// Event_ handlers below, which a subclass replaces; the defaults do nothing (and answer
// false).
//
// The subclass paints into the control's own surface, a picture of the control's size that
// is copied to the screen: Update(force) paints it and copies it at once, outside Qt's
// paint cycle; every other paint from Qt paints it afresh.
class NvThumbnailCanvasSuper : public QWidget {
    Q_OBJECT
public:
    explicit NvThumbnailCanvasSuper(QWidget* parent = nullptr);

    // Runs the open handling once (it also runs by itself when the canvas is first shown).
    void open();
    bool isOpen() const { return m_open; }

    // Paints the control now and raises Event_Paint with the force flag. The band is not
    // drawn on this path.
    void Update(bool force);
    bool Selecting() const { return mSelecting; }
    // The band as dragged: the press point and the signed offset of the pointer from it.
    const BoundsRectangle& SelectionRectangle() const { return mSelectionRectangle; }
    // The surface as last painted (for the control's owner and tests).
    const QImage& Surface() const { return m_surface; }

    // Width of the band's border in pixels (0 or less: no border).
    int32_t DragSelectionBorder = 2;
    QColor DragSelectionBorderColor{255, 255, 255};
    QColor DragSelectionColor{255, 255, 255};
    // Opacity of the band's fill in percent.
    int32_t DragSelectionOpacity = 30;

protected:
    // The events this canvas raises to its subclass.
    // Every press; true takes the press (no rubber band).
    virtual bool Event_MouseDown(int x, int y);
    // A drag while no rubber band is active.
    virtual void Event_MouseDrag(int x, int y);
    // Every release, after the band has ended.
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_Open() {}
    virtual void Event_Paint(platform::PixelGraphics& g, bool force);
    // The band changed and is more than 2 pixels both ways: its normalised area.
    virtual void Event_SelectionChanged(const BoundsRectangle& area);

    // Qt's further canvas events, passed on as they come.
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseExit() {}
    // Deltas in wheel units (one notch is one unit).
    virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
    virtual bool Event_KeyDown(const QString& key, int32_t keyCode);
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    virtual bool Event_ConstructContextualMenu() { return false; }

    // The press being handled: its modifiers, and whether it is a contextual click (the
    // secondary button, or the primary one with the Control key of a Mac keyboard).
    Qt::KeyboardModifiers PressModifiers() const { return m_pressModifiers; }
    bool IsContextualClick() const { return m_contextualPress; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void HandleSelection();
    void paintSurface(bool force);
    void drawBand(QPainter& painter) const;

    bool mSelecting = false;
    BoundsRectangle mSelectionRectangle;
    bool m_open = false;
    bool m_pressed = false;
    bool m_contextualPress = false;
    Qt::KeyboardModifiers m_pressModifiers;
    QImage m_surface;
    bool m_surfaceFresh = false;
    // Wheel movement not yet worth a whole unit (high-resolution wheels and touchpads).
    QPoint m_wheelRest;
};
