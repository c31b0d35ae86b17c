#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Reads the thumbnails' picture files on worker threads, so that a large or damaged file never
// holds up the event loop. A picture is read already scaled down to the size its cell needs;
// a file that declares more pixels than the pixel budget, or whose reading would take more
// memory than the memory budget, is refused before anything is decoded; and the pictures
// decoded at once share the memory budget. Only regular files are read.
namespace PictureDecoder {

// Pictures that declare more pixels than this are not decoded (a 50-megapixel photograph
// still is).
inline constexpr qint64 kPixelBudget = qint64(64) * 1024 * 1024;

// The memory that the pictures being decoded at once may take together, counted as what the
// reader allocates for each (fDecodeBytes). A picture that does not fit beside the ones being
// decoded waits for its turn; one that needs more than the whole budget is refused.
inline constexpr qint64 kMemoryBudget = qint64(128) * 1024 * 1024;

// Qt's own limit for one image (QImageReader's allocation limit, in megabytes), which the
// decoder sets before its first read (sSetQtsAllocationLimit). Qt counts every pixel at 4 bytes at the
// least, whatever the picture's format, so its default of 128 refused an 8-bit grey scan of
// an A4 page that takes 35 MB decoded. The two budgets above already bound what a read takes:
// a picture within the pixel budget is at most this many megabytes at 4 bytes a pixel, and one
// of more bytes a pixel is within the memory budget. So Qt refuses nothing they let through;
// it still guards a picture that declares no size.
inline constexpr int kQtAllocationLimitMb = static_cast<int>(kPixelBudget * 4 / (1024 * 1024));
static_assert(qint64(kQtAllocationLimitMb) * 1024 * 1024 >= kMemoryBudget);

// Sets Qt's allocation limit to kQtAllocationLimitMb, once, before the decoder's first read
// (every read calls it; the later calls do nothing).
void sSetQtsAllocationLimit();

// True when a picture of the declared size is within the pixel budget; a size the file
// does not declare counts as within (its read then takes the whole memory budget).
bool fWithinPixelBudget(const QSize& declared);

// The bytes the reader allocates to read a picture of `format` ("png", "jpeg" ...) that
// declares `declared` pixels of `pixels` and is read at `target`. `interlaced` is a PNG that
// is interlaced or a JPEG that is progressive or stores its components in separate scans (each
// stored in passes over the whole picture), and `components` the colour components a JPEG
// stores (0 when not known).
// - a JPEG read smaller than its own size is decoded already reduced (by eighths, to at least
//   the target): the reduced picture and the copy its last scaling may take, 8 bytes a pixel;
// - a progressive JPEG (or one of separate scans) adds, at any size it is read at, the
//   coefficients the JPEG library keeps of the whole picture until its last pass: 2 bytes for each component
//   of each pixel (4 components when not known);
// - a PNG of 8-bit colour, not interlaced, read smaller is scaled while it is decoded: the
//   target picture and a few rows;
// - every other picture is decoded whole: its declared size times the bytes a pixel of its
//   format takes (so a 16-bit PNG counts twice an 8-bit one).
// An undeclared size counts as the whole memory budget.
qint64 fDecodeBytes(const QByteArray& format, const QSize& declared, QImage::Format pixels, bool interlaced,
                    int components, const QSize& target);

// What a picture file's start says beyond what Qt's reader reports (Qt 6.4 tells neither).
struct Frame {
    // An interlaced PNG (the interlace byte of its header), or a JPEG that the JPEG library
    // reads in passes over the whole picture: a progressive one (its start-of-frame marker) or
    // one whose first scan holds fewer components than its frame (a sequential file with a
    // scan per component).
    bool interlaced = false;
    // The colour components a JPEG stores (1 grey, 3 colour, 4 CMYK); 0 when not known.
    int components = 0;
    // The colour components a JPEG's first scan holds (its start-of-scan marker); 0 when not
    // known.
    int firstScanComponents = 0;
};

// The frame of the picture file open in `device`, read without consuming anything. A JPEG
// whose start-of-frame marker is not found near its start counts as progressive with its
// components not known, and one whose first scan is not found there as progressive, the most
// its reading may take.
Frame fReadFrame(QIODevice& device);

struct Picture {
    // None when the file is not a readable picture or is refused by a budget.
    QImage image;
    // The picture was scaled down to the bound (else it is at its own size).
    bool scaled = false;
};

// Reads `file` on the calling thread, scaled down (never up, proportions kept) to fit a square
// of `bound` pixels; a bound of 0 or less reads the picture at its own size.
Picture fRead(const QString& file, int bound);

// Opens a picture file for reading without waiting on it: only a regular file (symbolic
// links followed) is opened; a FIFO, device, socket or folder gives none.
std::unique_ptr<QIODevice> fOpenRegularFile(const QString& file);

// What the workers open files with (fOpenRegularFile); a test puts another in place, one that
// stalls as a file on an unanswering network share does, and gets back the one it replaced.
using FileOpener = std::function<std::unique_ptr<QIODevice>(const QString& file)>;
FileOpener SETpFileOpener(FileOpener opener);

// One read in flight. Whoever started it abandons it (on the GUI thread) when it no longer
// wants the picture: a worker that has not begun skips the file, one waiting for memory stops
// waiting, and the answer of one that has begun is dropped.
class Request {
public:
    void sAbandon();
    bool fAbandoned() const { return m_abandoned.load(); }

private:
    std::atomic<bool> m_abandoned{false};
};

// Starts reading `file` on a worker thread; `arrived` then runs on the GUI thread with the
// picture, unless the request was abandoned by then. Needs the application object. A worker
// held up in the file system for a few seconds (a share that stopped answering) no longer
// counts against the workers' number: another one reads the files waiting, so the other
// pictures still arrive (up to a bound on the workers set aside so).
std::shared_ptr<Request> sStart(const QString& file, int bound, std::function<void(const Picture&)> arrived);

// Ends the workers, as the program's end does: reads not begun are dropped, no answer
// arrives after it, and it waits a little for reads under way, but not for one held up in
// the file system (that worker is left behind, and the process ends without it). The next
// read starts new workers.
void sStopWorkers();

// Reads started and not yet answered or dropped (for tests and benchmarks).
int fPending();
// Files whose decoding began, and files refused by a budget, since the program started.
int fDecodesStarted();
int fRefusedByBudget();
// Reads waiting for their turn at the memory budget now.
int fWaitingForMemory();

} // namespace PictureDecoder
