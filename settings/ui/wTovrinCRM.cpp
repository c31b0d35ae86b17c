#include "settings/ui/wTovrinCRM.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/mImages.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "controls/ui/PillButton.h"
#include "controls/ui/RoundedFrame.h"
#include "platform/Wait.h"
#include "platform/ui/WaitCursor.h"
#include "settings/cTovrinCRM.h"
#include "store/ItemRow.h"
#include "store/mDataBase.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace {

using platform::Lock;

// The two places the contact lists trade after a search: the tall upper one, which grows
// with the window, and the short lower one, which follows its bottom edge.
const QRect kTallPlace(20, 14, 720, 138);
const QRect kShortPlace(20, 169, 720, 90);
// From this many matches on, the matches take the tall place.
constexpr int kMatchesForTallPlace = 4;

const QColor kStripe(0xE6, 0xE6, 0xE6);

// Rows a list lets go of between two chances for the event loop: freeing the rows of a broad
// search's results all at once holds the window for as long as tens of thousands of rows
// take to free.
constexpr int kRowsFreedAtOnce = 256;

constexpr int kRowTagRole = Qt::UserRole;
constexpr int kCellTagRole = Qt::UserRole + 1;

} // namespace

// ---- the lists ---------------------------------------------------------------------------

wTovrinCRM::CRMList::CRMList(QWidget* parent) : CellPaintTable(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalGridLinesOnly(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    QFont small = font();
    small.setPointSize(11);
    setFont(small);
    // Rows are dragged within the list to a new place.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

void wTovrinCRM::CRMList::DeleteAllRows() {
    setRowCount(0);
}

void wTovrinCRM::CRMList::AddRow(const QString& text) {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column)
        setItem(row, column, new QTableWidgetItem(column == 0 ? text : QString()));
}

QString wTovrinCRM::CRMList::Cell(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void wTovrinCRM::CRMList::setCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
}

QString wTovrinCRM::CRMList::RowTag(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(kRowTagRole).toString() : QString();
}

void wTovrinCRM::CRMList::setRowTag(int row, const QString& tag) {
    if (QTableWidgetItem* cell = item(row, 0))
        cell->setData(kRowTagRole, tag);
}

QString wTovrinCRM::CRMList::CellTag(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->data(kCellTagRole).toString() : QString();
}

void wTovrinCRM::CRMList::setCellTag(int row, int column, const QString& tag) {
    if (QTableWidgetItem* cell = item(row, column))
        cell->setData(kCellTagRole, tag);
}

int wTovrinCRM::CRMList::ListIndex() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void wTovrinCRM::CRMList::setListIndex(int row) {
    if (row < 0 || row >= rowCount())
        clearSelection();
    else
        selectRow(row);
}

void wTovrinCRM::CRMList::setHeading(const QString& headings) {
    setHorizontalHeaderLabels(headings.split(QLatin1Char('\t')));
}

QStringList wTovrinCRM::CRMList::Headings() const {
    QStringList headings;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem* heading = horizontalHeaderItem(column);
        headings << (heading ? heading->text() : QString());
    }
    return headings;
}

void wTovrinCRM::CRMList::dropEvent(QDropEvent* event) {
    // A row dragged within the list moves as a whole, cells and tags, to the drop row.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int from = ListIndex();
    if (from < 0) {
        event->ignore();
        return;
    }
    int to = rowAt(event->position().toPoint().y());
    if (to < 0)
        to = rowCount();
    else if (event->position().toPoint().y() > rowViewportPosition(to) + rowHeight(to) / 2)
        ++to;
    event->setDropAction(Qt::CopyAction); // the list itself removes nothing after the drop
    event->accept();
    MoveRow(from, to);
}

void wTovrinCRM::CRMList::MoveRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to > rowCount() || to == from || to == from + 1)
        return;
    QList<QTableWidgetItem*> cells;
    for (int column = 0; column < columnCount(); ++column)
        cells << takeItem(from, column);
    removeRow(from);
    const int target = to > from ? to - 1 : to;
    insertRow(target);
    for (int column = 0; column < columnCount(); ++column)
        setItem(target, column, cells[column]);
    selectRow(target);
}

// ---- the window -----------------------------------------------------------------------------

wTovrinCRM* wTovrinCRM::instance() {
    const bool fresh = !windowExists<wTovrinCRM>();
    wTovrinCRM* window = windowInstance<wTovrinCRM>();
    if (fresh)
        window->show();
    return window;
}

bool wTovrinCRM::exists() {
    return windowExists<wTovrinCRM>();
}

wTovrinCRM::CRMList* wTovrinCRM::makeList(const char* name, const QList<int>& widths) {
    auto* list = new CRMList(form());
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(static_cast<int>(widths.size()) + 1);
    for (int column = 0; column < widths.size(); ++column)
        list->setColumnWidth(column, widths[column]);
    return list;
}

wTovrinCRM::wTovrinCRM() : KestovaWindow(fPatternOf(mWindowLinks::Window::TovrinCRM)), m_crm(new cTovrinCRM) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Contacts"));
    setFormSize(QSize(760, 417), QSize(760, 417), QSize(760, 32000));
    QWidget* f = form();

    CRMList* contacts = makeList("lstContacts", {90, 140, 200, 180});
    place(contacts, kTallPlace, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    CRMList* selected = makeList("lstSelected", {90, 140, 200, 180});
    place(selected, kShortPlace, Lock::Left | Lock::Right | Lock::Bottom);
    CRMList* items = makeList("lstItems", {140, 140});
    place(items, QRect(20, 277, 720, 90), Lock::Left | Lock::Right | Lock::Bottom);

    auto* frame = new RoundedFrame(f);
    frame->setObjectName(QStringLiteral("rr1"));
    frame->setFillColour(QColor(0xFF, 0xFF, 0xFF));
    frame->setBorderWidth(1);
    frame->setBorderColour(QColor(0xCC, 0xCC, 0xCC));
    frame->setCornerSize(QSize(16, 16));
    place(frame, QRect(20, 375, 299, 31), Lock::Left | Lock::Bottom);

    auto* picture = new QLabel(f);
    picture->setObjectName(QStringLiteral("canSearch"));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(mImages::searchimg());
    place(picture, QRect(27, 383, 27, 23), Lock::Left | Lock::Bottom);

    auto* field = new QLineEdit(f);
    field->setObjectName(QStringLiteral("edtSearch"));
    field->setMaxLength(20);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setToolTip(QStringLiteral("Search"));
    place(field, QRect(59, 383, 136, 16), Lock::Left | Lock::Bottom);

    const auto makePill = [&](const char* name, const QString& caption, const QString& help, QRect at,
                              platform::Locks locks) {
        auto* pill = new PillButton(f);
        pill->setObjectName(QLatin1String(name));
        pill->setCaption(caption);
        pill->setToolTip(help);
        pill->setHasMenu(false);
        place(pill, at, locks);
        return pill;
    };
    PillButton* search = makePill("pilSearch", QStringLiteral("Search"), QStringLiteral("Search"),
                                  QRect(210, 382, 100, 18), Lock::Left | Lock::Bottom);
    PillButton* remove = makePill("pilRemoveLink", QStringLiteral("Remove"),
                                  QStringLiteral("Remove the Current CRM Association"),
                                  QRect(528, 379, 100, 18), Lock::Right | Lock::Bottom);
    PillButton* link =
        makePill("pilLink", QStringLiteral("Associate"), QStringLiteral("Create a CRM Association"),
                 QRect(640, 379, 100, 18), Lock::Right | Lock::Bottom);

    // The search controls lie over their rounded frame; the search field is first in the
    // tab order.
    for (QWidget* w : std::initializer_list<QWidget*>{picture, field, search})
        w->raise();
    setTabOrder(field, contacts);
    setTabOrder(contacts, selected);
    setTabOrder(selected, items);
    field->setFocus();

    for (CRMList* list : {contacts, selected})
        list->CellBackgroundPaint = [this](QPainter& g, int row, int, const QRect& cell) {
            lstContacts_CellBackgroundPaint(g, row, cell);
            return false;
        };
    connect(contacts, &QTableWidget::itemSelectionChanged, this, &wTovrinCRM::lstContacts_Change);
    connect(selected, &QTableWidget::itemSelectionChanged, this, &wTovrinCRM::lstSelected_Change);
    connect(items, &QTableWidget::itemSelectionChanged, this, &wTovrinCRM::lstItems_Change);
    search->ButtonAction = [this](PillButton*) { pilSearch_ButtonAction(); };
    remove->ButtonAction = [this](PillButton*) { pilRemoveLink_ButtonAction(); };
    link->ButtonAction = [this](PillButton*) { pilLink_ButtonAction(); };
    field->installEventFilter(this);
    sUseEditMenuAsContextMenu(field);
}

wTovrinCRM::~wTovrinCRM() = default;

template <class T> T* wTovrinCRM::control(const char* name) const {
    return form()->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

wTovrinCRM::CRMList* wTovrinCRM::lstContacts() const {
    return control<CRMList>("lstContacts");
}
wTovrinCRM::CRMList* wTovrinCRM::lstSelected() const {
    return control<CRMList>("lstSelected");
}
wTovrinCRM::CRMList* wTovrinCRM::lstItems() const {
    return control<CRMList>("lstItems");
}
RoundedFrame* wTovrinCRM::rr1() const {
    return control<RoundedFrame>("rr1");
}
QLabel* wTovrinCRM::canSearch() const {
    return control<QLabel>("canSearch");
}
QLineEdit* wTovrinCRM::edtSearch() const {
    return control<QLineEdit>("edtSearch");
}
PillButton* wTovrinCRM::pilSearch() const {
    return control<PillButton>("pilSearch");
}
PillButton* wTovrinCRM::pilRemoveLink() const {
    return control<PillButton>("pilRemoveLink");
}
PillButton* wTovrinCRM::pilLink() const {
    return control<PillButton>("pilLink");
}

void wTovrinCRM::Event_Open() {
    const QString contactHeadings = QStringLiteral("ID\tName\tCompany\tEmail Address\tType");
    lstContacts()->setHeading(contactHeadings);
    lstSelected()->setHeading(contactHeadings);
    lstItems()->setHeading(QStringLiteral("Item Inserted\tItem Updated\tTitle"));
    for (CRMList* list : {lstContacts(), lstSelected(), lstItems()})
        list->DeleteAllRows();
    sGetAllContacts();
}

void wTovrinCRM::Event_Close() {
    // The closed window is gone, with its connection: the next use of the accessor builds a
    // fresh one.
    if (windowSlot<wTovrinCRM>() == this)
        windowSlot<wTovrinCRM>() = nullptr;
}

bool wTovrinCRM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSearch() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        edtSearch_KeyDown(mCodeBaseExt::fKeyCodeFromQt(key->key(), key->text()));
        // The field receives every key.
        return false;
    }
    return KestovaWindow::eventFilter(watched, event);
}

// ---- handlers ------------------------------------------------------------------------------

void wTovrinCRM::pilSearch_ButtonAction() {
    sPerformSearch();
}

bool wTovrinCRM::edtSearch_KeyDown(int32_t key) {
    if (key == mCodeBaseExt::kKeyReturn || key == mCodeBaseExt::kKeyEnter)
        sPerformSearch();
    return false;
}

void wTovrinCRM::lstContacts_Change() {
    sContactChosen(lstContacts());
}

void wTovrinCRM::lstSelected_Change() {
    sContactChosen(lstSelected());
}

void wTovrinCRM::sContactChosen(CRMList* list) {
    const int row = list->ListIndex();
    if (row < 0)
        return;
    // One contact is chosen at a time: the other contact list lets go of its row, so no
    // row stays highlighted that is not the chosen contact.
    CRMList* other = list == lstContacts() ? lstSelected() : lstContacts();
    other->clearSelection();
    // A key that is no whole number of 32 bits is no contact.
    pConPk = cTovrinCRM::fKeyFromText(list->RowTag(row));
    sBuildTasks4Contact();
}

void wTovrinCRM::lstItems_Change() {
    const int row = lstItems()->ListIndex();
    if (row < 0)
        return;
    pVauPk = cTovrinCRM::fKeyFromText(lstItems()->RowTag(row));
}

void wTovrinCRM::lstContacts_CellBackgroundPaint(QPainter& g, int row, const QRect& cell) {
    g.fillRect(cell, row % 2 == 0 ? kStripe : QColor(Qt::white));
}

void wTovrinCRM::pilLink_ButtonAction() {
    // The main window's current item; without a main window there is none.
    const ItemRow current = mWindowLinks::fMainShownItem();
    if (!current.fIsStored()) {
        mCodebaseStd::sDisplayInformationMessage(QStringLiteral("Please Select a Vault Item ..."));
        return;
    }
    if (pConPk == 0) {
        mCodebaseStd::sDisplayInformationMessage(QStringLiteral("Please Select a Contact ..."));
        return;
    }
    // The link goes with the item's stored token, not the main window's: another window may have
    // saved the item since the main window read it. The editors then take the new token only
    // with the text it stands for.
    const int32_t result = mDataBase::fUpdateItemWithCRMLink(fStoredToken(current.key()), current.pk, pConPk);
    sReloadRecordAfterUpdate(result);
    sBuildTasks4Contact();
}

void wTovrinCRM::pilRemoveLink_ButtonAction() {
    const int row = lstItems()->ListIndex();
    if (pConPk == 0 || pVauPk == 0 || row < 0) {
        mCodebaseStd::sDisplayInformationMessage(
            QStringLiteral("Please Select a Contact and Related Item ..."));
        return;
    }
    // Only the link changes: the item's token as stored now, not as the list was built (a save
    // of the item since then does not refuse the removal).
    const int32_t result =
        mDataBase::fUpdateItemWithCRMLink(fStoredToken(pVauPk), QString::number(pVauPk), 0);
    sReloadRecordAfterUpdate(result);
    sBuildTasks4Contact();
}

QString wTovrinCRM::fStoredToken(int32_t itemPk) {
    // The token alone: the item's body, however long, is not read for it.
    if (const std::optional<RecordSet> row = mDataBase::fFetchItemTokenbyPk(itemPk);
        row && row->recordCount() > 0)
        return ItemRow::fromRecord(*row).updateToken;
    return {};
}

// ---- routines ------------------------------------------------------------------------------

void wTovrinCRM::sGetAllContacts() {
    for (CRMList* list : {lstContacts(), lstSelected(), lstItems()})
        list->DeleteAllRows();
    cTovrinCRM::ContactsRead read;
    {
        // The logon and the read wait on the CRM's server: the wait cursor shows meanwhile,
        // and is gone again before any warning, however the read ends.
        const platform::WaitCursor waiting;
        read = m_crm->fReadAllContacts();
    }
    if (!read.warning.isEmpty())
        mCodeBaseExt::sDisplayWarningMessage(read.warning);
    const std::optional<std::vector<cTovrinCRM::Contact>>& contacts = read.contacts;
    if (!contacts)
        return;
    CRMList* list = lstContacts();
    for (const cTovrinCRM::Contact& contact : *contacts) {
        list->AddRow(contact.cells[0]);
        const int row = list->LastIndex();
        list->setRowTag(row, contact.rowTag);
        for (int column = 1; column < 5; ++column)
            list->setCell(row, column, contact.cells[static_cast<size_t>(column)]);
        platform::yieldWithoutUserInput();
    }
}

void wTovrinCRM::sPerformSearch() {
    const QString text = edtSearch()->text().toUpper();
    // No contact is chosen after a search, and none looks chosen.
    pConPk = 0;
    lstContacts()->clearSelection();
    CRMList* contacts = lstContacts();
    CRMList* selected = lstSelected();
    // The last search's matches go from the end, a block at a time.
    while (selected->ListCount() > 0) {
        const int rows = std::min(selected->ListCount(), kRowsFreedAtOnce);
        selected->model()->removeRows(selected->ListCount() - rows, rows);
        platform::yieldWithoutUserInput();
    }
    for (int row = 0; row < contacts->ListCount(); ++row) {
        bool match = false;
        for (int column = 0; column < 5 && !match; ++column)
            match = contacts->Cell(row, column).toUpper().contains(text);
        if (match) {
            selected->AddRow(contacts->Cell(row, 0));
            const int added = selected->LastIndex();
            selected->setRowTag(added, contacts->RowTag(row));
            for (int column = 1; column < 5; ++column)
                selected->setCell(added, column, contacts->Cell(row, column));
        }
        platform::yieldWithoutUserInput();
    }
    setWindowTitle(QStringLiteral("Total Records: ") + QString::number(contacts->ListCount()) +
                   QStringLiteral("  Selected: ") + QString::number(selected->ListCount()));
    sSetupObjectPositions();
    edtSearch()->setFocus();
}

void wTovrinCRM::sSetupObjectPositions() {
    const platform::Locks tall = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;
    const platform::Locks shortPlace = Lock::Left | Lock::Right | Lock::Bottom;
    if (lstSelected()->ListCount() >= kMatchesForTallPlace) {
        place(lstSelected(), kTallPlace, tall);
        place(lstContacts(), kShortPlace, shortPlace);
    } else {
        place(lstContacts(), kTallPlace, tall);
        place(lstSelected(), kShortPlace, shortPlace);
    }
    update();
}

void wTovrinCRM::sBuildTasks4Contact() {
    CRMList* list = lstItems();
    list->DeleteAllRows();
    // A contact without a valid key owns no items: 0 is the link of an item with no contact.
    if (pConPk == 0)
        return;
    const std::optional<RecordSet> rs = mDataBase::fFetchItemsByCRMPk(pConPk);
    if (!rs) {
        // Not "no items": the list says nothing it could not read.
        mCodeBaseExt::sDisplayWarningMessage(mDataBase::fNotReadText(
            QStringLiteral("The Items of this Contact Could Not Be Read from the Vault ...")));
        return;
    }
    if (rs->recordCount() == 0)
        return;
    RecordSet records = *rs;
    const ItemRow::Reader read(records);
    for (records.moveFirst(); !records.atEnd(); records.moveNext()) {
        const ItemRow item = read.row();
        list->AddRow(item.dateInserted);
        const int row = list->LastIndex();
        list->setCellTag(row, 0, item.updateToken);
        list->setCell(row, 1, item.dateUpdated);
        list->setCell(row, 2, item.title);
        list->setRowTag(row, item.pk);
        platform::yieldWithoutUserInput();
    }
}

void wTovrinCRM::sReloadRecordAfterUpdate(int32_t key) {
    // The link renewed the item's token: every editor holding the item is told.
    mWindowLinks::sItemChanged(key, mWindowLinks::ItemChange::Row, this);
}
