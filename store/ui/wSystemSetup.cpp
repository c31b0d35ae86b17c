/*
 * Builds the System Setup window's controls by hand, places each on the form with its anchoring
 * locks, and wires their handlers. Every control is a direct child of the form and is found again
 * by its object name through control(), so each name set in the constructor must match its
 * accessor. sBuildCategories fills the list from the vault, keeping each row's key as column 0's
 * UserRole data and its update token in column 2. Selecting a row copies the key, name and token
 * into pCatPK, edtCat and pUpdGUIDCat. pCatPK decides what Save does: 0 inserts after a duplicate
 * check, any other value updates that row. After a write or delete the list is rebuilt, which puts
 * pCatPK back to 0.
 */
#include "store/ui/wSystemSetup.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "app/ui/Kestova.h"
#include "app/ui/mMenu.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/PillButton.h"
#include "platform/Wait.h"
#include "store/CategoryRow.h"
#include "store/mDataBase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>

namespace {

using platform::Lock;

// The tab's label, and the popup's text and item data. popupTabs_Change matches the popup's text
// against it and sSetPopupFromTabs matches the item data, both ignoring case.
const QString kCategories = QStringLiteral("Categories");

} // namespace

// ---- the category list ----------------------------------------------------------------

wSystemSetup::CategoryList::CategoryList(QWidget* parent) : CellPaintTable(parent) {}

// The columns are wider than the list (60 + 400 against 355), so the base scroll can also shift
// the view sideways. The scroll position is set back to 0 afterwards so the key column stays in
// view, even though no horizontal bar is shown.
void wSystemSetup::CategoryList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(0);
}

// ---- the window -----------------------------------------------------------------------

wSystemSetup* wSystemSetup::instance() {
    // The test runs before windowInstance so that only a window that did not exist yet is shown.
    // Asking again for an open window returns it without calling show.
    const bool fresh = !windowExists<wSystemSetup>();
    wSystemSetup* window = windowInstance<wSystemSetup>();
    if (fresh)
        window->show();
    return window;
}

bool wSystemSetup::exists() {
    return windowExists<wSystemSetup>();
}

// The window is destroyed when closed, and Event_Close clears the accessor's slot. No minimize or
// maximize buttons are offered. All three sizes are 747 wide, so only the height differs.
wSystemSetup::wSystemSetup() : KestovaWindow(fPatternOf(mWindowLinks::Window::SystemSetup)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("System Setup"));
    setFormSize(QSize(747, 455), QSize(747, 455), QSize(747, 32000));
    QWidget* f = form();

    auto* popup = new QComboBox(f);
    popup->setObjectName(QStringLiteral("popupTabs"));
    place(popup, QRect(26, 14, 233, 20), Lock::Left | Lock::Top);

    auto* tabs = new QTabWidget(f);
    tabs->setObjectName(QStringLiteral("tp1"));
    tabs->addTab(new QWidget(tabs), kCategories);
    tabs->setCurrentIndex(0);
    // The tab has one empty page. The category controls are children of the form, not of that
    // page, which is why they are raised over it below. Controls locked to the bottom move or grow
    // as the height changes.
    place(tabs, QRect(26, 41, 701, 394), Lock::Left | Lock::Top | Lock::Bottom);

    auto* list = new CategoryList(f);
    list->setObjectName(QStringLiteral("lstCats"));
    // Column 0 holds the key, column 1 the name, and column 2 the update token at its default
    // width. Rows are fixed at 24 pixels, one whole row is selected at a time, and cells cannot be
    // edited.
    list->setColumnCount(3);
    list->setColumnWidth(0, 60);
    list->setColumnWidth(1, 400);
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(24);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setWordWrap(false);
    QFont small = list->font();
    small.setPointSize(11);
    list->setFont(small);
    place(list, QRect(37, 80, 355, 282), Lock::Left | Lock::Top | Lock::Bottom);

    auto* bar = new ActionBar(f);
    bar->setObjectName(QStringLiteral("actCat"));
    bar->hasAddButton = true;
    bar->hasRemovebutton = true;
    bar->hasActionMenu = false;
    bar->hasResizeThumb = false;
    bar->minimumWidth = 80;
    bar->setToolTip(QStringLiteral("Actions"));
    place(bar, QRect(37, 362, 355, 25), Lock::Left | Lock::Bottom);

    auto* group = new QGroupBox(QStringLiteral("Category"), f);
    group->setObjectName(QStringLiteral("grpCat"));
    place(group, QRect(404, 80, 313, 306), Lock::Left | Lock::Top | Lock::Bottom);

    auto* field = new QLineEdit(f);
    field->setObjectName(QStringLiteral("edtCat"));
    // A typed category name is at most 20 characters.
    field->setMaxLength(20);
    place(field, QRect(413, 110, 294, 22), Lock::Left | Lock::Top);

    auto* info = new QLabel(f);
    info->setObjectName(QStringLiteral("sttInfo"));
    // Plain text, so database error texts are shown literally.
    info->setTextFormat(Qt::PlainText);
    place(info, QRect(37, 399, 355, 20), Lock::Left | Lock::Bottom);

    auto* clear = new PillButton(f);
    clear->setObjectName(QStringLiteral("pilClear"));
    clear->setCaption(QStringLiteral("Clear"));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setHasMenu(false);
    place(clear, QRect(505, 399, 100, 18), Lock::Left | Lock::Bottom);

    auto* write = new PillButton(f);
    write->setObjectName(QStringLiteral("pilWrite"));
    write->setCaption(QStringLiteral("Save"));
    write->setToolTip(QStringLiteral("Insert or Update"));
    write->setHasMenu(false);
    place(write, QRect(617, 399, 100, 18), Lock::Left | Lock::Bottom);

    // The controls of the tab lie over the tab panel.
    for (QWidget* w : std::initializer_list<QWidget*>{list, bar, group, field, info, clear, write})
        w->raise();

    list->CellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return lstCats_CellBackgroundPaint(g, row, column, cell);
    };
    connect(list, &QTableWidget::itemSelectionChanged, this, &wSystemSetup::lstCats_Change);
    bar->AddButtonPressed = [this](ActionBar*) { actCat_AddButtonPressed(); };
    bar->RemoveButtonPressed = [this](ActionBar*) { actCat_RemoveButtonPressed(); };
    clear->ButtonAction = [this](PillButton*) { pilClear_ButtonAction(); };
    write->ButtonAction = [this](PillButton*) { pilWrite_ButtonAction(); };
    sUseEditMenuAsContextMenu(field);

    // The popup is filled before its currentIndexChanged is connected, so adding the first item
    // does not run popupTabs_Change during construction.
    popupTabs_Open();
    connect(popup, &QComboBox::currentIndexChanged, this, &wSystemSetup::popupTabs_Change);
    connect(tabs, &QTabWidget::currentChanged, this, &wSystemSetup::tp1_Change);
}

wSystemSetup::~wSystemSetup() = default;

// Only direct children of the form are searched; every control above was created with the form as
// parent. A missing name gives null.
template <class T> T* wSystemSetup::control(const char* name) const {
    return form()->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QComboBox* wSystemSetup::popupTabs() const {
    return control<QComboBox>("popupTabs");
}
QTabWidget* wSystemSetup::tp1() const {
    return control<QTabWidget>("tp1");
}
wSystemSetup::CategoryList* wSystemSetup::lstCats() const {
    return control<CategoryList>("lstCats");
}
ActionBar* wSystemSetup::actCat() const {
    return control<ActionBar>("actCat");
}
QGroupBox* wSystemSetup::grpCat() const {
    return control<QGroupBox>("grpCat");
}
QLineEdit* wSystemSetup::edtCat() const {
    return control<QLineEdit>("edtCat");
}
QLabel* wSystemSetup::sttInfo() const {
    return control<QLabel>("sttInfo");
}
PillButton* wSystemSetup::pilClear() const {
    return control<PillButton>("pilClear");
}
PillButton* wSystemSetup::pilWrite() const {
    return control<PillButton>("pilWrite");
}

// Column 2's heading is left empty.
void wSystemSetup::Event_Open() {
    lstCats()->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Category"), QString()});
    sBuildCategories();
}

void wSystemSetup::Event_Close() {
    // The closed window is gone: the next use of the accessor builds a fresh one.
    if (windowSlot<wSystemSetup>() == this)
        windowSlot<wSystemSetup>() = nullptr;
}

// ---- handlers --------------------------------------------------------------------------

void wSystemSetup::tp1_Change() {
    // Index 0 is the only tab. Switching to it reloads the list, which drops any edit in progress,
    // and keeps the popup in step.
    if (tp1()->currentIndex() == 0) {
        sBuildCategories();
        sSetPopupFromTabs(kCategories);
    }
}

// clearSelection in sBuildCategories also triggers this with nothing selected, which returns at
// once. A row without key data is ignored. A key that is not a number becomes 0 through toInt,
// which makes the next save an insert.
void wSystemSetup::lstCats_Change() {
    CategoryList* list = lstCats();
    const QList<QTableWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    const QString tag = list->item(row, 0)->data(Qt::UserRole).toString();
    if (tag.isEmpty())
        return;
    pCatPK = tag.toInt();
    edtCat()->setText(list->item(row, 1)->text());
    pUpdGUIDCat = list->item(row, 2)->text();
}

// Stripes by row only: even rows (0, 2, …) take the application's alternate colour and odd rows
// white, whatever the column.
bool wSystemSetup::lstCats_CellBackgroundPaint(QPainter& g, int row, int /*column*/, const QRect& cell) {
    g.fillRect(cell, row % 2 == 0 ? App()->GETpAltRowColour() : QColor(255, 255, 255));
    return false;
}

// Setting pCatPK to 0 makes the next Save an insert. The list selection and pUpdGUIDCat are left
// as they were.
void wSystemSetup::actCat_AddButtonPressed() {
    pCatPK = 0;
    edtCat()->clear();
    edtCat()->setFocus();
}

// The key of the last selected row is passed. After a rebuild, Add or Clear that key is 0, and it
// is passed as is.
void wSystemSetup::actCat_RemoveButtonPressed() {
    sDeleteCategory(pCatPK);
}

// Same effect as Add, without moving focus: the next Save inserts.
void wSystemSetup::pilClear_ButtonAction() {
    edtCat()->clear();
    pCatPK = 0;
}

void wSystemSetup::pilWrite_ButtonAction() {
    sWriteCat();
}

// Any exception thrown here is swallowed, and the tab stays as it was.
void wSystemSetup::popupTabs_Change() {
    try {
        if (popupTabs()->currentText().compare(kCategories, Qt::CaseInsensitive) == 0)
            tp1()->setCurrentIndex(0);
    } catch (...) {
    }
}

void wSystemSetup::popupTabs_Open() {
    QComboBox* popup = popupTabs();
    popup->addItem(kCategories, kCategories);
    popup->setCurrentIndex(0);
}

// ---- routines --------------------------------------------------------------------------

void wSystemSetup::sBuildCategories() {
    // The edit state is reset before the read, so it is cleared even when the read fails.
    // clearSelection leaves lstCats_Change with nothing to copy.
    edtCat()->clear();
    pCatPK = 0;
    CategoryList* list = lstCats();
    list->clearSelection();

    std::optional<RecordSet> rs = mDataBase::fFetchCategories(QStringLiteral("ALL"));
    if (!rs) {
        // Not "no categories": the list keeps the rows it showed, and the window says why.
        mCodebaseStd::sDisplayWarningMessage(
            mDataBase::fNotReadText(QStringLiteral("The Categories Could Not Be Read from the Vault ...")));
        return;
    }
    // The old rows are removed only after a successful read. A failed read keeps them (see the
    // comment above).
    list->setRowCount(0);
    if (rs->recordCount() == 0)
        return;
    rs->moveFirst();
    int row = 0;
    // The reader is built once over the record set. Each row() call reads the record the cursor is
    // on, and moveNext advances it.
    const CategoryRow::Reader read(*rs);
    while (!rs->atEnd()) {
        const CategoryRow category = read.row();
        // The decoded key is kept both as the cell's text and as UserRole data, which
        // lstCats_Change reads.
        const QString pk = mCodeBaseExt::fSQLFriendlyDecode(category.pk);
        list->insertRow(row);
        auto* key = new QTableWidgetItem(pk);
        key->setData(Qt::UserRole, pk);
        list->setItem(row, 0, key);
        list->setItem(row, 1, new QTableWidgetItem(mCodeBaseExt::fSQLFriendlyDecode(category.category)));
        list->setItem(row, 2, new QTableWidgetItem(mCodeBaseExt::fSQLFriendlyDecode(category.updateToken)));
        rs->moveNext();
        ++row;
        platform::yieldWithoutUserInput();
    }
}

void wSystemSetup::sDeleteCategory(int32_t categoryPk) {
    // The main window is told about a removal too, so that it never offers a category that
    // no longer exists.
    if (mDataBase::fDeleteCategoryByPk(categoryPk))
        App()->SETpDirtyWindow(true);
    // The list is rebuilt whether or not the delete succeeded.
    sBuildCategories();
}

void wSystemSetup::sGetWriteStatusCat() {
    // pWrite 0 means insert and 1 means update, taken from whether a category is being edited.
    pWrite = pCatPK == 0 ? 0 : 1;
}

// An empty name leaves the popup with no selection. The loop does not stop at a match, so the last
// matching item wins; with no match, the selection is unchanged.
void wSystemSetup::sSetPopupFromTabs(const QString& name) {
    QComboBox* popup = popupTabs();
    if (name.isEmpty()) {
        popup->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
            popup->setCurrentIndex(i);
        platform::yieldWithoutUserInput();
    }
}

void wSystemSetup::sWriteCat() {
    const QString name = edtCat()->text();
    // An empty field shows a message and writes nothing.
    if (name.length() < 1) {
        mCodebaseStd::sDisplayInformationMessage(QStringLiteral("Please Populate the CATEGORY Field ..."));
        return;
    }
    sGetWriteStatusCat();
    if (pWrite == 0) {
        // The duplicate lookup uses the upper-cased name. One or more records found means the name
        // already exists.
        const std::optional<RecordSet> same = mDataBase::fFetchCategoryByCategory(name.toUpper());
        if (!same) {
            // The duplicate check could not look: nothing is written, and the status line says why
            // on its one line.
            sttInfo()->setText(mDataBase::fNotReadText(QStringLiteral("Record Insert Aborted with Error ..."))
                                   .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                   .replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return;
        }
        if (same->recordCount() >= 1) {
            mCodebaseStd::sDisplayWarningMessage(QStringLiteral("This Record Already Exists ..."));
            return;
        }
        // Only a result greater than 0 counts as a successful insert and sets the dirty flag.
        if (mDataBase::fInsertCategory(QStringLiteral("Virgin"), name) > 0) {
            App()->SETpDirtyWindow(true);
            sttInfo()->clear();
        } else {
            sttInfo()->setText(QStringLiteral("Record Insert Aborted with Error ..."));
        }
    } else {
        // The update uses the key and token of the row last selected. Its result is not checked:
        // the dirty flag is set and the status line cleared in any case.
        mDataBase::fUpdateCategory(pUpdGUIDCat, name, pCatPK);
        App()->SETpDirtyWindow(true);
        sttInfo()->clear();
    }
    // Only the paths that reach here reload the list. An empty name, a failed duplicate lookup or
    // a duplicate return early and leave the typed name in place.
    sBuildCategories();
}
