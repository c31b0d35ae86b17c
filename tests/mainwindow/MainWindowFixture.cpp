/*
 * Supplies the main-window fixture's set-up, tear-down and helpers. SetUp builds a vault, clears
 * the recorded message boxes and sends the window's quit calls into m_quitStatus. TearDown deletes
 * the window, removes the quit handler, closes the database and drops cached pictures, so the next
 * test starts from nothing. openWindow stores the window in w, and every other helper reads w, so
 * openWindow must run first. The helpers drive NvSL1 with real mouse and key events and then pump
 * the event loop, so the window's handlers have run before any check.
 */
#include "MainWindowFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/NvSourceList.h"
#include "controls/ui/PillButton.h"
#include "crypto/ui/wEncryptItem.h"
#include "platform/Folders.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

void MainWindowTest::SetUp() {
    // A fatal failure here stops GoogleTest from running the test body.
    ASSERT_TRUE(storetest::setUpApplicationVault());
    testsupport::presenter().clear();
    m_quitStatus.clear();
    // Quitting is replaced by recording the status. Tests can then check, for example, that one
    // close asked to quit with status 0 exactly once.
    wMain::setQuitHandler([this](int status) { m_quitStatus << status; });
}

void MainWindowTest::TearDown() {
    // The window is deleted only when one was made, so a test that skipped before openWindow
    // leaves nothing behind.
    if (wMain::exists()) {
        delete wMain::instance();
    }
    // The empty handler stops later quit calls from reaching this fixture's m_quitStatus.
    wMain::setQuitHandler({});
    AppState().pDB.close();
    mImages::sForgetPictures();
}

wMain* MainWindowTest::openWindow() {
    w = wMain::instance();
    // Events queued while the window was built run before the test inspects it.
    QApplication::processEvents();
    return w;
}

// Searches the shown rows first. If the name is not there, it looks one or two levels into each
// closed node, expands the node that holds the name and searches again. For example, an item of a
// closed category in an open section misses the first loop, matches in the first branch, is
// expanded into view, and is then found by the recursive call.
int MainWindowTest::rowOf(const QString& name) {
    NvSourceList* list = w->NvSL1;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->List(row) == name) {
            return row;
        }
    }
    // An item of a collapsed category: open each closed row until it shows.
    for (int row = 0; row < list->ListCount(); ++row) {
        NvSourceListItemPtr node = list->ItemAtRowNumber(row);
        // NumberOfChildren can be above zero while Children holds nothing yet, so only children
        // already loaded can match here.
        if (node && !node->Section && !node->Expanded() && node->NumberOfChildren() > 0) {
            for (const NvSourceListItemPtr& child : node->Children) {
                if (child->Name == name) {
                    list->ExpandItemAtRow(row);
                    return rowOf(name);
                }
            }
        }
        if (node && node->Section && !node->Expanded()) {
            for (const NvSourceListItemPtr& category : node->Children) {
                bool holds = category->Name == name;
                for (const NvSourceListItemPtr& child : category->Children) {
                    holds = holds || child->Name == name;
                }
                if (holds) {
                    list->ExpandItemAtRow(row);
                    return rowOf(name);
                }
            }
        }
    }
    // -1 also covers names deeper than two levels and items of categories not yet loaded.
    return -1;
}

void MainWindowTest::clickNode(const QString& name) {
    const int row = rowOf(name);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_GE(row, 0) << name.toStdString();
    const QRect cell = w->NvSL1->cellRect(row, 0);
    QTest::mouseClick(w->NvSL1->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.center().y()));
    QApplication::processEvents();
}

void MainWindowTest::doubleClickNode(const QString& name) {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QPoint at = w->NvSL1->cellRect(row, 0).center();
    QTest::mouseClick(w->NvSL1->viewport(), Qt::LeftButton, {}, at);
    // A single click comes first, as in a real double click, so the selection handlers run before
    // the double-click handler.
    QTest::mouseDClick(w->NvSL1->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

QStringList MainWindowTest::sidebarRows() {
    QStringList rows;
    NvSourceList* list = w->NvSL1;
    for (int row = 0; row < list->ListCount(); ++row) {
        NvSourceListItemPtr node = list->ItemAtRowNumber(row);
        // For example, level 1, "INBOX" and badge 1 give "1:INBOX (1)"; a badge of 0 is left out.
        QString entry = QString::number(node->Level) + QLatin1Char(':') + node->Name;
        if (node->BadgeCount > 0) {
            entry += QStringLiteral(" (") + QString::number(node->BadgeCount) + QLatin1Char(')');
        }
        rows << entry;
    }
    return rows;
}

QStringList MainWindowTest::messages() {
    QStringList lines;
    for (int row = 0; row < w->lstMessages->ListCount(); ++row) {
        lines << w->lstMessages->List(row);
    }
    return lines;
}

QStringList MainWindowTest::boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes()) {
        texts << box.text;
    }
    return texts;
}

void MainWindowTest::pressRemove() {
    // The "-" button is the second 30-pixel slot of the bar.
    QTest::mouseClick(w->abMain, Qt::LeftButton, {}, QPoint(45, 11));
    QApplication::processEvents();
}

void MainWindowTest::encryptShownItem() {
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::EncryptItem));
    // Takes the last open direct-child sheet of the window.
    wEncryptItem* sheet = openSheetOf<wEncryptItem>(w);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->edtSecret, QStringLiteral("main secret"));
    QTest::keyClicks(sheet->edtSecretConfirm, QStringLiteral("main secret"));
    sheet->pbEncrypt->click();
    QApplication::processEvents();
    ASSERT_TRUE(mItemBody::fBeginsWithEncryptedMarker(w->txtData->plainText()));
}

void MainWindowTest::activate() {
    // Clearing the active window first makes the second call a real change, so the window receives
    // activation even if it was already active.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}
