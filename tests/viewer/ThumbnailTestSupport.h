#pragma once

#include "viewer/NvThumbnailClass.h"
#include "viewer/PictureDecoder.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"

#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <string>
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

} // namespace viewertest
