#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// A rounded rectangle painted over its whole area: a fill colour, a border of a width and
// colour, and corners rounded by an oval of a given width and height. Controls laid over
// it (a search field and its buttons, say) look as if it held them. It reports the mouse
// to its owner through the callbacks below; a callback the owner leaves empty does nothing
// (and a press answers "not handled", so the frame takes no drag).
class RoundedFrame : public QWidget {
    Q_OBJECT
public:
    explicit RoundedFrame(QWidget* parent = nullptr);

    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor& colour);
    // 0 draws no border.
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    QColor borderColour() const { return m_border; }
    void setBorderColour(const QColor& colour);
    // The oval that rounds each corner (16 by 16 gives corners of radius 8).
    QSize cornerSize() const { return m_corner; }
    void setCornerSize(QSize oval);

    // Mouse events, in the frame's coordinates. MouseDown answers true to follow the press
    // with MouseDrag and MouseUp.
    std::function<bool(RoundedFrame*, int x, int y)> MouseDown;
    std::function<void(RoundedFrame*, int x, int y)> MouseDrag;
    std::function<void(RoundedFrame*, int x, int y)> MouseUp;
    std::function<void(RoundedFrame*, int x, int y)> MouseMove;
    std::function<void(RoundedFrame*)> MouseEnter;
    std::function<void(RoundedFrame*)> MouseExit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_fill{Qt::white};
    int m_borderWidth = 1;
    QColor m_border{0xCC, 0xCC, 0xCC};
    QSize m_corner{16, 16};
    bool m_tracking = false;
};
