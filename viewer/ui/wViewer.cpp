/*
 * Builds the viewer window's form, a tab panel with a thumbnail page and four document-list pages,
 * and routes the controls' callbacks to the window's handlers. instance() creates and shows the
 * single window; the constructor lays out the form and then creates the controls, and Event_Open
 * marks the viewer open, registers it and starts the rebuild. The grid and MyScrollBar mirror each
 * other's scroll position, each side setting the other with signals blocked. During a rebuild, the
 * bar's maximum waits in m_pendingBar until sEndRebuilding applies it. Drags of thumbnails go
 * through a replaceable starter function.
 */
#include "viewer/ui/wViewer.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStd.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mDocumentOpener.h"
#include "platform/PixelGraphics.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/LockedPage.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"
#include "viewer/ui/oThumbNail.h"

#include <QDrag>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <utility>

namespace {
using platform::Lock;
using platform::Locks;
using Kind = ViewerDocuments::Kind;

// The design size the pages lay their controls out against, and also the form's minimum size in
// Layout.
const QSize kFormSize(600, 300);
// Locked to all four edges, a control stretches with the form in both directions.
const Locks kAll = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;

using Page = platform::LockedPage;

QFont smallSystemFont() {
    return KestovaWindow::fSmallSystemFont();
}

// A label that shows outside text (paths, names) as plain text.
QLabel* infoLabel(QWidget* parent, const QString& name, bool severalLines) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(smallSystemFont());
    l->setWordWrap(severalLines);
    l->setAlignment(Qt::AlignLeft | (severalLines ? Qt::AlignTop : Qt::AlignVCenter));
    l->setAttribute(Qt::WA_TranslucentBackground, severalLines);
    return l;
}

platform::ListBase* documentList(QWidget* parent, const QString& name) {
    auto* l = new platform::ListBase(parent);
    l->setObjectName(name);
    // Two columns: column 0 takes 40 pixels and column 1 the rest; sAddDocument puts the first
    // character in column 0 and the whole disk name in column 1.
    l->setColumnCount(2);
    l->setColumnWidths(QStringLiteral("40,9999"));
    l->setHasHeading(true);
    l->setDefaultRowHeight(24);
    l->setSelectionType(0);
    l->setGridLinesHorizontal(0);
    l->setGridLinesVertical(2);
    l->setBorder(true);
    l->setScrollBarVertical(true);
    l->setAutoHideScrollbars(true);
    l->setColumnsResizable(false);
    l->setEnableDrag(false);
    l->setEnableDragReorder(false);
    l->setTextFont(QStringLiteral("SmallSystem"));
    return l;
}

// The program's own drag of thumbnails: the picture of the first entry travels as image
// data, and the drag shows every entry's picture where it lay in the window.
void startQtDrag(QWidget* source, const std::vector<wViewer::DragEntry>& entries) {
    // Nothing to drag: no drag starts and no pixmap is made.
    if (entries.empty())
        return;
    // The shown area is the union of all entry rectangles; uniting with the initial null rectangle
    // yields the other one. For rectangles (10,10,50,50) and (70,10,50,50) the area is
    // (10,10,110,50), so the second picture is drawn at (60,0).
    QRect area;
    for (const wViewer::DragEntry& e : entries)
        area = area.united(e.rect);
    QPixmap shown(area.size());
    shown.fill(Qt::transparent);
    {
        QPainter painter(&shown);
        for (const wViewer::DragEntry& e : entries)
            painter.drawImage(e.rect.topLeft() - area.topLeft(), e.picture);
    }
    auto* data = new QMimeData;
    data->setImageData(entries.front().picture);
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setPixmap(shown);
    // The hot spot is the pointer's place relative to the area, so the pictures stay where they
    // lay under the pointer; the entry rectangles are in the source's coordinates.
    drag->setHotSpot(source->mapFromGlobal(QCursor::pos()) - area.topLeft());
    drag->exec(Qt::CopyAction);
}

// One starter for the program, held in a function-local static; SETpDragStarter replaces it, and
// an empty function puts startQtDrag back.
std::function<void(QWidget*, const std::vector<wViewer::DragEntry>&)>& dragStarter() {
    static std::function<void(QWidget*, const std::vector<wViewer::DragEntry>&)> starter = startQtDrag;
    return starter;
}

} // namespace

// ---- accessor and form ----------------------------------------------------------------------

wViewer* wViewer::instance() {
    // Asked before windowInstance creates the window, so only a newly created window is shown; an
    // existing one is returned as it is.
    const bool fresh = !windowExists<wViewer>();
    wViewer* window = windowInstance<wViewer>();
    if (fresh)
        window->show();
    return window;
}

bool wViewer::exists() {
    return windowExists<wViewer>();
}

void wViewer::SETpDragStarter(std::function<void(QWidget*, const std::vector<DragEntry>&)> starter) {
    dragStarter() = starter ? std::move(starter) : startQtDrag;
}

wViewer::wViewer() : KestovaWindow(fPatternOf(mWindowLinks::Window::Viewer)) {
    Layout();
    CreateControls();
}

wViewer::~wViewer() {
    sUnregisterViewer(this);
    // Only the window held in the slot clears the flag. Event_Close has already emptied the slot
    // for a window that was closed, so this covers a window destroyed without closing.
    if (AppState().GETpViewerOpen() && isOpened() && windowSlot<wViewer>() == this)
        AppState().SETpViewerOpen(false);
}

void wViewer::Layout() {
    // Closing destroys the window; Event_Close empties the slot first, so the next instance()
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Viewer"));
    setFormSize(kFormSize, QSize(600, 300), QSize(32000, 32000));
}

void wViewer::CreateControls() {
    _CreateControls0();
}

void wViewer::_CreateControls0() {
    QWidget* f = form();
    tpViewer = new QTabWidget(f);
    tpViewer->setObjectName(QStringLiteral("tpViewer"));
    tpViewer->setFont(smallSystemFont());
    tpViewer->setUsesScrollButtons(false);
    place(tpViewer, QRect(20, 7, 560, 276), kAll);
    // One page per kind in enum order: page 0 holds the pictures and pages 1 to 4 the lists.
    // sUpdateTabCounts later rewrites the tab texts with counts.
    Page* pages[ViewerDocuments::kKindCount];
    for (int i = 0; i < ViewerDocuments::kKindCount; ++i) {
        pages[i] = new Page(tpViewer, f, kFormSize);
        tpViewer->addTab(pages[i], ViewerDocuments::fKindWord(static_cast<Kind>(i)));
    }

    // Images.
    rrImages = new QFrame(pages[0]);
    rrImages->setObjectName(QStringLiteral("rrImages"));
    rrImages->setAutoFillBackground(true);
    rrImages->setStyleSheet(
        QStringLiteral("#rrImages { background: white; border: 1px solid rgb(153,153,153); }"));
    pages[0]->add(rrImages, QRect(22, 39, 542, 209), kAll);

    canNv = new NvThumbnailCanvas(pages[0]);
    canNv->setObjectName(QStringLiteral("canNv"));
    applyViewerGridSettings(*canNv);
    canNv->DragSelectionBorder = 2;
    canNv->DragSelectionBorderColor = QColor(Qt::white);
    canNv->DragSelectionColor = QColor(Qt::white);
    canNv->DragSelectionOpacity = 30;
    canNv->AllowMouseWheelScrolling = true;
    canNv->InvertMouseWheelScrollDirection = false;
    canNv->ForceUpdateOnMouseMove = true;
    pages[0]->add(canNv, QRect(25, 42, 536, 203), kAll);

    MyScrollBar = new QScrollBar(Qt::Vertical, pages[0]);
    MyScrollBar->setObjectName(QStringLiteral("MyScrollBar"));
    // A starting range only; canNv_MaxScrollValueChanged sets the real maximum and page step.
    MyScrollBar->setRange(0, 100);
    MyScrollBar->setValue(0);
    MyScrollBar->setSingleStep(1);
    MyScrollBar->setPageStep(20);
    MyScrollBar->setTracking(true);
    MyScrollBar->setFocusPolicy(Qt::StrongFocus);
    pages[0]->add(MyScrollBar, QRect(564, 39, 16, 209), Lock::Top | Lock::Right | Lock::Bottom);

    sttInfo = infoLabel(pages[0], QStringLiteral("sttInfo"), false);
    pages[0]->add(sttInfo, QRect(34, 254, 367, 20), Lock::Left | Lock::Right | Lock::Bottom);

    ZoomSlider = new QSlider(Qt::Horizontal, pages[0]);
    ZoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    // The slider value is the grid's cell size, from 100 to 300 and starting at 150. It stays
    // hidden except on the Mac, where sSetupWindow shows it.
    ZoomSlider->setRange(100, 300);
    ZoomSlider->setValue(150);
    ZoomSlider->setSingleStep(1);
    ZoomSlider->setPageStep(20);
    ZoomSlider->setTracking(true);
    ZoomSlider->setVisible(false);
    pages[0]->add(ZoomSlider, QRect(413, 254, 151, 23), Lock::Right | Lock::Bottom);

    // The four lists, each with its info label.
    const auto listPage = [&](int page, const QString& listName, const QString& infoName, QLabel*& info) {
        platform::ListBase* list = documentList(pages[page], listName);
        pages[page]->add(list, QRect(33, 38, 534, 186), kAll);
        info = infoLabel(pages[page], infoName, true);
        pages[page]->add(info, QRect(34, 236, 533, 38), Lock::Left | Lock::Right | Lock::Bottom);
        return list;
    };
    lstPDF = listPage(1, QStringLiteral("lstPDF"), QStringLiteral("sttInfo2"), sttInfo2);
    lstHTML = listPage(2, QStringLiteral("lstHTML"), QStringLiteral("sttInfo3"), sttInfo3);
    lstEncrypted = listPage(3, QStringLiteral("lstEncrypted"), QStringLiteral("sttInfo4"), sttInfo4);
    lstOther = listPage(4, QStringLiteral("lstOther"), QStringLiteral("sttInfo5"), sttInfo5);
    tpViewer->setCurrentIndex(0);

    // Handlers.
    for (platform::ListBase* list : {lstPDF, lstHTML, lstEncrypted, lstOther}) {
        list->CellBackgroundPaint = [this](platform::ListBase* l, platform::PixelGraphics& g, int row, int) {
            return lst_CellBackgroundPaint(l, g, row);
        };
        list->Change = [this](platform::ListBase* l) { lst_Change(l); };
        list->DoubleClick = [this](platform::ListBase* l) { lst_DoubleClick(l); };
    }
    canNv->ClickedThumbnail = [this](NvThumbnailCanvas*, NvThumbnailPtr item, bool, int32_t, int32_t) {
        return canNv_ClickedThumbnail(item);
    };
    canNv->MouseDrag = [this](NvThumbnailCanvas*, int32_t, int32_t,
                              const std::vector<NvThumbnailPtr>& items) { canNv_MouseDrag(items); };
    canNv->ScrollValueChanged = [this](NvThumbnailCanvas*, int32_t value) {
        canNv_ScrollValueChanged(value);
    };
    canNv->MaxScrollValueChanged = [this](NvThumbnailCanvas*, int32_t maximum, int32_t pageStep) {
        canNv_MaxScrollValueChanged(maximum, pageStep);
    };
    // Double clicks on the grid reach canNv_DoubleClick through eventFilter.
    canNv->installEventFilter(this);
    // Bar to grid here; grid to bar in canNv_ScrollValueChanged, blocked so the two never feed
    // each other.
    connect(MyScrollBar, &QScrollBar::valueChanged, this, &wViewer::MyScrollBar_ValueChanged);
    connect(ZoomSlider, &QSlider::valueChanged, this, &wViewer::ZoomSlider_ValueChanged);
}

// ---- lifecycle ------------------------------------------------------------------------------

void wViewer::Event_Open() {
    // The place was restored from the cache before this runs.
    AppState().SETpViewerOpen(true);
    // The flag is set and the window registered before the rebuild starts in sSetupWindow.
    sRegisterOpenViewer(this);
    sSetupWindow();
}

void wViewer::sSetupWindow() {
    for (platform::ListBase* list : {lstPDF, lstOther, lstHTML, lstEncrypted})
        list->setInitialValue(QStringLiteral(" \tFilename"));
    if (mCodeBaseGlv::isMac()) {
        ZoomSlider->setVisible(true);
        // Qt redraws a window while it is resized on every platform; the flag records the
        // form's choice.
        pLiveResize = true;
    }
    // sSetupLists only starts the rebuild job and returns. The captions written next show the
    // current counts, which are all zero on a fresh window.
    sSetupLists();
    sUpdateTabCounts();
}

void wViewer::Event_Close() {
    // The slot is emptied here, so the destructor's slot test fails and it leaves the flag alone.
    AppState().SETpViewerOpen(false);
    sUnregisterViewer(this);
    if (windowSlot<wViewer>() == this)
        windowSlot<wViewer>() = nullptr;
}

void wViewer::sUpdateTabCounts() {
    for (int i = 0; i < ViewerDocuments::kKindCount; ++i)
        tpViewer->setTabText(
            i, ViewerDocuments::fCaption(static_cast<Kind>(i), pCounts[static_cast<size_t>(i)]));
}

// ---- lists ----------------------------------------------------------------------------------

platform::ListBase* wViewer::fListOf(Kind kind) const {
    // Pictures go to the grid and have no list, so Picture gives nullptr; sAddDocument returns
    // before asking for it.
    switch (kind) {
    case Kind::PDF:
        return lstPDF;
    case Kind::HTML:
        return lstHTML;
    case Kind::Encrypted:
        return lstEncrypted;
    case Kind::Other:
        return lstOther;
    case Kind::Picture:
        break;
    }
    return nullptr;
}

// Any list that is not one of the first three, including an unknown one, gets sttInfo5.
QLabel* wViewer::fInfoOf(const platform::ListBase* list) const {
    if (list == lstPDF)
        return sttInfo2;
    if (list == lstHTML)
        return sttInfo3;
    if (list == lstEncrypted)
        return sttInfo4;
    return sttInfo5;
}

bool wViewer::lst_CellBackgroundPaint(platform::ListBase* list, platform::PixelGraphics& g, int row) {
    // Stripes: even rows light blue-grey, odd rows white, across both columns.
    list->paintStripedBackground(g, row, QColor(230, 237, 245));
    // True tells the list that the row's background is painted.
    return true;
}

void wViewer::lst_Change(platform::ListBase* list) {
    // With nothing selected (-1), the label keeps its text; the row tag holds the shown path that
    // sAddDocument set.
    const int row = list->ListIndex();
    if (row >= 0)
        fInfoOf(list)->setText(QStringLiteral("Document: ") + list->RowTag(row).toString());
}

void wViewer::lst_DoubleClick(platform::ListBase* list) {
    // Nothing selected: nothing to open. Encrypted documents open with the system as well:
    // the viewer does not decrypt. Column 0 holds only the first character: a failed open
    // names the document by the whole disk name of column 1.
    const int row = list->ListIndex();
    if (row < 0)
        return;
    mDocumentOpener::sOpenDocument(list->CellTag(row, 0).toString(), list->Cell(row, 1), this,
                                   mDocumentOpener::EncryptedDocuments::OpenWithSystem);
}

// ---- thumbnail grid -------------------------------------------------------------------------

bool wViewer::canNv_ClickedThumbnail(const NvThumbnailPtr& item) {
    // A click on empty grid space is not handled.
    if (!item)
        return false;
    // Only a single selection changes the label; a multiple selection leaves the last text.
    if (canNv->SelectionCount() == 1) {
        if (const auto* picture = dynamic_cast<const oThumbNail*>(item.get())) {
            pPhotoText = picture->Text();
            sttInfo->setText(QStringLiteral("Selected Image: ") + pPhotoText);
        }
    }
    return true;
}

void wViewer::canNv_DoubleClick(int32_t x, int32_t y) {
    // The picture under the pointer; empty grid space opens nothing.
    NvThumbnailPtr hit;
    // Only visible thumbnails are tested, and the first one hit wins.
    for (const int32_t index : canNv->Visibles()) {
        NvThumbnailPtr item = canNv->Thumbnail(index);
        if (item && item->Hit(x, y)) {
            hit = std::move(item);
            break;
        }
    }
    const auto* picture = dynamic_cast<const oThumbNail*>(hit.get());
    if (!picture)
        return;
    // As the lists open theirs: a missing file (or a name that could leave the documents
    // folder) and a file no application opens are told.
    mDocumentOpener::sOpenDocument(picture->Text(), picture->Text(), this,
                                   mDocumentOpener::EncryptedDocuments::OpenWithSystem);
}

void wViewer::canNv_MouseDrag(const std::vector<NvThumbnailPtr>& items) {
    if (items.empty())
        return;
    std::vector<DragEntry> entries;
    entries.reserve(items.size());
    // Moves grid-local bounds into window coordinates, the ones startQtDrag reads the pointer in,
    // since the source is this window. With the grid origin at (45,80), bounds (0,0,100,100)
    // become (45,80,100,100).
    const QPoint gridOrigin = canNv->mapTo(this, QPoint(0, 0));
    for (const NvThumbnailPtr& item : items) {
        // Null items are skipped, so entries may end up empty, and then startQtDrag does nothing.
        if (!item)
            continue;
        const BoundsRectangle& b = item->Bounds();
        entries.push_back(
            {QRect(b.Left + gridOrigin.x(), b.Top + gridOrigin.y(), b.Width, b.Height), item->Image(false)});
    }
    dragStarter()(this, entries);
}

void wViewer::canNv_ScrollValueChanged(int32_t value) {
    // Blocked, so setting the bar does not call MyScrollBar_ValueChanged and scroll the grid
    // again.
    const QSignalBlocker block(MyScrollBar);
    MyScrollBar->setValue(value);
}

void wViewer::canNv_MaxScrollValueChanged(int32_t maximum, int32_t pageStep) {
    // While a rebuild adds pictures the grid is not redrawn, and neither is its bar: the bar
    // takes the grid's last maximum when the rebuild ends (a repaint of the bar on every
    // step would cost more than the step).
    if (m_rebuilding) {
        // A later maximum overwrites an earlier one; only the last is applied.
        m_pendingBar = {maximum, pageStep};
        return;
    }
    const QSignalBlocker block(MyScrollBar);
    MyScrollBar->setMaximum(maximum);
    MyScrollBar->setPageStep(pageStep);
}

void wViewer::sEndRebuilding() {
    // Cleared first, otherwise the replayed call would store the values again instead of setting
    // the bar.
    m_rebuilding = false;
    // exchange empties the pending values before they are applied, so they are applied once.
    if (const auto pending = std::exchange(m_pendingBar, std::nullopt))
        canNv_MaxScrollValueChanged(pending->first, pending->second);
}

void wViewer::MyScrollBar_ValueChanged(int value) {
    canNv->ScrollToRow(value);
}

void wViewer::ZoomSlider_ValueChanged(int value) {
    // The grid takes the new cell size and then redraws.
    canNv->CellSize(value);
    canNv->Update(false);
}

bool wViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canNv && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        canNv_DoubleClick(at.x(), at.y());
    }
    // The filter only watches: every event, double clicks included, goes on to the base class.
    return KestovaWindow::eventFilter(watched, event);
}
