#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Reads the thumbnails' picture files on worker threads, so that a large or damaged file never
// holds up the event loop. A picture is read already scaled down to the size its cell needs,
// and a file that declares more pixels than the budget is refused before anything is decoded.
namespace PictureDecoder {

// Pictures that declare more pixels than this are not decoded (a 50-megapixel photograph
// still is).
inline constexpr qint64 kPixelBudget = qint64(64) * 1024 * 1024;

// True when a picture of the declared size is within the pixel budget; a size the file
// does not declare counts as within (the reader's allocation limit still guards it).
bool fWithinPixelBudget(const QSize& declared);

struct Picture {
    // None when the file is not a readable picture or is refused by the budget.
    QImage image;
    // The picture was scaled down to the bound (else it is at its own size).
    bool scaled = false;
};

// Reads `file` on the calling thread, scaled down (never up, proportions kept) to fit a square
// of `bound` pixels; a bound of 0 or less reads the picture at its own size.
Picture fRead(const QString& file, int bound);

// One read in flight. Whoever started it abandons it (on the GUI thread) when it no longer
// wants the picture: a worker that has not begun skips the file, and the answer of one that
// has is dropped.
class Request {
public:
    void sAbandon() { m_abandoned.store(true); }
    bool fAbandoned() const { return m_abandoned.load(); }

private:
    std::atomic<bool> m_abandoned{false};
};

// Starts reading `file` on a worker thread; `arrived` then runs on the GUI thread with the
// picture, unless the request was abandoned by then. Needs the application object.
std::shared_ptr<Request> sStart(const QString& file, int bound, std::function<void(const Picture&)> arrived);

// Reads started and not yet answered or dropped on the GUI thread (for tests and benchmarks).
int fPending();
// Files whose decoding began, and files refused by the budget, since the program started.
int fDecodesStarted();
int fRefusedByBudget();

} // namespace PictureDecoder
