// Draws the program's pictures into a folder: kestova_imagegen <folder>.
// Every picture of app/mImagesTable.h is drawn at its size with plain shapes; masks are
// greyscale (black opaque, white transparent) and match the shape of their icon.

#include "app/mImagesTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Masked icons and pills start on white, which their masks cut away; the other pictures start
// transparent.
QImage blank(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// Maps the 32-unit grid onto the image: a 16-pixel image gets scale 0.5, a 64-pixel one 2.
void prepare(QPainter& p, double s) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s); // shapes are drawn on a 32-unit grid
}

// Outline shapes of the masked icons, on a 32 by 32 grid.
QPainterPath closedPolygon(std::initializer_list<QPointF> points) {
    // Closing the subpath joins the last point back to the first, so the outline stroke has no gap
    // at the start.
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath folderShape() {
    return closedPolygon({{2, 7}, {12, 7}, {15, 10}, {30, 10}, {30, 27}, {2, 27}});
}

QPainterPath inboxShape() {
    return closedPolygon({{7, 6}, {25, 6}, {30, 18}, {30, 27}, {2, 27}, {2, 18}});
}

QPainterPath pageShape() {
    return closedPolygon({{6, 2}, {20, 2}, {27, 9}, {27, 30}, {6, 30}});
}

// The shackle is a ring: a rounded rectangle with a narrower one cut out of it. Closed, it spans x
// 9 to 23, centred over the body (5 to 27); open, it is moved to 14 to 28, past the body's right
// edge.
QPainterPath padlockShape(bool open) {
    QPainterPath path;
    path.addRoundedRect(QRectF(5, 14, 22, 16), 3, 3);
    QPainterPath shackle;
    const double left = open ? 14 : 9;
    shackle.addRoundedRect(QRectF(left, 3, 14, 18), 7, 7);
    QPainterPath hole;
    hole.addRoundedRect(QRectF(left + 3.5, 6.5, 7, 14), 3.5, 3.5);
    // The shackle's lower part runs into the body, so the union gives one outline instead of two
    // overlapping ones.
    path = path.united(shackle.subtracted(hole));
    return path;
}

QPainterPath circleShape() {
    QPainterPath path;
    path.addEllipse(QRectF(2, 2, 28, 28));
    return path;
}

// A disc of radius 9 about (16,16) with eight teeth rotated 45 degrees apart about the same
// centre. Each tooth runs from y 1.5 to 9.5, past the disc's top at 7, so every union fuses it to
// the disc.
QPainterPath gearShape() {
    QPainterPath path;
    path.addEllipse(QRectF(7, 7, 18, 18));
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(13.5, 1.5, 5, 8));
        QTransform t;
        t.translate(16, 16);
        t.rotate(45.0 * i);
        t.translate(-16, -16);
        path = path.united(t.map(tooth));
    }
    return path;
}

// A cone polygon plus sound waves. The waves are a ring centred at (22,16), the 20-unit circle
// less the 12-unit one. Everything left of x 20 is cut away, so only the arcs to the right of the
// cone remain.
QPainterPath speakerShape() {
    QPainterPath path;
    path.moveTo(3, 12);
    path.lineTo(9, 12);
    path.lineTo(17, 4);
    path.lineTo(17, 28);
    path.lineTo(9, 20);
    path.lineTo(3, 20);
    path.closeSubpath();
    QPainterPath waves, inner;
    waves.addEllipse(QRectF(12, 6, 20, 20));
    inner.addEllipse(QRectF(16, 10, 12, 12));
    waves = waves.subtracted(inner);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, 20, 32));
    path = path.united(waves.subtracted(cut));
    return path;
}

QPainterPath frameShape() {
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 5, 28, 22), 2, 2);
    return path;
}

// The first tab overlaps the body (y 4 to 10 against 9 to 29). Under the path's default odd-even
// fill the overlap would be a hole, so simplified() merges the rectangles into one outline;
// keyShape does the same.
QPainterPath windowShape() {
    QPainterPath path;
    path.addRect(QRectF(2, 9, 28, 20));
    path.addRect(QRectF(2, 4, 9, 6));
    path.addRect(QRectF(12, 4, 9, 6));
    return path.simplified();
}

QPainterPath gridShape() {
    QPainterPath path;
    path.addRect(QRectF(3, 4, 26, 24));
    return path;
}

QPainterPath keyShape() {
    QPainterPath path;
    path.addEllipse(QRectF(2, 8, 16, 16));
    path.addRect(QRectF(14, 13.5, 16, 5));
    path.addRect(QRectF(23, 18, 3, 6));
    path.addRect(QRectF(27, 18, 3, 4));
    return path.simplified();
}

// Uses the same grid scale as drawIcon, so the mask covers exactly the icon's shape at the mask
// entry's size. It is drawn in ARGB and stored as 8-bit grey.
QImage maskOf(const QPainterPath& shape, int w, int h) {
    QImage img = blank(w, h, Qt::white);
    QPainter p(&img);
    prepare(p, w / 32.0);
    p.fillPath(shape, Qt::black);
    return img.convertToFormat(QImage::Format_Grayscale8);
}

// Fills the shape with a soft vertical gradient and a dark outline.
void iconBase(QPainter& p, const QPainterPath& shape, const QColor& base) {
    // The gradient runs in grid units, from the lightened colour at the top (y 0) to the plain
    // colour at the bottom (y 32). The outline uses a darker shade of the same colour.
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base);
    p.fillPath(shape, g);
    p.setPen(QPen(base.darker(170), 1.2));
    p.drawPath(shape);
}

// Declared ahead because drawIcon needs the shape before shapeFor's definition.
QPainterPath shapeFor(std::string_view icon);

// A masked icon: drawn on white; its mask cuts the shape out.
QImage drawIcon(std::string_view name, int w, int h) {
    const QColor blue(0x4F, 0x86, 0xC6), violet(0x8C, 0x7F, 0xB8), amber(0xE0, 0x9A, 0x3A);
    const QColor grey(0x8A, 0x90, 0x98), green(0x4E, 0xA3, 0x6C), slate(0x5B, 0x6B, 0x7C);
    QImage img = blank(w, h, Qt::white);
    QPainter painter(&img);
    QPainter* p = &painter;
    prepare(painter, w / 32.0);
    const QPainterPath shape = shapeFor(name);
    if (name == "folder" || name == "folder2") {
        iconBase(*p, shape, name == "folder" ? blue : violet);
        p->setPen(QPen(QColor(255, 255, 255, 140), 1));
        p->drawLine(QPointF(3, 12), QPointF(29, 12));
    } else if (name == "inbox") {
        iconBase(*p, shape, amber);
        p->setPen(QPen(amber.darker(170), 1.2));
        p->drawPolyline(QPolygonF({QPointF(2, 18), QPointF(11, 18), QPointF(13, 21), QPointF(19, 21),
                                   QPointF(21, 18), QPointF(30, 18)}));
    } else if (name == "documents") {
        iconBase(*p, shape, QColor(0xE8, 0xEC, 0xF0));
        p->setPen(QPen(grey, 1.5));
        // Four text lines, at y 13, 17, 21 and 25.
        for (double y = 13; y <= 26; y += 4)
            p->drawLine(QPointF(10, y), QPointF(23, y));
        // Outlines the folded corner along the page shape's cut from (20,2) to (27,9).
        p->drawPolyline(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
    } else if (name == "lock" || name == "unlock") {
        iconBase(*p, shape, name == "lock" ? amber : green);
        p->setBrush(QColor(0x33, 0x33, 0x33));
        p->setPen(Qt::NoPen);
        p->drawEllipse(QRectF(14, 19, 4, 4));
        p->drawRect(QRectF(15, 22, 2, 4));
    } else if (name == "support") {
        iconBase(*p, shape, QColor(0xD9, 0x4F, 0x4F));
        p->setBrush(Qt::white);
        p->setPen(Qt::NoPen);
        // Four white bands at 45, 135, 225 and 315 degrees, each from radius 6 to 14 out from the
        // centre.
        for (int i = 0; i < 4; ++i) {
            p->save();
            p->translate(16, 16);
            p->rotate(45 + 90.0 * i);
            p->drawRect(QRectF(-3.5, -14, 7, 8));
            p->restore();
        }
        p->setPen(QPen(QColor(0x99, 0x33, 0x33), 1.2));
        p->drawEllipse(QRectF(10, 10, 12, 12));
    } else if (name == "help") {
        iconBase(*p, shape, blue);
        p->setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p->setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree. The arc starts at 160 degrees and sweeps
        // 250 degrees clockwise, since the span is negative.
        p->drawArc(QRectF(11, 7, 10, 9), 160 * 16, -250 * 16);
        p->drawLine(QPointF(16, 16.5), QPointF(16, 19));
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        p->drawEllipse(QRectF(14.2, 22, 3.6, 3.6));
    } else if (name == "prefs") {
        iconBase(*p, shape, grey);
        p->setBrush(Qt::white);
        p->drawEllipse(QRectF(12, 12, 8, 8));
    } else if (name == "speaker") {
        iconBase(*p, shape, slate);
    } else if (name == "viewicon32") {
        iconBase(*p, shape, QColor(0xF4, 0xF4, 0xF0));
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xA8, 0xCF, 0xEE));
        p->drawRect(QRectF(5, 8, 22, 16));
        p->setBrush(green);
        p->drawPolygon(
            QPolygonF({QPointF(5, 24), QPointF(13, 14), QPointF(19, 20), QPointF(22, 17), QPointF(27, 24)}));
        p->setBrush(QColor(0xF2, 0xC9, 0x4C));
        p->drawEllipse(QRectF(20, 10, 4, 4));
    } else if (name == "tabview") {
        iconBase(*p, shape, QColor(0xE6, 0xEA, 0xEE));
        // Tints the first tab of windowShape (x 2 to 11, y 4 to 10), inset by 0.6 so the outline
        // stays visible.
        p->fillRect(QRectF(2.6, 4.6, 7.8, 5.8), blue.lighter(120));
        p->setPen(QPen(grey, 1.2));
        for (double y = 15; y <= 25; y += 5)
            p->drawLine(QPointF(6, y), QPointF(26, y));
    } else if (name == "gridicon") {
        iconBase(*p, shape, QColor(0xF2, 0xF4, 0xF6));
        p->fillRect(QRectF(3.6, 4.6, 24.8, 6.4), blue.lighter(130));
        p->setPen(QPen(slate, 1.1));
        // Three rows and two columns divide the frame into a grid under its tinted header.
        for (double y : {11.0, 17.0, 23.0})
            p->drawLine(QPointF(3, y), QPointF(29, y));
        for (double x : {12.0, 20.0})
            p->drawLine(QPointF(x, 4), QPointF(x, 28));
    } else if (name == "ico_v23cipher") {
        iconBase(*p, shape, QColor(0xC8, 0xA2, 0x3C));
        p->setBrush(Qt::white);
        p->drawEllipse(QRectF(6, 12, 7, 8));
    } else {
        // Returns before painter.end(); the painter still ends when it goes out of scope.
        return {};
    }
    // Ends painting explicitly, so the image is finished before it is returned.
    painter.end();
    return img;
}

// Also used by main's masks, through the owner icon's name. Any name not listed gets the key
// shape, including ico_v23cipher.
QPainterPath shapeFor(std::string_view icon) {
    if (icon == "folder" || icon == "folder2")
        return folderShape();
    if (icon == "inbox")
        return inboxShape();
    if (icon == "documents")
        return pageShape();
    if (icon == "lock" || icon == "unlock")
        return padlockShape(icon == "unlock");
    if (icon == "support" || icon == "help")
        return circleShape();
    if (icon == "prefs")
        return gearShape();
    if (icon == "speaker")
        return speakerShape();
    if (icon == "viewicon32")
        return frameShape();
    if (icon == "tabview")
        return windowShape();
    if (icon == "gridicon")
        return gridShape();
    return keyShape();
}

// The whole pill (left cap, middle, right cap: 8 + 8 + 8 pixels) in one look; the pieces
// are cut from it so they meet exactly.
QImage pill(const QString& look, bool menu, bool mask) {
    // 24 pixels wide: left cap, middle and right cap, 8 pixels each.
    QImage img = blank(24, 18, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel, so the 1-pixel outline falls on pixel centres. A radius of 8.5, half
    // the 17-unit height, makes the ends fully round.
    path.addRoundedRect(QRectF(0.5, 0.5, 23, 17), 8.5, 8.5);
    if (mask) {
        // A mask is the bare shape in black, with no gradient, outline or arrow.
        p.fillPath(path, Qt::black);
        return img;
    }
    QLinearGradient g(0, 0, 0, 18);
    if (look == QLatin1String("click")) {
        g.setColorAt(0, QColor(0xB4, 0xB8, 0xBE));
        g.setColorAt(1, QColor(0x94, 0x99, 0xA0));
    } else {
        g.setColorAt(0, QColor(0xFC, 0xFC, 0xFC));
        g.setColorAt(1, QColor(0xDC, 0xDE, 0xE2));
    }
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0x8C, 0x90, 0x96), 1));
    p.drawPath(path);
    if (menu) {
        const QColor arrow =
            look == QLatin1String("dis") ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x40, 0x40, 0x40);
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        // The menu arrow lies between x 16.5 and 21.5, inside the right cap that pillPiece cuts at
        // 16.
        p.drawPolygon(QPolygonF({QPointF(16.5, 7.5), QPointF(21.5, 7.5), QPointF(19, 11)}));
    }
    return img;
}

QImage pillPiece(std::string_view name) {
    // The prefix picks the look: popclick gives click, popdis gives dis, anything else norm. Only
    // an unmasked right piece carries the arrow. A name ending in left is cut at x 0, one
    // containing right at 16, any other at the middle, 8. For example, popdisright gives the dis
    // look with an arrow, cut from x 16.
    const QString n = QString::fromLatin1(name.data(), qsizetype(name.size()));
    const bool isMask = n.startsWith(QLatin1String("mask_"));
    const QString look = n.startsWith(QLatin1String("popclick")) ? QStringLiteral("click")
                         : n.startsWith(QLatin1String("popdis")) ? QStringLiteral("dis")
                                                                 : QStringLiteral("norm");
    const bool menu = n.endsWith(QLatin1String("right")) && !isMask;
    const QImage whole = pill(look, menu, isMask);
    int x = 8;
    if (n.endsWith(QLatin1String("left")))
        x = 0;
    else if (n.contains(QLatin1String("right")))
        x = 16;
    // Alpha is dropped because these pieces are saved as JPEG (drawImage sends only .jpg entries
    // here).
    return whole.copy(x, 0, 8, 18).convertToFormat(QImage::Format_RGB32);
}

// The program icon: a rounded vault door on a dark square.
QImage programIcon(int size) {
    // Drawn on a 128-unit grid scaled to the requested size. Three spokes, 120 degrees apart, run
    // from radius 12 to 32 around the hub.
    QImage img = blank(size, size, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    QLinearGradient g(0, 0, 0, 128);
    g.setColorAt(0, QColor(0x3D, 0x6E, 0x8F));
    g.setColorAt(1, QColor(0x1F, 0x3B, 0x52));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(6, 6, 116, 116), 24, 24);
    p.setBrush(QColor(0xE9, 0xEE, 0xF2));
    p.drawEllipse(QRectF(24, 24, 80, 80));
    p.setBrush(QColor(0x2B, 0x4E, 0x68));
    p.drawEllipse(QRectF(52, 52, 24, 24));
    p.setPen(QPen(QColor(0x2B, 0x4E, 0x68), 7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(64, 64);
        p.rotate(120.0 * i);
        p.drawLine(QPointF(0, -12), QPointF(0, -32));
        p.restore();
    }
    return img;
}

QImage alignIcon(int mode) {
    QImage img = blank(16, 16, Qt::transparent);
    QPainter p(&img);
    const QColor ink(0x3A, 0x3A, 0x3A);
    // Four 2-pixel bars at y 3, 6, 9 and 12. Mode 0 starts each at x 2, mode 2 ends each at x 14,
    // and mode 1 centres it: width 6 gives x 5.
    const int widths[4] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = mode == 0 ? 2 : mode == 1 ? (16 - w) / 2 : 14 - w;
        p.fillRect(x, 3 + i * 3, w, 2, ink);
    }
    return img;
}

QImage searchIcon() {
    QImage img = blank(16, 16, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x5B, 0x63), 1.8));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(QPen(QColor(0x55, 0x5B, 0x63), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return img;
}

void arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& c) {
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // u is the unit direction and n its normal. The head's tip lies 6 beyond `to`, and its base
    // lies 6 before it, 7 to each side.
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({to + u * 6, to - u * 6 + n * 7, to - u * 6 - n * 7}));
}

// A page, an arrow and a closed padlock: files go in to be encrypted.
QImage toEncrypt() {
    QImage img = blank(241, 70, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are drawn at twice the 32-unit grid, 64 pixels tall, 3 down inside the 70-pixel
    // height. The pen is 0.8 before scaling, 1.6 after.
    auto shape = [&p](const QPainterPath& path, double x, const QColor& fill, const QColor& line) {
        p.save();
        p.translate(x, 3);
        p.scale(2, 2);
        p.setBrush(fill);
        p.setPen(QPen(line, 0.8));
        p.drawPath(path);
        p.restore();
    };
    shape(pageShape(), 30, QColor(0xF4, 0xF6, 0xF8), QColor(0x8A, 0x90, 0x98));
    arrow(p, QPointF(100, 35), QPointF(140, 35), QColor(0x4F, 0x86, 0xC6));
    shape(padlockShape(false), 150, QColor(0xE0, 0x9A, 0x3A), QColor(0x8A, 0x5A, 0x1E));
    return img;
}

// A dashed drop area with a downward arrow.
QImage dropFilesHere() {
    QImage img = blank(235, 53, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x90, 0x98), 2, Qt::DashLine));
    p.setBrush(QColor(0xF2, 0xF5, 0xF8, 200));
    p.drawRoundedRect(QRectF(2, 2, 231, 49), 10, 10);
    arrow(p, QPointF(117.5, 10), QPointF(117.5, 38), QColor(0x4F, 0x86, 0xC6));
    return img;
}

QImage drawImage(const mImagesTable::ImageSpec& entry,
                 const std::map<std::string_view, std::string_view>& maskOwner) {
    const std::string_view n = entry.name;
    // The order of tests matters. JPEG entries are pill pieces; next come mask entries, named in
    // another entry's mask field; then icons, which own a mask; then the named pictures. Anything
    // else is null and stops main.
    if (entry.file.ends_with(".jpg"))
        return pillPiece(n);
    if (auto it = maskOwner.find(n); it != maskOwner.end())
        return maskOf(shapeFor(it->second), entry.width, entry.height);
    if (!entry.mask.empty())
        return drawIcon(n, entry.width, entry.height);
    if (n == "Kestova_128" || n == "Kestova_Small")
        return programIcon(entry.width);
    if (n == "leftalignicon")
        return alignIcon(0);
    if (n == "centrealignicon")
        return alignIcon(1);
    if (n == "rightalignicon")
        return alignIcon(2);
    if (n == "searchimg")
        return searchIcon();
    if (n == "toencrypt")
        return toEncrypt();
    if (n == "dropfileshere")
        return dropFilesHere();
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 when a picture cannot be drawn at its size or
    // written, 0 when all are saved.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestova_imagegen <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    std::map<std::string_view, std::string_view> maskOwner;
    // Maps each mask name to the icon that names it, so the mask is drawn from that icon's shape.
    // If two icons name the same mask, the later one in the table wins.
    for (const auto& entry : mImagesTable::kImages)
        if (!entry.mask.empty())
            maskOwner[entry.mask] = entry.name;
    for (const auto& entry : mImagesTable::kImages) {
        const QImage img = drawImage(entry, maskOwner);
        const QString file =
            folder + QLatin1Char('/') + QString::fromLatin1(entry.file.data(), qsizetype(entry.file.size()));
        // The run stops at the first picture that is missing or differs from its table size; files
        // already written stay in the folder.
        if (img.isNull() || img.width() != entry.width || img.height() != entry.height) {
            std::fprintf(stderr, "kestova_imagegen: no drawing of the right size for %s\n",
                         entry.name.data());
            return 1;
        }
        // With a null format, Qt picks it from the file suffix. JPEGs get quality 95; -1 is the
        // default for everything else.
        if (!img.save(file, nullptr, entry.file.ends_with(".jpg") ? 95 : -1)) {
            std::fprintf(stderr, "kestova_imagegen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
