#include "viewer/PictureDecoder.h"
#include "JpegScanFiles.h"
#include "ThumbnailTestSupport.h"
#include "common/TestSupport.h"
#include "viewer/ui/oThumbNail.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace viewertest;

namespace {

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

// A JPEG written by Qt, progressive or not, after `comments` comments of 60,000 bytes each.
QString writeJpeg(const QString& name, const QImage& image, bool progressive, int comments = 0) {
    const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
    QImageWriter writer(path, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    for (int i = 0; i < comments; ++i) {
        writer.setText(QStringLiteral("Note%1").arg(i), QString(60000, QLatin1Char('a')));
    }
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

// A picture that is not of one colour: a gradient from `from` to `to`.
QImage gradient(int width, int height, const QColor& from, const QColor& to) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, width, height);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    painter.fillRect(picture.rect(), fill);
    return picture;
}

// Shows `file` in a thumbnail of 128 and waits for its picture.
std::shared_ptr<oThumbNail> shownThumbnail(const QString& file) {
    auto item = std::make_shared<oThumbNail>(file, QFileInfo(file).fileName());
    item->Visible(true);
    item->Update(128, false);
    EXPECT_TRUE(waitForPictures());
    return item;
}

// True when the cell is the plain grey square of a picture not shown.
bool greyCell(const QImage& cell) {
    if (cell.size() != QSize(128, 128))
        return false;
    for (const QPoint at : {QPoint(2, 2), QPoint(64, 54), QPoint(64, 120)}) {
        if (rgbAt(cell, at.x(), at.y()) != 0x676767u)
            return false;
    }
    return true;
}

// Runs `end` with a watchdog that calls `letGo` after ten seconds should `end` still wait
// then; true when the watchdog was not needed.
bool endsWithoutWaiting(const std::function<void()>& end, const std::function<void()>& letGo) {
    std::atomic<bool> ended{false};
    std::atomic<bool> watchdogReleased{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !ended.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended.load()) {
            watchdogReleased = true;
            letGo();
        }
    });
    end();
    ended = true;
    watchdog.join();
    return !watchdogReleased.load();
}

// Opens a file the way a plain read does, waiting in open() as long as the file makes it
// (a FIFO without a writer; a file on a share that stopped answering), and says when it began.
PictureDecoder::FileOpener waitingOpener(std::atomic<bool>* entered) {
    return [entered](const QString& file) -> std::unique_ptr<QIODevice> {
        entered->store(true);
        auto plain = std::make_unique<QFile>(file);
        if (!plain->open(QIODevice::ReadOnly))
            return nullptr;
        return plain;
    };
}

// A file that answers its first bytes and then holds every further read until it is let go,
// as a file on a share that stops answering in the middle does.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    void sLetGo() {
        {
            const std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }
};

class StallingFile : public QIODevice {
public:
    StallingFile(const QString& path, qint64 answered, std::shared_ptr<Gate> gate)
        : m_file(path), m_answered(answered), m_gate(std::move(gate)) {}
    bool open(OpenMode mode) override { return m_file.open(QIODevice::ReadOnly) && QIODevice::open(mode); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 at = m_file.pos();
        if (at < m_answered)
            return m_file.read(data, std::min(maxSize, m_answered - at));
        std::unique_lock guard(m_gate->lock);
        m_gate->opened.wait(guard, [this] { return m_gate->open; });
        return m_file.read(data, maxSize);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_answered;
    std::shared_ptr<Gate> m_gate;
};

} // namespace

// (A FIFO is in the viewer's tests, where a worker meets it and the test can let it go.)
TEST(PictureDecoder, OnlyARegularFileIsOpened) {
    const QString dir = testsupport::tempDir();
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir + QStringLiteral("/real.png");
    ASSERT_TRUE(red.save(picture, "PNG"));
    const QString linked = dir + QStringLiteral("/linked.png");
    ASSERT_TRUE(QFile::link(picture, linked));

    const QString device = dir + QStringLiteral("/device.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = dir + QStringLiteral("/folder.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString socketPath = dir + QStringLiteral("/s.png");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(socketName.size(), static_cast<int>(sizeof(address.sun_path)));
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const struct {
        QString file;
        bool opened;
    } cases[] = {{picture, true}, {linked, true}, {device, false}, {folder, false}, {socketPath, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDecoder::fOpenRegularFile(c.file) != nullptr, c.opened) << c.file.toStdString();
        EXPECT_EQ(PictureDecoder::fRead(c.file, 20).image.isNull(), !c.opened) << c.file.toStdString();
    }
    ::close(listening);
}

TEST(PictureDecoder, TheEndDoesNotWaitForAReadHeldUpInTheFileSystem) {
    const QString fifo = testsupport::tempDir() + QStringLiteral("/stalled.png");
    ASSERT_TRUE(makeFifo(fifo));
    std::atomic<bool> entered{false};
    PictureDecoder::SETpFileOpener(waitingOpener(&entered));
    bool answered = false;
    const auto request =
        PictureDecoder::sStart(fifo, 128, [&answered](const PictureDecoder::Picture&) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered.load(); }, 10000));

    // Should the end wait for the worker, a watchdog lets the read go on after ten seconds, so
    // that the test ends either way; it must not have been needed.
    EXPECT_TRUE(endsWithoutWaiting(PictureDecoder::sStopWorkers, [&fifo] { releaseFifo(fifo); }))
        << "the end waited for a worker held up in open()";

    // Let go, the worker left behind answers no one.
    releaseFifo(fifo);
    ASSERT_TRUE(waitForPictures());
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);

    // The next read starts new workers.
    PictureDecoder::SETpFileOpener({});
    QImage blue(60, 40, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString picture = testsupport::tempDir() + QStringLiteral("/after.png");
    ASSERT_TRUE(blue.save(picture, "PNG"));
    QImage arrived;
    const auto next = PictureDecoder::sStart(
        picture, 30, [&arrived](const PictureDecoder::Picture& read) { arrived = read.image; });
    ASSERT_TRUE(waitForPictures());
    EXPECT_EQ(arrived.size(), QSize(30, 20));
}

TEST(PictureDecoder, MemoryIsCountedAsTheReaderAllocatesIt) {
    using PictureDecoder::fDecodeBytes;
    const QSize thumb(150, 150);
    const struct {
        const char* format;
        QSize declared;
        QImage::Format pixels;
        bool interlaced;
        int components;
        QSize target;
        qint64 bytes;
    } cases[] = {
        // Decoded whole: the declared size at its format's bytes a pixel.
        {"png", {8000, 8000}, QImage::Format_RGBA64, false, 0, thumb, 512000000},
        {"png", {8000, 8000}, QImage::Format_Grayscale16, false, 0, thumb, 128000000},
        {"png", {8000, 8000}, QImage::Format_Grayscale8, false, 0, thumb, 64000000},
        {"png", {6000, 6000}, QImage::Format_ARGB32, true, 0, thumb, 144000000},
        {"png", {1001, 10}, QImage::Format_Mono, false, 0, thumb, 1280}, // rows of whole words
        {"bmp", {5000, 5000}, QImage::Format_RGB32, false, 0, thumb, 100000000},
        // Scaled while decoded: the target picture and its rows.
        {"png", {6000, 6000}, QImage::Format_ARGB32, false, 0, thumb, 150 * 150 * 4 + 6000 * 32},
        // Reduced by eighths: 8660 by 5774 read at a 150 by 100 target is read at an eighth.
        {"jpeg", {8660, 5774}, QImage::Format_RGB32, false, 3, {150, 100}, qint64(1083) * 722 * 8},
        {"jpeg", {400, 300}, QImage::Format_RGB32, false, 3, {400, 300}, 400 * 300 * 4},
        // Progressive: the whole picture's coefficients, 2 bytes a component, beside the
        // reduced picture (an eighth, 1000 by 1000); 4 components when not known.
        {"jpeg", {8000, 8000}, QImage::Format_RGB32, true, 3, thumb, 384000000 + 1000 * 1000 * 8},
        {"jpeg", {8000, 8000}, QImage::Format_RGB32, true, 4, thumb, 512000000 + 1000 * 1000 * 8},
        {"jpeg", {8000, 8000}, QImage::Format_Grayscale8, true, 1, thumb, 128000000 + 1000 * 1000 * 8},
        {"jpeg", {400, 300}, QImage::Format_RGB32, true, 0, {400, 300}, 400 * 300 * 8 + 400 * 300 * 4},
        // No declared size: the whole budget.
        {"png", {}, QImage::Format_ARGB32, false, 0, thumb, PictureDecoder::kMemoryBudget},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fDecodeBytes(c.format, c.declared, c.pixels, c.interlaced, c.components, c.target), c.bytes)
            << c.format << " " << c.declared.width() << "x" << c.declared.height() << " " << c.pixels << " "
            << c.interlaced;
    }
    // Two 8-bit pictures of 6000 by 6000 decoded whole do not fit together; one does.
    EXPECT_GT(fDecodeBytes("png", {6000, 6000}, QImage::Format_ARGB32, true, 0, thumb),
              PictureDecoder::kMemoryBudget);
    EXPECT_LE(fDecodeBytes("png", {6000, 6000}, QImage::Format_ARGB32, false, 0, thumb),
              PictureDecoder::kMemoryBudget);
    // A progressive photograph of 4000 by 3000 fits the budget, but not beside another.
    const qint64 photo = fDecodeBytes("jpeg", {4000, 3000}, QImage::Format_RGB32, true, 3, {150, 112});
    EXPECT_LE(photo, PictureDecoder::kMemoryBudget);
    EXPECT_GT(2 * photo, PictureDecoder::kMemoryBudget);
}

TEST(PictureDecoder, ASixteenBitPictureLargerThanTheMemoryBudgetIsRefusedWithoutDecodingAndStaysGrey) {
    // 8000 by 8000 at 8 bytes a pixel is 512 MB decoded, within the pixel budget.
    const QString file = writeFile(QStringLiteral("deep.png"), sixteenBitPng(8000, 8000));
    QImageReader header(file);
    ASSERT_EQ(header.size(), QSize(8000, 8000));
    ASSERT_EQ(header.imageFormat(), QImage::Format_RGBA64);
    ASSERT_TRUE(PictureDecoder::fWithinPixelBudget(header.size()));
    const int decodes = PictureDecoder::fDecodesStarted();
    const int refused = PictureDecoder::fRefusedByBudget();
    EXPECT_TRUE(PictureDecoder::fRead(file, 150).image.isNull());
    EXPECT_EQ(PictureDecoder::fRefusedByBudget(), refused + 1);

    const auto item = shownThumbnail(file);
    EXPECT_TRUE(item->Unreadable());
    EXPECT_TRUE(greyCell(item->Image(false)));
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes) << "nothing of it was decoded";
}

TEST(PictureDecoder, PicturesThatDoNotFitTheBudgetTogetherAreDecodedOneAfterTheOther) {
    // Each is decoded whole: 3000 by 3000 at 8 bytes a pixel, more than half the budget.
    const QString first = writeFile(QStringLiteral("first.png"), sixteenBitPng(3000, 3000));
    const QString second = writeFile(QStringLiteral("second.png"), sixteenBitPng(3000, 3000));
    ASSERT_GT(
        2 * PictureDecoder::fDecodeBytes("png", {3000, 3000}, QImage::Format_RGBA64, false, 0, {150, 150}),
        PictureDecoder::kMemoryBudget);
    auto gate = std::make_shared<Gate>();
    PictureDecoder::SETpFileOpener([first, gate](const QString& file) -> std::unique_ptr<QIODevice> {
        if (file != first)
            return PictureDecoder::fOpenRegularFile(file);
        auto stalling = std::make_unique<StallingFile>(file, 4096, gate);
        if (!stalling->open(QIODevice::ReadOnly))
            return nullptr;
        return stalling;
    });
    const int decodes = PictureDecoder::fDecodesStarted();
    QImage firstImage;
    const auto request = PictureDecoder::sStart(
        first, 150, [&firstImage](const PictureDecoder::Picture& read) { firstImage = read.image; });
    // The first has its memory and is held up in the middle of its file.
    const bool firstDecoding =
        QTest::qWaitFor([decodes] { return PictureDecoder::fDecodesStarted() == decodes + 1; }, 10000);

    PictureDecoder::Picture secondRead;
    std::thread reader([&] { secondRead = PictureDecoder::fRead(second, 150); });
    const bool secondWaits = QTest::qWaitFor([] { return PictureDecoder::fWaitingForMemory() == 1; }, 5000);
    const int decodesWhileWaiting = PictureDecoder::fDecodesStarted();
    gate->sLetGo();
    reader.join();
    ASSERT_TRUE(waitForPictures());

    EXPECT_TRUE(firstDecoding);
    EXPECT_TRUE(secondWaits);
    EXPECT_EQ(decodesWhileWaiting, decodes + 1) << "the second was decoded beside the first";
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes + 2);
    EXPECT_EQ(PictureDecoder::fWaitingForMemory(), 0);
    EXPECT_EQ(firstImage.size(), QSize(150, 150));
    EXPECT_EQ(secondRead.image.size(), QSize(150, 150));
    EXPECT_TRUE(secondRead.scaled);
}

TEST(PictureDecoder, QtsAllocationLimitLetsThroughWhatTheBudgetsAccept) {
    // An A4 page scanned at 600 dpi in 8-bit grey: 35 MB decoded, 139 MB as Qt counts it.
    QImage scan(4960, 7016, QImage::Format_Grayscale8);
    scan.fill(255);
    QPainter(&scan).fillRect(600, 800, 3760, 5400, QColor(40, 40, 40));
    const QString page = testsupport::tempDir() + QStringLiteral("/scan.png");
    ASSERT_TRUE(scan.save(page, "PNG"));
    scan = QImage();
    ASSERT_EQ(QImageReader(page).imageFormat(), QImage::Format_Grayscale8);
    const auto item = shownThumbnail(page);
    EXPECT_FALSE(item->Unreadable());
    // Set by the decoder's first read. Qt counts 4 bytes a pixel at the least, whatever the format.
    EXPECT_EQ(QImageReader::allocationLimit(), PictureDecoder::kQtAllocationLimitMb);
    EXPECT_GE(qint64(QImageReader::allocationLimit()) * 1024 * 1024, PictureDecoder::kPixelBudget * 4);
    EXPECT_GE(qint64(QImageReader::allocationLimit()) * 1024 * 1024, PictureDecoder::kMemoryBudget);
    const QImage cell = item->Image(false);
    ASSERT_EQ(cell.size(), QSize(128, 128));
    // The page is 77 by 108 in the cell's picture area: white margin, dark text block.
    EXPECT_EQ(rgbAt(cell, 64, 3), 0xFFFFFFu);
    EXPECT_LT(qGray(cell.pixel(64, 54)), 60);

    // A 16-bit grey PNG of 8000 by 8000: 128 MB decoded, the most the memory budget takes.
    const QString deep =
        writeFile(QStringLiteral("deep-grey.png"),
                  pngHead(8000, 8000, 16, 0) + pngChunk("IDAT", zlibOfZeros(qint64(8000) * (1 + 8000 * 2))) +
                      pngChunk("IEND", {}));
    ASSERT_EQ(QImageReader(deep).imageFormat(), QImage::Format_Grayscale16);
    EXPECT_EQ(PictureDecoder::fRead(deep, 150).image.size(), QSize(150, 150));
}

TEST(PictureDecoder, AJpegsModeAndComponentsAreReadFromItsStartOfFrame) {
    const QImage colour = gradient(64, 48, Qt::darkCyan, Qt::yellow);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* name;
        QImage image;
        bool progressive;
        int comments;
        bool interlaced;
        int components;
    } cases[] = {
        {"baseline.jpg", colour, false, 0, false, 3},
        {"progressive.jpg", colour, true, 0, true, 3},
        {"grey.jpg", grey, true, 0, true, 1},
        {"grey-baseline.jpg", grey, false, 0, false, 1},
        // 300 KB of comments before the frame, beyond the first bytes looked at.
        {"commented.jpg", colour, true, 5, true, 3},
    };
    for (const auto& c : cases) {
        QFile device(writeJpeg(QString::fromLatin1(c.name), c.image, c.progressive, c.comments));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        const PictureDecoder::Frame frame = PictureDecoder::fReadFrame(device);
        EXPECT_EQ(frame.interlaced, c.interlaced) << c.name;
        EXPECT_EQ(frame.components, c.components) << c.name;
        // Nothing was taken from the device: Qt still reads the picture from it.
        EXPECT_EQ(device.pos(), 0) << c.name;
        EXPECT_EQ(QImageReader(&device).read().size(), c.image.size()) << c.name;
    }

    // A JPEG cut before its frame counts as progressive, its components not known.
    QFile whole(testsupport::tempDir() + QStringLiteral("/commented.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(writeFile(QStringLiteral("cut.jpg"), whole.read(100000)));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    const PictureDecoder::Frame unknown = PictureDecoder::fReadFrame(cut);
    EXPECT_TRUE(unknown.interlaced);
    EXPECT_EQ(unknown.components, 0);
}

// `jpeg` with `count` comments of `size` bytes each between its frame and its first scan.
QByteArray withCommentsAfterFrame(const QByteArray& jpeg, int count, int size) {
    qsizetype at = 2;
    for (;;) {
        const int marker = static_cast<quint8>(jpeg.at(at + 1));
        const int length = static_cast<quint8>(jpeg.at(at + 2)) << 8 | static_cast<quint8>(jpeg.at(at + 3));
        at += 2 + length;
        if (marker == 0xC0 || marker == 0xC2)
            break;
    }
    QByteArray comments;
    for (int i = 0; i < count; ++i)
        comments += QByteArray("\xFF\xFE", 2) + char((size + 2) >> 8) + char((size + 2) & 0xFF) +
                    QByteArray(size, 'c');
    return jpeg.left(at) + comments + jpeg.mid(at);
}

QByteArray qtJpeg(const QImage& image, bool progressive) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data();
}

TEST(PictureDecoder, AJpegWithAScanPerComponentIsReadAsAProgressiveOne) {
    const QImage colour = gradient(64, 48, Qt::darkCyan, Qt::yellow);
    const QByteArray separate = fBaselineJpeg(colour, JpegColours::YCbCr, JpegScans::OnePerComponent);
    const struct {
        const char* name;
        QByteArray bytes;
        bool interlaced;
        int components;
        int firstScanComponents;
    } cases[] = {
        {"interleaved.jpg", fBaselineJpeg(colour, JpegColours::YCbCr, JpegScans::Interleaved), false, 3, 3},
        {"separate.jpg", separate, true, 3, 1},
        {"cmyk.jpg", fBaselineJpeg(colour, JpegColours::Cmyk, JpegScans::Interleaved), false, 4, 4},
        {"cmyk-separate.jpg", fBaselineJpeg(colour, JpegColours::Cmyk, JpegScans::OnePerComponent), true, 4,
         1},
        {"progressive.jpg", qtJpeg(colour, true), true, 3, 3},
        // 300 KB of comments between the frame and the first scan, beyond the first bytes looked at.
        {"separate-commented.jpg", withCommentsAfterFrame(separate, 5, 60000), true, 3, 1},
        {"baseline-commented.jpg", withCommentsAfterFrame(qtJpeg(colour, false), 5, 60000), false, 3, 3},
        // The first scan beyond the most bytes looked at: as progressive, its frame known.
        {"baseline-far-scan.jpg", withCommentsAfterFrame(qtJpeg(colour, false), 70, 65000), true, 3, 0},
    };
    for (const auto& c : cases) {
        QFile device(testsupport::tempDir() + QLatin1Char('/') + QLatin1String(c.name));
        ASSERT_TRUE(fWriteBytes(device.fileName(), c.bytes)) << c.name;
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        const PictureDecoder::Frame frame = PictureDecoder::fReadFrame(device);
        EXPECT_EQ(frame.interlaced, c.interlaced) << c.name;
        EXPECT_EQ(frame.components, c.components) << c.name;
        EXPECT_EQ(frame.firstScanComponents, c.firstScanComponents) << c.name;
        // Nothing was taken from the device, and the file is one Qt reads.
        EXPECT_EQ(device.pos(), 0) << c.name;
        EXPECT_EQ(QImageReader(&device).read().size(), colour.size()) << c.name;
    }

    // A frame and a first scan of no component: no file the library reads, counted as read in passes.
    QByteArray none("\xFF\xD8\xFF\xC0\x00\x08\x08\x00\x10\x00\x10\x00\xFF\xDA\x00\x06\x00\x00\x3F\x00", 20);
    none += QByteArray(16, '\0');
    QBuffer device(&none);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const PictureDecoder::Frame frame = PictureDecoder::fReadFrame(device);
    EXPECT_TRUE(frame.interlaced);
    EXPECT_EQ(frame.components, 0);
    EXPECT_EQ(frame.firstScanComponents, 0);
}

// Shows `file`, which the memory budget refuses: it stays a grey cell, and is not decoded.
void expectRefusedWithoutDecoding(const QString& file) {
    const int decodes = PictureDecoder::fDecodesStarted();
    const int refused = PictureDecoder::fRefusedByBudget();
    const auto item = shownThumbnail(file);
    EXPECT_TRUE(item->Unreadable());
    EXPECT_TRUE(greyCell(item->Image(false)));
    EXPECT_EQ(PictureDecoder::fRefusedByBudget(), refused + 1);
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes) << "the large one was decoded";
}

// Shows `file`, a dark green picture: it is decoded and shows its colour.
void expectShownDarkGreen(const QString& file) {
    const int decodes = PictureDecoder::fDecodesStarted();
    const auto item = shownThumbnail(file);
    EXPECT_FALSE(item->Unreadable());
    const QColor centre = item->Image(false).pixelColor(64, 54);
    EXPECT_NEAR(centre.green(), QColor(Qt::darkGreen).green(), 8);
    EXPECT_LT(centre.red(), 16);
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes + 1);
}

TEST(PictureDecoder, AJpegWithAScanPerComponentIsCountedWithTheCoefficientsItsReadingKeeps) {
    // 4800 by 4800 in colour, a scan per component: 138 MB of coefficients, beyond the budget.
    const QString large = testsupport::tempDir() + QStringLiteral("/large-separate.jpg");
    ASSERT_TRUE(fWriteBytes(large, fBaselineJpeg(gradient(4800, 4800, Qt::darkRed, Qt::white),
                                                 JpegColours::YCbCr, JpegScans::OnePerComponent)));
    expectRefusedWithoutDecoding(large);

    // Photographs of 2000 by 1500 (18 MB of coefficients, 24 in CMYK) show in their colours.
    for (const JpegColours colours : {JpegColours::YCbCr, JpegColours::Cmyk}) {
        const QString photo = testsupport::tempDir() + QStringLiteral("/photo-separate.jpg");
        ASSERT_TRUE(fWriteBytes(photo, fBaselineJpeg(gradient(2000, 1500, Qt::darkGreen, Qt::darkGreen),
                                                     colours, JpegScans::OnePerComponent)));
        expectShownDarkGreen(photo);
    }
}

TEST(PictureDecoder, AProgressiveJpegIsCountedWithTheCoefficientsItsReadingKeeps) {
    // 4800 by 4800 in colour: 138 MB of coefficients beside the reduced picture, beyond the
    // budget; a progressive photograph of 4000 by 3000 (72 MB) is within it.
    const QString large =
        writeJpeg(QStringLiteral("large.jpg"), gradient(4800, 4800, Qt::darkRed, Qt::white), true);
    const QString photo =
        writeJpeg(QStringLiteral("photo.jpg"), gradient(4000, 3000, Qt::darkGreen, Qt::darkGreen), true);
    expectRefusedWithoutDecoding(large);
    expectShownDarkGreen(photo);
}

TEST(PictureDecoder, ReadsHeldUpInTheFileSystemDoNotStopTheOtherPictures) {
    // Four pictures whose open() is held, as on a share that stopped answering, and a fifth.
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString dir = testsupport::tempDir();
    std::vector<QString> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(dir + QStringLiteral("/stalled_%1.png").arg(i));
        ASSERT_TRUE(red.save(stalled.back(), "PNG"));
    }
    const QString free = dir + QStringLiteral("/free.png");
    ASSERT_TRUE(red.save(free, "PNG"));
    auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<std::atomic<int>>(0);
    PictureDecoder::SETpFileOpener([gate, held, free](const QString& file) -> std::unique_ptr<QIODevice> {
        if (file != free) {
            ++*held;
            std::unique_lock guard(gate->lock);
            gate->opened.wait(guard, [&gate] { return gate->open; });
        }
        return PictureDecoder::fOpenRegularFile(file);
    });

    int heldAnswers = 0;
    std::vector<std::shared_ptr<PictureDecoder::Request>> requests;
    for (const QString& file : stalled) {
        requests.push_back(PictureDecoder::sStart(
            file, 30, [&heldAnswers](const PictureDecoder::Picture&) { ++heldAnswers; }));
    }
    QImage arrived;
    requests.push_back(PictureDecoder::sStart(
        free, 30, [&arrived](const PictureDecoder::Picture& read) { arrived = read.image; }));

    // The workers held up a few seconds are set aside and another reads the fifth picture.
    EXPECT_TRUE(QTest::qWaitFor([&arrived] { return !arrived.isNull(); }, 30000));
    EXPECT_EQ(arrived.size(), QSize(30, 20));
    EXPECT_EQ(held->load(), 4);

    // The end waits for none of them (a watchdog would let them go after ten seconds).
    EXPECT_TRUE(endsWithoutWaiting(PictureDecoder::sStopWorkers, [&gate] { gate->sLetGo(); }))
        << "the end waited for the workers held up";
    // Let go, they answer no one.
    gate->sLetGo();
    ASSERT_TRUE(waitForPictures());
    QCoreApplication::processEvents();
    EXPECT_EQ(heldAnswers, 0);
    PictureDecoder::SETpFileOpener({});
}
