#include "viewer/ui/oThumbNail.h"
#include "ThumbnailTestSupport.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using namespace viewertest;

namespace {

constexpr unsigned kGrey = 0x676767;

// Writes a PNG of one colour (the left half white when asked) into the test's folder.
QString writePicture(const QString& name, int width, int height, QRgb colour, bool whiteLeftHalf = false) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    if (whiteLeftHalf) {
        QPainter(&picture).fillRect(0, 0, width / 2, height, Qt::white);
    }
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// The smallest rectangle holding every pixel of the colour.
QRect extentOf(const QImage& image, unsigned rgb) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (rgbAt(image, x, y) == rgb) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

int countInRows(const QImage& image, int top, int bottom, unsigned rgb) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += rgbAt(image, x, y) == rgb;
        }
    }
    return count;
}

std::shared_ptr<oThumbNail> shownThumbnail(const QString& file, const QString& name, int cell = 128) {
    auto item = std::make_shared<oThumbNail>(file, name);
    item->Visible(true);
    item->Update(cell, false);
    return item;
}

} // namespace

TEST(oThumbNail, PictureIsScaledIntoTheAreaAboveTheCaptionAndCentred) {
    const struct {
        int width, height;
        QRect placed;
    } cases[] = {
        {400, 200, {10, 27, 108, 54}},
        {200, 400, {37, 0, 54, 108}},
        {400, 300, {10, 13, 108, 81}},
        {50, 50, {10, 0, 108, 108}}, // small pictures are enlarged
    };
    for (const auto& c : cases) {
        const QString file = writePicture(QStringLiteral("p%1x%2.png").arg(c.width).arg(c.height), c.width,
                                          c.height, qRgb(255, 0, 0));
        auto item = shownThumbnail(file, QStringLiteral("name"));
        const QImage plain = item->Image(false);
        ASSERT_EQ(plain.size(), QSize(128, 128));
        EXPECT_EQ(extentOf(plain, 0xFF0000), c.placed) << c.width << "x" << c.height;
        EXPECT_EQ(rgbAt(plain, 0, 0) == kGrey, c.placed.left() > 0 || c.placed.top() > 0);
    }
    EXPECT_TRUE(oThumbNail::ScalePicture(QImage(), 128, 108).isNull());
    EXPECT_EQ(oThumbNail::ScalePicture(QImage(400, 300, QImage::Format_RGB32), 128, 108).size(),
              QSize(108, 81));
}

TEST(oThumbNail, CaptionIsCutFromSixteenCharacters) {
    const QString file = writePicture(QStringLiteral("c.png"), 40, 30, qRgb(0, 0, 200));
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijkl..."},
        {"abcdefghijklmnopqrstuv", "abcdefghijkl..."},
    };
    for (const auto& c : cases) {
        auto item = shownThumbnail(file, QString::fromLatin1(c.name));
        EXPECT_EQ(item->ShortText(), QString::fromLatin1(c.caption));
        EXPECT_EQ(oThumbNail::fCaption(QString::fromLatin1(c.name)), QString::fromLatin1(c.caption));
        const QImage plain = item->Image(false);
        // White text on the grey strip, in an opaque cell.
        EXPECT_GT(countInRows(plain, 108, 128, 0xFFFFFF), 10) << c.name;
        EXPECT_EQ(countInRows(plain, 108, 128, 0x0000C8), 0);
        EXPECT_EQ(qAlpha(plain.pixel(64, 120)), 255);
    }
}

TEST(oThumbNail, LoadsWhenShownRendersOncePerSizeAndFreesWhenHidden) {
    const QString file = writePicture(QStringLiteral("v.png"), 300, 200, qRgb(0, 120, 0));
    const int before = oThumbNail::LoadedSourcePictures();
    auto item = std::make_shared<oThumbNail>(file, QStringLiteral("v.png"));
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before) << "nothing is read at construction";
    EXPECT_TRUE(item->Image(false).isNull());
    item->Visible(true);
    item->Visible(true);
    EXPECT_TRUE(item->Visible());
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before + 1);
    item->Update(128, false);
    const qint64 first = item->Image(false).cacheKey();
    item->Update(128, false);
    EXPECT_EQ(item->Image(false).cacheKey(), first);
    item->Update(128, true);
    EXPECT_NE(item->Image(false).cacheKey(), first);
    item->Update(64, false);
    EXPECT_EQ(item->Image(false).size(), QSize(64, 64));

    item->Visible(false);
    EXPECT_FALSE(item->Visible());
    EXPECT_TRUE(item->Image(false).isNull());
    EXPECT_FALSE(item->HoldsSourcePicture());
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before);
}

TEST(oThumbNail, SelectedLookInvertsThePictureOnlyAndIsKeptPerCellSize) {
    const QString file = writePicture(QStringLiteral("s.png"), 200, 200, qRgb(0, 0, 255), true);
    auto item = shownThumbnail(file, QStringLiteral("selected.png"));
    const QImage plain = item->Image(false);
    const QImage selected = item->Image(true);
    ASSERT_EQ(selected.size(), QSize(128, 128));
    // Left half white becomes black, blue becomes yellow.
    EXPECT_EQ(rgbAt(plain, 30, 50), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(selected, 30, 50), 0x000000u);
    EXPECT_EQ(rgbAt(plain, 100, 50), 0x0000FFu);
    EXPECT_EQ(rgbAt(selected, 100, 50), 0xFFFF00u);
    // Background and caption are not inverted.
    EXPECT_EQ(rgbAt(selected, 2, 2), kGrey);
    EXPECT_EQ(rgbAt(selected, 1, 126), kGrey);
    EXPECT_GT(countInRows(selected, 108, 128, 0xFFFFFF), 10);
    // Kept while the cell size stays, also through a forced update.
    item->Update(128, true);
    EXPECT_EQ(item->Image(true).cacheKey(), selected.cacheKey());
    item->Update(96, false);
    EXPECT_EQ(item->Image(true).size(), QSize(96, 96));
}

TEST(oThumbNail, UnreadableFileGivesAGreySquareThatStaysSelectable) {
    const QString file = testsupport::tempDir() + QStringLiteral("/broken.png");
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto item = shownThumbnail(file, QStringLiteral("broken.png"));
    const QImage plain = item->Image(false);
    ASSERT_EQ(plain.size(), QSize(128, 128));
    EXPECT_EQ(extentOf(plain, kGrey), QRect(0, 0, 128, 128)) << "no caption either";
    EXPECT_EQ(countInRows(plain, 0, 128, 0xFFFFFF), 0);
    // Never drawn with a picture: the selected look is the plain grey look.
    EXPECT_EQ(item->Image(true), plain);

    auto grid = viewerGrid(300, 300);
    grid->AddThumbnail(std::make_shared<oThumbNail>(file, QStringLiteral("broken.png")));
    showAndWait(*grid);
    grid->Update(false);
    click(grid.get(), cellCentre(*grid, 0));
    EXPECT_EQ(grid->SelectionCount(), 1);
    grid->Update(false);
    const QPoint centre = cellCentre(*grid, 0);
    EXPECT_EQ(rgbAt(grid->Buffer(), centre.x(), centre.y()), kGrey);
}

TEST(oThumbNail, CaptionShowsOnTheGridsBackground) {
    const QString file = writePicture(QStringLiteral("g.png"), 120, 90, qRgb(200, 0, 0));
    auto grid = viewerGrid(300, 300);
    grid->BackgroundColor = QColor(0, 0, 0);
    grid->AddThumbnail(std::make_shared<oThumbNail>(file, QStringLiteral("holiday.png")));
    showAndWait(*grid);
    const QImage shown = grid->grab().toImage();
    const QPoint centre = cellCentre(*grid, 0);
    const QImage cell = shown.copy(centre.x() - 64, centre.y() - 64, 128, 128);
    EXPECT_GT(countInRows(cell, 108, 128, 0xFFFFFF), 10);
    EXPECT_EQ(countInRows(cell, 108, 128, 0x000000), 0);
}

TEST(oThumbNail, ScrollingThroughTenThousandKeepsOnlyTheScreensPictures) {
    std::vector<QString> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(writePicture(QStringLiteral("m%1.png").arg(i), 32 + i, 24, qRgb(10 * i, 80, 160)));
    }
    const int before = oThumbNail::LoadedSourcePictures();
    auto grid = viewerGrid(536, 300);
    grid->CellSize(64);
    std::vector<oThumbNail*> items;
    for (int i = 0; i < 10000; ++i) {
        auto item =
            std::make_shared<oThumbNail>(files[i % files.size()], QStringLiteral("picture %1").arg(i));
        items.push_back(item.get());
        grid->AddThumbnail(item);
    }
    showAndWait(*grid);
    grid->Update(false);
    click(grid.get(), cellCentre(*grid, 0));
    click(grid.get(), cellCentre(*grid, 9), Qt::ControlModifier);
    grid->Update(false);
    const int page = grid->Rows() * grid->Columns();
    ASSERT_GT(page, 0);
    int most = 0;
    for (int row = 0; row <= grid->MaxScrollValue(); ++row) {
        grid->ScrollToRow(row);
        most = std::max(most, oThumbNail::LoadedSourcePictures() - before);
    }
    ASSERT_EQ(grid->FirstVisibleRow(), grid->MaxScrollValue());
    EXPECT_TRUE(items.back()->Visible());
    int selectedLooks = 0;
    int plainLooks = 0;
    int sources = 0;
    for (oThumbNail* item : items) {
        selectedLooks += item->HoldsSelectedLook();
        plainLooks += !item->Image(false).isNull();
        sources += item->HoldsSourcePicture();
    }
    EXPECT_EQ(selectedLooks, 2);
    EXPECT_LE(most, page + selectedLooks);
    EXPECT_LE(oThumbNail::LoadedSourcePictures() - before, page + selectedLooks);
    EXPECT_EQ(sources, static_cast<int>(grid->Visibles().size()));
    EXPECT_LE(plainLooks, page);
    grid.reset();
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before) << "every picture goes with the grid";
}
