#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

namespace platform {

// The font a control asks for by name and size, in pixels. "System" and "SmallSystem" are the
// desktop's own font at 13 and 11 pixels; a size of 0 takes the font's own default size.
QFont pixelFont(const QString& name, int size, bool bold);

// A new picture of the given size: 32-bit with alpha, every pixel opaque white. A size that
// cannot be made gives a null image.
QImage newPicture(int width, int height);

// A copy of the picture whose transparency comes from the mask: white is transparent, black
// opaque, grey in between. A missing mask leaves the picture as it is.
QImage applyMask(const QImage& picture, const QImage& mask);

// A graphics context with the drawing rules the self-drawn controls are written for:
// coordinates are whole pixels, a rectangle of width w covers w pixels, a line drawn with a
// pen wider or taller than one pixel extends to the right of and below the line, shapes are
// not antialiased (text neither), text positions are baselines and text sizes are pixels.
class PixelGraphics {
public:
    PixelGraphics(QPainter& painter, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QPainter& painter() { return m_painter; }

    QColor ForeColor() const { return m_color; }
    void setForeColor(const QColor& color) { m_color = color; }
    void setForeColor(unsigned rgb) { m_color = QColor::fromRgb(rgb | 0xFF000000u); }
    void setPenWidth(int w) { m_penWidth = w; }
    void setPenHeight(int h) { m_penHeight = h; }
    int PenWidth() const { return m_penWidth; }
    int PenHeight() const { return m_penHeight; }

    void setTextFont(const QString& name) { m_fontName = name; }
    void setTextSize(int size) { m_textSize = size; }
    void setBold(bool bold) { m_bold = bold; }
    QString TextFont() const { return m_fontName; }
    int TextSize() const { return m_textSize; }
    bool Bold() const { return m_bold; }
    QFont font() const { return pixelFont(m_fontName, m_textSize, m_bold); }

    void FillRect(int x, int y, int w, int h);
    void DrawRect(int x, int y, int w, int h);
    void DrawLine(int x1, int y1, int x2, int y2);
    void FillOval(int x, int y, int w, int h);
    void FillRoundRect(int x, int y, int w, int h, int cornerW, int cornerH);
    // points: element 0 is ignored, then x1, y1, x2, y2, ...
    void FillPolygon(const std::vector<int>& points);

    void DrawString(const QString& text, int x, int y);
    // Draws the text on one line, shortened with an ellipsis when wider than maxWidth.
    void DrawString(const QString& text, int x, int y, int maxWidth, bool condense);
    double StringWidth(const QString& text) const;
    int TextHeight() const;
    int TextAscent() const;

    void DrawPicture(const QImage& picture, int x, int y);
    // Draws the source rectangle of the picture stretched into the destination rectangle.
    void DrawPicture(const QImage& picture, int x, int y, int w, int h, int sx, int sy, int sw, int sh);

private:
    QPainter& m_painter;
    int m_width;
    int m_height;
    QColor m_color{Qt::black};
    int m_penWidth = 1;
    int m_penHeight = 1;
    QString m_fontName{QStringLiteral("System")};
    int m_textSize = 0;
    bool m_bold = false;
};

} // namespace platform
