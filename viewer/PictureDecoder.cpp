#include "viewer/PictureDecoder.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QRgba64>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PictureDecoder {

namespace {

// How long the end of the workers waits for reads under way: a decode finishes well within
// it, so that none is cut off while the program ends; a read held up in the file system is
// left behind, and the program still ends within two seconds of Quit.
constexpr int kStopWaitMs = 1000;

// A worker that has been in the file system this long with one read (opening the file or
// reading it; not while it waits for its turn at the memory budget) is taken to be held up,
// as by a network share that stopped answering: it no longer counts against the workers'
// number, and another worker reads the files waiting. The GUI thread looks every
// kHeldUpCheckMs.
constexpr qint64 kHeldUpMs = 3000;
constexpr int kHeldUpCheckMs = 500;
// The most workers set aside so at once, beside the pool's own: a share that holds every
// file costs this many threads at most; past it, the workers held up count again (and the
// pictures wait) until one of them comes back.
constexpr int kMostSetAside = 12;

// The first bytes looked at for a JPEG's start-of-frame marker, and the most: the markers
// before it (Exif with its small picture, colour profiles) seldom take more than 64 KB.
constexpr qint64 kFirstHeadBytes = 4096;
constexpr qint64 kMostHeadBytes = qint64(4) * 1024 * 1024;

std::atomic<int> gPending{0};
std::atomic<int> gDecodesStarted{0};
std::atomic<int> gRefused{0};
std::atomic<int> gWaiting{0};

// Counts one read from its start until its answer has run or was dropped, wherever that
// happens: a read cleared before it began, an answer never delivered, a worker left behind.
struct PendingRead {
    PendingRead() { ++gPending; }
    ~PendingRead() { --gPending; }
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;
};

// The memory budget shared by the pictures being decoded; a read that does not fit waits,
// in the order the reads asked.
class MemoryBudget {
public:
    // Takes `bytes` once they fit beside the reads under way and every earlier waiter has
    // had its turn; false (nothing taken) when `giveUp` says so first.
    bool sAcquire(qint64 bytes, const std::function<bool()>& giveUp) {
        std::unique_lock lock(m_lock);
        const quint64 ticket = m_nextTicket++;
        m_queue.push_back(ticket);
        bool gaveUp = false;
        const auto ready = [&] {
            gaveUp = giveUp();
            return gaveUp || (m_queue.front() == ticket && m_used + bytes <= kMemoryBudget);
        };
        if (!ready()) {
            ++gWaiting;
            m_changed.wait(lock, ready);
            --gWaiting;
        }
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ticket));
        if (!gaveUp)
            m_used += bytes;
        // The next in line may fit as well.
        m_changed.notify_all();
        return !gaveUp;
    }
    void sRelease(qint64 bytes) {
        {
            const std::lock_guard lock(m_lock);
            m_used -= bytes;
        }
        m_changed.notify_all();
    }
    // Wakes the waiters to ask their `giveUp` again.
    void sWake() {
        { const std::lock_guard lock(m_lock); }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    qint64 m_used = 0;
    quint64 m_nextTicket = 0;
    std::deque<quint64> m_queue;
};

// Never destroyed: a worker left behind at the end may still reach it.
MemoryBudget& budget() {
    static auto* shared = new MemoryBudget;
    return *shared;
}

// The budget taken for one read, given back when the read is done.
class BudgetTaken {
public:
    explicit BudgetTaken(qint64 bytes) : m_bytes(bytes) {}
    ~BudgetTaken() { budget().sRelease(m_bytes); }
    BudgetTaken(const BudgetTaken&) = delete;
    BudgetTaken& operator=(const BudgetTaken&) = delete;

private:
    qint64 m_bytes;
};

platform::Seam<FileOpener>& fileOpener() {
    static platform::Seam<FileOpener> seam([] { return FileOpener(fOpenRegularFile); });
    return seam;
}

qint64 fNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One read on a worker, as the watch for workers held up sees it.
struct WorkerRead {
    static constexpr qint64 kNotInFileSystem = -1;
    // Since when it is in the file system; kNotInFileSystem while it waits for memory.
    std::atomic<qint64> since{fNowMs()};
    // Set aside as held up (under the watch's lock).
    bool setAside = false;
};

// The reads under way on a host's workers. The GUI thread sets aside the workers held up in
// the file system: each lets the pool start one more thread, and takes its place back when
// its read returns.
class Watch {
public:
    explicit Watch(QThreadPool* pool) : m_pool(pool) {}

    void sBegin(const std::shared_ptr<WorkerRead>& read) {
        const std::lock_guard lock(m_lock);
        m_reads.push_back(read);
    }
    void sEnd(const std::shared_ptr<WorkerRead>& read) {
        {
            const std::lock_guard lock(m_lock);
            m_reads.erase(std::find(m_reads.begin(), m_reads.end(), read));
            if (read->setAside) {
                --m_setAside;
                m_pool->reserveThread();
            }
        }
        m_changed.notify_all();
    }
    // Sets aside the workers held up, within kMostSetAside.
    void sSetAsideHeldUp() {
        const std::lock_guard lock(m_lock);
        const qint64 now = fNowMs();
        for (const auto& read : m_reads) {
            const qint64 since = read->since.load();
            if (m_setAside >= kMostSetAside)
                break;
            if (read->setAside || since == WorkerRead::kNotInFileSystem || now - since < kHeldUpMs)
                continue;
            read->setAside = true;
            ++m_setAside;
            m_pool->releaseThread();
        }
    }
    // Waits at most `ms` for the reads under way that were not set aside; true when none is
    // left but those.
    bool sWaitForCounted(int ms) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                                  [this] { return m_reads.size() == static_cast<size_t>(m_setAside); });
    }
    bool fAnySetAside() {
        const std::lock_guard lock(m_lock);
        return m_setAside > 0;
    }

private:
    QThreadPool* m_pool;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<WorkerRead>> m_reads;
    int m_setAside = 0;
};

// A read registered with the watch for as long as it runs.
class WatchedRead {
public:
    explicit WatchedRead(std::shared_ptr<Watch> watch)
        : m_watch(std::move(watch)), m_read(std::make_shared<WorkerRead>()) {
        m_watch->sBegin(m_read);
    }
    ~WatchedRead() { m_watch->sEnd(m_read); }
    WatchedRead(const WatchedRead&) = delete;
    WatchedRead& operator=(const WatchedRead&) = delete;
    WorkerRead* read() const { return m_read.get(); }

private:
    std::shared_ptr<Watch> m_watch;
    std::shared_ptr<WorkerRead> m_read;
};

// Where a worker hands its answer: the host while it lives. The host clears it under the
// lock as it goes, so no answer is posted to a host that is gone.
struct Mailbox {
    std::mutex lock;
    QObject* target = nullptr;
    std::atomic<bool> closed{false};
};

// Lives on the GUI thread as a child of the application object; answers are delivered in
// its thread, where it also watches for workers held up. It waits a little for its workers
// when it goes, never without limit, and not at all for a worker set aside as held up.
class Host : public QObject {
public:
    explicit Host(QObject* parent)
        : QObject(parent), m_mailbox(std::make_shared<Mailbox>()), m_pool(new QThreadPool),
          m_watch(std::make_shared<Watch>(m_pool)) {
        m_mailbox->target = this;
        m_pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
        m_watchTimer.setInterval(kHeldUpCheckMs);
        connect(&m_watchTimer, &QTimer::timeout, this, [this] {
            m_watch->sSetAsideHeldUp();
            if (fPending() == 0)
                m_watchTimer.stop();
        });
    }
    ~Host() override {
        {
            const std::lock_guard lock(m_mailbox->lock);
            m_mailbox->target = nullptr;
        }
        m_mailbox->closed = true;
        budget().sWake();
        m_pool->clear();
        const QDeadlineTimer deadline(kStopWaitMs);
        if (m_watch->sWaitForCounted(static_cast<int>(deadline.remainingTime())) &&
            !m_watch->fAnySetAside() && m_pool->waitForDone(static_cast<int>(deadline.remainingTime()))) {
            delete m_pool;
            return;
        }
        // A worker is held up in the file system (a stalled network share): the pool stays
        // (its end would wait for that worker) and the worker answers no one.
        static auto* leftBehind = new std::vector<QThreadPool*>;
        leftBehind->push_back(m_pool);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    QThreadPool& pool() { return *m_pool; }
    const std::shared_ptr<Mailbox>& mailbox() const { return m_mailbox; }
    const std::shared_ptr<Watch>& watch() const { return m_watch; }
    // Keeps watching while reads are pending.
    void sWatch() {
        if (!m_watchTimer.isActive())
            m_watchTimer.start();
    }

private:
    std::shared_ptr<Mailbox> m_mailbox;
    QThreadPool* m_pool;
    std::shared_ptr<Watch> m_watch;
    QTimer m_watchTimer;
};

QPointer<Host>& hostInstance() {
    static QPointer<Host> instance;
    return instance;
}

Host* host() {
    QPointer<Host>& instance = hostInstance();
    if (!instance)
        instance = new Host(QCoreApplication::instance());
    return instance;
}

// Bytes of a picture of `size` in `format`, with Qt's rows of whole 32-bit words.
qint64 fImageBytes(const QSize& size, QImage::Format format) {
    const int bits = std::max<int>(QImage::toPixelFormat(format).bitsPerPixel(), 1);
    const qint64 row = (qint64(size.width()) * bits + 31) / 32 * 4;
    return row * size.height();
}

// True when Qt's reader scales a picture of this kind while it decodes it (a JPEG; a PNG of
// 8-bit colour, not interlaced); it decodes every other picture whole.
bool fScalesWhileDecoding(const QByteArray& format, QImage::Format pixels, bool interlaced) {
    if (format == QByteArrayView("jpeg"))
        return true;
    return format == QByteArrayView("png") && !interlaced &&
           (pixels == QImage::Format_RGB32 || pixels == QImage::Format_ARGB32);
}

int fByte(const QByteArray& bytes, qint64 at) {
    return static_cast<quint8>(bytes.at(at));
}

// A JPEG's mode and components, from its start-of-frame marker (SOF0 to SOF15, but for the
// DHT, JPG and DAC markers among them), and the components of its first scan, from the
// start-of-scan marker after the frame (the tables, restart interval, application and comment
// segments between them are skipped). A file whose first scan holds fewer components than its
// frame (one scan per component) is read as a progressive one is: the library keeps every
// coefficient of the picture until its last scan. A frame or a first scan not found within
// kMostHeadBytes counts as progressive (the most the library may keep), with the frame's
// components when the frame was found. Nothing is consumed from the device.
Frame fJpegFrame(QIODevice& device) {
    Frame frame;
    bool inFrame = false;
    // No scan found after the frame: as progressive, with the frame's components if it was found.
    const auto withoutScan = [&frame] { return Frame{true, frame.components, 0}; };
    qint64 asked = kFirstHeadBytes;
    QByteArray head = device.peek(asked);
    qint64 at = 2; // after the start of image
    for (;;) {
        // A marker, its length and, for a frame, its precision, size and components.
        if (at + 10 > head.size()) {
            if (head.size() < asked || asked >= kMostHeadBytes)
                return withoutScan();
            asked = std::min(std::max(asked * 4, at + 10), kMostHeadBytes);
            head = device.peek(asked);
            continue;
        }
        if (fByte(head, at) != 0xFF)
            return withoutScan();
        const int marker = fByte(head, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || (marker == 0xDA && !inFrame)) // the end, or a scan without a frame
            return withoutScan();
        if (marker == 0xDA) { // the first scan
            // A scan of no component, or of more than the frame has, is no file the library
            // reads; it counts as read in passes.
            frame.firstScanComponents = fByte(head, at + 4);
            frame.interlaced = frame.interlaced || frame.firstScanComponents == 0 ||
                               frame.firstScanComponents != frame.components;
            return frame;
        }
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && !inFrame) {
            inFrame = true;
            frame.interlaced = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            frame.components = fByte(head, at + 9);
        }
        const int length = fByte(head, at + 2) << 8 | fByte(head, at + 3);
        if (length < 2)
            return withoutScan();
        at += 2 + length;
    }
}

// The picture a read allocates (fDecodeBytes), without a progressive JPEG's coefficients.
qint64 fPictureBytes(const QByteArray& format, const QSize& declared, QImage::Format pixels, bool interlaced,
                     const QSize& target) {
    const bool smaller =
        !target.isEmpty() && (target.width() < declared.width() || target.height() < declared.height());
    if (smaller && format == QByteArrayView("jpeg")) {
        // Qt asks the JPEG library for M/8 of the size, M the smallest that still covers the
        // target.
        const double factor =
            std::min(double(declared.width()) / target.width(), double(declared.height()) / target.height());
        const int eighths = std::clamp(static_cast<int>(std::ceil(8 / factor)), 1, 8);
        const qint64 width = (qint64(declared.width()) * eighths + 7) / 8;
        const qint64 height = (qint64(declared.height()) * eighths + 7) / 8;
        return width * height * 8;
    }
    if (smaller && fScalesWhileDecoding(format, pixels, interlaced)) {
        // The target picture, and the rows the reader sums into it.
        return fImageBytes(target, QImage::Format_ARGB32) + qint64(declared.width()) * 32;
    }
    return fImageBytes(declared, pixels == QImage::Format_Invalid ? QImage::Format_ARGB32 : pixels);
}

// Shrinks `source` to `target` by averaging the pixels that fall in each target pixel. The
// source is read a row at a time, so nothing but the small result is allocated beside it.
QImage fShrink(const QImage& source, const QSize& target) {
    const int sw = source.width();
    const int sh = source.height();
    const int tw = target.width();
    const int th = target.height();
    QImage result(target,
                  source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (result.isNull())
        return {};
    std::vector<int> column(static_cast<size_t>(sw));
    for (int x = 0; x < sw; ++x)
        column[static_cast<size_t>(x)] = static_cast<int>(qint64(x) * tw / sw);
    std::vector<quint64> sums(static_cast<size_t>(tw) * 4);
    std::vector<quint64> counts(static_cast<size_t>(tw));
    const QList<QRgb> colours = source.colorTable();
    int y = 0;
    for (int ty = 0; ty < th; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
        for (const int end = static_cast<int>(qint64(ty + 1) * sh / th); y < end; ++y) {
            QImage line(source.constScanLine(y), sw, 1, source.bytesPerLine(), source.format());
            if (!colours.isEmpty())
                line.setColorTable(colours);
            const QImage wide = line.convertToFormat(QImage::Format_RGBA64_Premultiplied);
            const auto* pixels = reinterpret_cast<const QRgba64*>(wide.constScanLine(0));
            for (int x = 0; x < sw; ++x) {
                const size_t tx = static_cast<size_t>(column[static_cast<size_t>(x)]);
                sums[tx * 4] += pixels[x].red();
                sums[tx * 4 + 1] += pixels[x].green();
                sums[tx * 4 + 2] += pixels[x].blue();
                sums[tx * 4 + 3] += pixels[x].alpha();
                ++counts[tx];
            }
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(ty));
        for (int tx = 0; tx < tw; ++tx) {
            const size_t t = static_cast<size_t>(tx);
            const quint64 n = std::max<quint64>(counts[t], 1);
            const QRgba64 mean = QRgba64::fromRgba64(
                static_cast<quint16>(sums[t * 4] / n), static_cast<quint16>(sums[t * 4 + 1] / n),
                static_cast<quint16>(sums[t * 4 + 2] / n), static_cast<quint16>(sums[t * 4 + 3] / n));
            out[tx] =
                result.format() == QImage::Format_RGB32 ? (mean.toArgb32() | 0xFF000000u) : mean.toArgb32();
        }
    }
    return result;
}

// Reads on the calling thread; `watched`, when given, is told when the read waits for memory.
Picture fReadWith(const FileOpener& open, const QString& file, int bound, const std::function<bool()>& giveUp,
                  WorkerRead* watched) {
    if (file.isEmpty())
        return {};
    const std::unique_ptr<QIODevice> device = open(file);
    if (!device)
        return {};
    const Frame frame = fReadFrame(*device);
    sSetQtsAllocationLimit();
    QImageReader reader(device.get());
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize declared = reader.size();
    if (!fWithinPixelBudget(declared)) {
        ++gRefused;
        return {};
    }
    const bool smaller =
        bound > 0 && declared.isValid() && (declared.width() > bound || declared.height() > bound);
    const QSize target =
        smaller ? declared.scaled(bound, bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : declared;
    const QByteArray format = reader.format();
    const QImage::Format pixels = reader.imageFormat();
    const qint64 bytes = fDecodeBytes(format, declared, pixels, frame.interlaced, frame.components, target);
    if (bytes > kMemoryBudget) {
        ++gRefused;
        return {};
    }
    if (watched)
        watched->since = WorkerRead::kNotInFileSystem;
    if (!budget().sAcquire(bytes, giveUp))
        return {};
    if (watched)
        watched->since = fNowMs();
    const BudgetTaken taken(bytes);
    // The reader scales itself where it does so while decoding; a picture it decodes whole is
    // shrunk here without the converted copy the reader's own scaling would take.
    if (smaller && fScalesWhileDecoding(format, pixels, frame.interlaced))
        reader.setScaledSize(target);
    ++gDecodesStarted;
    Picture picture;
    picture.image = reader.read();
    if (picture.image.isNull())
        return {};
    const QSize own = picture.image.size();
    if (bound > 0 && (own.width() > bound || own.height() > bound))
        picture.image =
            fShrink(picture.image, own.scaled(bound, bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.scaled = smaller && !picture.image.isNull();
    return picture;
}

} // namespace

bool fWithinPixelBudget(const QSize& declared) {
    if (!declared.isValid())
        return true;
    return qint64(declared.width()) * qint64(declared.height()) <= kPixelBudget;
}

Frame fReadFrame(QIODevice& device) {
    const QByteArray head = device.peek(29);
    if (head.startsWith(QByteArrayLiteral("\xFF\xD8")))
        return fJpegFrame(device);
    return {head.size() > 28 && head.startsWith(QByteArrayLiteral("\x89PNG")) && head.at(28) != 0, 0, 0};
}

qint64 fDecodeBytes(const QByteArray& format, const QSize& declared, QImage::Format pixels, bool interlaced,
                    int components, const QSize& target) {
    if (!declared.isValid() || declared.isEmpty())
        return kMemoryBudget;
    // A progressive JPEG's passes each refine the whole picture, so the JPEG library keeps
    // every coefficient of it (16 bits each) until the last, whatever size it is read at.
    const bool progressive = interlaced && format == QByteArrayView("jpeg");
    const qint64 coefficients =
        progressive ? qint64(declared.width()) * declared.height() * (components > 0 ? components : 4) * 2
                    : 0;
    return coefficients + fPictureBytes(format, declared, pixels, interlaced, target);
}

Picture fRead(const QString& file, int bound) {
    const auto never = [] { return false; };
    return fReadWith(fileOpener().get(), file, bound, never, nullptr);
}

void sSetQtsAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kQtAllocationLimitMb); });
}

std::unique_ptr<QIODevice> fOpenRegularFile(const QString& file) {
    // Opened without waiting (a FIFO would wait for a writer), then checked on what was opened.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto device = std::make_unique<QFile>();
    if (!device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return device;
}

FileOpener SETpFileOpener(FileOpener opener) {
    return fileOpener().install(std::move(opener));
}

void Request::sAbandon() {
    m_abandoned.store(true);
    budget().sWake();
}

std::shared_ptr<Request> sStart(const QString& file, int bound, std::function<void(const Picture&)> arrived) {
    auto request = std::make_shared<Request>();
    Host* target = host();
    auto pending = std::make_shared<PendingRead>();
    // The seam is read here, on the GUI thread, where tests install it.
    FileOpener open = fileOpener().get();
    target->pool().start([request, file, bound, mailbox = target->mailbox(), watch = target->watch(),
                          open = std::move(open), pending, arrived = std::move(arrived)]() mutable {
        const auto giveUp = [&request, &mailbox] { return request->fAbandoned() || mailbox->closed.load(); };
        Picture picture;
        if (!giveUp()) {
            const WatchedRead watched(watch);
            picture = fReadWith(open, file, bound, giveUp, watched.read());
        }
        const std::lock_guard lock(mailbox->lock);
        if (!mailbox->target)
            return;
        QMetaObject::invokeMethod(
            mailbox->target,
            [request, picture = std::move(picture), arrived = std::move(arrived), pending] {
                if (!request->fAbandoned())
                    arrived(picture);
            },
            Qt::QueuedConnection);
    });
    target->sWatch();
    return request;
}

void sStopWorkers() {
    delete hostInstance().data();
}

int fPending() {
    return gPending.load();
}

int fDecodesStarted() {
    return gDecodesStarted.load();
}

int fRefusedByBudget() {
    return gRefused.load();
}

int fWaitingForMemory() {
    return gWaiting.load();
}

} // namespace PictureDecoder
