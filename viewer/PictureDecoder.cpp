#include "viewer/PictureDecoder.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace PictureDecoder {

namespace {

// The reader's own guard, in megabytes: the budget at up to 8 bytes a pixel (16-bit colour).
constexpr int kAllocationLimitMb = static_cast<int>(kPixelBudget * 8 / (1024 * 1024));

std::atomic<int> gPending{0};
std::atomic<int> gDecodesStarted{0};
std::atomic<int> gRefused{0};

// Lives on the GUI thread as a child of the application object: answers are delivered in
// its thread, and it waits for its workers before it goes, so a worker never posts to an
// object that is gone.
class Host : public QObject {
public:
    explicit Host(QObject* parent) : QObject(parent) {
        m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    }
    ~Host() override {
        m_pool.clear();
        m_pool.waitForDone();
    }
    QThreadPool& pool() { return m_pool; }

private:
    QThreadPool m_pool;
};

Host* host() {
    static QPointer<Host> instance;
    if (!instance)
        instance = new Host(QCoreApplication::instance());
    return instance;
}

} // namespace

bool fWithinPixelBudget(const QSize& declared) {
    if (!declared.isValid())
        return true;
    return qint64(declared.width()) * qint64(declared.height()) <= kPixelBudget;
}

Picture fRead(const QString& file, int bound) {
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead())
        return {};
    const QSize declared = reader.size();
    if (!fWithinPixelBudget(declared)) {
        ++gRefused;
        return {};
    }
    Picture picture;
    if (bound > 0 && declared.isValid() && (declared.width() > bound || declared.height() > bound)) {
        reader.setScaledSize(declared.scaled(bound, bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        picture.scaled = true;
    }
    ++gDecodesStarted;
    picture.image = reader.read();
    if (picture.image.isNull())
        picture.scaled = false;
    return picture;
}

std::shared_ptr<Request> sStart(const QString& file, int bound, std::function<void(const Picture&)> arrived) {
    auto request = std::make_shared<Request>();
    Host* target = host();
    ++gPending;
    target->pool().start([request, file, bound, target, arrived = std::move(arrived)]() mutable {
        Picture picture = request->fAbandoned() ? Picture{} : fRead(file, bound);
        // The host outlives its workers; the answer runs on its (the GUI) thread.
        QMetaObject::invokeMethod(
            target,
            [request, picture = std::move(picture), arrived = std::move(arrived)] {
                --gPending;
                if (!request->fAbandoned())
                    arrived(picture);
            },
            Qt::QueuedConnection);
    });
    return request;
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

} // namespace PictureDecoder
