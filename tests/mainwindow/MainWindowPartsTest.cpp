/*
 * Tests the main window's parts away from the sidebar. These are the documents bar, which brings
 * files in by a file dialog or a drop and takes them out by copy or move, the toolbar and format
 * bar wiring, the update-check timer, and System Setup opened by a menu command. Each test runs on
 * the fixture's first-run vault and real window. The documents pane's delay is set to zero so its
 * results can be checked right after each click or drop. Openers and dialog answers set in a test
 * are queued through the test-support layer, so no real dialog or window blocks the run.
 */
#include "MainWindowFixture.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/PillButton.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "mainwindow/ui/tbMain.h"
#include "platform/Folders.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/ui/wSystemSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

// The documents bar of the real window, on the vault and documents folder of the first run.
TEST_F(MainWindowTest, TheDocumentsBarBringsFilesInAndTakesThemOut) {
    // INBOX is made by the first-run set-up, so its key is looked up by name.
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Taxes"), storedBody("{\\rtf1\\ansi x}"));
    openWindow();
    clickNode(QStringLiteral("Taxes"));
    // With no delay, the pane finishes its work inside the click, so the checks that follow see
    // the result.
    w->documentsPane().SETpDelay(0);
    ASSERT_FALSE(mGeneralSettings::GETpDocumentsPath().isEmpty());

    // The apostrophe and spaces in the name show how the pane cleans names.
    const QString source = testsupport::tempDir() + QStringLiteral("/Year's End Report.pdf");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pdf");
    file.close();
    // The next file dialog returns this path without being shown, so clicking the In pill picks
    // the file.
    testsupport::fileDialogs().answerNext(source);
    // (50, 9) is the middle of the 100 by 18 pill.
    QTest::mouseClick(w->pilIn, Qt::LeftButton, {}, QPoint(50, 9));
    ASSERT_EQ(w->lstDocuments->ListCount(), 1);
    // The shown name drops the apostrophe: "Year's End Report.pdf" becomes "Years End Report.pdf".
    // The stored name below also turns spaces into underscores.
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("Years End Report.pdf"));
    EXPECT_EQ(w->lblDocCount->text(), QStringLiteral("Documents: 1"));
    EXPECT_TRUE(w->lblStatistics->text().contains(QStringLiteral("Document Records: 1")));
    const QString stored =
        mDataBase::fDocumentFile(QStringLiteral("Years_End_Report.pdf")).value_or(QStringLiteral("<none>"));
    EXPECT_TRUE(QFileInfo::exists(stored));
    // Bringing a file in takes the original away.
    EXPECT_FALSE(QFileInfo::exists(source));

    // "Copy", then Out: the file is copied to the Desktop, the list and the vault stay.
    QTest::mouseClick(w->rbCopyMove[1], Qt::LeftButton);
    EXPECT_EQ(w->documentsPane().GETpDropAction(), QStringLiteral("COPY"));
    // Out works on the selected row of the list.
    w->lstDocuments->setListIndex(0);
    QTest::mouseClick(w->pilOut, Qt::LeftButton, {}, QPoint(50, 9));
    EXPECT_TRUE(QFileInfo::exists(platform::desktopFolder() + QStringLiteral("/Years_End_Report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(stored));
    EXPECT_EQ(w->lstDocuments->ListCount(), 1);
    EXPECT_TRUE(
        boxTexts().contains(QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")));

    // "Move", then Out again: the Desktop copy is kept, the moved file takes a free name.
    QTest::mouseClick(w->rbCopyMove[0], Qt::LeftButton);
    EXPECT_EQ(w->documentsPane().GETpDropAction(), QStringLiteral("MOVE"));
    QTest::mouseClick(w->pilOut, Qt::LeftButton, {}, QPoint(50, 9));
    // The copy from the Copy step still holds the plain name, so the moved file becomes
    // "Years_End_Report (2).pdf".
    EXPECT_TRUE(QFileInfo::exists(platform::desktopFolder() + QStringLiteral("/Years_End_Report (2).pdf")));
    // Moving out removes the vault's file and the list row, and the count label drops to 0.
    EXPECT_FALSE(QFileInfo::exists(stored));
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    EXPECT_EQ(w->lblDocCount->text(), QStringLiteral("Documents: 0"));
}

TEST_F(MainWindowTest, ToolbarFormatBarAndUpdateTimerAreWired) {
    int grids = 0;
    // The grid opener is replaced by a counter, so triggering the tool opens no real window.
    mWindowLinks::SETpOpener(mWindowLinks::Window::GridView, [&grids] { ++grids; });
    openWindow();
    ASSERT_EQ(w->tbMain1->actions().size(), 12);
    w->tbMain1->tooGrid->trigger();
    EXPECT_EQ(grids, 1);
    // The empty opener is set back so later tests do not call into this test's counter.
    mWindowLinks::SETpOpener(mWindowLinks::Window::GridView, {});

    // The update check fires once, 3000 ms after it starts.
    EXPECT_TRUE(w->timCheckUpdates->isSingleShot());
    EXPECT_EQ(w->timCheckUpdates->interval(), 3000);

    // The format bar follows the caret in the item text, and applies the user's choice.
    ASSERT_EQ(w->SizeMenu->count(), 11);
    // This cursor writes into the editor's document directly, so "big" is stored at 24 pt without
    // going through the format bar.
    QTextCursor c(w->txtData->document());
    QTextCharFormat big;
    big.setFontPointSize(24);
    c.insertText(QStringLiteral("big"), big);
    QTextCursor caret = w->txtData->textCursor();
    // A cursor's character format is that of the character before it, so position 1 reads the
    // 24-pt "b" and the size menu follows it.
    caret.setPosition(1);
    w->txtData->setTextCursor(caret);
    EXPECT_EQ(w->SizeMenu->currentText(), QStringLiteral("24"));
    caret.setPosition(0);
    // The anchor stays at 0 while the position moves to 3, selecting all of "big" for the
    // underline click.
    caret.setPosition(3, QTextCursor::KeepAnchor);
    w->txtData->setTextCursor(caret);
    QTest::mouseClick(w->UnderlineButton, Qt::LeftButton);
    // Position 2 reads the format of the "i", which the click underlined.
    c.setPosition(2);
    EXPECT_TRUE(c.charFormat().fontUnderline());
}

TEST_F(MainWindowTest, FilesDroppedOnTheDocumentsListAreBroughtIn) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Trip"), storedBody("{\\rtf1\\ansi x}"));
    openWindow();
    clickNode(QStringLiteral("Trip"));
    w->documentsPane().SETpDelay(0);
    QList<QUrl> urls;
    for (const char* name : {"map.png", "ticket.pdf"}) {
        const QString path = testsupport::tempDir() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    // A drop is only accepted after an accepted drag-enter, so both events are sent to the list's
    // viewport in that order.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->lstDocuments->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The Move/Copy choice is left as it is; only the list and the count are checked.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->lstDocuments->viewport(), &drop);
    ASSERT_EQ(w->lstDocuments->ListCount(), 2);
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("map.png"));
    EXPECT_EQ(w->lstDocuments->List(1), QStringLiteral("ticket.pdf"));
    EXPECT_EQ(w->lblDocCount->text(), QStringLiteral("Documents: 2"));
}

TEST_F(MainWindowTest, SystemSetupOpensFromTheWindowsMenu) {
    openWindow();
    // fHandleMenuCommand returns true when it knows the command.
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("UtilitiesSetup")));
    ASSERT_TRUE(wSystemSetup::exists());
    EXPECT_TRUE(wSystemSetup::instance()->isVisible());
    // The setup window is closed so it does not outlive this test.
    wSystemSetup::instance()->close();
}
