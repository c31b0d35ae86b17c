#pragma once

#include "viewer/NvThumbnailClass.h"
#include "viewer/PictureDecoder.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

// The grid item that shows one picture file: a square cell picture with the picture scaled to
// fit above a caption strip that carries the item's name. The file is read only while the
// grid shows the item, on a worker thread and already scaled to the cell's size (times the
// screen's pixel ratio); until it arrives the cell is a grey square, as for a file that is not
// a readable picture. A file that could not be read is not read again by this item (the
// viewer makes new items when the documents change). A selected look, with the picture's
// colours inverted, is built on first use and kept for the cell size while the item is on
// screen; everything is freed when the item leaves the screen.
//
// Cell pictures are opaque, so the white caption shows on every background.
class oThumbNail : public NvThumbnailClass {
public:
    oThumbNail(const QString& file, const QString& name);
    ~oThumbNail() override;
    oThumbNail(const oThumbNail&) = delete;
    oThumbNail& operator=(const oThumbNail&) = delete;

    QString Text() const { return mText; }
    QString File() const { return ImageFile; }
    // The control that shows the item: repainted when a picture arrives, and its screen's
    // pixel ratio sets the size pictures are read at.
    void SETpHost(QWidget* host) { mHost = host; }

    // The plain look (none before the first rendering and after the item was hidden), or
    // the selected look.
    QImage Image(bool selected) override;
    void Update(int32_t cellSize, bool force) override;
    bool Visible() const override { return mVisible; }
    void Visible(bool value) override;

    // The caption as drawn at the last rendering (the name, or its cut form).
    QString ShortText() const { return pShortText; }
    bool HoldsSourcePicture() const { return !SourceImage.isNull(); }
    bool HoldsSelectedLook() const { return !mSelectedImage.isNull(); }
    // The picture as held (read at the cell's size), a read under way, and a file
    // remembered as unreadable.
    QImage SourcePicture() const { return SourceImage; }
    bool AwaitsPicture() const { return mPending != nullptr; }
    bool Unreadable() const { return mUnreadable; }

    // The number of pictures read from files that are alive now, over all items.
    static int LoadedSourcePictures();

    // The caption for a name: the name, or from 16 characters on its first 12 and "...".
    static QString fCaption(const QString& name);
    // The picture scaled so that its longest side is the smaller of the two maxima; none
    // without a picture.
    static QImage ScalePicture(const QImage& source, int32_t maxWidth, int32_t maxHeight);

private:
    QImage SelectedImage();
    // The longest side a picture is read at for a cell of that size.
    int32_t fSourceBound(int32_t cellSize) const;
    // True when the held picture serves a cell whose pictures are read at `bound`.
    bool fSourceServes(int32_t bound) const;
    // Asks a worker for the picture read at `bound`, unless that is already asked for.
    void sRequestSource(int32_t bound);
    void sSourceArrived(const PictureDecoder::Picture& picture, int32_t bound);
    void sAbandonRequest();
    void SetSource(const QImage& picture);
    void DropSource();
    // Draws the scaled (and, for the selected look, inverted) picture centred in the area
    // above the caption strip, and the caption, into a cell picture of side `cell`.
    void RenderCell(QImage& cell, int32_t side, bool inverted);

    QImage MyImage;
    bool mVisible = false;
    QString mText;
    QString ImageFile;
    QImage SourceImage;
    int32_t LastCellSize = 0;
    QImage mSelectedImage;
    QString pFullText;
    QString pShortText;
    // The bound the held picture was read at, and whether it was scaled down to it.
    int32_t mSourceBound = 0;
    bool mSourceScaled = false;
    std::shared_ptr<PictureDecoder::Request> mPending;
    int32_t mPendingBound = 0;
    bool mUnreadable = false;
    QPointer<QWidget> mHost;
};
