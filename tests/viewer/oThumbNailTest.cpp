/*
 * Tests an item that reads its picture only once it is visible and given a cell size, finishing
 * the read after Update returns, and that draws the picture scaled into the cell above a caption
 * on grey, keeps an inverted selected look, and frees all of it when hidden. The helpers write PNG
 * files into the test folder: plain, declaring a size they do not hold, or cut short. hostedItem
 * places an item in a shown viewer grid, while shownThumbnail drives one alone through Visible,
 * Update and waitForPictures. The checks read pixels through extentOf and countInRows and compare
 * the static counters LoadedSourcePictures, fDecodesStarted and fRefusedByBudget with values taken
 * before acting, since those counters are not reset between tests.
 */
#include "viewer/ui/oThumbNail.h"
#include "ThumbnailTestSupport.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The background the item paints around the picture and behind the caption, written as the 24-bit
// value that rgbAt results are compared with.
constexpr unsigned kGrey = 0x676767;

// Writes a PNG of one colour (the left half white when asked) into the test's folder.
QString writePicture(const QString& name, int width, int height, QRgb colour, bool whiteLeftHalf = false) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    if (whiteLeftHalf) {
        // The temporary painter ends at the end of this statement, so the white half is painted
        // before the picture is saved below.
        QPainter(&picture).fillRect(0, 0, width / 2, height, Qt::white);
    }
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    // EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a function
    // returning a value; on failure the path is still returned and the caller's checks fail.
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// The smallest rectangle holding every pixel of the colour.
QRect extentOf(const QImage& image, unsigned rgb) {
    // A default QRect is null, and or-ing a null rectangle with another gives the other, so the
    // first match sets it. If no pixel matches, QRect() is returned. Matches at (10,27) and
    // (117,80) give QRect(10, 27, 108, 54).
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

// Counts pixels of the colour in rows top up to, but not including, bottom; 108 to 128 is the
// bottom 20 rows of a 128 cell, where the caption is drawn.
int countInRows(const QImage& image, int top, int bottom, unsigned rgb) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += rgbAt(image, x, y) == rgb;
        }
    }
    return count;
}

// A PNG file that declares `width` by `height` pixels but holds only its header and the start
// of a compressed stream: the size is what a reader sees first, the rest is cut short.
QString writeDeclaredPng(const QString& name, quint32 width, quint32 height) {
    // 8-bit RGB, and a zlib stream that starts and is cut short.
    const QByteArray idat = QByteArray("\x78\x9c\xec\xc1\x01\x0d\x00\x00", 8);
    // The declared size comes only from the header; the image data is just the eight bytes above,
    // so a reader can report the size while a decode cannot finish.
    const QByteArray png = pngHead(width, height, 8, 2) + pngChunk("IDAT", idat);
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when QFile goes out of scope on return.
    file.write(png);
    return path;
}

// A real picture file cut to its first half.
QString writeDamagedPicture(const QString& name) {
    // Noise, so that most of the file is the compressed picture.
    QImage picture(300, 200, QImage::Format_RGB32);
    // A fixed seed gives the same file on every run.
    QRandomGenerator noise(7);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Setting the top byte makes each pixel opaque, as Format_RGB32 expects.
            picture.setPixel(x, y, noise.generate() | 0xFF000000u);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    // Keeping half of a 300 by 200 noise picture leaves the header whole, so QImageReader still
    // reports that it can read the file, while the picture data stops partway.
    bytes.truncate(bytes.size() / 2);
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    QFile cut(path);
    EXPECT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes);
    return path;
}

// A shown grid with the viewer's settings holding one item that repaints it, drawn once.
struct HostedItem {
    std::unique_ptr<NvThumbnailCanvas> grid;
    std::shared_ptr<oThumbNail> item;
};

HostedItem hostedItem(const QString& file, const QString& name) {
    // The grid owns its widget through unique_ptr, and the item is shared with the grid once
    // added.
    HostedItem hosted{viewerGrid(300, 300), std::make_shared<oThumbNail>(file, name)};
    // The host is set before the item is added, so the picture's arrival can repaint this grid.
    hosted.item->SETpHost(hosted.grid.get());
    hosted.grid->AddThumbnail(hosted.item);
    // Shown first, then drawn once, which starts the read; the function returns without waiting,
    // so callers can still see the grey cell.
    showAndWait(*hosted.grid);
    hosted.grid->Update(false);
    return hosted;
}

// An item shown at a cell size, once its picture has arrived.
std::shared_ptr<oThumbNail> shownThumbnail(const QString& file, const QString& name, int cell = 128) {
    auto item = std::make_shared<oThumbNail>(file, name);
    // Made visible before the update, the order that starts a read in the tests below; nothing is
    // read at construction.
    item->Visible(true);
    item->Update(cell, false);
    // A failed wait is recorded, but the item is still returned so that the test goes on.
    EXPECT_TRUE(waitForPictures());
    return item;
}

} // namespace

// The cell is 128 square and the picture area above the 20-row caption is 108 square. 400 by 200
// fits as 108 by 54, centred at x (128-108)/2 = 10 and y (108-54)/2 = 27. 200 by 400 gives 54 by
// 108 at x 37. 50 by 50 grows to 108 by 108 at x 10.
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
        // The corner is grey exactly when the placed picture starts right of or below it.
        EXPECT_EQ(rgbAt(plain, 0, 0) == kGrey, c.placed.left() > 0 || c.placed.top() > 0);
    }
    // A null picture scales to a null picture, and 400 by 300 scales to 108 by 81 as in the third
    // case.
    EXPECT_TRUE(oThumbNail::ScalePicture(QImage(), 128, 108).isNull());
    EXPECT_EQ(oThumbNail::ScalePicture(QImage(400, 300, QImage::Format_RGB32), 128, 108).size(),
              QSize(108, 81));
}

// Names of up to 15 characters are kept whole. From 16 characters on, the first 12 are kept and
// "..." is added, so "abcdefghijklmnop" becomes the 15-character "abcdefghijkl...".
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
        // The picture's blue, qRgb(0, 0, 200), must not reach the caption strip.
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
    // Calling Visible(true) twice must still count only one loaded picture below.
    item->Visible(true);
    item->Visible(true);
    EXPECT_TRUE(item->Visible());
    item->Update(128, false);
    ASSERT_TRUE(waitForPictures());
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before + 1);
    // Read at the cell's size, not at its own.
    EXPECT_EQ(item->SourcePicture().size(), QSize(128, 85));
    // The cache key stays the same while the image data stays the same, so an equal key means the
    // cell was not drawn again.
    const qint64 first = item->Image(false).cacheKey();
    item->Update(128, false);
    EXPECT_EQ(item->Image(false).cacheKey(), first);
    item->Update(128, true);
    EXPECT_NE(item->Image(false).cacheKey(), first);
    EXPECT_FALSE(item->AwaitsPicture()) << "a forced update at the same size reads nothing";
    // A new cell size is drawn at once from the picture held and read again at its size.
    item->Update(64, false);
    EXPECT_EQ(item->Image(false).size(), QSize(64, 64));
    EXPECT_TRUE(item->AwaitsPicture());
    ASSERT_TRUE(waitForPictures());
    EXPECT_EQ(item->SourcePicture().size(), QSize(64, 42));
    EXPECT_EQ(item->Image(false).size(), QSize(64, 64));

    // Hiding drops the drawn cell and the source picture, and the shared counter returns to its
    // starting value.
    item->Visible(false);
    EXPECT_FALSE(item->Visible());
    EXPECT_TRUE(item->Image(false).isNull());
    EXPECT_FALSE(item->HoldsSourcePicture());
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before);
}

TEST(oThumbNail, CellIsGreyUntilItsPictureArrivesThenDrawn) {
    const QString file = writePicture(QStringLiteral("late.png"), 400, 200, qRgb(255, 0, 0));
    auto item = std::make_shared<oThumbNail>(file, QStringLiteral("late.png"));
    item->Visible(true);
    // The read finishes after this call returns, so right after it the item is still waiting.
    item->Update(128, false);
    // Nothing was decoded on this thread: the cell is a plain grey square for now.
    EXPECT_TRUE(item->AwaitsPicture());
    const QImage waiting = item->Image(false);
    ASSERT_EQ(waiting.size(), QSize(128, 128));
    EXPECT_EQ(extentOf(waiting, kGrey), QRect(0, 0, 128, 128));
    EXPECT_EQ(item->Image(true), waiting) << "no selected look without the picture";
    // A second update while waiting keeps the same grey image.
    item->Update(128, false);
    EXPECT_EQ(item->Image(false).cacheKey(), waiting.cacheKey());

    ASSERT_TRUE(waitForPictures());
    EXPECT_FALSE(item->AwaitsPicture());
    EXPECT_EQ(extentOf(item->Image(false), 0xFF0000), QRect(10, 27, 108, 54));
    EXPECT_GT(countInRows(item->Image(false), 108, 128, 0xFFFFFF), 10);
    // Red 0xFF0000 inverted is cyan 0x00FFFF, in the same place as the plain picture.
    EXPECT_EQ(extentOf(item->Image(true), 0x00FFFF), QRect(10, 27, 108, 54));

    // In a grid, the arrival repaints the grid that shows the item.
    const HostedItem hosted = hostedItem(file, QStringLiteral("late.png"));
    NvThumbnailCanvas* grid = hosted.grid.get();
    // Ten pixels above the centre is inside the picture area of a 400 by 200 picture, which spans
    // rows 27 to 80 of the cell.
    const QPoint centre = cellCentre(*grid, 0);
    EXPECT_EQ(rgbAt(grid->Surface(), centre.x(), centre.y() - 10), kGrey);
    ASSERT_TRUE(waitForPictures());
    // Polled, because the repaint that follows the arrival comes through the event loop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rgbAt(grid->Surface(), centre.x(), centre.y() - 10) == 0xFF0000u; }));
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
    // Without a picture, the whole square stays grey and no caption is drawn.
    EXPECT_EQ(extentOf(plain, kGrey), QRect(0, 0, 128, 128)) << "no caption either";
    EXPECT_EQ(countInRows(plain, 0, 128, 0xFFFFFF), 0);
    // Never drawn with a picture: the selected look is the plain grey look.
    EXPECT_EQ(item->Image(true), plain);

    auto grid = viewerGrid(300, 300);
    grid->AddThumbnail(std::make_shared<oThumbNail>(file, QStringLiteral("broken.png")));
    showAndWait(*grid);
    grid->Update(false);
    ASSERT_TRUE(waitForPictures());
    // Clicking still selects the unreadable item, and its cell stays grey while selected.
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
    grid->Update(false);
    ASSERT_TRUE(waitForPictures());
    // Taken from the widget as shown, so the grid's black background is part of the image.
    const QImage shown = grid->grab().toImage();
    const QPoint centre = cellCentre(*grid, 0);
    const QImage cell = shown.copy(centre.x() - 64, centre.y() - 64, 128, 128);
    EXPECT_GT(countInRows(cell, 108, 128, 0xFFFFFF), 10);
    // No black in the caption strip: the caption is drawn over grey, not over the grid's
    // background.
    EXPECT_EQ(countInRows(cell, 108, 128, 0x000000), 0);
}

TEST(oThumbNail, ScrollingThroughTenThousandKeepsOnlyTheScreensPictures) {
    std::vector<QString> files;
    for (int i = 0; i < 20; ++i) {
        // Twenty files of widths 32 to 51, shared by the 10000 items through i % 20.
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
    ASSERT_TRUE(waitForPictures());
    click(grid.get(), cellCentre(*grid, 0));
    // Ctrl-click adds item 9 to the selection, giving two selected items whose selected looks are
    // built on the next update.
    click(grid.get(), cellCentre(*grid, 9), Qt::ControlModifier);
    grid->Update(false);
    EXPECT_EQ(items[0]->HoldsSelectedLook() + items[9]->HoldsSelectedLook(), 2);
    // The number of cells on one screen bounds how many pictures may be held at once.
    const int page = grid->Rows() * grid->Columns();
    ASSERT_GT(page, 0);
    int most = 0;
    for (int row = 0; row <= grid->MaxScrollValue(); ++row) {
        grid->ScrollToRow(row);
        // Waiting only every 200 rows lets reads from rows scrolled past still be pending when the
        // next rows come, while most tracks the highest count held.
        if (row % 200 == 0) {
            ASSERT_TRUE(waitForPictures());
        }
        most = std::max(most, oThumbNail::LoadedSourcePictures() - before);
    }
    ASSERT_TRUE(waitForPictures());
    ASSERT_EQ(grid->FirstVisibleRow(), grid->MaxScrollValue());
    EXPECT_TRUE(items.back()->Visible());
    // Sums a bool-returning member over all items, so one lambda counts both selected looks and
    // source pictures.
    const auto count = [&items](bool (oThumbNail::*holds)() const) {
        int n = 0;
        for (const oThumbNail* item : items) {
            n += (item->*holds)();
        }
        return n;
    };
    int plainLooks = 0;
    for (oThumbNail* item : items) {
        plainLooks += !item->Image(false).isNull();
    }
    // The selected looks went with their items' pictures when they left the screen.
    EXPECT_EQ(count(&oThumbNail::HoldsSelectedLook), 0);
    EXPECT_LE(most, page);
    // After the last wait, exactly the visible items hold a picture, and the shared counter
    // matches that number.
    EXPECT_EQ(count(&oThumbNail::HoldsSourcePicture), static_cast<int>(grid->Visibles().size()));
    EXPECT_EQ(oThumbNail::LoadedSourcePictures() - before, static_cast<int>(grid->Visibles().size()));
    EXPECT_LE(plainLooks, page);
    // Back on screen, a selected item builds its selected look again.
    grid->ScrollToRow(0);
    ASSERT_TRUE(waitForPictures());
    grid->Update(false);
    EXPECT_EQ(items[0]->HoldsSelectedLook() + items[9]->HoldsSelectedLook(), 2);
    EXPECT_EQ(count(&oThumbNail::HoldsSelectedLook), 2);
    // Resetting the grid drops the last owner of each item, since the test keeps only raw
    // pointers.
    grid.reset();
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before) << "every picture goes with the grid";
}

// The limit lies between 8192 times 8192 = 67,108,864 pixels, which is accepted, and 8192 times
// 8193 = 67,117,056, which is refused; 8660 by 5774 is 50,002,840 pixels.
TEST(oThumbNail, PixelBudgetRefusesHostileDeclaredSizesAndKeepsPhotographs) {
    const struct {
        QSize size;
        bool within;
    } cases[] = {
        {{30000, 30000}, false},
        {{100000, 1000}, false},
        {{8192, 8193}, false},
        {{8660, 5774}, true}, // 50 megapixels
        {{8192, 8192}, true},
        {{1, 1}, true},
        {{}, true}, // undeclared: the reader's limit guards it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDecoder::fWithinPixelBudget(c.size), c.within)
            << c.size.width() << "x" << c.size.height();
    }

    // A 50-megapixel photograph is read, already scaled to the bound.
    QImage photo(8660, 5774, QImage::Format_Grayscale8);
    photo.fill(90);
    const QString photoFile = testsupport::tempDir() + QStringLiteral("/photo50.jpg");
    ASSERT_TRUE(photo.save(photoFile, "JPG", 70));
    photo = QImage();
    const PictureDecoder::Picture read = PictureDecoder::fRead(photoFile, 150);
    // Bound 150 gives 150 by 100: 5774 times 150/8660 is 100.01.
    EXPECT_EQ(read.image.size(), QSize(150, 100));
    EXPECT_TRUE(read.scaled);
}

TEST(oThumbNail, HostileDeclaredSizeIsRefusedWithoutDecodingAndStaysGrey) {
    const QString file = writeDeclaredPng(QStringLiteral("hostile.png"), 30000, 30000);
    // The reader reports the declared size from the header alone.
    ASSERT_EQ(QImageReader(file).size(), QSize(30000, 30000));
    const int decodes = PictureDecoder::fDecodesStarted();
    const int refused = PictureDecoder::fRefusedByBudget();
    EXPECT_TRUE(PictureDecoder::fRead(file, 128).image.isNull());
    EXPECT_EQ(PictureDecoder::fRefusedByBudget(), refused + 1);

    auto item = shownThumbnail(file, QStringLiteral("hostile.png"));
    EXPECT_TRUE(item->Unreadable());
    EXPECT_EQ(extentOf(item->Image(false), kGrey), QRect(0, 0, 128, 128));
    // The shown item is refused by the budget again, and no decode was started for either refusal.
    EXPECT_EQ(PictureDecoder::fRefusedByBudget(), refused + 2);
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes) << "nothing of it was decoded";
}

TEST(oThumbNail, DamagedFileIsReadOnceUntilTheDocumentsChange) {
    const QString file = writeDamagedPicture(QStringLiteral("damaged.png"));
    // The header is intact, so the reader accepts the file even though its data is cut short.
    ASSERT_TRUE(QImageReader(file).canRead());
    const int decodes = PictureDecoder::fDecodesStarted();
    const HostedItem hosted = hostedItem(file, QStringLiteral("damaged.png"));
    NvThumbnailCanvas* grid = hosted.grid.get();
    oThumbNail* item = hosted.item.get();
    ASSERT_TRUE(waitForPictures());
    EXPECT_TRUE(item->Unreadable());
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes + 1);

    // Hovering, forced updates, a new cell size and leaving and coming back on screen read
    // nothing again.
    for (int i = 0; i < 5; ++i) {
        hoverAt(grid, cellCentre(*grid, 0) + QPoint(i, 0));
        hoverAt(grid, QPoint(1, 1));
    }
    grid->Update(true);
    grid->CellSize(100);
    grid->Update(false);
    item->Visible(false);
    grid->Update(false);
    ASSERT_TRUE(waitForPictures());
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes + 1);
    const QPoint centre = cellCentre(*grid, 0);
    EXPECT_EQ(rgbAt(grid->Surface(), centre.x(), centre.y()), kGrey);

    // The item made for the documents when they change reads the file again.
    auto again = shownThumbnail(file, QStringLiteral("damaged.png"));
    EXPECT_TRUE(again->Unreadable());
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes + 2);
}

TEST(oThumbNail, AnItemGoneBeforeItsPictureArrivesIsLeftAlone) {
    const QString file = writePicture(QStringLiteral("gone.png"), 1200, 900, qRgb(0, 0, 90));
    const int before = oThumbNail::LoadedSourcePictures();
    for (int i = 0; i < 20; ++i) {
        auto item = std::make_shared<oThumbNail>(file, QStringLiteral("gone.png"));
        item->Visible(true);
        item->Update(128, false);
        EXPECT_TRUE(item->AwaitsPicture());
        // Odd items are hidden while their read is pending, and each item is destroyed at the end
        // of its loop pass, possibly before its read finishes.
        if (i % 2) {
            item->Visible(false); // hidden while the read goes on
            EXPECT_FALSE(item->AwaitsPicture());
        }
    }
    ASSERT_TRUE(waitForPictures());
    // Once every read is done, none of the twenty pictures is still counted as loaded.
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before);
}
