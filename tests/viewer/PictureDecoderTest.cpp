#include "viewer/PictureDecoder.h"
#include "ThumbnailTestSupport.h"
#include "common/TestSupport.h"
#include "viewer/ui/oThumbNail.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <condition_variable>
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
    std::atomic<bool> ended{false};
    std::atomic<bool> watchdogReleased{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !ended.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended.load()) {
            watchdogReleased = true;
            releaseFifo(fifo);
        }
    });
    PictureDecoder::sStopWorkers();
    ended = true;
    watchdog.join();
    EXPECT_FALSE(watchdogReleased.load()) << "the end waited for a worker held up in open()";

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
        QSize target;
        qint64 bytes;
    } cases[] = {
        // Decoded whole: the declared size at its format's bytes a pixel.
        {"png", {8000, 8000}, QImage::Format_RGBA64, false, thumb, 512000000},
        {"png", {8000, 8000}, QImage::Format_Grayscale16, false, thumb, 128000000},
        {"png", {8000, 8000}, QImage::Format_Grayscale8, false, thumb, 64000000},
        {"png", {6000, 6000}, QImage::Format_ARGB32, true, thumb, 144000000},
        {"png", {1001, 10}, QImage::Format_Mono, false, thumb, 1280}, // rows of whole words
        {"bmp", {5000, 5000}, QImage::Format_RGB32, false, thumb, 100000000},
        // Scaled while decoded: the target picture and its rows.
        {"png", {6000, 6000}, QImage::Format_ARGB32, false, thumb, 150 * 150 * 4 + 6000 * 32},
        // Reduced by eighths: 8660 by 5774 read at a 150 by 100 target is read at an eighth.
        {"jpeg", {8660, 5774}, QImage::Format_RGB32, false, {150, 100}, qint64(1083) * 722 * 8},
        {"jpeg", {400, 300}, QImage::Format_RGB32, false, {400, 300}, 400 * 300 * 4},
        // No declared size: the whole budget.
        {"png", {}, QImage::Format_ARGB32, false, thumb, PictureDecoder::kMemoryBudget},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fDecodeBytes(c.format, c.declared, c.pixels, c.interlaced, c.target), c.bytes)
            << c.format << " " << c.declared.width() << "x" << c.declared.height() << " " << c.pixels;
    }
    // Two 8-bit pictures of 6000 by 6000 decoded whole do not fit together; one does.
    EXPECT_GT(fDecodeBytes("png", {6000, 6000}, QImage::Format_ARGB32, true, thumb),
              PictureDecoder::kMemoryBudget);
    EXPECT_LE(fDecodeBytes("png", {6000, 6000}, QImage::Format_ARGB32, false, thumb),
              PictureDecoder::kMemoryBudget);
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

    auto item = std::make_shared<oThumbNail>(file, QStringLiteral("deep.png"));
    item->Visible(true);
    item->Update(128, false);
    ASSERT_TRUE(waitForPictures());
    EXPECT_TRUE(item->Unreadable());
    const QImage plain = item->Image(false);
    ASSERT_EQ(plain.size(), QSize(128, 128));
    for (const QPoint at : {QPoint(2, 2), QPoint(64, 54), QPoint(64, 120)}) {
        EXPECT_EQ(rgbAt(plain, at.x(), at.y()), 0x676767u);
    }
    EXPECT_EQ(PictureDecoder::fDecodesStarted(), decodes) << "nothing of it was decoded";
}

TEST(PictureDecoder, PicturesThatDoNotFitTheBudgetTogetherAreDecodedOneAfterTheOther) {
    // Each is decoded whole: 3000 by 3000 at 8 bytes a pixel, more than half the budget.
    const QString first = writeFile(QStringLiteral("first.png"), sixteenBitPng(3000, 3000));
    const QString second = writeFile(QStringLiteral("second.png"), sixteenBitPng(3000, 3000));
    ASSERT_GT(2 * PictureDecoder::fDecodeBytes("png", {3000, 3000}, QImage::Format_RGBA64, false, {150, 150}),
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

TEST(PictureDecoder, ReadingLeavesQtsAllocationLimitAsQtSetsIt) {
    QImage green(300, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString file = testsupport::tempDir() + QStringLiteral("/green.png");
    ASSERT_TRUE(green.save(file, "PNG"));
    EXPECT_EQ(PictureDecoder::fRead(file, 64).image.size(), QSize(64, 42));
    // Qt's own limit for one image, which the memory budget equals.
    EXPECT_EQ(QImageReader::allocationLimit(), 128);
    EXPECT_EQ(qint64(QImageReader::allocationLimit()) * 1024 * 1024, PictureDecoder::kMemoryBudget);
}
