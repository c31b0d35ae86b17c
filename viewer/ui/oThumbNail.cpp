#include "viewer/ui/oThumbNail.h"

#include "platform/PixelGraphics.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr unsigned kCellGrey = 0x676767; // RGB 103, 103, 103
constexpr unsigned kCaptionWhite = 0xFFFFFF;
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kCaptionBaselineFromBottom = 5;
constexpr int kCaptionTextSize = 11;
// Pictures larger than this on their longest side are read at this size: a cell never
// needs more, and a screen of full-size photographs would take gigabytes.
constexpr int kLargestSourceSide = 1024;

std::atomic<int> gLoadedSources{0};

// A new opaque cell picture filled with the cell grey.
QImage newCell(int32_t side) {
    QImage cell = platform::newPicture(side, side);
    if (!cell.isNull()) {
        cell.fill(QColor::fromRgb(kCellGrey));
    }
    return cell;
}

} // namespace

oThumbNail::oThumbNail(const QString& file, const QString& name) : mText(name), ImageFile(file) {}

oThumbNail::~oThumbNail() {
    DropSource();
}

int oThumbNail::LoadedSourcePictures() {
    return gLoadedSources.load();
}

void oThumbNail::LoadSource() {
    if (!SourceImage.isNull()) {
        return;
    }
    QImageReader reader(ImageFile);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > kLargestSourceSide) {
        reader.setScaledSize(size.scaled(kLargestSourceSide, kLargestSourceSide, Qt::KeepAspectRatio));
    }
    SourceImage = reader.read();
    if (!SourceImage.isNull()) {
        ++gLoadedSources;
    }
}

void oThumbNail::DropSource() {
    if (!SourceImage.isNull()) {
        SourceImage = QImage();
        --gLoadedSources;
    }
}

QString oThumbNail::fCaption(const QString& name) {
    return name.size() > 15 ? name.left(12) + QStringLiteral("...") : name;
}

QImage oThumbNail::ScalePicture(const QImage& source, int32_t maxWidth, int32_t maxHeight) {
    if (source.isNull()) {
        return {};
    }
    const int32_t side = std::min(maxWidth, maxHeight);
    const double ratio = double(source.width()) / double(source.height());
    int32_t width = side;
    int32_t height = side;
    if (ratio < 1) {
        width = static_cast<int32_t>(std::lround(side * ratio));
    } else if (ratio > 1) {
        height = static_cast<int32_t>(std::lround(side / ratio));
    }
    QImage scaled = platform::newPicture(width, height);
    if (scaled.isNull()) {
        return {};
    }
    QPainter painter(&scaled);
    platform::PixelGraphics g(painter, width, height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.DrawPicture(source, 0, 0, width, height, 0, 0, source.width(), source.height());
    return scaled;
}

void oThumbNail::RenderCell(QImage& cell, int32_t side, bool inverted) {
    QPainter painter(&cell);
    platform::PixelGraphics g(painter, cell.width(), cell.height());
    QImage scaled = ScalePicture(SourceImage, side, side - kCaptionHeight);
    if (!scaled.isNull()) {
        if (inverted) {
            scaled.invertPixels(QImage::InvertRgb);
        }
        const int32_t x = static_cast<int32_t>(side / 2.0 - scaled.width() / 2.0);
        const int32_t y = static_cast<int32_t>((side - kCaptionHeight) / 2.0 - scaled.height() / 2.0);
        g.DrawPicture(scaled, x, y);
    }
    g.setTextSize(kCaptionTextSize);
    pFullText = Text();
    pShortText = fCaption(pFullText);
    const int32_t measured = std::min<int32_t>(static_cast<int32_t>(g.StringWidth(pShortText)), side);
    g.setForeColor(kCellGrey);
    g.FillRect(0, side - kCaptionHeight, side, kCaptionHeight);
    g.setForeColor(kCaptionWhite);
    g.DrawString(pShortText, static_cast<int32_t>(cell.width() / 2.0 - measured / 2.0),
                 side - kCaptionBaselineFromBottom, side, true);
}

void oThumbNail::Update(int32_t cellSize, bool force) {
    if (!force && !MyImage.isNull() && MyImage.width() == cellSize && MyImage.height() == cellSize) {
        return;
    }
    MyImage = newCell(cellSize);
    if (MyImage.isNull()) {
        return;
    }
    LoadSource();
    if (SourceImage.isNull()) {
        // Not a readable picture: a plain grey square without caption.
        return;
    }
    RenderCell(MyImage, cellSize, false);
    LastCellSize = cellSize;
}

QImage oThumbNail::SelectedImage() {
    const int32_t side = LastCellSize;
    if (side <= 0) {
        // Never rendered (the file was never readable): the plain grey look.
        return MyImage;
    }
    if (!mSelectedImage.isNull() && mSelectedImage.width() == side && mSelectedImage.height() == side) {
        return mSelectedImage;
    }
    mSelectedImage = newCell(side);
    if (mSelectedImage.isNull()) {
        return MyImage;
    }
    LoadSource();
    RenderCell(mSelectedImage, side, true);
    return mSelectedImage;
}

QImage oThumbNail::Image(bool selected) {
    return selected ? SelectedImage() : MyImage;
}

void oThumbNail::Visible(bool value) {
    if (value == mVisible) {
        return;
    }
    mVisible = value;
    if (value && SourceImage.isNull()) {
        LoadSource();
        return;
    }
    DropSource();
    MyImage = QImage();
}
