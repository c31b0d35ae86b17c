// The grid view window: its form (23 controls with their locks), its single instance, the
// open sequence and the close.
#include "app/ui/mWindowLinks.h"
#include "gridview/ui/wGridView.h"

#include "app/mImages.h"
#include "controls/ui/PillButton.h"
#include "controls/ui/RoundedFrame.h"
#include "gridview/GridItemRows.h"
#include "gridview/ui/mGridView.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/ui/WidgetItemFields.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <map>

namespace {

using platform::Lock;
// One-letter aliases of the lock flags keep each row of the form table on one line.
constexpr platform::Locks L = Lock::Left;
constexpr platform::Locks T = Lock::Top;
constexpr platform::Locks R = Lock::Right;
constexpr platform::Locks B = Lock::Bottom;

// kMaxBodyTyping is the limit TypingLimit puts on typing into txtData; kMaxSearchTyping is the
// maximum length of both search fields.
constexpr int kMaxBodyTyping = 3999;
constexpr int kMaxSearchTyping = 20;

// Lets the user type no further once the text holds `limit` characters; text loaded by the
// program is never cut.
class TypingLimit : public QObject {
public:
    // Parented to the edit, the filter is deleted along with it and needs no owner of its own.
    TypingLimit(platform::RichTextEdit* edit, int limit) : QObject(edit), m_edit(edit), m_limit(limit) {
        edit->installEventFilter(this);
    }

protected:
    // A key press is swallowed only when all of these hold: it would type a printable character,
    // Return, Enter or Tab; it carries no Control or Meta modifier; the text already holds the
    // limit; and nothing is selected (typing over a selection replaces it). Backspace, arrows and
    // shortcuts pass through, because their text is empty or not printable, or a modifier is held.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool types = !text.isEmpty() && (text.at(0).isPrint() || key->key() == Qt::Key_Return ||
                                               key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab);
        if (!types || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        // characterCount includes the closing paragraph separator, hence the minus one. With 3999
        // characters typed the count is 4000, the length is 3999, and the next printable key is
        // refused.
        const int length = m_edit->document()->characterCount() - 1;
        return length >= m_limit && !m_edit->textCursor().hasSelection();
    }

private:
    platform::RichTextEdit* m_edit;
    int m_limit;
};

// A list as the grid view's lists are set: Verdana 10, rows of 22, a border, a vertical scroll
// bar that hides when not needed.
platform::ListBase* gridList(QWidget* parent, const QString& name, int columns, const QString& widths) {
    auto* list = new platform::ListBase(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setColumnWidths(widths);
    list->setTextFont(QStringLiteral("Verdana"));
    list->setTextSize(10);
    list->setDefaultRowHeight(22);
    list->setBorder(true);
    list->setScrollBarVertical(true);
    list->setAutoHideScrollbars(true);
    // The lists take focus by click only, not by Tab.
    list->setFocusPolicy(Qt::ClickFocus);
    return list;
}

PillButton* pill(QWidget* parent, const QString& name, const QString& caption, const QString& help) {
    auto* p = new PillButton(parent);
    p->setObjectName(name);
    p->setCaption(caption);
    p->setToolTip(help);
    p->setHasMenu(false);
    p->menuX = 0;
    p->menuY = 0;
    // A pill never takes focus, so clicking it leaves the focus where it was.
    p->setFocusPolicy(Qt::NoFocus);
    return p;
}

QLabel* label(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KestovaWindow::fSmallSystemFont());
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QLabel* searchIcon(QWidget* parent, const QString& name) {
    auto* c = new QLabel(parent);
    c->setObjectName(name);
    c->setPixmap(mImages::searchimg());
    c->setAttribute(Qt::WA_TranslucentBackground);
    return c;
}

QLineEdit* searchField(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(QStringLiteral("Search"));
    e->setFont(KestovaWindow::fSystemFont());
    e->setFrame(false);
    e->setAlignment(Qt::AlignLeft);
    // QLineEdit also truncates text set by code to this length, so both search keys never exceed
    // 20 characters.
    e->setMaxLength(kMaxSearchTyping);
    return e;
}

RoundedFrame* roundedFrame(QWidget* parent, const QString& name, const QColor& border) {
    auto* r = new RoundedFrame(parent);
    r->setObjectName(name);
    r->setFillColour(Qt::white);
    r->setBorderWidth(1);
    r->setBorderColour(border);
    r->setCornerSize(QSize(16, 16));
    return r;
}

} // namespace

// One row per control, giving its name, its geometry in the 1000 by 600 form, its locks and the
// frame it lies in. CreateControls looks rows up by name and uses the first match. lstAllDocuments
// lies outside the form (x 1035, y -51) and is hidden in any case. rbCopyMove1 ("Copy") sits to
// the left of rbCopyMove0 ("Move").
const std::vector<wGridView::FormEntry>& wGridView::fFormTable() {
    static const std::vector<FormEntry> table{
        {"lstView", {20, 14, 572, 172}, L | T | R, nullptr},
        {"txtData", {20, 352, 572, 228}, L | R | B, nullptr},
        {"rrSearch", {604, 14, 376, 31}, T | R, nullptr},
        {"pilSearch", {869, 20, 100, 18}, T | R, "rrSearch"},
        {"canSearchImg", {610, 21, 16, 16}, L | T, "rrSearch"},
        {"edtSearch", {638, 20, 222, 19}, L | T | R, "rrSearch"},
        {"lstSelected", {20, 203, 572, 84}, L | T | R | B, nullptr},
        {"lstAllDocuments", {1035, -51, 55, 46}, T | R, nullptr},
        {"pilNewCat", {492, 298, 100, 18}, R | B, nullptr},
        {"popupCAT", {127, 298, 193, 20}, L | B, nullptr},
        {"lnlCat", {20, 298, 95, 20}, L | B, nullptr},
        {"pilUpdateItem", {869, 514, 100, 18}, R | B, nullptr},
        {"lstNewView", {604, 352, 376, 150}, R | B, nullptr},
        {"lstDocuments", {604, 89, 376, 260}, T | R | B, nullptr},
        {"rrSearchNew", {604, 549, 376, 31}, R | B, nullptr},
        {"pilSearchNew", {869, 555, 100, 18}, R | B, "rrSearchNew"},
        {"canSearchImgNew", {610, 556, 16, 16}, L | B, "rrSearchNew"},
        {"edtSearchNew", {638, 555, 222, 19}, L | R | B, "rrSearchNew"},
        {"lblNewViewCount", {606, 505, 245, 20}, R | B, nullptr},
        {"pilOut", {869, 59, 100, 18}, T | R, nullptr},
        {"rbCopyMove1", {610, 59, 52, 20}, T | R, nullptr},
        {"rbCopyMove0", {674, 59, 52, 20}, T | R, nullptr},
        {"txtTitle", {20, 327, 572, 22}, L | R | B, nullptr},
    };
    return table;
}

// A window is created and shown only when none exists; later calls return that same window.
// Because Event_Close clears the slot, a call after a close builds a fresh window.
wGridView* wGridView::instance() {
    if (!windowExists<wGridView>())
        windowInstance<wGridView>()->show();
    return windowInstance<wGridView>();
}

// Unlike instance(), this never creates a window.
bool wGridView::exists() {
    return windowExists<wGridView>();
}

// The three row sets exist before CreateControls, which attaches them to lstView, lstSelected and
// lstNewView.
wGridView::wGridView()
    : KestovaWindow(fPatternOf(mWindowLinks::Window::GridView)), m_itemRows(std::make_unique<GridItemRows>()),
      m_selectedRows(std::make_unique<GridItemRows>()), m_newViewRows(std::make_unique<GridItemRows>()) {
    // The window object is deleted when it closes; Event_Close has already emptied the slot by
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("wGridView"));
    // The menu bar is installed before the form settings.
    m_menuBar = new mGridView(this, this);
    setWindowMenuBar(m_menuBar);
    setWindowTitle(QStringLiteral("Grid View"));
    setFormSize(QSize(1000, 600), QSize(1000, 600), QSize(32000, 32000));
    // Order matters: sBindHandlers dereferences the control pointers that CreateControls sets, and
    // the handlers use m_menuBar, which was made above.
    CreateControls();
    sCreateItemEditor();
    sBindHandlers();
    AddMenuHandlers();
    // Before the vault's bodies are rewritten elsewhere, the shown item's edit is saved.
    mWindowLinks::SETpHook(mWindowLinks::Hook::SavePendingEdits, this, [this] { return fSavePendingEdit(); });
    // Before the main window closes, the grid view closes; false when it stays open.
    mWindowLinks::SETpHook(mWindowLinks::Hook::CloseGridView, this, [this] { return close(); });
    // What another window changed of an item.
    mWindowLinks::SETpItemNotice(this, [this](int32_t itemPk, mWindowLinks::ItemChange change) {
        switch (change) {
        case mWindowLinks::ItemChange::Row:
            // A row change may be a deletion, so the lookup runs even for an item not shown here.
            sItemRowChanged(itemPk, true);
            break;
        case mWindowLinks::ItemChange::Body:
            // A find and replace deletes nothing: only the item shown is read again.
            sItemRowChanged(itemPk, false);
            break;
        case mWindowLinks::ItemChange::Documents:
            // Only the shown item's documents list is rebuilt; document changes to other items
            // need nothing here.
            if (fShownItemKey() == itemPk)
                sBuildDocuments4Item(m_editor->row().pk);
            break;
        }
    });
}

wGridView::~wGridView() {
    // The lists must not read the item rows while they go.
    for (platform::ListBase* list : {lstView, lstSelected, lstNewView})
        if (list)
            list->setRows(nullptr);
    // The rows and their texts go now, so do the vault pages the item table's read left in
    // the connection's cache, and the memory they held goes back to the system.
    m_newViewRows.reset();
    m_selectedRows.reset();
    m_itemRows.reset();
    mDataBase::sReleaseCachedPages();
    GridItemRows::sReturnFreedMemory();
}

void wGridView::CreateControls() {
    QWidget* f = form();
    // Maps a frame's name to its widget. A frame must be entered here before any control inside it
    // is placed, otherwise frames.at throws std::out_of_range.
    std::map<QString, QWidget*> frames;
    // One Anchoring per frame, made when its first child is placed and sized to the frame's
    // geometry from the table.
    std::map<QString, platform::Anchoring*> frameLocks;
    // A name missing from the table places nothing, and the control keeps its default geometry.
    const auto placeByName = [&](QWidget* control, const char* name) {
        for (const FormEntry& e : fFormTable()) {
            if (QLatin1String(e.name) != QLatin1String(name))
                continue;
            if (!e.frame) {
                place(control, e.geometry, e.locks);
                return;
            }
            // Inside a rounded frame: placed and locked within the frame.
            const QString frameName = QString::fromLatin1(e.frame);
            QWidget* frame = frames.at(frameName);
            QRect frameGeometry;
            // If several rows had the frame's name, the last one would give the origin; the table
            // holds one.
            for (const FormEntry& fe : fFormTable())
                if (QLatin1String(fe.name) == QLatin1String(e.frame))
                    frameGeometry = fe.geometry;
            platform::Anchoring*& anchoring = frameLocks[frameName];
            if (!anchoring)
                anchoring = new platform::Anchoring(frame, frameGeometry.size());
            // Table geometry is in form coordinates and is shifted by the frame's origin. For
            // example, pilSearch at (869, 20) inside rrSearch at (604, 14) lands at (265, 6)
            // within the frame.
            anchoring->place(control, e.geometry.translated(-frameGeometry.topLeft()), e.locks);
            return;
        }
    };

    lstView = gridList(f, QStringLiteral("lstView"), 7, QStringLiteral("0,0,0,200,200,9999,0"));
    lstView->setHasHeading(true);
    lstView->setSelectionType(1);
    lstView->setGridLinesHorizontal(0);
    lstView->setGridLinesVertical(2);
    lstView->setEnableDragReorder(true);
    lstView->setColumnsResizable(false);
    // lstView reads m_itemRows directly; the destructor detaches it before those rows are freed.
    lstView->setRows(m_itemRows.get());
    placeByName(lstView, "lstView");

    txtData = new platform::RichTextEdit(f);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFont(KestovaWindow::fNamedFont(QStringLiteral("Monaco"), 12));
    {
        QPalette p = txtData->palette();
        p.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
        p.setColor(QPalette::Base, Qt::white);
        txtData->setPalette(p);
    }
    txtData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtData->setFocusPolicy(Qt::ClickFocus);
    // The filter is owned by txtData through its QObject parent, so no pointer to it is kept.
    new TypingLimit(txtData, kMaxBodyTyping);
    placeByName(txtData, "txtData");

    rrSearch = roundedFrame(f, QStringLiteral("rrSearch"), QColor(0xCC, 0xCC, 0xCC));
    // Registered before its three children are placed, as placeByName requires.
    frames[QStringLiteral("rrSearch")] = rrSearch;
    placeByName(rrSearch, "rrSearch");
    pilSearch =
        pill(rrSearch, QStringLiteral("pilSearch"), QStringLiteral("Search"), QStringLiteral("Search"));
    placeByName(pilSearch, "pilSearch");
    canSearchImg = searchIcon(rrSearch, QStringLiteral("canSearchImg"));
    placeByName(canSearchImg, "canSearchImg");
    edtSearch = searchField(rrSearch, QStringLiteral("edtSearch"));
    // Only edtSearch takes focus by Tab as well as by click; Event_Open gives it the first focus.
    edtSearch->setFocusPolicy(Qt::StrongFocus);
    placeByName(edtSearch, "edtSearch");

    lstSelected = gridList(f, QStringLiteral("lstSelected"), 7, QStringLiteral("0,0,0,200,200,9999,0"));
    lstSelected->setHasHeading(true);
    lstSelected->setSelectionType(1);
    lstSelected->setGridLinesVertical(2);
    lstSelected->setEnableDragReorder(true);
    // Like lstView, this list reads its row set directly and is detached in the destructor.
    lstSelected->setRows(m_selectedRows.get());
    placeByName(lstSelected, "lstSelected");

    lstAllDocuments = gridList(f, QStringLiteral("lstAllDocuments"), 2, QStringLiteral("55,0"));
    lstAllDocuments->setSelectionType(0);
    lstAllDocuments->setFocusPolicy(Qt::NoFocus);
    placeByName(lstAllDocuments, "lstAllDocuments");
    // Placed outside the form and hidden, this list only holds the documents filled together with
    // the item table.
    lstAllDocuments->setVisible(false);

    pilNewCat = pill(f, QStringLiteral("pilNewCat"), QStringLiteral("Update"),
                     QStringLiteral("Move Selected Item to New Category"));
    placeByName(pilNewCat, "pilNewCat");

    popupCAT = new QComboBox(f);
    popupCAT->setObjectName(QStringLiteral("popupCAT"));
    popupCAT->setToolTip(QStringLiteral("Categories"));
    popupCAT->setFont(KestovaWindow::fSystemFont());
    popupCAT->setFocusPolicy(Qt::ClickFocus);
    placeByName(popupCAT, "popupCAT");

    lnlCat = label(f, QStringLiteral("lnlCat"));
    lnlCat->setText(QStringLiteral("Category Choice"));
    placeByName(lnlCat, "lnlCat");

    pilUpdateItem = pill(f, QStringLiteral("pilUpdateItem"), QStringLiteral("Update"),
                         QStringLiteral("Move Selected Documents to New Item and Category"));
    placeByName(pilUpdateItem, "pilUpdateItem");

    lstNewView = gridList(f, QStringLiteral("lstNewView"), 7, QStringLiteral("0,0,0,180,0,9999,0"));
    lstNewView->setHasHeading(true);
    lstNewView->setSelectionType(1);
    lstNewView->setGridLinesVertical(2);
    lstNewView->setEnableDragReorder(true);
    lstNewView->setRows(m_newViewRows.get());
    placeByName(lstNewView, "lstNewView");

    lstDocuments = gridList(f, QStringLiteral("lstDocuments"), 1, QString());
    lstDocuments->setHasHeading(true);
    lstDocuments->setSelectionType(1);
    lstDocuments->setGridLinesHorizontal(1);
    lstDocuments->setGridLinesVertical(0);
    placeByName(lstDocuments, "lstDocuments");

    rrSearchNew = roundedFrame(f, QStringLiteral("rrSearchNew"), QColor(0x66, 0x66, 0x66));
    frames[QStringLiteral("rrSearchNew")] = rrSearchNew;
    placeByName(rrSearchNew, "rrSearchNew");
    pilSearchNew =
        pill(rrSearchNew, QStringLiteral("pilSearchNew"), QStringLiteral("Search"), QStringLiteral("Search"));
    placeByName(pilSearchNew, "pilSearchNew");
    canSearchImgNew = searchIcon(rrSearchNew, QStringLiteral("canSearchImgNew"));
    placeByName(canSearchImgNew, "canSearchImgNew");
    edtSearchNew = searchField(rrSearchNew, QStringLiteral("edtSearchNew"));
    edtSearchNew->setFocusPolicy(Qt::ClickFocus);
    placeByName(edtSearchNew, "edtSearchNew");

    lblNewViewCount = label(f, QStringLiteral("lblNewViewCount"));
    // Starts with no text; the target search writes the item count here.
    placeByName(lblNewViewCount, "lblNewViewCount");

    pilOut =
        pill(f, QStringLiteral("pilOut"), QStringLiteral("Out"), QStringLiteral("Move or Copy from Kestova"));
    placeByName(pilOut, "pilOut");

    // Built as Copy first, then Move. Each button is stored at its index (0 Move, 1 Copy), and
    // Move starts checked, matching pDropAction's initial "MOVE". Because both share the form as
    // parent, Qt makes them mutually exclusive.
    for (int index : {1, 0}) {
        auto* rb = new QRadioButton(index == 0 ? QStringLiteral("Move") : QStringLiteral("Copy"), f);
        rb->setObjectName(QStringLiteral("rbCopyMove") + QString::number(index));
        rb->setToolTip(QStringLiteral("Drop / Out Document Action"));
        rb->setFont(KestovaWindow::fSmallSystemFont());
        rb->setFocusPolicy(Qt::ClickFocus);
        rb->setChecked(index == 0);
        rbCopyMove[static_cast<size_t>(index)] = rb;
        placeByName(rb, index == 0 ? "rbCopyMove0" : "rbCopyMove1");
    }

    txtTitle = new QLineEdit(f);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setFont(KestovaWindow::fNamedFont(QStringLiteral("Verdana"), 14));
    {
        QPalette p = txtTitle->palette();
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        txtTitle->setPalette(p);
    }
    txtTitle->setFrame(true);
    txtTitle->setAlignment(Qt::AlignHCenter);
    txtTitle->setFocusPolicy(Qt::ClickFocus);
    // Starts disabled because no item is shown yet.
    txtTitle->setEnabled(false);
    placeByName(txtTitle, "txtTitle");
}

void wGridView::sBindHandlers() {
    using platform::ListBase;
    using platform::PixelGraphics;
    lstView->CellBackgroundPaint = [this](ListBase*, PixelGraphics& g, int row, int column) {
        return lstView_CellBackgroundPaint(g, row, column);
    };
    lstView->Change = [this](ListBase*) { lstView_Change(); };
    lstSelected->CellBackgroundPaint = [this](ListBase*, PixelGraphics& g, int row, int column) {
        return lstSelected_CellBackgroundPaint(g, row, column);
    };
    lstSelected->Change = [this](ListBase*) { lstSelected_Change(); };
    // currentIndexChanged also fires when code changes the index, not only when the user picks an
    // entry.
    connect(popupCAT, &QComboBox::currentIndexChanged, this, [this](int) { popupCAT_Change(); });
    lstDocuments->CellBackgroundPaint = [this](ListBase*, PixelGraphics& g, int row, int column) {
        return lstDocuments_CellBackgroundPaint(g, row, column);
    };
    lstDocuments->DoubleClick = [this](ListBase*) { lstDocuments_DoubleClick(); };
    // Bound to clicked, not toggled: the handler runs on a click, not when setChecked changes the
    // state.
    for (QRadioButton* rb : rbCopyMove)
        connect(rb, &QRadioButton::clicked, this, [this] { rbCopyMove_Action(); });

    pilSearch->ButtonAction = [this](PillButton*) { pilSearch_ButtonAction(); };
    pilSearchNew->ButtonAction = [this](PillButton*) { pilSearchNew_ButtonAction(); };
    pilNewCat->ButtonAction = [this](PillButton*) { pilNewCat_ButtonAction(); };
    pilUpdateItem->ButtonAction = [this](PillButton*) { pilUpdateItem_ButtonAction(); };
    pilOut->ButtonAction = [this](PillButton*) { pilOut_ButtonAction(); };
    lstNewView->Change = [this](ListBase*) { lstNewView_Change(); };
    lstNewView->CellBackgroundPaint = [this](ListBase*, PixelGraphics& g, int row, int column) {
        return lstNewView_CellBackgroundPaint(g, row, column);
    };
    // Key presses of both search fields go to this window's eventFilter. Their context menu is the
    // bar's Edit menu, fetched through the lambda.
    for (QLineEdit* field : {edtSearch, edtSearchNew}) {
        field->installEventFilter(this);
        sUseEditMenuAsContextMenu(field, [this] { return m_menuBar->fMenu(QStringLiteral("EditMenu")); });
    }
}

void wGridView::Event_Open() {
    popupCAT_Open();
    // Tab-separated headings, one for each of the seven columns of the item, results and target
    // lists; the first three are "*".
    static const QString headings = QStringLiteral("*\t*\t*\tCategory\tLast Update\tItem\tContents\t");
    lstView->setInitialValue(headings);
    lstNewView->setInitialValue(headings);
    lstSelected->setInitialValue(headings);
    lstDocuments->setInitialValue(QStringLiteral("Documents"));
    // The item table and the hidden documents list are filled before the target list is opened.
    sPopulateItemsAndDocumentsLists();
    lstNewView_Open();
    // No item is shown yet: nothing can be typed that no list shows.
    sSetFieldsEnabled(false);
    // Typing can start in the results search at once.
    edtSearch->setFocus(Qt::OtherFocusReason);
}

// Returning true keeps the window open; the busy check comes first, so a running loop never
// reaches the leave-and-save rules.
bool wGridView::Event_CancelClose() {
    // Out, a search or a document move works through its rows: the window stays until it is done.
    if (m_outBusy || m_inLoop)
        return true;
    // The shown item is left under the save rules, and ItemEditor::fKeepWindowOpen decides from
    // that result whether the close goes on.
    return ItemEditor::fKeepWindowOpen(fLeaveItem());
}

void wGridView::Event_Close() {
    // The window goes with its state; the next accessor call builds a new one.
    windowSlot<wGridView>() = nullptr;
}
