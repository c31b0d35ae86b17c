/*
 * Shows the stored window settings (name, height, width, left, top and transparency per window) in
 * a table, and lets the user reset or delete the selected window's row. instance() creates and
 * shows the single window on first use. The constructor builds the window and its controls, and
 * Event_Open sets the headings and fills the table from the cache. Each button reads the selected
 * name, writes to the cache and then refills the whole table. The buttons start disabled until a
 * row with a name is selected, and closing clears the instance slot so the next use builds a fresh
 * window.
 */
#include "settings/ui/wViewWinSettings.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "platform/Wait.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {
using platform::Lock;

} // namespace

wViewWinSettings* wViewWinSettings::instance() {
    // fresh is read before windowInstance can create the window, so show() runs only on the call
    // that creates it; later calls return the open window as it is.
    const bool fresh = !windowExists<wViewWinSettings>();
    wViewWinSettings* window = windowInstance<wViewWinSettings>();
    if (fresh)
        window->show();
    return window;
}

bool wViewWinSettings::exists() {
    return windowExists<wViewWinSettings>();
}

wViewWinSettings::wViewWinSettings() : KestovaWindow(fPatternOf(mWindowLinks::Window::ViewWinSettings)) {
    Layout();
    CreateControls();
}

wViewWinSettings::~wViewWinSettings() = default;

void wViewWinSettings::Layout() {
    // The window is deleted when it closes, so Event_Close must clear the instance slot to keep it
    // from pointing at the deleted window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Window Settings"));
    // All three sizes share the width 558 and differ only in height, so the user can change only
    // the window's height.
    setFormSize(QSize(558, 255), QSize(558, 255), QSize(558, 32000));
}

void wViewWinSettings::CreateControls() {
    _CreateControls0();
}

void wViewWinSettings::_CreateControls0() {
    QWidget* f = form();
    lstWindows = new QTableWidget(f);
    lstWindows->setObjectName(QStringLiteral("lstWindows"));
    lstWindows->setColumnCount(6);
    QFont small = lstWindows->font();
    small.setPointSize(11);
    lstWindows->setFont(small);
    QHeaderView* header = lstWindows->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The first column is 150 pixels; the other five share the rest. None is resized by hand.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    lstWindows->setColumnWidth(0, 150);
    header->setSectionsMovable(false);
    lstWindows->verticalHeader()->hide();
    lstWindows->setSelectionMode(QAbstractItemView::SingleSelection);
    lstWindows->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstWindows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstWindows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstWindows->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstWindows->setShowGrid(true);
    lstWindows->setWordWrap(false);
    place(lstWindows, QRect(20, 14, 518, 187), Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);

    // Every button is created disabled and takes no focus; only lstWindows_Change enables them.
    auto button = [&](const char* name, const QString& caption, QRect geometry) {
        auto* b = new QPushButton(caption, f);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
        place(b, geometry, Lock::Bottom | Lock::Right);
        return b;
    };
    btnDelete = button("btnDelete", QStringLiteral("Delete"), QRect(366, 213, 80, 22));
    btnReset = button("btnReset", QStringLiteral("Reset"), QRect(458, 213, 80, 22));

    connect(btnReset, &QPushButton::clicked, this, &wViewWinSettings::btnReset_Action);
    connect(btnDelete, &QPushButton::clicked, this, &wViewWinSettings::btnDelete_Action);
    connect(lstWindows, &QTableWidget::itemSelectionChanged, this, &wViewWinSettings::lstWindows_Change);
}

void wViewWinSettings::Event_Open() {
    lstWindows->setHorizontalHeaderLabels(
        QStringLiteral("Name\tHeight\tWidth\tLeft\tTop\tTransP").split('\t'));
    sShowWindows();
}

void wViewWinSettings::Event_Close() {
    // The slot is cleared only while it still holds this window, so a newer instance stored there
    // is not lost.
    if (windowSlot<wViewWinSettings>() == this)
        windowSlot<wViewWinSettings>() = nullptr;
}

// With whole-row selection, any selected item gives the row; the name is that row's column 0 text,
// or empty when nothing is selected or the cell is missing.
QString wViewWinSettings::fSelectedName() const {
    const QList<QTableWidgetItem*> selected = lstWindows->selectedItems();
    if (selected.isEmpty())
        return {};
    const QTableWidgetItem* cell = lstWindows->item(selected.first()->row(), 0);
    return cell ? cell->text() : QString();
}

void wViewWinSettings::sShowWindows() {
    // The table is emptied first, so a failed fetch leaves an empty table rather than stale rows.
    lstWindows->setRowCount(0);
    const auto rows = mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings();
    if (!rows)
        return;
    for (const mCodeBaseCsh::WindowSettingsRow& row : *rows) {
        const int at = lstWindows->rowCount();
        lstWindows->insertRow(at);
        const QString cells[] = {row.win_name,
                                 QString::number(row.win_height),
                                 QString::number(row.win_width),
                                 QString::number(row.win_left),
                                 QString::number(row.win_top),
                                 QString::number(row.win_transp)};
        for (int column = 0; column < 6; ++column)
            lstWindows->setItem(at, column, new QTableWidgetItem(cells[column]));
        platform::yieldWithoutUserInput();
    }
}

void wViewWinSettings::lstWindows_Change() {
    // Once a named row was chosen, the buttons stay enabled while the window is open.
    if (!fSelectedName().isEmpty()) {
        btnReset->setEnabled(true);
        btnDelete->setEnabled(true);
    }
}

void wViewWinSettings::btnReset_Action() {
    const QString name = fSelectedName();
    if (name.isEmpty())
        return;
    // From now on, for the rest of the run, no window's close overwrites a reset row.
    AppState().SETpDontWritePosZero(true);
    // All five numbers are written as 0 for the selected name, and the refill then shows the row
    // with those zeros.
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(name, 0, 0, 0, 0, 0, QStringLiteral(""));
    sShowWindows();
}

void wViewWinSettings::btnDelete_Action() {
    const QString name = fSelectedName();
    if (name.isEmpty())
        return;
    // The selected name is removed from the cache, then the table is refilled, which drops the
    // deleted row and clears the selection.
    mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(name);
    sShowWindows();
}
