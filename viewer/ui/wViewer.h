#pragma once

#include "app/mCodebaseStdThreads.h"
#include "app/ui/KestovaWindow.h"
#include "viewer/NvThumbnailClass.h"
#include "viewer/ViewerDocuments.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class NvThumbnailCanvas;
class QFrame;
class QLabel;
class QScrollBar;
class QSlider;
class QTabWidget;
namespace platform {
class ListBase;
class PixelGraphics;
} // namespace platform

// The "Viewer": the documents of the main window's current item in five pages, pictures as a
// grid of thumbnails and PDF, HTML, encrypted and other documents in lists. It follows the
// main window's current item while it is open (the main window asks for a rebuild whenever
// it shows another item's documents); the rebuild runs in small steps on the GUI thread and
// adds one document per step. A double click opens a document with the system; selected
// thumbnails can be dragged out as pictures.
class wViewer : public KestovaWindow, public ViewerRebuildTarget {
    Q_OBJECT
public:
    // The window's single instance, created and shown on first use.
    static wViewer* instance();
    static bool exists();
    ~wViewer() override;

    // One entry of a drag of thumbnails: where the thumbnail lies in the window and its
    // picture (the plain look).
    struct DragEntry {
        QRect rect;
        QImage picture;
    };
    // How a drag is started (the program's own runs a Qt drag; tests record the entries).
    static void SETpDragStarter(std::function<void(QWidget* source, const std::vector<DragEntry>&)> starter);

    // Controls.
    QTabWidget* tpViewer = nullptr;
    QFrame* rrImages = nullptr;
    NvThumbnailCanvas* canNv = nullptr;
    QScrollBar* MyScrollBar = nullptr;
    QLabel* sttInfo = nullptr;
    QSlider* ZoomSlider = nullptr;
    platform::ListBase* lstPDF = nullptr;
    QLabel* sttInfo2 = nullptr;
    platform::ListBase* lstHTML = nullptr;
    QLabel* sttInfo3 = nullptr;
    platform::ListBase* lstEncrypted = nullptr;
    QLabel* sttInfo4 = nullptr;
    platform::ListBase* lstOther = nullptr;
    QLabel* sttInfo5 = nullptr;

    // The rebuild: empties the viewer and adds every document of the main window's current
    // item, one per step, then writes the captions. It starts a rebuild job and returns.
    void sSetupLists();

    // The rebuild's steps (the rebuild job calls them).
    void sClearLists() override;
    int fBeginRebuild() override;
    void sAddDocument(int row) override;
    void sFinishRebuild() override;

    // Read-only state for the main window and tests.
    QString GETpPhotoText() const { return pPhotoText; }
    int32_t GETpCount(ViewerDocuments::Kind kind) const { return pCounts[static_cast<size_t>(kind)]; }
    bool GETpLiveResize() const { return pLiveResize; }

protected:
    void Event_Open() override;
    void Event_Close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend wViewer* windowInstance<wViewer>();
    wViewer();

    void Layout();
    void CreateControls();
    void _CreateControls0();

    void sSetupWindow();
    void sUpdateTabCounts();
    // Empties the grid and the four lists (counters and captions as they are).
    void sEmptyViews();
    // The list and info label of a kind other than pictures.
    platform::ListBase* fListOf(ViewerDocuments::Kind kind) const;
    QLabel* fInfoOf(const platform::ListBase* list) const;

    // Handlers.
    bool lst_CellBackgroundPaint(platform::ListBase* list, platform::PixelGraphics& g, int row);
    void lst_Change(platform::ListBase* list);
    void lst_DoubleClick(platform::ListBase* list);
    bool canNv_ClickedThumbnail(const NvThumbnailPtr& item);
    void canNv_DoubleClick(int32_t x, int32_t y);
    void canNv_MouseDrag(const std::vector<NvThumbnailPtr>& items);
    void canNv_ScrollValueChanged(int32_t value);
    void canNv_MaxScrollValueChanged(int32_t maximum, int32_t pageStep);
    void MyScrollBar_ValueChanged(int value);
    void ZoomSlider_ValueChanged(int value);

    // A rebuild is adding documents; the grid's maximum scroll value waiting for its end.
    void sEndRebuilding();
    bool m_rebuilding = false;
    std::optional<std::pair<int32_t, int32_t>> m_pendingBar;

    QString pPhotoText;
    std::array<int32_t, ViewerDocuments::kKindCount> pCounts{};
    bool pLiveResize = false;
};
