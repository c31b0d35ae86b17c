#include "viewer/ui/wTabView.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/ui/mDocumentOpener.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "platform/FreedMemory.h"
#include "platform/Wait.h"
#include "platform/rtf/RtfReader.h"
#include "store/DocumentRow.h"
#include "store/ItemRow.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "store/mItemReadOnly.h"
#include "viewer/TabWidthEstimate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <utility>

namespace {

using platform::Lock;

// The places of the members of the control arrays on the form (window coordinates).
const QRect kTextPlace(30, 42, 340, 118);
const QRect kListPlace(30, 166, 340, 74);
const platform::Locks kTextLocks = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;
const platform::Locks kListLocks = Lock::Left | Lock::Right | Lock::Bottom;

// A tab caption shows the title as it is: "&" would otherwise mark a shortcut.
QString fCaption(const QString& title) {
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The kind of a stored body, as every window tells it (the store reads only the head of the
// text that decides it).
mItemBody::Kind fKindOfBody(const QString& stored) {
    return mItemBody::fClassify(stored);
}

} // namespace

// ---- the text area of a tab -------------------------------------------------------------

txtTab::txtTab(QWidget* parent) : platform::RichTextEdit(parent) {
    setReadOnly(true);
    // The area never stores its text: a large text read needs no RTF written of it.
    setWritesReadRtf(false);
    setAcceptRichText(true);
    setFont(KestovaWindow::fNamedFont(QStringLiteral("Monaco"), 14));
    document()->setDefaultFont(font());
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor(51, 51, 51));
    p.setColor(QPalette::Base, QColor(Qt::white));
    // The selection stays visible while the area has no focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    setFrameShape(QFrame::StyledPanel);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setAlignment(Qt::AlignLeft);
    setFocusPolicy(Qt::ClickFocus);
    setEnabled(false);
    // A contextual click pops up the Edit menu; the area handles the click as usual.
    sUseEditMenuAsContextMenu(this);
}

int txtTab::fRoomLeft() const {
    const int length = static_cast<int>(document()->characterCount()) - 1;
    const int selected = static_cast<int>(textCursor().selectedText().size());
    return pLimitText - (length - selected);
}

void txtTab::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() && fRoomLeft() < typed.size()) {
        event->accept();
        return;
    }
    platform::RichTextEdit::keyPressEvent(event);
}

void txtTab::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source)
        return;
    const int room = fRoomLeft();
    if (room > 0)
        textCursor().insertText(source->text().left(room));
}

// ---- the document list of a tab ---------------------------------------------------------

lstTab::lstTab(QWidget* parent) : platform::ListBase(parent) {
    // One column shown; the second holds the item key.
    setColumnCount(2);
    setColumnWidths(QStringLiteral("9999,0"));
    setHasHeading(false);
    setSelectionType(0);
    setEnableDrag(false);
    setEnableDragReorder(false);
    setColumnsResizable(false);
    setGridLinesHorizontal(0);
    setGridLinesVertical(2);
    setDefaultRowHeight(24);
    setScrollBarVertical(true);
    setAutoHideScrollbars(true);
    setBorder(true);
    setEnabled(true);
    setFocusPolicy(Qt::ClickFocus);
}

bool lstTab::Event_CellBackgroundPaint(platform::PixelGraphics& g, int row, int) {
    // A selected row keeps the list's own selection look.
    if (Selected(row))
        return false;
    g.setForeColor(row % 2 == 1 ? QColor(255, 255, 255) : AppState().GETpAltRowColour());
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
}

// ---- the window -------------------------------------------------------------------------

wTabView* wTabView::sOpenNew() {
    auto* window = new wTabView();
    window->show();
    if (window->m_closed)
        return nullptr;
    window->raise();
    window->activateWindow();
    return window;
}

void wTabView::setVisible(bool visible) {
    KestovaWindow::setVisible(visible);
    if (visible && m_closed) {
        QWidget::setVisible(false);
        deleteLater();
    }
}

wTabView::wTabView() : KestovaWindow(fPatternOf(mWindowLinks::Window::TabView)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tab View"));
    setFormSize(QSize(400, 270), QSize(400, 270), QSize(32000, 32000));

    m_tp1 = new QTabWidget(form());
    m_tp1->setObjectName(QStringLiteral("tp1"));
    m_tp1->setFont(fSmallSystemFont());
    m_tp1->setElideMode(Qt::ElideNone);
    m_tp1->setFocusPolicy(Qt::ClickFocus);
    m_tp1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    m_tp1->addTab(new QWidget(m_tp1), QStringLiteral("1"));
    m_tp1->setCurrentIndex(0);
    place(m_tp1, QRect(20, 7, 360, 243), Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    sCreateMembers(0);

    connect(m_tp1, &QTabWidget::currentChanged, this, [this](int) { tp1_Change(); });
    // What another window changed of an item.
    mWindowLinks::SETpItemNotice(
        this, [this](int32_t itemPk, mWindowLinks::ItemChange change) { sItemChanged(itemPk, change); });
}

wTabView::~wTabView() {
    // The text areas (a reading under way given up) and their documents go first; then the
    // pages those held go back to the system, as a closed window's should: at the event loop's
    // next turn, so that the wait for it (some 30 ms after a 20 MB note) does not add to this one.
    for (QPointer<txtTab>& area : m_txt1)
        delete area.data();
    QTimer::singleShot(0, QCoreApplication::instance(), [] { platform::returnFreedMemory(); });
}

txtTab* wTabView::txt1(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_txt1.size()
               ? m_txt1[static_cast<size_t>(index)].data()
               : nullptr;
}

lstTab* wTabView::lst1(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_lst1.size()
               ? m_lst1[static_cast<size_t>(index)].data()
               : nullptr;
}

void wTabView::sCreateMembers(int index) {
    auto* area = new txtTab(form());
    area->setObjectName(QStringLiteral("txt1_%1").arg(index));
    place(area, kTextPlace, kTextLocks);
    auto* list = new lstTab(form());
    list->setObjectName(QStringLiteral("lst1_%1").arg(index));
    place(list, kListPlace, kListLocks);
    list->DoubleClick = [this, list](platform::ListBase*) { lst1_DoubleClick(list); };
    connect(area, &platform::RichTextEdit::textShown, this, [this, index] { sBodyShown(index); });
    // The members lie over the tab panel; only those of the current tab are shown.
    const bool current = index == m_tp1->currentIndex();
    area->setVisible(current);
    list->setVisible(current);
    area->raise();
    list->raise();
    m_txt1.emplace_back(area);
    m_lst1.emplace_back(list);
    m_itemOfTab.emplace_back(0);
    m_itemKeys.emplace_back();
    m_reads.emplace_back();
}

void wTabView::Event_Open() {
    // The place was restored from the cache before this (the window pattern); live resizing
    // is what Qt windows always do.
    m_categoryPk = mWindowLinks::fMainCategoryPk();
    // The building lets the event loop run: a close meanwhile stops it, and the window goes
    // away only once the building has returned (setVisible).
    setAttribute(Qt::WA_DeleteOnClose, false);
    sSetupandPopulateTabs();
    setAttribute(Qt::WA_DeleteOnClose, true);
}

void wTabView::Event_Close() {
    // A build still under way stops at its next step.
    m_closed = true;
}

bool wTabView::fYield() {
    const QPointer<wTabView> self(this);
    platform::yieldWithoutUserInput();
    return self && !m_closed;
}

void wTabView::sSetupandPopulateTabs() {
    // The width after the place was restored: the form's, as the cache keeps it.
    const int width = this->width() - barsSize().width();
    TabWidthEstimate estimate(width);
    // Titles and keys only: a body is fetched when its tab is first shown, so a category of
    // long notes opens at once.
    const std::optional<RecordSet> items = mDataBase::fFetchItemTitlesByCategoryPk(m_categoryPk);
    if (!items) {
        // Not an empty category: the window says it could not read it.
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("The Items of this Category Could Not Be Read from the Vault ...") + QChar(13) +
            mDataBase::fErrorText(mDataBase::fLastReadError()));
    }
    // The items whose documents could not be read, said once at the end.
    QStringList documentsNotRead;
    if (items && items->recordCount() >= 1) {
        RecordSet rs = *items;
        rs.moveFirst();
        const ItemRow::Reader read(rs);
        // The first item, on the form's first tab; it always keeps its tab.
        const ItemRow first = read.row();
        m_tp1->setTabText(0, fCaption(first.title));
        m_itemOfTab[0] = first.key();
        m_itemKeys[0] = first.key();
        estimate.sFirst(first.title);
        if (!sFillDocuments(lst1(0), first.key(), &documentsNotRead, first.title))
            return;
        rs.moveNext();
        // Each further item while its tab fits; the first that does not fit ends the row.
        for (int k = 1; !rs.atEnd(); ++k, rs.moveNext()) {
            const ItemRow item = read.row();
            if (!estimate.fTryNext(item.title))
                break;
            m_tp1->addTab(new QWidget(m_tp1), fCaption(item.title));
            sCreateMembers(k);
            m_itemOfTab[static_cast<size_t>(k)] = item.key();
            m_itemKeys[static_cast<size_t>(k)] = item.key();
            if (!sFillDocuments(lst1(k), item.key(), &documentsNotRead, item.title))
                return;
            pIntMaxValue = k;
            if (!fYield())
                return;
        }
    }
    if (!documentsNotRead.isEmpty())
        mCodeBaseExt::sDisplayWarningMessage(mDataBase::fDocumentsNotReadText(documentsNotRead));
    form()->setMinimumWidth(estimate.fMinimumWidth());
    sShowBodyOfTab(m_tp1->currentIndex());
    if (txt1(0))
        txt1(0)->setFocus(Qt::OtherFocusReason);
    m_tp1->update();
}

void wTabView::sShowBodyOfTab(int index) {
    txtTab* area = txt1(index);
    if (!area || !m_itemKeys[static_cast<size_t>(index)])
        return;
    if (mDataBase::fFindReplaceRunning()) {
        // The find and replace holds the vault until it commits: the body is read after it,
        // when its tab is still the one shown (else when it is next shown).
        mDataBase::sAfterFindReplace(this, [this, index] {
            if (m_tp1->currentIndex() == index)
                sShowBodyOfTab(index);
        });
        return;
    }
    const int32_t itemPk = *std::exchange(m_itemKeys[static_cast<size_t>(index)], std::nullopt);
    // The item as stored now, read with its text on the worker: a long note's row is neither
    // copied nor decoded on the event loop.
    auto read = std::make_shared<BodyRead>();
    read->itemPk = itemPk;
    m_reads[static_cast<size_t>(index)] = read;
    // Meanwhile the area takes the focus as the tab is shown; what is read decides after.
    area->setEnabled(true);
    area->loadOnWorker([datafile = mItemReadOnly::fVaultDatafile(), read](QTextDocument* doc) {
        sReadBody(datafile, *read, doc);
    });
}

void wTabView::sReadBody(const QString& datafile, BodyRead& read, QTextDocument* doc) {
    const mItemReadOnly::StoredBody body = mItemReadOnly::fReadStoredBody(datafile, read.itemPk);
    read.result = body.result;
    read.error = body.error;
    if (body.result == mItemReadOnly::StoredBody::Result::Read)
        read.enabled = sShowBody(doc, body.data);
}

bool wTabView::sShowBody(QTextDocument* doc, const QString& stored) {
    const mItemBody::Kind kind = fKindOfBody(stored);
    if (kind == mItemBody::Kind::Rtf)
        platform::readRtf(mItemBody::fDecode(stored), doc);
    else
        doc->setPlainText(mItemBody::fBodyText(stored));
    return kind != mItemBody::Kind::Encrypted;
}

void wTabView::sBodyShown(int index) {
    txtTab* area = txt1(index);
    std::shared_ptr<BodyRead> read = std::move(m_reads[static_cast<size_t>(index)]);
    if (!area || !read)
        return;
    mItemReadOnly::sReportRead(read->itemPk, {read->result, QString(), read->error});
    switch (read->result) {
    case mItemReadOnly::StoredBody::Result::Read:
        area->setEnabled(read->enabled);
        area->setLimitText(3999);
        break;
    case mItemReadOnly::StoredBody::Result::NoSuchItem:
        // Deleted since the window opened: the tab stays empty and disabled.
        area->setEnabled(false);
        break;
    case mItemReadOnly::StoredBody::Result::Failed:
        // Not a deleted item: the failure is said, and the body is read again the next time
        // its tab is shown.
        area->setEnabled(true);
        m_itemKeys[static_cast<size_t>(index)] = read->itemPk;
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("This Item Could Not Be Read from the Vault ...") + QChar(13) +
            QStringLiteral("Error Message: ") + read->error);
        break;
    }
}

bool wTabView::sFillDocuments(lstTab* list, int32_t itemPk, QStringList* notRead, const QString& title) {
    list->DeleteAllRows();
    const std::optional<RecordSet> documents = mDataBase::fFetchDocumentsByItem(itemPk);
    if (!documents) {
        if (notRead)
            *notRead << title;
        else
            mCodeBaseExt::sDisplayWarningMessage(mDataBase::fDocumentsNotReadText());
    }
    if (documents && documents->recordCount() >= 1) {
        RecordSet rs = *documents;
        const DocumentRow::Reader read(rs);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            const DocumentRow document = read.row();
            list->AddRow(document.viewName);
            const int row = list->LastIndex();
            list->setCellTag(row, 0, document.diskName);
            list->setCell(row, 1, document.itemPk);
            list->setRowTag(row, document.pk);
            if (!fYield())
                return false;
        }
    }
    list->setSortedColumn(0);
    list->Sort();
    return true;
}

int wTabView::fTabOfItem(int32_t itemPk) const {
    for (size_t k = 0; k < m_itemOfTab.size(); ++k)
        if (m_itemOfTab[k] == itemPk)
            return static_cast<int>(k);
    return -1;
}

void wTabView::sItemChanged(int32_t itemPk, mWindowLinks::ItemChange change) {
    const int index = fTabOfItem(itemPk);
    if (m_closed || index < 0)
        return;
    if (change == mWindowLinks::ItemChange::Documents) {
        sFillDocuments(lst1(index), itemPk);
        return;
    }
    // Saved or deleted elsewhere: the body shown, or being read, may not be the stored one
    // now. A tab not read yet reads the item as stored when it is shown anyway; any other
    // reads it again, the tab shown at once (a read under way is given up), another when it
    // is next shown. The read tells a deleted item, whose tab is then emptied and disabled.
    std::optional<int32_t>& due = m_itemKeys[static_cast<size_t>(index)];
    if (due)
        return;
    due = itemPk;
    if (index == m_tp1->currentIndex())
        sShowBodyOfTab(index);
}

void wTabView::tp1_Change() {
    const int current = m_tp1->currentIndex();
    for (size_t k = 0; k < m_txt1.size(); ++k) {
        const bool shown = static_cast<int>(k) == current;
        if (m_txt1[k])
            m_txt1[k]->setVisible(shown);
        if (m_lst1[k])
            m_lst1[k]->setVisible(shown);
    }
    sShowBodyOfTab(current);
    if (txtTab* area = txt1(current))
        area->setFocus(Qt::TabFocusReason);
}

void wTabView::lst1_DoubleClick(lstTab* list) {
    // The main window's documents list opens its documents the same way; a double click
    // with no row selected does nothing.
    mDocumentOpener::sOpenDocument(*list);
}
