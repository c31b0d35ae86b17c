#pragma once

#include "viewer/NvThumbnailClass.h"
#include "viewer/PictureDecoder.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"

#include <QByteArray>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace viewertest {

// An item that records what the grid asks of it and shows one colour per look.
class ProbeItem : public NvThumbnailClass {
public:
    ProbeItem(int id, std::vector<std::string>* log) : m_id(id), m_log(log) {}

    QImage Image(bool selected) override {
        QImage cell(m_size > 0 ? m_size : 1, m_size > 0 ? m_size : 1, QImage::Format_ARGB32_Premultiplied);
        cell.fill(selected ? kSelected : kPlain);
        return cell;
    }
    void Update(int32_t cellSize, bool force) override {
        m_size = cellSize;
        if (force) {
            ++forcedUpdates;
        }
        ++updates;
    }
    bool Visible() const override { return m_visible; }
    // Logs the changes of the flag (the grid sets it on every pass).
    void Visible(bool value) override {
        const bool changed = value != m_visible;
        m_visible = value;
        if (m_log && changed) {
            m_log->push_back((value ? "show " : "hide ") + std::to_string(m_id));
        }
    }

    static constexpr QRgb kPlain = 0xFF204060;
    static constexpr QRgb kSelected = 0xFF60A020;
    int updates = 0;
    int forcedUpdates = 0;

private:
    int m_id;
    std::vector<std::string>* m_log;
    bool m_visible = false;
    int32_t m_size = 0;
};

// A grid with the settings the viewer's form gives it, at the given size.
inline std::unique_ptr<NvThumbnailCanvas> viewerGrid(int width, int height) {
    auto grid = std::make_unique<NvThumbnailCanvas>();
    grid->resize(width, height);
    applyViewerGridSettings(*grid);
    grid->open();
    return grid;
}

// Adds `count` probe items; the returned pointers stay owned by the grid.
inline std::vector<ProbeItem*> fill(NvThumbnailCanvas& grid, int count,
                                    std::vector<std::string>* log = nullptr) {
    std::vector<ProbeItem*> items;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<ProbeItem>(i, log);
        items.push_back(item.get());
        grid.AddThumbnail(item);
    }
    return items;
}

// The centre of an item's cell on screen, under the layout of the last paint.
inline QPoint cellCentre(const NvThumbnailCanvas& grid, int index) {
    const int row = index / grid.Columns() - grid.FirstVisibleRow();
    const int column = index % grid.Columns();
    return {grid.LeftInset() + column * (grid.CellSize() + grid.ColumnPadding()) + grid.CellSize() / 2,
            grid.TopInset() + row * (grid.CellSize() + grid.RowPadding()) + grid.CellSize() / 2};
}

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

inline void dragTo(QWidget* widget, QPoint pos) {
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
}

inline void release(QWidget* widget, QPoint pos) {
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

inline void click(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(widget, pos, modifiers);
    release(widget, pos);
}

inline void hoverAt(QWidget* widget, QPoint pos) {
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

inline void showAndWait(QWidget& widget) {
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
}

// Waits until every picture read asked for has arrived (or was dropped).
inline bool waitForPictures() {
    return QTest::qWaitFor([] { return PictureDecoder::fPending() == 0; }, 20000);
}

inline unsigned rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// Makes a FIFO at `path`: a file whose open() waits for a writer.
inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Lets a reader waiting in open() on the FIFO go on (to an empty read): the write end is
// opened without waiting and closed. Nothing happens when no reader waits.
inline void releaseFifo(const QString& path) {
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
}

// ---- PNG files written byte by byte (sizes and depths Qt would need hundreds of MB to write)

inline QByteArray bigEndian32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
    return b;
}

// A PNG chunk: length, type, data and CRC.
inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : typed) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return bigEndian32(static_cast<quint32>(data.size())) + typed + bigEndian32(~crc);
}

// The signature and header of a PNG of `width` by `height` pixels of `bitDepth` and
// `colourType` (2 RGB, 6 RGBA), not interlaced.
inline QByteArray pngHead(quint32 width, quint32 height, char bitDepth, char colourType) {
    const QByteArray header = bigEndian32(width) + bigEndian32(height) + QByteArray(1, bitDepth) +
                              QByteArray(1, colourType) + QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// A zlib stream of `count` zero bytes: one block of the fixed codes, a zero and then copies of
// 258 bytes from one back.
inline QByteArray zlibOfZeros(qint64 count) {
    QByteArray out("\x78\x01", 2);
    quint32 bits = 0;
    int held = 0;
    const auto put = [&](quint32 value, int length) { // least significant bit first
        for (int i = 0; i < length; ++i) {
            bits |= ((value >> i) & 1u) << held;
            if (++held == 8) {
                out.append(static_cast<char>(bits));
                bits = 0;
                held = 0;
            }
        }
    };
    const auto code = [&](quint32 value, int length) { // a Huffman code, most significant bit first
        for (int i = length - 1; i >= 0; --i) {
            put((value >> i) & 1u, 1);
        }
    };
    put(1, 1); // the last block
    put(1, 2); // of the fixed codes
    qint64 left = count;
    if (left > 0) {
        code(0x30, 8); // the literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        code(0x30, 8);
    }
    code(0, 7); // end of block
    if (held > 0) {
        out.append(static_cast<char>(bits));
    }
    return out + bigEndian32((static_cast<quint32>(count % 65521) << 16) | 1u);
}

// A complete PNG of 16-bit RGBA pixels, all transparent black.
inline QByteArray sixteenBitPng(quint32 width, quint32 height) {
    return pngHead(width, height, 16, 6) +
           pngChunk("IDAT", zlibOfZeros(qint64(height) * (1 + qint64(width) * 8))) + pngChunk("IEND", {});
}

} // namespace viewertest
