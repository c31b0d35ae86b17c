#pragma once

#include "platform/PixelGraphics.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

// A canvas that can route its drawing through an off-screen picture. Whether it does is
// decided once, when it opens, from the system-version query: a version of 0x1000 or more
// turns buffering off; a failed query (the only answer on systems without one) leaves it on.
// Subclasses draw in raisePaint; the window may connect Paint and Open instead.
class BufferedCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BufferedCanvas(QWidget* parent = nullptr);

    // Runs the open handling once (it also runs by itself when the canvas is first shown).
    void open();
    bool isOpen() const { return m_open; }

    // Repaint requests. Buffered: the buffer is redrawn now; then either it is copied at
    // once (eraseBackground False) or a repaint is left to the event loop.
    virtual void Refresh(bool eraseBackground);
    virtual void RefreshRect(int x, int y, int width, int height, bool eraseBackground);
    // Copy the buffer (or one rectangle of it) to the control now.
    virtual void Update();
    virtual void UpdateRect(int x, int y, int width, int height);
    // The buffer picture (made when missing); none while unbuffered.
    virtual QImage* Buffer();
    // The buffer's mask (white transparent, black opaque), made on request; none while
    // unbuffered or without a buffer.
    virtual QImage* Mask();
    virtual bool RequiresBuffering() const { return isBuffered; }

    std::function<void(BufferedCanvas*, platform::PixelGraphics& g)> Paint;
    std::function<void(BufferedCanvas*)> Open;

    // The system-version query; an empty answer counts as failed. Tests replace it.
    static void setSystemVersionQuery(std::function<std::optional<int>()> query);

protected:
    // Handlers of the canvas's own open and paint; by default they raise Open and Paint.
    virtual void raiseOpen();
    virtual void raisePaint(platform::PixelGraphics& g);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void NewBuffer();
    void paintInto(QImage& picture);
    // A fresh buffer with the whole control drawn into it; False when none could be made.
    bool redrawBuffer();

    bool m_open = false;
    bool isBuffered = true;
    QImage mBuffer;
    QImage mMask;
    // While set, the next paint pass copies only this rectangle of the buffer.
    std::optional<QRect> m_copyRect;
};
