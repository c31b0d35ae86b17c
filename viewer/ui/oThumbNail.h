#pragma once

#include "viewer/NvThumbnailClass.h"

#include <QImage>
#include <QString>

// The grid item that shows one picture file: a square cell picture with the picture scaled to
// fit above a caption strip that carries the item's name. The file is read only while the
// grid shows the item, and freed when the item leaves the screen. A selected look, with the
// picture's colours inverted, is built on first use and kept for the cell size.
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

    // The number of pictures read from files that are alive now, over all items.
    static int LoadedSourcePictures();

    // The caption for a name: the name, or from 16 characters on its first 12 and "...".
    static QString fCaption(const QString& name);
    // The picture scaled so that its longest side is the smaller of the two maxima; none
    // without a picture.
    static QImage ScalePicture(const QImage& source, int32_t maxWidth, int32_t maxHeight);

private:
    QImage SelectedImage();
    // Reads the file when the source picture is not loaded.
    void LoadSource();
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
};
