/*
 * Drives the window-settings dialog through its real widgets against a cache of stored window
 * rows. It checks the dialog's size and place, the order rows are listed in, the reset and delete
 * buttons, and the warning for an empty cache. Each test stores rows with storeRow, opens the
 * dialog with open(), picks a row with select() and reads the table back with listed(). After a
 * close, settle() runs before cacheRows() and boxes() are checked, and boxes() returns the
 * messages presented so far.
 */
#include "SettingsFixture.h"

#include "app/KestovaState.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "settings/ui/wGeneralSettings.h"
#include "settings/ui/wViewWinSettings.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The text the dialog presents when its cache query returns no rows: a heading and message split
// by '|', then the query's name on a second line.
const QString kEmptyCacheWarning = QStringLiteral("WARNING:|Invalid SQL ...") + QLatin1Char('\n') +
                                   QStringLiteral("SQL_f_Cache_FetchAllWindowSettings");

class WindowSettings : public SettingsTest {
protected:
    // Opens the dialog through the same link the app uses, then processes events so it is shown
    // and laid out before its single instance is returned.
    wViewWinSettings* open() {
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::ViewWinSettings));
        QApplication::processEvents();
        return wViewWinSettings::instance();
    }
    // Renders each table row as its six cell texts joined by single spaces, such as "main 600 900
    // 40 60 100", so a whole listing compares as one QStringList in table order.
    static QStringList listed(wViewWinSettings* w) {
        QStringList rows;
        for (int r = 0; r < w->lstWindows->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << w->lstWindows->item(r, c)->text();
            rows << cells.join(' ');
        }
        return rows;
    }
    // Clicks the centre of the name cell of the first row whose name matches, so selection goes
    // through the view's own mouse handling. A missing name fails the test without stopping it.
    static void select(wViewWinSettings* w, const QString& name) {
        for (int r = 0; r < w->lstWindows->rowCount(); ++r) {
            if (w->lstWindows->item(r, 0)->text() == name) {
                const QRect cell = w->lstWindows->visualItemRect(w->lstWindows->item(r, 0));
                QTest::mouseClick(w->lstWindows->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
};

TEST_F(WindowSettings, ListsTheCacheCentredAndNeverStoresItsOwnPlace) {
    storeRow(QStringLiteral("main"), 600, 900, 40, 60);
    storeRow(QStringLiteral("Preferences"), 277, 457, 100, 120);
    storeRow(QStringLiteral("Grid View"), 500, 800, 30, 70);
    // Opening gives the 558 x 255 minimum size, centred: left is (1920 - 558) / 2 = 681, and top
    // is (1200 - 255) / 2 = 472 after integer division.
    wViewWinSettings* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Window Settings"));
    // Centred by its minimum size on the screen recorded at start-up (1920 x 1200).
    EXPECT_EQ(w->geometry(), QRect((1920 - 558) / 2, (1200 - 255) / 2, 558, 255));
    QStringList headings;
    for (int c = 0; c < 6; ++c)
        headings << w->lstWindows->horizontalHeaderItem(c)->text();
    // The sixth column reads 100 for every row stored here, as the listings below show.
    EXPECT_EQ(headings, QStringLiteral("Name Height Width Left Top TransP").split(' '));
    EXPECT_EQ(w->lstWindows->columnWidth(0), 150);
    // Plain text order: upper case before lower case.
    EXPECT_EQ(listed(w), (QStringList{"Grid View 500 800 30 70 100", "Preferences 277 457 100 120 100",
                                      "main 600 900 40 60 100"}));
    // Nothing is selected on opening, so both buttons start disabled; selecting a row enables
    // them.
    EXPECT_FALSE(w->btnReset->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    select(w, QStringLiteral("Preferences"));
    EXPECT_TRUE(w->btnReset->isEnabled());
    EXPECT_TRUE(w->btnDelete->isEnabled());
    // Clicking below the last row selects nothing; the buttons stay enabled and do nothing.
    QTest::mouseClick(w->lstWindows->viewport(), Qt::LeftButton, {}, QPoint(50, 170));
    EXPECT_TRUE(w->lstWindows->selectedItems().isEmpty());
    EXPECT_TRUE(w->btnReset->isEnabled());
    QTest::mouseClick(w->btnReset, Qt::LeftButton);
    QTest::mouseClick(w->btnDelete, Qt::LeftButton);
    // Neither button acted without a selection: all three rows remain and the reset flag stays
    // unset.
    EXPECT_EQ(cacheRows().size(), 3);
    EXPECT_FALSE(AppState().GETpDontWritePosZero());
    // Only the height can change.
    EXPECT_EQ(w->maximumWidth(), 558);
    // Growing from 255 to 400 adds 145 pixels, and all of them go to the list on top of its 187.
    w->resize(558, 400);
    QApplication::processEvents();
    EXPECT_EQ(w->lstWindows->height(), 187 + 145);
    w->close();
    settle();
    // Closing the dialog writes no row for itself, so the cache still holds only the three stored
    // rows.
    EXPECT_EQ(cacheRows().size(), 3);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WindowSettings, AResetRowKeepsItsZerosWhenItsWindowClosesLater) {
    storeRow(QStringLiteral("Preferences"), 277, 457, 100, 120);
    storeRow(QStringLiteral("Main"), 600, 900, 40, 60);
    // The preferences window is open while its row is reset.
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings));
    wGeneralSettings* prefs = wGeneralSettings::instance();
    prefs->move(300, 310);
    wViewWinSettings* w = open();
    select(w, QStringLiteral("Preferences"));
    QTest::mouseClick(w->btnReset, Qt::LeftButton);
    // Reset zeroes the row in the list and sets the flag that stops a later close from writing the
    // window's place back.
    EXPECT_TRUE(AppState().GETpDontWritePosZero());
    EXPECT_EQ(listed(w), (QStringList{"Main 600 900 40 60 100", "Preferences 0 0 0 0 0"}));
    prefs->close();
    settle();
    // Closing preferences after the reset kept its zeros in the cache, despite the move to (300,
    // 310).
    EXPECT_EQ(cacheRows(), (QStringList{"Main 600 900 40 60 100", "Preferences 0 0 0 0 0"}));
    // Opened again in this run: the default place with its minimum size.
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings));
    prefs = wGeneralSettings::instance();
    EXPECT_EQ(prefs->geometry(), QRect(10, 50, 457, 277));
    prefs->close();
    w->close();
    settle();
    // Reopening the dialog reads the cache afresh and still shows the zeroed row.
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::ViewWinSettings));
    EXPECT_EQ(listed(wViewWinSettings::instance()),
              (QStringList{"Main 600 900 40 60 100", "Preferences 0 0 0 0 0"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WindowSettings, DeletesARowWhoseNameHoldsAnApostropheAndKeepsBlank) {
    storeRow(QStringLiteral("Bob's Window"), 300, 400, 20, 60);
    storeRow(QStringLiteral("Blank"), 300, 400, 20, 60);
    storeRow(QStringLiteral("Other"), 300, 400, 20, 60);
    wViewWinSettings* w = open();
    // The apostrophe must reach the store intact, so that the delete matches and removes only this
    // row.
    select(w, QStringLiteral("Bob's Window"));
    QTest::mouseClick(w->btnDelete, Qt::LeftButton);
    EXPECT_EQ(listed(w), (QStringList{"Blank 300 400 20 60 100", "Other 300 400 20 60 100"}));
    // "Blank" stands for the empty name: its own row stays.
    select(w, QStringLiteral("Blank"));
    QTest::mouseClick(w->btnDelete, Qt::LeftButton);
    EXPECT_EQ(listed(w), (QStringList{"Blank 300 400 20 60 100", "Other 300 400 20 60 100"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WindowSettings, AnEmptyCacheWarnsAndTheLastDeleteToo) {
    // With no stored rows, opening presents the empty-cache warning once and leaves an empty table
    // with reset disabled.
    wViewWinSettings* w = open();
    EXPECT_EQ(boxes(), QStringList{kEmptyCacheWarning});
    EXPECT_EQ(w->lstWindows->rowCount(), 0);
    EXPECT_FALSE(w->btnReset->isEnabled());
    w->close();
    settle();
    // Clearing the collected messages lets the last check see only the warning raised by deleting
    // the final row.
    testsupport::presenter().clear();
    storeRow(QStringLiteral("Only"), 300, 400, 20, 60);
    w = open();
    select(w, QStringLiteral("Only"));
    QTest::mouseClick(w->btnDelete, Qt::LeftButton);
    EXPECT_EQ(w->lstWindows->rowCount(), 0);
    EXPECT_EQ(boxes(), QStringList{kEmptyCacheWarning});
}

} // namespace
