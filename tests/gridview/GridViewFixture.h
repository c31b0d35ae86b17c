/*
 * Provides the grid view tests' fixture on top of the main window's, with a real vault and a real
 * grid view. SetUp adds the INBOX and Work category keys, and TearDown deletes any open grid view
 * and clears the window-link and system openers before the base teardown runs. The helpers work on
 * `g`, so a test must call openGrid first. They find a row by its title, click it through the
 * list's viewport, type at the end of the body, work the Encrypt and Decrypt sheets, and record
 * which windows were asked to open into `opened`.
 */
#pragma once

// The grid view tests' fixture: a real vault, the real main window's set-up and a real grid view.
#include "../mainwindow/FileFixtures.h"
#include "../mainwindow/MainWindowFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/RoundedFrame.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "gridview/GridItemRows.h"
#include "gridview/ui/mGridView.h"
#include "gridview/ui/wGridView.h"
#include "platform/SystemOpener.h"
#include "platform/ui/Anchoring.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>

namespace gridtest {

// An RTF body whose `\b` makes its only text, "Bold words", bold.
const QByteArray kRtfBody =
    QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0"
                      "\\blue0;}\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold words}");
const QString kEditKept = QStringLiteral("The Changes to this Item Have Not Been Saved ...");
const QString kNotAccepted =
    QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...");

// Uses the same header as kRtfBody but with `\b0`, so the words are not bold; they are appended as
// UTF-8 without RTF escaping.
inline QByteArray rtfOf(const QString& words) {
    return QByteArrayLiteral(
               "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0"
               "\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ") +
           words.toUtf8() + "}";
}

} // namespace gridtest

using gridtest::kEditKept;
using gridtest::kNotAccepted;
using gridtest::kRtfBody;
using gridtest::rtfOf;

class GridViewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Runs after the base SetUp, which opens the vault these categories are read from.
        inbox = categoryKey(QStringLiteral("INBOX"));
        work = categoryKey(QStringLiteral("Work"));
    }
    void TearDown() override {
        // The exists() check keeps the teardown from calling instance() when no grid view was
        // opened.
        if (wGridView::exists())
            delete wGridView::instance();
        // The openers set by recordOpeners capture `this`, so each is cleared here before the
        // fixture goes away.
        for (const mWindowLinks::Window window :
             {mWindowLinks::Window::DecryptFile, mWindowLinks::Window::Viewer,
              mWindowLinks::Window::FindReplace, mWindowLinks::Window::EncryptItemGV,
              mWindowLinks::Window::DecryptItemGV})
            mWindowLinks::SETpOpener(window, {});
        platform::setSystemOpener({});
        MainWindowTest::TearDown();
    }

    wGridView* openGrid() {
        g = wGridView::instance();
        // Lets the new window handle its pending events before the test inspects it.
        QApplication::processEvents();
        return g;
    }
    // The item table's row of a title, -1 when it is not listed.
    int rowOf(const QString& title) const {
        // Column 5 is the Item column; with duplicate titles the first matching row wins.
        for (int row = 0; row < g->lstView->ListCount(); ++row)
            if (g->lstView->Cell(row, 5) == title)
                return row;
        return -1;
    }
    void clickRow(platform::ListBase* list, int row, bool twice = false) {
        // A title that rowOf did not find (-1) fails the test here instead of clicking outside any
        // row.
        ASSERT_GE(row, 0);
        // Multi-column lists are clicked on their Item column (5) and single-column ones, such as
        // the documents list, on column 0.
        const QRect cell = list->cellRect(row, list->ColumnCount() > 1 ? 5 : 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    void choose(const QString& title) { clickRow(g->lstView, rowOf(title)); }
    void typeIntoBody(const QString& text) {
        // A cursor of its own inserts at the end of the document without moving the widget's caret
        // or selection.
        QTextCursor cursor(g->txtData->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    static QString storedText(int32_t key) {
        const QStringList row = itemRow(key);
        // Column 10 of the item row holds the stored body; a missing row gives an empty string.
        return row.isEmpty() ? QString() : mItemBody::fBodyText(row[10]);
    }
    // Encrypt Item and Decrypt Item on the item the grid view or the main window shows, through
    // the window's sheet as the user works it (nothing is saved).
    void encryptShown(bool grid, const QString& secret) {
        ASSERT_TRUE(grid ? g->_EncryptionEncryptItem_Action()
                         : mWindowLinks::sOpen(mWindowLinks::Window::EncryptItem));
        // The sheet is looked for on the window that asked for it: the grid view or the main
        // window `w`.
        auto* sheet = openSheetOf<wEncryptItem>(grid ? static_cast<QWidget*>(g) : w);
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->edtSecret, secret);
        QTest::keyClicks(sheet->edtSecretConfirm, secret);
        sheet->pbEncrypt->click();
        QApplication::processEvents();
    }
    void decryptShown(bool grid, const QString& secret) {
        ASSERT_TRUE(grid ? g->_EncryptionDecryptItem_Action()
                         : mWindowLinks::sOpen(mWindowLinks::Window::DecryptItem));
        auto* sheet = openSheetOf<wDecryptItem>(grid ? static_cast<QWidget*>(g) : w);
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->edtSecret, secret);
        sheet->pbDecrypt->click();
        QApplication::processEvents();
    }
    // Window links that record what they were asked to open.
    void recordOpeners(const QList<mWindowLinks::Window>& windows) {
        for (const mWindowLinks::Window window : windows)
            mWindowLinks::SETpOpener(window, [this, window] { opened << window; });
    }

    // Stays null until openGrid sets it.
    wGridView* g = nullptr;
    int32_t inbox = 0;
    int32_t work = 0;
    QList<mWindowLinks::Window> opened;
};
