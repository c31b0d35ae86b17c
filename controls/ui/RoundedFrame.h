#pragma once

#include <QColor>
#include <QWidget>

// A rounded rectangle drawn by the program: a fill, a border of a given width and colour and
// rounded corners. Other controls can lie inside it (as its children).
class RoundedFrame : public QWidget {
    Q_OBJECT
public:
    explicit RoundedFrame(QWidget* parent = nullptr);

    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor& colour);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    QColor borderColour() const { return m_border; }
    void setBorderColour(const QColor& colour);
    // The width and height of the corner oval.
    QSize cornerSize() const { return m_corner; }
    void setCornerSize(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill{Qt::white};
    QColor m_border{0xCC, 0xCC, 0xCC};
    int m_borderWidth = 1;
    QSize m_corner{16, 16};
};
