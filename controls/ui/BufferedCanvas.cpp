/*
 * Paints a widget through an overridable drawing routine, either straight onto the widget or into
 * an off-screen image that later paint events copy from. open runs on the first show, decides on
 * buffering through the installable version query, and raises Open. Refresh and RefreshRect redraw
 * the whole buffer through raisePaint before asking for a paint. paintEvent copies only the
 * requested rectangle, narrowed by any rectangle that RefreshRect or UpdateRect left in
 * m_copyRect. Subclasses override raiseOpen and raisePaint; the base versions forward to the Open
 * and Paint callbacks.
 */
#include "controls/ui/BufferedCanvas.h"

#include "platform/Seam.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The program has no system-version query: the query fails, which leaves buffering on.
platform::Seam<std::function<std::optional<int>()>>& versionQuery() {
    static platform::Seam<std::function<std::optional<int>()>> query;
    return query;
}

} // namespace

void BufferedCanvas::setSystemVersionQuery(std::function<std::optional<int>()> query) {
    versionQuery().install(std::move(query));
}

BufferedCanvas::BufferedCanvas(QWidget* parent) : QWidget(parent) {}

void BufferedCanvas::open() {
    // Later shows keep the first decision, and Open is raised once.
    if (m_open) {
        return;
    }
    m_open = true;
    isBuffered = true;
    const auto& query = versionQuery().get();
    const std::optional<int> version = query ? query() : std::nullopt;
    // No query, or an empty answer, keeps buffering on; a reported value of 0x1000 or more draws
    // directly instead.
    if (version && *version >= 0x1000) {
        isBuffered = false;
    }
    raiseOpen();
}

void BufferedCanvas::showEvent(QShowEvent* event) {
    open();
    QWidget::showEvent(event);
}

void BufferedCanvas::raiseOpen() {
    if (Open) {
        Open(this);
    }
}

void BufferedCanvas::raisePaint(platform::PixelGraphics& g) {
    if (Paint) {
        Paint(this, g);
    }
}

void BufferedCanvas::paintInto(QImage& picture) {
    QPainter painter(&picture);
    platform::PixelGraphics g(painter, picture.width(), picture.height());
    raisePaint(g);
}

void BufferedCanvas::NewBuffer() {
    // A canvas without area needs no buffer yet; that is no failure.
    if (width() <= 0 || height() <= 0) {
        mBuffer = QImage();
        return;
    }
    // Tries premultiplied ARGB first, then RGB16 when that image comes back null.
    QImage picture(width(), height(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        picture = QImage(width(), height(), QImage::Format_RGB16);
    }
    if (picture.isNull()) {
        // Not enough memory for the double buffer: fall back to drawing directly.
        mBuffer = QImage();
        mMask = QImage();
        isBuffered = false;
        Refresh(true);
        return;
    }
    // The white fill covers pixels raisePaint leaves untouched; the mask is dropped because it has
    // the old size.
    picture.fill(Qt::white);
    mBuffer = picture;
    mMask = QImage();
}

void BufferedCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!isBuffered) {
        platform::PixelGraphics g(painter, width(), height());
        raisePaint(g);
        return;
    }
    // A size change makes the buffer stale, so it is rebuilt and fully painted before anything is
    // copied.
    if (mBuffer.isNull() || mBuffer.width() != width() || mBuffer.height() != height()) {
        NewBuffer();
        if (mBuffer.isNull()) {
            return;
        }
        paintInto(mBuffer);
    }
    const QRect area = m_copyRect ? m_copyRect->intersected(event->rect()) : event->rect();
    // The copy rectangle serves this one paint only; later paints copy their whole event
    // rectangle.
    m_copyRect.reset();
    painter.drawImage(area.topLeft(), mBuffer, area);
}

bool BufferedCanvas::redrawBuffer() {
    NewBuffer();
    if (mBuffer.isNull()) {
        return false;
    }
    paintInto(mBuffer);
    return true;
}

void BufferedCanvas::Refresh(bool eraseBackground) {
    if (!isBuffered) {
        update();
        return;
    }
    if (!redrawBuffer()) {
        return;
    }
    if (eraseBackground) {
        update();
    } else {
        Update();
    }
}

void BufferedCanvas::RefreshRect(int x, int y, int w, int h, bool eraseBackground) {
    if (!isBuffered) {
        update(x, y, w, h);
        return;
    }
    if (!redrawBuffer()) {
        return;
    }
    if (eraseBackground) {
        update(x, y, w, h);
    } else {
        if (isVisible()) {
            m_copyRect = QRect(x, y, w, h);
            repaint(x, y, w, h);
        }
    }
}

// repaint paints at once, unlike update, which queues the paint.
void BufferedCanvas::Update() {
    if (!mBuffer.isNull()) {
        repaint();
    } else {
        Refresh(true);
    }
}

void BufferedCanvas::UpdateRect(int x, int y, int w, int h) {
    if (!mBuffer.isNull()) {
        if (isVisible()) {
            m_copyRect = QRect(x, y, w, h);
            repaint(x, y, w, h);
        }
    } else {
        RefreshRect(x, y, w, h, true);
    }
}

QImage* BufferedCanvas::Buffer() {
    if (!isBuffered) {
        return nullptr;
    }
    if (mBuffer.isNull()) {
        NewBuffer();
    }
    return mBuffer.isNull() ? nullptr : &mBuffer;
}

QImage* BufferedCanvas::Mask() {
    if (!isBuffered || mBuffer.isNull()) {
        return nullptr;
    }
    if (mMask.isNull()) {
        // The mask is made on first use at the buffer's size and filled black; NewBuffer clears it
        // when the buffer is rebuilt.
        mMask = QImage(mBuffer.size(), QImage::Format_RGB32);
        mMask.fill(Qt::black);
    }
    return &mMask;
}
