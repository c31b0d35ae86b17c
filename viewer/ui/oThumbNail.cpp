#include "viewer/ui/oThumbNail.h"

#include "platform/PixelGraphics.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr unsigned kCellGrey = 0x676767; // RGB 103, 103, 103
constexpr unsigned kCaptionWhite = 0xFFFFFF;
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kCaptionBaselineFromBottom = 5;
constexpr int kCaptionTextSize = 11;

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
    sAbandonRequest();
    DropSource();
}

int oThumbNail::LoadedSourcePictures() {
    return gLoadedSources.load();
}

int32_t oThumbNail::fSourceBound(int32_t cellSize) const {
    const qreal ratio = mHost ? std::max<qreal>(mHost->devicePixelRatioF(), 1) : 1;
    return static_cast<int32_t>(std::ceil(cellSize * ratio));
}

bool oThumbNail::fSourceServes(int32_t bound) const {
    if (SourceImage.isNull())
        return false;
    // A picture read at its own size serves every bound it fits in.
    return mSourceScaled ? mSourceBound == bound
                         : std::max(SourceImage.width(), SourceImage.height()) <= bound;
}

void oThumbNail::sRequestSource(int32_t bound) {
    if (mPending && mPendingBound == bound)
        return;
    sAbandonRequest();
    if (ImageFile.isEmpty()) {
        mUnreadable = true;
        return;
    }
    mPendingBound = bound;
    // The item abandons the request before it goes, so the answer never finds it gone.
    mPending =
        PictureDecoder::sStart(ImageFile, bound, [this, bound](const PictureDecoder::Picture& picture) {
            sSourceArrived(picture, bound);
        });
}

void oThumbNail::sAbandonRequest() {
    if (mPending) {
        mPending->sAbandon();
        mPending.reset();
    }
}

void oThumbNail::sSourceArrived(const PictureDecoder::Picture& picture, int32_t bound) {
    mPending.reset();
    if (picture.image.isNull()) {
        // Remembered: this item does not read the file again. A picture already held (read
        // for another cell size) still serves.
        mUnreadable = true;
        return;
    }
    SetSource(picture.image);
    mSourceBound = bound;
    mSourceScaled = picture.scaled;
    // The selected look follows on its next use.
    mSelectedImage = QImage();
    if (!MyImage.isNull()) {
        const int32_t side = MyImage.width();
        MyImage = newCell(side);
        if (!MyImage.isNull()) {
            RenderCell(MyImage, side, false);
            LastCellSize = side;
        }
    }
    if (mHost)
        mHost->update();
}

void oThumbNail::SetSource(const QImage& picture) {
    if (SourceImage.isNull())
        ++gLoadedSources;
    SourceImage = picture;
}

void oThumbNail::DropSource() {
    if (!SourceImage.isNull()) {
        SourceImage = QImage();
        --gLoadedSources;
    }
    mSourceBound = 0;
    mSourceScaled = false;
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
    // A cell of this size is drawn, or waits for its picture, or its file is unreadable.
    if (!force && !MyImage.isNull() && MyImage.width() == cellSize && MyImage.height() == cellSize) {
        return;
    }
    MyImage = newCell(cellSize);
    if (MyImage.isNull()) {
        return;
    }
    const int32_t bound = fSourceBound(cellSize);
    if (!mUnreadable && !fSourceServes(bound)) {
        sRequestSource(bound);
    }
    if (SourceImage.isNull()) {
        // Not read yet, or not a readable picture: a plain grey square without caption. A
        // picture that arrives draws the cell then.
        return;
    }
    // A picture read for another cell size serves until the new one arrives.
    RenderCell(MyImage, cellSize, false);
    LastCellSize = cellSize;
}

QImage oThumbNail::SelectedImage() {
    const int32_t side = LastCellSize;
    if (side <= 0 || SourceImage.isNull()) {
        // Never drawn with a picture, or its picture not here (yet): the plain look.
        return MyImage;
    }
    if (!mSelectedImage.isNull() && mSelectedImage.width() == side && mSelectedImage.height() == side) {
        return mSelectedImage;
    }
    mSelectedImage = newCell(side);
    if (mSelectedImage.isNull()) {
        return MyImage;
    }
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
    if (value) {
        // The picture is asked for at the next Update, which knows the cell size.
        return;
    }
    // Off screen: nothing is held, and no read goes on for it.
    sAbandonRequest();
    DropSource();
    MyImage = QImage();
    mSelectedImage = QImage();
}
