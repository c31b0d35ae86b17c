/*
 * Draws through a QPainter under whole-pixel rules. Outlines and horizontal or vertical lines are
 * filled rectangles, and slanted lines stamp the pen rectangle at each Bresenham step.
 * Antialiasing is off for shapes and text. Calls that change the pen, brush or font save and
 * restore the painter, so they leave its state as it was. Helpers build pixel fonts by name, blank
 * white pictures, and pictures whose transparency comes from a grey mask.
 */
#include "platform/PixelGraphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPolygon>
#include <cstdlib>

namespace platform {

QFont pixelFont(const QString& name, int size, bool bold) {
    QFont font = QGuiApplication::font();
    int defaultSize = 12;
    // An empty name or "System" keeps the application's font family with a 13-pixel default;
    // "SmallSystem" gives 11 pixels; any other name is a family with a 12-pixel default.
    if (name.isEmpty() || name.compare(QStringLiteral("System"), Qt::CaseInsensitive) == 0) {
        defaultSize = 13;
    } else if (name.compare(QStringLiteral("SmallSystem"), Qt::CaseInsensitive) == 0) {
        defaultSize = 11;
    } else {
        QString family = name;
        // The trailing " Bold" is 5 characters with its space: "Arial Bold" becomes family Arial
        // with bold turned on.
        if (family.endsWith(QStringLiteral(" Bold"), Qt::CaseInsensitive)) {
            family.chop(5);
            bold = true;
        }
        font.setFamily(family);
    }
    // A size of 0 or less takes the default chosen above for the name.
    font.setPixelSize(size > 0 ? size : defaultSize);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    // Text is drawn without antialiasing, like every other shape: exact colours.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage newPicture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) {
        picture.fill(Qt::white);
    }
    return picture;
}

QImage applyMask(const QImage& picture, const QImage& mask) {
    if (picture.isNull() || mask.isNull()) {
        return picture;
    }
    // Unpremultiplied ARGB32 lets the alpha be replaced while the colour channels stay as they
    // are; the result is converted back at the end.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* maskLine =
            y < grey.height() ? reinterpret_cast<const QRgb*>(grey.constScanLine(y)) : nullptr;
        for (int x = 0; x < result.width(); ++x) {
            // Outside the mask the picture stays opaque.
            const int alpha = (maskLine && x < grey.width()) ? 255 - qGray(maskLine[x]) : 255;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PixelGraphics::PixelGraphics(QPainter& painter, int width, int height)
    : m_painter(painter), m_width(width), m_height(height) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void PixelGraphics::FillRect(int x, int y, int w, int h) {
    if (w > 0 && h > 0) {
        m_painter.fillRect(x, y, w, h, m_color);
    }
}

void PixelGraphics::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) {
        return;
    }
    // The pen is clamped to the rectangle, so its edges never reach past it; with w 3 and a pen
    // width of 5 the side edges fill the whole width.
    const int pw = std::min(m_penWidth, w);
    const int ph = std::min(m_penHeight, h);
    FillRect(x, y, w, ph);
    FillRect(x, y + h - ph, w, ph);
    FillRect(x, y, pw, h);
    FillRect(x + w - pw, y, pw, h);
}

void PixelGraphics::DrawLine(int x1, int y1, int x2, int y2) {
    const int pw = std::max(1, m_penWidth);
    const int ph = std::max(1, m_penHeight);
    if (y1 == y2) {
        // The span covers both end points plus the pen: (2,5) to (6,5) with a 1-pixel pen fills x
        // 2 to 6, 5 pixels.
        m_painter.fillRect(std::min(x1, x2), y1, std::abs(x2 - x1) + pw, ph, m_color);
        return;
    }
    if (x1 == x2) {
        m_painter.fillRect(x1, std::min(y1, y2), pw, std::abs(y2 - y1) + ph, m_color);
        return;
    }
    // Any other line: the pen's rectangle is stamped at every point of the line.
    const int dx = std::abs(x2 - x1);
    // dy is kept negative so one error term drives both steps. From (0,0) to (2,1), err starts at
    // 1 and the stamps land at (0,0), (1,1), (2,1).
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        m_painter.fillRect(x, y, pw, ph, m_color);
        if (x == x2 && y == y2) {
            break;
        }
        const int e2 = 2 * err;
        // Both tests can pass in one turn, which makes a diagonal step.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void PixelGraphics::FillOval(int x, int y, int w, int h) {
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_color);
    m_painter.drawEllipse(QRectF(x, y, w, h));
    m_painter.restore();
}

void PixelGraphics::FillRoundRect(int x, int y, int w, int h, int cornerW, int cornerH) {
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_color);
    // Qt takes corner radii, so the corner width and height given here are halved.
    m_painter.drawRoundedRect(QRectF(x, y, w, h), cornerW / 2.0, cornerH / 2.0);
    m_painter.restore();
}

void PixelGraphics::FillPolygon(const std::vector<int>& points) {
    QPolygon polygon;
    // Index 1 starts the pairs and an odd value at the end is dropped: {n,0,0,10,0,5,8} gives
    // (0,0), (10,0), (5,8).
    for (size_t i = 1; i + 1 < points.size(); i += 2) {
        polygon << QPoint(points[i], points[i + 1]);
    }
    m_painter.save();
    // The outline is part of the filled shape.
    m_painter.setPen(QPen(m_color, 0));
    m_painter.setBrush(m_color);
    m_painter.drawPolygon(polygon);
    m_painter.restore();
}

void PixelGraphics::DrawString(const QString& text, int x, int y) {
    m_painter.save();
    m_painter.setFont(font());
    m_painter.setPen(m_color);
    // The point is the baseline start of the text.
    m_painter.drawText(QPoint(x, y), text);
    m_painter.restore();
}

void PixelGraphics::DrawString(const QString& text, int x, int y, int maxWidth, bool condense) {
    QString shown = text;
    if (condense) {
        const QFontMetrics metrics(font());
        // Text is elided only when wider than maxWidth, and a negative width counts as 0.
        shown = metrics.horizontalAdvance(text) > maxWidth
                    ? metrics.elidedText(text, Qt::ElideRight, std::max(0, maxWidth))
                    : text;
    }
    DrawString(shown, x, y);
}

double PixelGraphics::StringWidth(const QString& text) const {
    return QFontMetricsF(font()).horizontalAdvance(text);
}

int PixelGraphics::TextHeight() const {
    return QFontMetrics(font()).height();
}

int PixelGraphics::TextAscent() const {
    return QFontMetrics(font()).ascent();
}

void PixelGraphics::DrawPicture(const QImage& picture, int x, int y) {
    if (!picture.isNull()) {
        m_painter.drawImage(QPoint(x, y), picture);
    }
}

void PixelGraphics::DrawPicture(const QImage& picture, int x, int y, int w, int h, int sx, int sy, int sw,
                                int sh) {
    if (!picture.isNull() && w > 0 && h > 0) {
        m_painter.drawImage(QRect(x, y, w, h), picture, QRect(sx, sy, sw, sh));
    }
}

} // namespace platform
