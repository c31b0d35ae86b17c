#include "../mainwindow/LongBodies.h"
#include "GridViewFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

#include "app/mImages.h"
#include "app/ui/mMenu.h"
#include "common/EventLoopTurns.h"
#include "crypto/mEncryptionINT.h"
#include "gridview/GridSearch.h"
#include "mainwindow/ui/cFormatBar.h"
#include "platform/SqlStatement.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/BoundedTextView.h"
#include "viewer/ui/wTabView.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <ostream>
#include <sqlite3.h>

TEST_F(GridViewTest, FirstOpenWithoutCacheRowPlacesHeadsAndFocusesTheSearch) {
    openGrid();
    EXPECT_EQ(wGridView::instance(), g) << "one grid view";
    EXPECT_EQ(g->geometry().topLeft(), QPoint(10, 50));
    EXPECT_EQ(g->form()->size(), QSize(1000, 600));
    EXPECT_EQ(g->windowTitle(), "Grid View");
    const QStringList headings{"*", "*", "*", "Category", "Last Update", "Item", "Contents"};
    for (platform::ListBase* list : {g->lstView, g->lstSelected, g->lstNewView}) {
        QStringList shown;
        for (int c = 0; c < 7; ++c)
            shown << list->Heading(c);
        EXPECT_EQ(shown, headings) << list->objectName().toStdString();
        EXPECT_TRUE(list->HasHeading());
    }
    EXPECT_EQ(g->lstDocuments->Heading(0), "Documents");
    EXPECT_EQ(g->lstView->ColumnWidth(0), 0);
    EXPECT_EQ(g->lstView->ColumnWidth(3), 200);
    EXPECT_EQ(g->lstView->ColumnWidth(6), 0);
    EXPECT_GT(g->lstView->ColumnWidth(5), 100) << "the Item column fills the rest";
    EXPECT_EQ(g->focusWidget(), g->edtSearch);
    EXPECT_EQ(g->edtSearch->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(g->edtSearchNew->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(g->txtTitle->isEnabled());
    EXPECT_FALSE(g->txtData->isEnabled()) << "no item shown: nothing can be typed";
    EXPECT_FALSE(g->lstAllDocuments->isVisible());
    EXPECT_TRUE(g->rbCopyMove[0]->isChecked());
    EXPECT_EQ(g->GETpDropAction(), "MOVE");
    EXPECT_EQ(g->edtSearch->maxLength(), 20);
    EXPECT_TRUE(mWindowLinks::fIsRegistered(mWindowLinks::Window::GridView));
}

TEST_F(GridViewTest, ListsOnlyItemsWhoseCategoryExistsByCategoryInCapitals) {
    const int32_t lower = addCategory(QStringLiteral("zeta things"));
    const int32_t a = addItem(lower, QStringLiteral("last"), storedBody(kRtfBody));
    const int32_t b = addItem(work, QStringLiteral("middle"), storedBody(kRtfBody));
    const int32_t c = addItem(inbox, QStringLiteral("first"), storedBody(kRtfBody));
    const int32_t orphan = addItem(work, QStringLiteral("orphan"), storedBody(kRtfBody));
    {
        QSqlQuery q(AppState().pDB);
        q.prepare(QStringLiteral("UPDATE bas_vau_main SET vau_cat_pk = 9999 WHERE vau_pk = ?"));
        q.addBindValue(orphan);
        ASSERT_TRUE(q.exec());
    }
    const int32_t doc1 = addDocument(b, QStringLiteral("b file.pdf"), QStringLiteral("b_file.pdf"));
    addDocument(c, QStringLiteral("a file.pdf"), QStringLiteral("a_file.pdf"));
    openGrid();
    QStringList rows;
    for (int row = 0; row < g->lstView->ListCount(); ++row)
        rows << g->lstView->Cell(row, 3) + "|" + g->lstView->Cell(row, 5);
    EXPECT_EQ(rows, QStringList({"INBOX|first", "WORK|middle", "ZETA THINGS|last"}));
    EXPECT_EQ(g->lstView->Cell(2, 0), QString::number(a));
    EXPECT_EQ(g->lstView->RowTag(2).toString(), QString::number(a));
    EXPECT_EQ(g->lstView->Cell(2, 1), QString::number(lower));
    EXPECT_EQ(g->lstView->Cell(2, 2), QString::number(lower));
    EXPECT_EQ(g->lstView->Cell(2, 6).toUtf8(), kRtfBody) << "the decoded RTF source";
    EXPECT_EQ(rowOf(QStringLiteral("orphan")), -1);
    ASSERT_EQ(g->lstAllDocuments->ListCount(), 2);
    EXPECT_EQ(g->lstAllDocuments->Cell(0, 0), "A FILE.PDF");
    EXPECT_EQ(g->lstAllDocuments->Cell(1, 0), "B FILE.PDF");
    EXPECT_EQ(g->lstAllDocuments->Cell(1, 1), QString::number(b));
    EXPECT_EQ(g->lstAllDocuments->RowTag(1).toString(), QString::number(doc1));
}

TEST_F(GridViewTest, EachBodyFormIsShownAsTheFormSays) {
    const QString encrypted = QStringLiteral("***encrypted***\rQUJDRA==");
    const int32_t rtf = addItem(work, QStringLiteral("rich"), storedBody(kRtfBody));
    const int32_t plain = addItem(work, QStringLiteral("plain"), storedBody("just words"));
    const int32_t enc = addItem(work, QStringLiteral("locked"), encrypted);
    const QString longText(5000, QLatin1Char('x'));
    addItem(work, QStringLiteral("long"), storedBody(longText.toUtf8()));
    openGrid();
    EXPECT_EQ(g->itemRows().at(rowOf(QStringLiteral("locked"))).body.contents().toByteArray(),
              encrypted.toUtf8());
    EXPECT_EQ(g->itemRows().at(rowOf(QStringLiteral("plain"))).body.contents().toByteArray(), "just words");

    choose(QStringLiteral("rich"));
    EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(rtf));
    EXPECT_EQ(g->txtTitle->text(), "rich");
    EXPECT_EQ(g->txtData->toPlainText(), "Bold words");
    EXPECT_TRUE(QTextCursor(g->txtData->document()).charFormat().isValid());
    QTextCursor at(g->txtData->document());
    at.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(g->txtTitle->isEnabled());
    EXPECT_TRUE(g->txtData->isEnabled());

    struct Case {
        const char* title;
        int32_t key;
        QString shown;
    };
    for (const Case& c :
         {Case{"plain", plain, QStringLiteral("just words")},
          Case{"locked", enc, QString(encrypted).replace(QLatin1Char('\r'), QLatin1Char('\n'))}}) {
        choose(QString::fromLatin1(c.title));
        EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(c.key));
        EXPECT_EQ(g->txtData->toPlainText(), c.shown) << c.title;
        QTextCursor cursor(g->txtData->document());
        cursor.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat f = cursor.charFormat();
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Verdana") << c.title;
        EXPECT_EQ(f.fontPointSize(), 14) << c.title;
        EXPECT_EQ(f.foreground().color(), QColor(Qt::black)) << c.title;
        EXPECT_NE(f.fontWeight(), QFont::Bold);
        // The encrypted form is read-only; only Decrypt Item opens it.
        EXPECT_TRUE(g->txtData->isEnabled()) << c.title;
        EXPECT_EQ(g->txtData->isReadOnly(), c.key == enc) << c.title;
        EXPECT_TRUE(g->txtTitle->isEnabled()) << c.title;
    }
    // Merely showing a plain body is no change.
    choose(QStringLiteral("rich"));
    EXPECT_EQ(itemRow(plain)[1], "Virgin");

    // A longer body is shown whole; the limit stops only typing.
    choose(QStringLiteral("long"));
    EXPECT_EQ(g->txtData->toPlainText().size(), 5000);
    g->txtData->setFocus();
    QTest::keyClick(g->txtData, Qt::Key_A);
    EXPECT_EQ(g->txtData->toPlainText().size(), 5000);
}

// A long plain-text body is read and styled on a worker while the grid view waits for it, and
// the originals and the lock are those of the new text: the encrypted form is shown locked, and
// an item left as shown writes no RTF and stores nothing.
TEST_F(GridViewTest, ALongPlainTextIsReadOnAWorkerAndLeftAsShownWritesNothing) {
    const QString text = longbodies::plainText();
    const QString cipher = longbodies::encryptedForm();
    const int32_t plain = addItem(work, QStringLiteral("long plain"), storedBody(text.toUtf8()));
    const int32_t locked = addItem(work, QStringLiteral("long cipher"), cipher);
    addItem(work, QStringLiteral("short"), storedBody(kRtfBody));
    openGrid();
    for (const int32_t key : {plain, locked}) {
        const QStringList stored = itemRow(key);
        SCOPED_TRACE(stored.value(8).toStdString());
        choose(QStringLiteral("short"));
        const int readings = platform::RichTextEdit::TestSeams::readingsOnWorker(*g->txtData);
        const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
        choose(stored.value(8));
        EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(*g->txtData), readings + 1);
        EXPECT_FALSE(g->txtData->isReadingText());
        ASSERT_EQ(g->GETpCurrentItemArray()[0], QString::number(key));
        QTextDocument expected;
        expected.setPlainText(key == plain ? text : cipher);
        EXPECT_EQ(g->txtData->toPlainText(), expected.toPlainText());
        EXPECT_EQ(QTextCursor(g->txtData->document()).charFormat().fontFamilies().toStringList(),
                  QStringList{mItemBody::kGridViewStyle.family});
        EXPECT_EQ(g->txtData->isReadOnly(), key == locked);
        choose(QStringLiteral("short"));
        EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread(), writes)
            << "nothing written to show and leave it";
        EXPECT_EQ(itemRow(key), stored);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A large row is read and its body decoded on a worker from the choice of its row on: the event
// loop turns before the row is held, and the body shown is the stored one. A changed long
// note's save writes its RTF on a worker (none written here) and stores the writer's bytes as
// before. A read that fails is said, and the editor holds no item, its fields disabled; the
// item's rows stay.
TEST_F(GridViewTest, ALargeRowIsReadAndWrittenOffTheEventLoopAndAFailedReadLetsTheItemGo) {
    using testturns::EventLoopTurns;
    const QByteArray rtf = longbodies::rtf();
    const int32_t key = addItem(work, QStringLiteral("long rtf"), storedBody(rtf));
    addItem(work, QStringLiteral("long plain"), storedBody(longbodies::plainText().toUtf8()));
    addItem(work, QStringLiteral("short"), storedBody(kRtfBody));
    openGrid();
    choose(QStringLiteral("short"));
    QTextDocument expected;
    platform::readRtf(rtf, &expected);
    {
        EventLoopTurns<QString> turns([this] { return g->itemEditor().row().pk; });
        choose(QStringLiteral("long rtf"));
        EXPECT_TRUE(turns.sawAny([](const QString& pk) { return pk.isEmpty(); })) << "read before it is held";
    }
    ASSERT_EQ(g->itemEditor().row().key(), key);
    EXPECT_EQ(g->txtData->toPlainText(), expected.toPlainText());
    EXPECT_FALSE(g->itemEditor().fHasUnsavedChange());

    typeIntoBody(QStringLiteral(" typed"));
    const QString before = itemRow(key).value(10);
    const QString written =
        storedBody(platform::writeRtf(*g->txtData->document(), g->txtData->rtfDefaults()));
    const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
    {
        EventLoopTurns<QString> turns([&] { return itemRow(key).value(10); });
        EXPECT_TRUE(g->_FileSave_Action());
        EXPECT_TRUE(turns.sawAny([&](const QString& stored) { return stored == before; }))
            << "before the store";
    }
    EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread(), writes) << "no RTF written on the event loop";
    EXPECT_EQ(itemRow(key).value(10), written);
    EXPECT_TRUE(g->txtData->toPlainText().endsWith(QStringLiteral(" typed")));
    EXPECT_TRUE(boxTexts().isEmpty());

    longbodies::expectAFailedReadLetsTheItemGo([this] { choose(QStringLiteral("long plain")); },
                                               g->itemEditor(), g->txtTitle, g->txtData);
    EXPECT_GE(rowOf(QStringLiteral("long plain")), 0) << "its rows stay";
}

TEST_F(GridViewTest, AnEditIsSavedOnRowChangeAndOnClose) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    addDocument(a, QStringLiteral("x.pdf"), QStringLiteral("x.pdf"));
    openGrid();
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(g->lstDocuments->ListCount(), 1);
    typeIntoBody(QStringLiteral(" more"));
    choose(QStringLiteral("beta"));
    EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(b));
    EXPECT_TRUE(storedText(a).contains("one more"));
    EXPECT_EQ(itemRow(a)[6], "1");
    EXPECT_EQ(itemRow(a)[7], "Single");
    // A change of letter case alone is saved.
    g->txtTitle->setText(QStringLiteral("BETA"));
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(itemRow(b)[8], "BETA");
    // The close saves, stores the place and ends the window.
    typeIntoBody(QStringLiteral(" closing"));
    EXPECT_TRUE(g->close());
    QApplication::processEvents();
    EXPECT_TRUE(storedText(a).contains("one more closing"));
    EXPECT_FALSE(wGridView::exists());
    EXPECT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Grid View")));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    // A new grid view starts afresh.
    openGrid();
    EXPECT_TRUE(g->GETpCurrentItemArray()[0].isEmpty());
    EXPECT_EQ(g->GETpDropAction(), "MOVE");
}

TEST_F(GridViewTest, RefusedSavesKeepTheEditWithAMessageAndTheCloseAsks) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    for (const QString& title : {QStringLiteral(""), QStringLiteral("new item ...")}) {
        testsupport::presenter().clear();
        choose(QStringLiteral("alpha"));
        g->txtTitle->setText(title);
        choose(QStringLiteral("beta"));
        EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(a)) << title.toStdString();
        EXPECT_EQ(g->txtTitle->text(), title);
        EXPECT_EQ(g->lstView->ListIndex(), rowOf(QStringLiteral("alpha"))) << "the row stays";
        EXPECT_EQ(itemRow(a)[8], "alpha");
        EXPECT_TRUE(boxTexts().value(0).startsWith(kEditKept));
        g->txtTitle->setText(QStringLiteral("alpha"));
    }
    g->txtTitle->setText(QString());
    testsupport::presenter().clear();
    testsupport::presenter().answerNext("Cancel");
    EXPECT_FALSE(g->close());
    EXPECT_TRUE(wGridView::exists());
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].buttons, QStringList({"Discard", "Cancel"}));
    testsupport::presenter().answerNext("Discard");
    EXPECT_TRUE(g->close());
    EXPECT_FALSE(wGridView::exists());
    EXPECT_EQ(itemRow(a)[8], "alpha");
}

TEST_F(GridViewTest, AConflictingUpdateGivesBothMessagesKeepsTheOtherChangeAndTheEditEditable) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    openGrid();
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" mine"));
    // Meanwhile the row changes through the store.
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QStringLiteral("Single"),
                                     QStringLiteral("alpha elsewhere"), QString(),
                                     storedBody(rtfOf(QStringLiteral("theirs"))), work, a),
              a);
    testsupport::presenter().clear();
    EXPECT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(boxTexts(),
              QStringList({kNotAccepted, QStringLiteral("Error Updating Record: ") + QString::number(a) +
                                             QStringLiteral("\rResult: -1")}));
    EXPECT_EQ(itemRow(a)[8], "alpha elsewhere");
    EXPECT_TRUE(storedText(a).contains("theirs"));
    EXPECT_TRUE(g->txtData->toPlainText().contains("mine")) << "the edit stays on screen";
    // ... where it can still be selected, copied and corrected.
    EXPECT_TRUE(g->txtData->isEnabled());
    EXPECT_TRUE(g->txtTitle->isEnabled());
    EXPECT_TRUE(g->txtData->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The same for an item deleted meanwhile, which is said to be gone.
    ASSERT_TRUE(mDataBase::fDeleteItemByPk(a));
    const int items = mDataBase::fCountRecords(QStringLiteral("bas_vau_main"));
    testsupport::presenter().clear();
    EXPECT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(boxTexts(), QStringList(QStringLiteral("This Item No Longer Exists: It Was Deleted in Another "
                                                     "Window ...\rYour Changes Stay Here to be Copied ...")));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items) << "nothing inserted";
    EXPECT_TRUE(g->txtData->isEnabled());
    EXPECT_TRUE(g->txtTitle->isEnabled());
    EXPECT_TRUE(g->txtData->toPlainText().contains("mine"));
}

// Both editors hold one item; each save is told to the other. The other shows the stored item
// when nothing is unsaved there; with an edit, its save is refused, leaving it says what works,
// and Revert shows the stored item so that the change can be made again and saved.
TEST_F(GridViewTest, ASaveIsToldToTheOtherEditorAndARefusedEditSaysWhatWorks) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openWindow();
    openGrid();
    struct Editor {
        const char* name;
        std::function<void()> show;
        std::function<void(const QString&)> type;
        std::function<void()> save;
        std::function<void()> leave; // choose beta
        std::function<void()> revert;
        std::function<QString()> text;
        std::function<QString()> token;
    };
    const Editor grid{"grid view",
                      [this] { choose(QStringLiteral("alpha")); },
                      [this](const QString& t) { typeIntoBody(t); },
                      [this] { ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave"))); },
                      [this] { choose(QStringLiteral("beta")); },
                      [this] { ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("UtilitiesRevert"))); },
                      [this] { return g->txtData->toPlainText(); },
                      [this] { return g->GETpCurrentItemArray()[1]; }};
    const Editor main{"main window",
                      [this] { clickNode(QStringLiteral("alpha")); },
                      [this](const QString& t) {
                          QTextCursor cursor(w->txtData->document());
                          cursor.movePosition(QTextCursor::End);
                          cursor.insertText(t);
                      },
                      [this] { ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave"))); },
                      [this] { clickNode(QStringLiteral("beta")); },
                      [this] { ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("UtilitiesRevert"))); },
                      [this] { return w->txtData->toPlainText(); },
                      [this] { return w->itemEditor().row().updateToken; }};
    // The stored body's text as the editors show it.
    const auto storedText = [a] {
        QTextDocument doc;
        storetest::showStoredBody(itemRow(a).value(10), &doc);
        return doc.toPlainText();
    };
    const QString altered = QStringLiteral("The Changes to this Item Have Not Been Saved ...\rThe Item Was "
                                           "Changed in Another Window: Copy Your Text, Revert to See the "
                                           "Stored Item, Then Apply Your Change Again ...");
    for (const auto& [held, saver] : {std::pair(&grid, &main), std::pair(&main, &grid)}) {
        SCOPED_TRACE(held->name);
        held->show();
        saver->show();
        // Nothing unsaved: the item as stored now, with its token.
        saver->type(QStringLiteral(" first"));
        saver->save();
        EXPECT_EQ(held->text(), saver->text());
        EXPECT_EQ(held->token(), itemRow(a)[1]);

        // An edit meets a save of the other window.
        held->type(QStringLiteral(" mine"));
        saver->show();
        saver->type(QStringLiteral(" theirs"));
        saver->save();
        const QString stored = storedText();
        ASSERT_TRUE(stored.endsWith(" theirs"));
        EXPECT_TRUE(held->text().endsWith(" mine"));
        testsupport::presenter().clear();
        held->leave();
        const QStringList boxes = boxTexts();
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_EQ(boxes[0], kNotAccepted);
        EXPECT_EQ(boxes[2], altered);
        EXPECT_EQ(storedText(), stored);
        EXPECT_TRUE(held->text().endsWith(" mine")) << "the edit stays to be copied";

        // Revert shows the item as stored now; the change made again is saved.
        held->revert();
        EXPECT_EQ(held->text(), stored);
        EXPECT_EQ(held->token(), itemRow(a)[1]);
        held->type(QStringLiteral(" again"));
        testsupport::presenter().clear();
        held->save();
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(storedText(), stored + QStringLiteral(" again"));
        saver->leave();
        held->leave();
    }
}

TEST_F(GridViewTest, EncryptItemWithNoItemShownDoesNothing) {
    addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    recordOpeners({mWindowLinks::Window::EncryptItemGV});
    EXPECT_FALSE(g->_EncryptionEncryptItem_Action());
    EXPECT_TRUE(opened.isEmpty());
    // Nothing was put into the editor: choosing rows goes on as usual.
    choose(QStringLiteral("alpha"));
    choose(QStringLiteral("beta"));
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("beta"));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    // With an item shown the sheet opens.
    EXPECT_TRUE(g->_EncryptionEncryptItem_Action());
    EXPECT_EQ(opened, QList<mWindowLinks::Window>{mWindowLinks::Window::EncryptItemGV});
}

TEST_F(GridViewTest, ADecryptInOneWindowDoesNotSuppressSavesInTheOther) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openWindow();
    openGrid();
    // The main window's text was just decrypted: the grid view still saves on a row change.
    w->SETpJustDecrypted(true);
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" grid"));
    choose(QStringLiteral("beta"));
    EXPECT_TRUE(storedText(a).contains("one grid"));
    EXPECT_TRUE(w->GETpJustDecrypted()) << "the grid view's display leaves the main window's flag";
    w->SETpJustDecrypted(false);
    // The grid view's text was just decrypted: the main window still saves.
    g->SETpJustDecrypted(true);
    clickNode(QStringLiteral("beta"));
    w->txtData->textCursor().insertText(QStringLiteral("main "));
    clickNode(QStringLiteral("alpha"));
    EXPECT_TRUE(storedText(b).contains("main")) << storedText(b).toStdString();
    EXPECT_TRUE(g->GETpJustDecrypted());
    // And its own flag keeps the grid view's row change from saving: a decryption left
    // unchanged is dropped in silence, text typed after it stays with a message.
    typeIntoBody(QStringLiteral(" typed"));
    testsupport::presenter().clear();
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...\r"
                                         "The Item Is Still Stored Encrypted: Please Save Them, or "
                                         "Revert ...")});
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("beta"));
    EXPECT_TRUE(g->txtData->toPlainText().contains("typed"));
    EXPECT_FALSE(storedText(b).contains("typed"));
    EXPECT_TRUE(g->GETpJustDecrypted());
    g->_UtilitiesRevert_Action();
    g->SETpJustDecrypted(true);
    testsupport::presenter().clear();
    choose(QStringLiteral("alpha"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("alpha"));
    EXPECT_FALSE(storedText(b).contains("typed"));
    EXPECT_FALSE(g->GETpJustDecrypted()) << "the display clears it";
}

TEST_F(GridViewTest, ARefreshDropsTheShownItemSoNoStoredBodyIsEmptied) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    addDocument(a, QStringLiteral("x.pdf"), QStringLiteral("x.pdf"));
    openGrid();
    const QString before = itemRow(a)[10];
    choose(QStringLiteral("alpha"));
    g->sRefresh();
    EXPECT_TRUE(g->txtTitle->text().isEmpty());
    EXPECT_TRUE(g->txtData->toPlainText().isEmpty());
    EXPECT_TRUE(g->GETpCurrentItemArray()[0].isEmpty());
    EXPECT_EQ(g->lstDocuments->ListCount(), 0);
    EXPECT_FALSE(g->txtData->isEnabled());
    EXPECT_EQ(g->lstView->ListIndex(), -1);
    EXPECT_EQ(g->focusWidget(), g->edtSearch);
    choose(QStringLiteral("beta"));
    EXPECT_FALSE(g->fHandleMenuCommand(QStringLiteral("EncryptionDecryptItem")));
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(itemRow(a)[10], before);

    // A pending edit is saved first; one that cannot be saved stays with the message.
    typeIntoBody(QStringLiteral(" pending"));
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::RefreshGridView));
    EXPECT_TRUE(storedText(a).contains("one pending"));
    choose(QStringLiteral("alpha"));
    g->txtTitle->setText(QString());
    testsupport::presenter().clear();
    g->sRefresh();
    EXPECT_TRUE(boxTexts().value(0).startsWith(kEditKept));
    EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(a));
    EXPECT_FALSE(g->fSavePendingEdit());
    g->fHandleMenuCommand(QStringLiteral("UtilitiesRevert"));
    EXPECT_TRUE(g->fSavePendingEdit());
}

// A refresh while another program holds the vault never waits for its lock on the event loop:
// the window keeps what it showed (the item table, the list of all documents, the shown item)
// and says why; once the lock is gone, the next refresh reads the vault.
TEST_F(GridViewTest, ARefreshThatCannotReadTheVaultKeepsWhatItShowedAndSaysWhy) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    addDocument(a, QStringLiteral("x.pdf"), QStringLiteral("x.pdf"));
    openGrid();
    choose(QStringLiteral("alpha"));
    const auto listed = [this] {
        QStringList cells;
        for (platform::ListBase* list : {g->lstView, g->lstAllDocuments, g->lstDocuments})
            for (int r = 0; r < list->ListCount(); ++r)
                for (int c = 0; c < list->ColumnCount(); ++c)
                    cells << list->Cell(r, c);
        return cells;
    };
    const QStringList shown = listed();
    ASSERT_EQ(g->lstView->ListCount(), 2);
    ASSERT_EQ(g->lstAllDocuments->ListCount(), 1);
    ASSERT_EQ(g->lstDocuments->ListCount(), 1);
    testsupport::presenter().clear();
    {
        const storetest::VaultHeldElsewhere other;
        ASSERT_TRUE(other.holds());
        const storetest::VaultBusyWaits waits;
        g->sRefresh();
        EXPECT_EQ(waits.count(), 0);
    }
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The Grid View Could Not Be Refreshed from the Vault "
                                                     "...\rThe Vault Is in Use by Another Program (Busy or "
                                                     "Locked) ...\n") +
                                      AppState().pDB.databaseName() +
                                      QStringLiteral("\nError Message: Database Is Locked")});
    EXPECT_EQ(listed(), shown);
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("alpha"));
    EXPECT_EQ(g->GETpCurrentItemArray()[0], QString::number(a));

    addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))));
    g->sRefresh();
    EXPECT_EQ(g->lstView->ListCount(), 3);
    EXPECT_TRUE(g->txtTitle->text().isEmpty());
    EXPECT_EQ(boxTexts().size(), 1);
}

// A refresh that meets a damaged vault says why, in the database's words, whichever of its
// steps fails: the item table's or the list of all documents'.
TEST_F(GridViewTest, ARefreshOfADamagedVaultSaysWhyAtEachStep) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    // Enough rows of each table for a middle.
    storetest::addItemsInTurns({work}, 300,
                               storedBody(rtfOf(QStringLiteral("a note of some length to fill the pages"))));
    storetest::addDocumentsInTurns({a}, 300);
    const QString datafile = AppState().pDB.databaseName();
    const QString sound = datafile + QStringLiteral(" sound");
    AppState().pDB.close();
    ASSERT_TRUE(QFile::copy(datafile, sound));
    const QString why = QStringLiteral(
        "The Grid View Could Not Be Refreshed from the Vault ...\rError Code: 11\nError Message: "
        "Database Disk Image Is Malformed");
    for (const QString& damaged : {QStringLiteral("bas_vau_main"), QStringLiteral("bas_doc_main")}) {
        SCOPED_TRACE(damaged.toStdString());
        AppState().pDB.close();
        ASSERT_TRUE(QFile::remove(datafile) && QFile::copy(sound, datafile));
        ASSERT_TRUE(mDataBase::fLogonToDatabase(storetest::urlOf(datafile)));
        openGrid();
        ASSERT_EQ(g->lstView->ListCount(), 301);
        ASSERT_EQ(g->lstAllDocuments->ListCount(), 300);
        ASSERT_TRUE(storetest::damageInTheMiddle(damaged));
        testsupport::presenter().clear();
        g->sRefresh();
        EXPECT_EQ(boxTexts(), QStringList{why});
        EXPECT_EQ(g->lstAllDocuments->ListCount(), 300); // what it showed stays
        delete wGridView::instance();
        g = nullptr;
    }
}

// The documents of a chosen item that cannot be read (the document table damaged) are said
// with the database's message, not listed as none; an item without documents shows none
// without a word.
TEST_F(GridViewTest, DocumentsThatCannotBeReadAreSaidNotShownAsNone) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    storetest::addDocumentsInTurns({a}, 300);
    openGrid();
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_doc_main")));
    testsupport::presenter().clear();
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Documents of this Item Could Not Be Read from the Vault "
                                         "...\rError Code: 11\nError Message: Database Disk Image Is "
                                         "Malformed")});
    EXPECT_EQ(g->lstDocuments->ListCount(), 0);
    testsupport::presenter().clear();
    choose(QStringLiteral("beta"));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(GridViewTest, AnItemWhoseCategoryThePopupLacksKeepsItsOwnCategory) {
    addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    openGrid();
    const int32_t later = addCategory(QStringLiteral("Later"));
    const int32_t l = addItem(later, QStringLiteral("late item"), storedBody(rtfOf(QStringLiteral("late"))));
    g->sRefresh();
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(g->popupCAT->currentText(), "Work");
    EXPECT_EQ(g->GETpCategoryPk(), work);
    choose(QStringLiteral("late item"));
    typeIntoBody(QStringLiteral(" edit"));
    choose(QStringLiteral("alpha"));
    EXPECT_TRUE(storedText(l).contains("late edit"));
    EXPECT_EQ(itemRow(l)[2], QString::number(later));
}

TEST_F(GridViewTest, DocumentDoubleClickForMissingEncryptedAndOrdinaryFiles) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addDocument(a, QStringLiteral("missing.pdf"), QStringLiteral("missing.pdf"));
    addDocument(a, QStringLiteral("report.pdf"), QStringLiteral("report.pdf"));
    addDocument(a, QStringLiteral("secret.V23ENC"), QStringLiteral("secret.V23ENC"));
    const QString report = mDataBase::fDocumentFile(QStringLiteral("report.pdf")).value();
    const QString secret = mDataBase::fDocumentFile(QStringLiteral("secret.V23ENC")).value();
    ASSERT_TRUE(filefixtures::writeFile(report, "pdf"));
    ASSERT_TRUE(filefixtures::writeFile(secret, "enc"));
    recordOpeners({mWindowLinks::Window::DecryptFile});
    QList<QUrl> system;
    platform::setSystemOpener([&system](const QUrl& url) {
        system << url;
        return true;
    });
    openGrid();
    choose(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstDocuments->ListCount(), 3);
    AppState().pfolFile = QStringLiteral("before");
    clickRow(g->lstDocuments, 0, true);
    EXPECT_EQ(boxTexts(),
              QStringList({"ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"}));
    EXPECT_EQ(AppState().pfolFile, "before");
    clickRow(g->lstDocuments, 2, true);
    EXPECT_EQ(opened, QList<mWindowLinks::Window>({mWindowLinks::Window::DecryptFile}));
    EXPECT_EQ(AppState().pfolFile, secret);
    EXPECT_TRUE(system.isEmpty());
    clickRow(g->lstDocuments, 1, true);
    EXPECT_EQ(system, QList<QUrl>({QUrl::fromLocalFile(report)}));
    EXPECT_EQ(AppState().pfolFile, report);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(GridViewTest, TheMenuTableReachesItsHandlers) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    openGrid();
    QStringList menus;
    for (QAction* m : g->menuBar()->actions())
        menus << m->objectName() + "=" + m->text();
    EXPECT_EQ(menus, QStringList({"FileMenu=&File", "EditMenu=&Edit", "EncryptionMenu=Encryption",
                                  "UtilitiesMenu=Utilities", "DataToolsMenu=Data Tools"}));
    QStringList items;
    for (QAction* m : g->menuBar()->actions())
        for (QAction* it : m->menu()->actions())
            items << it->objectName() + "=" + (it->isSeparator() ? "-" : it->text()) + "=" +
                         it->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(items,
              QStringList(
                  {"FileSave=Save=Ctrl+S", "EditUndo=&Undo=Ctrl+Z", "UntitledMenu1=-=", "EditCut=Cu&t=Ctrl+X",
                   "EditCopy=&Copy=Ctrl+C", "EditPaste=&Paste=Ctrl+V",
                   "EditClear=&Delete=", "UntitledMenu0=-=", "EditSelectAll=Select &All=Ctrl+A",
                   "EncryptionEncryptItem=Encrypt Item=Ctrl+E", "EncryptionDecryptItem=Decrypt Item=Ctrl+D",
                   "UtilitiesViewer=Viewer=Ctrl+H", "UntitledSeparator=-=", "UtilitiesRevert=Revert=",
                   "DataToolsGlobalFindandReplace=Global Find and Replace=Ctrl+R"}));
    QStringList handlers = g->fMenuHandlerNames();
    handlers.sort();
    EXPECT_EQ(handlers,
              QStringList({"DataToolsGlobalFindandReplace", "EncryptionDecryptItem", "EncryptionEncryptItem",
                           "FileSave", "UtilitiesRevert", "UtilitiesViewer"}));

    recordOpeners({mWindowLinks::Window::Viewer, mWindowLinks::Window::FindReplace,
                   mWindowLinks::Window::EncryptItemGV, mWindowLinks::Window::DecryptItemGV});
    const auto trigger = [this](const char* name) {
        QAction* action = g->menuBar()->fItem(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    };
    trigger("UtilitiesViewer");
    trigger("DataToolsGlobalFindandReplace");
    trigger("EncryptionEncryptItem"); // no item shown: nothing to encrypt
    trigger("EncryptionDecryptItem"); // an empty editor holds no encrypted text
    EXPECT_EQ(opened,
              QList<mWindowLinks::Window>({mWindowLinks::Window::Viewer, mWindowLinks::Window::FindReplace}));

    // Save writes the body cell of the shown item's row; Revert restores the last loaded values.
    choose(QStringLiteral("alpha"));
    g->txtTitle->setText(QStringLiteral("alpha renamed"));
    trigger("UtilitiesRevert");
    EXPECT_EQ(g->txtTitle->text(), "alpha");
    typeIntoBody(QStringLiteral(" saved"));
    trigger("FileSave");
    EXPECT_TRUE(storedText(a).contains("one saved"));
    // The row's body cell reads the stored body again, decoded as every other row's.
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("alpha")), 6).toUtf8(),
              rtfOf(QStringLiteral("one saved")));
    EXPECT_FALSE(g->txtData->isEnabled()) << "a save disables both fields";
    // The marker in small letters counts: Decrypt opens its sheet, Encrypt declines.
    opened.clear();
    g->txtData->setPlainText(QStringLiteral("***encrypted***\rabc"));
    trigger("EncryptionEncryptItem");
    trigger("EncryptionDecryptItem");
    EXPECT_EQ(opened, QList<mWindowLinks::Window>({mWindowLinks::Window::DecryptItemGV}));
    // Edit items act on the focused text field.
    g->edtSearch->setText(QStringLiteral("word"));
    g->edtSearch->setFocus();
    QApplication::setActiveWindow(g);
    QApplication::processEvents();
    if (QApplication::focusWidget() == g->edtSearch) {
        trigger("EditSelectAll");
        EXPECT_EQ(g->edtSearch->selectedText(), "word");
    }
}

TEST_F(GridViewTest, RowColoursOfTheStripedListsOnAGrabbedImage) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))));
    addDocument(a, QStringLiteral("a.pdf"), QStringLiteral("a.pdf"));
    addDocument(a, QStringLiteral("b.pdf"), QStringLiteral("b.pdf"));
    openGrid();
    const auto colourAt = [](platform::ListBase* list, int row) {
        const QImage image = list->viewport()->grab().toImage();
        // Near the right edge, above the text line: only the row background is there.
        return QColor(image.pixel(image.width() - 20, row * list->DefaultRowHeight() + 2)).name();
    };
    EXPECT_EQ(colourAt(g->lstView, 0), "#e6edf5");
    EXPECT_EQ(colourAt(g->lstView, 1), "#ffffff");
    EXPECT_EQ(colourAt(g->lstView, 2), "#e6edf5");
    EXPECT_EQ(colourAt(g->lstView, 3), "#ffffff") << "rows below the last follow the rule";
    EXPECT_EQ(colourAt(g->lstSelected, 0), "#e6e6e6");
    EXPECT_EQ(colourAt(g->lstSelected, 1), "#ffffff");
    choose(QStringLiteral("beta"));
    choose(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstDocuments->ListCount(), 2);
    EXPECT_EQ(colourAt(g->lstDocuments, 0), "#f6fff3");
    EXPECT_EQ(colourAt(g->lstDocuments, 1), "#ffffff");
    // The selection is drawn over the stripe.
    EXPECT_NE(colourAt(g->lstView, 0), "#e6edf5");
}

TEST_F(GridViewTest, EveryControlStandsAtItsFormGeometryAtTwoSizes) {
    openGrid();
    const QSize design(1000, 600);
    const auto formRect = [this](const char* name) {
        QWidget* c = g->findChild<QWidget*>(QString::fromLatin1(name));
        return c ? QRect(c->mapTo(g->form(), QPoint(0, 0)), c->size()) : QRect();
    };
    const auto designOf = [](const char* name) {
        for (const wGridView::FormEntry& e : wGridView::fFormTable())
            if (qstrcmp(e.name, name) == 0)
                return e;
        return wGridView::FormEntry{};
    };
    for (const QSize size : {QSize(1000, 600), QSize(1400, 900)}) {
        g->resize(g->size() + size - g->form()->size());
        QApplication::processEvents();
        ASSERT_EQ(g->form()->size(), size);
        ASSERT_EQ(wGridView::fFormTable().size(), 23u);
        for (const wGridView::FormEntry& e : wGridView::fFormTable()) {
            QRect expected = platform::Anchoring::geometryFor(e.geometry, e.locks, design, size);
            if (e.frame) {
                const wGridView::FormEntry f = designOf(e.frame);
                const QRect frame = platform::Anchoring::geometryFor(f.geometry, f.locks, design, size);
                expected = platform::Anchoring::geometryFor(e.geometry.translated(-f.geometry.topLeft()),
                                                            e.locks, f.geometry.size(), frame.size())
                               .translated(frame.topLeft());
            }
            EXPECT_EQ(formRect(e.name), expected) << e.name << " at " << size.width();
        }
    }
    // Some by hand at 1400 by 900.
    EXPECT_EQ(formRect("lstView"), QRect(20, 14, 972, 172));
    EXPECT_EQ(formRect("lstSelected"), QRect(20, 203, 972, 384));
    EXPECT_EQ(formRect("txtData"), QRect(20, 652, 972, 228));
    EXPECT_EQ(formRect("pilSearch"), QRect(1269, 20, 100, 18));
    EXPECT_EQ(formRect("edtSearchNew"), QRect(1038, 855, 222, 19));
    EXPECT_EQ(formRect("popupCAT"), QRect(127, 598, 193, 20));
    EXPECT_EQ(formRect("lstAllDocuments"), QRect(1435, -51, 55, 46));
}

TEST_F(GridViewTest, TheMainWindowClosesTheGridViewFirstAndStaysWhenItRefuses) {
    addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    openWindow();
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::GridView));
    g = wGridView::instance();
    choose(QStringLiteral("alpha"));
    g->txtTitle->setText(QString());
    testsupport::presenter().answerNext("Cancel");
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(m_quitStatus.isEmpty());
    EXPECT_TRUE(wGridView::exists());
    g->txtTitle->setText(QStringLiteral("alpha"));
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(wGridView::exists());
    EXPECT_EQ(m_quitStatus, QList<int>({0}));
}

// Neither editor shortens a stored title, however long: showing and saving an item keeps it.
TEST_F(GridViewTest, ALongTitleIsKeptWholeByBothEditors) {
    const QString title = QStringLiteral("Long title ").repeated(4000); // 44,000 characters
    const int32_t key = addItem(inbox, title, storedBody(rtfOf(QStringLiteral("one"))));
    openWindow();
    clickNode(title);
    ASSERT_EQ(w->itemEditor().row().pk, QString::number(key));
    EXPECT_EQ(w->txtTitle->text().size(), title.size());
    w->txtData->textCursor().insertText(QStringLiteral("main "));
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(itemRow(key).value(8) == title);
    EXPECT_TRUE(storedText(key).contains(QStringLiteral("main one")));

    openGrid();
    choose(title);
    EXPECT_EQ(g->txtTitle->text().size(), title.size());
    typeIntoBody(QStringLiteral(" grid"));
    EXPECT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(itemRow(key).value(8) == title);
    EXPECT_TRUE(storedText(key).contains(QStringLiteral("main one grid")));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(GridViewTest, TheFindAndReplaceHooksWorkWithAndWithoutAnOpenGridView) {
    EXPECT_FALSE(wGridView::exists());
    EXPECT_TRUE(mWindowLinks::fRunHooks(mWindowLinks::Hook::SavePendingEdits));
    EXPECT_TRUE(mWindowLinks::fRunHooks(mWindowLinks::Hook::CloseGridView));
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    // A refresh opens a closed grid view, filled from the vault.
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::RefreshGridView));
    ASSERT_TRUE(wGridView::exists());
    g = wGridView::instance();
    EXPECT_EQ(g->lstView->ListCount(), 1);
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" hooked"));
    EXPECT_TRUE(mWindowLinks::fRunHooks(mWindowLinks::Hook::SavePendingEdits));
    EXPECT_TRUE(storedText(a).contains("one hooked"));
    EXPECT_TRUE(mWindowLinks::fRunHooks(mWindowLinks::Hook::CloseGridView));
    EXPECT_FALSE(wGridView::exists());
}

TEST_F(GridViewTest, EncryptAndDecryptItemWithTheGridViewAsOwner) {
    const int32_t key = addItem(inbox, QStringLiteral("Secret Plans"), storedBody("plain words"));
    openWindow(); // the main window, whose own just-decrypted flag must stay out of it
    openGrid();
    choose(QStringLiteral("Secret Plans"));
    ASSERT_EQ(g->txtData->toPlainText(), QStringLiteral("plain words"));

    // Encrypt Item: a sheet of the grid view; the text is locked and the flag stays unset.
    ASSERT_TRUE(g->_EncryptionEncryptItem_Action());
    auto* encrypt = openSheetOf<wEncryptItem>(g);
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->windowModality(), Qt::WindowModal);
    QTest::keyClicks(encrypt->edtSecret, QStringLiteral("grid secret"));
    QTest::keyClicks(encrypt->edtSecretConfirm, QStringLiteral("grid secret"));
    encrypt->pbEncrypt->click();
    QApplication::processEvents();
    const QString encrypted = g->txtData->toPlainText();
    EXPECT_TRUE(mItemBody::fBeginsWithEncryptedMarker(encrypted));
    EXPECT_TRUE(g->txtData->isReadOnly());
    EXPECT_FALSE(g->GETpJustDecrypted());
    EXPECT_FALSE(w->GETpJustDecrypted());

    // Saved like any edit: the stored body is the encrypted form.
    ASSERT_TRUE(g->_FileSave_Action());
    EXPECT_TRUE(storedText(key).contains(QStringLiteral("***ENCRYPTED***"))) << storedText(key).toStdString();

    // Decrypt Item with the right secret: the text is back, in the grid view's style, and only
    // the grid view's flag is set.
    ASSERT_TRUE(g->_EncryptionDecryptItem_Action());
    auto* decrypt = openSheetOf<wDecryptItem>(g);
    ASSERT_NE(decrypt, nullptr);
    QTest::keyClicks(decrypt->edtSecret, QStringLiteral("grid secret"));
    decrypt->pbDecrypt->click();
    QApplication::processEvents();
    EXPECT_EQ(g->txtData->toPlainText(), QStringLiteral("plain words"));
    EXPECT_FALSE(g->txtData->isReadOnly());
    EXPECT_TRUE(g->GETpJustDecrypted());
    EXPECT_FALSE(w->GETpJustDecrypted());
    QTextCursor cursor(g->txtData->document());
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
}

// An item this program encrypts is stored as Base64 of RTF whose text is the encrypted form.
// Both editors show it locked whenever it is shown again: a key typed into it and the format
// bar change nothing, leaving stores nothing, Revert locks it again, and Decrypt Item with the
// right secret gives the text back.
namespace {

// Rebuilds a table of the logged-on vault with its columns in the order given and one more
// column of its own, keeping its rows, as an older vault or one a tool rebuilt may have it.
void reorderColumns(const QString& table, const QStringList& columns) {
    QStringList declared;
    for (const QString& column : columns)
        declared << column + (column.endsWith(QLatin1String("_pk")) && columns.indexOf(column) == 0
                                  ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                                  : QString());
    storetest::exec("CREATE TABLE reordered (" + declared.join(", ") + ", extra_note TEXT DEFAULT 'kept')");
    storetest::exec("INSERT INTO reordered (" + columns.join(", ") + ") SELECT " + columns.join(", ") +
                    " FROM " + table);
    storetest::exec("DROP TABLE " + table);
    storetest::exec("ALTER TABLE reordered RENAME TO " + table);
}

QString plainText(const QString& storedBody) {
    QTextDocument doc;
    storetest::showStoredBody(storedBody, &doc);
    return doc.toPlainText();
}

} // namespace

// A vault whose tables hold their columns in another order, and one column more: every row is
// read by its columns' names. An item save, a contact link and a category rename are accepted,
// and both editors show every field.
TEST_F(GridViewTest, AVaultWithItsColumnsInAnotherOrderSavesAndShowsEveryField) {
    const int32_t key = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(inbox, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    // The key need not come first.
    reorderColumns(QStringLiteral("bas_vau_main"),
                   {"vau_data", "vau_title", "vau_pk", "vau_metadata", "vau_user", "vau_sticky",
                    "vau_dateupdated", "vau_dateinserted", "vau_crm_pk", "vau_cat_pk", "vau_updguid"});
    reorderColumns(QStringLiteral("bas_cat_main"),
                   {"cat_sortorder", "cat_category", "cat_updguid", "cat_pk"});
    reorderColumns(QStringLiteral("bas_doc_main"),
                   {"doc_diskname", "doc_viewname", "doc_date", "doc_vau_pk", "doc_updguid", "doc_pk"});
    ASSERT_EQ(
        storetest::scalar("SELECT name FROM pragma_table_info('bas_vau_main') WHERE cid = 0").toString(),
        "vau_data");
    addDocument(key, QStringLiteral("letter.pdf"), QStringLiteral("letter.pdf"));
    const auto stored = [key](const char* column) {
        return storetest::scalar(
                   QStringLiteral("SELECT %1 FROM bas_vau_main WHERE vau_pk = ?").arg(QLatin1String(column)),
                   {key})
            .toString();
    };
    const auto expectEveryField = [&](const std::array<QString, 11>& held) {
        const char* columns[] = {"vau_pk",           "vau_updguid",     "vau_cat_pk", "vau_crm_pk",
                                 "vau_dateinserted", "vau_dateupdated", "vau_sticky", "vau_user",
                                 "vau_title",        "vau_metadata",    "vau_data"};
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i], stored(columns[i])) << columns[i];
    };
    openWindow();

    // The main window: every field held, the item saved.
    clickNode(QStringLiteral("alpha"));
    expectEveryField(w->itemEditor().row().toArray());
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("alpha"));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("one"));
    EXPECT_EQ(w->lstDocuments->ListCount(), 1);
    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" main"));
    testsupport::presenter().clear();
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(plainText(stored("vau_data")), QStringLiteral("one main"));
    expectEveryField(w->itemEditor().row().toArray());

    // A contact link, with the token stored now, as the Contacts window links.
    const QString token = stored("vau_updguid");
    EXPECT_EQ(mDataBase::fUpdateItemWithCRMLink(token, QString::number(key), 7), key);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored("vau_crm_pk"), QStringLiteral("7"));
    EXPECT_NE(stored("vau_updguid"), token);

    // A category rename, as the category editor renames.
    const QString categoryToken =
        storetest::scalar(QStringLiteral("SELECT cat_updguid FROM bas_cat_main WHERE cat_pk = ?"), {work})
            .toString();
    EXPECT_EQ(mDataBase::fUpdateCategory(categoryToken, QStringLiteral("Labours"), work), work);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        storetest::scalar(QStringLiteral("SELECT cat_category FROM bas_cat_main WHERE cat_pk = ?"), {work})
            .toString(),
        QStringLiteral("Labours"));

    // The grid view: the item's row with its category, date and title; chosen, every field,
    // its documents, and a save accepted.
    openGrid();
    const int row = rowOf(QStringLiteral("alpha"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(g->lstView->Cell(row, 0), QString::number(key));
    EXPECT_EQ(g->lstView->Cell(row, 2), QString::number(work));
    EXPECT_EQ(g->lstView->Cell(row, 3).toUpper(), QStringLiteral("LABOURS"));
    EXPECT_EQ(g->lstView->Cell(row, 4), stored("vau_dateupdated"));
    choose(QStringLiteral("alpha"));
    expectEveryField(g->GETpCurrentItemArray());
    EXPECT_EQ(g->txtData->toPlainText(), QStringLiteral("one main"));
    EXPECT_EQ(g->lstDocuments->ListCount(), 1);
    EXPECT_EQ(g->lstDocuments->Cell(0, 0), QStringLiteral("letter.pdf"));
    typeIntoBody(QStringLiteral(" grid"));
    ASSERT_TRUE(g->_FileSave_Action());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(plainText(stored("vau_data")), QStringLiteral("one main grid"));
    EXPECT_EQ(stored("vau_crm_pk"), QStringLiteral("7"));
    EXPECT_EQ(storetest::scalar(QStringLiteral("SELECT extra_note FROM bas_vau_main WHERE vau_pk = ?"), {key})
                  .toString(),
              QStringLiteral("kept"));

    // The Tab View of the item's category: its tab, its body and its document.
    w->pCategoryPk = work;
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
    QApplication::processEvents();
    wTabView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!before.contains(widget))
            view = qobject_cast<wTabView*>(widget);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 1);
    EXPECT_EQ(view->tp1()->tabText(0), QStringLiteral("alpha"));
    view->tp1()->setCurrentIndex(0);
    txtTab* area = view->txt1(0);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 60000));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("one main grid"));
    ASSERT_NE(view->lst1(0), nullptr);
    EXPECT_EQ(view->lst1(0)->ListCount(), 1);
    delete view;
}

// Edit > Undo leaves a locked text alone in both editors, as Delete does: the text and its
// styles stay as shown, so leaving the item has nothing to save.
TEST_F(GridViewTest, UndoLeavesALockedTextAlone) {
    const QString stored = QStringLiteral("***ENCRYPTED***\rQUJDREVGR0g=");
    addItem(inbox, QStringLiteral("Other"), storedBody(kRtfBody));
    const int32_t key = addItem(inbox, QStringLiteral("Locked"), stored);
    openWindow();
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid view" : "main window");
        // Shown after a bold text: the stored form takes the default style over it.
        if (grid) {
            openGrid();
            choose(QStringLiteral("Other"));
            choose(QStringLiteral("Locked"));
        } else {
            clickNode(QStringLiteral("Other"));
            clickNode(QStringLiteral("Locked"));
        }
        QWidget* window = grid ? static_cast<QWidget*>(g) : w;
        platform::RichTextEdit* text = grid ? g->txtData : w->txtData;
        ASSERT_TRUE(text->isReadOnly());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        text->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), text);
        // Showing the stored form styled it: there is a step to undo, back to bold.
        ASSERT_TRUE(text->document()->isUndoAvailable());
        ASSERT_FALSE(text->toRtf().contains("\\b "));
        const QString shown = text->document()->toHtml();

        // The command both editors' Edit menus run on the focused text, chosen a few times.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(mMenu::fEditCommand(QStringLiteral("EditUndo")));
        QApplication::processEvents();
        // The text and its styles as shown: nothing turned bold again.
        EXPECT_EQ(text->document()->toHtml(), shown);
        EXPECT_FALSE((grid ? g->itemEditor() : w->itemEditor()).fHasUnsavedChange());
        if (grid)
            choose(QStringLiteral("Other"));
        else
            clickNode(QStringLiteral("Other"));
        EXPECT_EQ(itemRow(key).value(10), stored);
    }
}

TEST_F(GridViewTest, AnEncryptedItemIsLockedInBothEditorsSoNoKeyCanSpoilIt) {
    addItem(inbox, QStringLiteral("Other"), storedBody(rtfOf(QStringLiteral("other words"))));
    openWindow();
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid view" : "main window");
        const QString title = grid ? QStringLiteral("Grid Secret") : QStringLiteral("Main Secret");
        const QString secret = QStringLiteral("secret of ") + title;
        const int32_t key = addItem(inbox, title, storedBody(rtfOf(QStringLiteral("the hidden words"))));
        if (grid)
            openGrid();
        platform::RichTextEdit* text = grid ? g->txtData : w->txtData;
        QLineEdit* titleField = grid ? g->txtTitle : w->txtTitle;
        const auto show = [&](const QString& name) {
            if (grid)
                choose(name);
            else
                clickNode(name);
        };
        const auto typable = [&] { return text->isEnabled() && !text->isReadOnly(); };
        // Read-only (to be read and copied) with the lock picture, the title editable.
        const auto locked = [&] {
            const bool picture = grid || w->canLockMaster->pixmap().cacheKey() == mImages::lock().cacheKey();
            return text->isEnabled() && text->isReadOnly() && titleField->isEnabled() && picture;
        };

        show(title);
        encryptShown(grid, secret);
        EXPECT_FALSE(typable());
        ASSERT_TRUE(grid ? g->_FileSave_Action() : w->fHandleMenuCommand(QStringLiteral("FileSave")));
        const QStringList saved = itemRow(key);
        ASSERT_FALSE(mItemBody::fBeginsWithEncryptedMarker(saved.value(10))); // stored as RTF, as always
        ASSERT_TRUE(mItemBody::fIsEncryptedBody(saved.value(10)));
        // The grid view rests after a save with both fields disabled.
        if (!grid) {
            EXPECT_TRUE(locked());
        }

        // Chosen again: locked. A key, a restyling of a selection, and leaving store nothing.
        show(QStringLiteral("Other"));
        show(title);
        EXPECT_TRUE(mItemBody::fIsEncryptedForm(text->toPlainText()));
        EXPECT_TRUE(locked());
        text->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(text, Qt::Key_X);
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClick(text, Qt::Key_Backspace);
        if (!grid) {
            // The text can be selected (and copied), but the format bar leaves it alone.
            text->selectAll();
            ASSERT_TRUE(text->textCursor().hasSelection());
            w->formatBar().BoldButton->click();
        }
        EXPECT_TRUE(mItemBody::fIsEncryptedForm(text->toPlainText()));
        show(QStringLiteral("Other"));
        EXPECT_EQ(itemRow(key), saved);

        // Revert shows the stored form again, locked.
        show(title);
        EXPECT_TRUE(grid ? g->_UtilitiesRevert_Action() : w->_UtilitiesRevert_Action());
        EXPECT_TRUE(locked());

        // Only Decrypt Item opens it, and the right secret gives the text back.
        decryptShown(grid, secret);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("the hidden words"));
        EXPECT_TRUE(typable());
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
        // The decryption is not saved by leaving; the stored form stays encrypted.
        show(QStringLiteral("Other"));
        EXPECT_EQ(itemRow(key), saved);
    }
}

namespace {

// How an editor's fields stand: the text area's enabled and read-only state, the title's
// enabled state and, in the main window, the lock picture.
struct FieldsState {
    bool enabled = false;
    bool readOnly = false;
    bool titleEnabled = false;
    bool lockPicture = false;
    bool operator==(const FieldsState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FieldsState& s) {
    return out << "{enabled " << s.enabled << ", read-only " << s.readOnly << ", title enabled "
               << s.titleEnabled << ", lock picture " << s.lockPicture << "}";
}

} // namespace

// After Encrypt Item the cipher text stands locked in both editors, as a stored encrypted body
// does: enabled and read-only, so it can be selected and copied but no key spoils it, with the
// main window's lock picture closed. Revert opens the item's own text again.
TEST_F(GridViewTest, AfterEncryptItemBothEditorsShowTheCipherTextLockedToBeCopied) {
    addItem(inbox, QStringLiteral("Main Plans"), storedBody(rtfOf(QStringLiteral("main words"))));
    addItem(inbox, QStringLiteral("Grid Plans"), storedBody(rtfOf(QStringLiteral("grid words"))));
    openWindow();
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid view" : "main window");
        if (grid) {
            openGrid();
            choose(QStringLiteral("Grid Plans"));
        } else {
            clickNode(QStringLiteral("Main Plans"));
        }
        QWidget* window = grid ? static_cast<QWidget*>(g) : w;
        platform::RichTextEdit* text = grid ? g->txtData : w->txtData;
        const QString words = text->toPlainText();
        const auto state = [&] {
            return FieldsState{text->isEnabled(), text->isReadOnly(),
                               (grid ? g->txtTitle : w->txtTitle)->isEnabled(),
                               !grid && w->canLockMaster->pixmap().cacheKey() == mImages::lock().cacheKey()};
        };

        encryptShown(grid, QStringLiteral("plans secret"));
        const QString cipher = text->toPlainText();
        ASSERT_TRUE(mItemBody::fIsEncryptedForm(cipher));
        EXPECT_EQ(state(), (FieldsState{true, true, true, !grid}));
        // The main window keeps the encryption from its automatic saves; the grid view saves it
        // like any edit.
        EXPECT_EQ(grid ? g->GETpJustDecrypted() : w->GETpJustDecrypted(), !grid);

        // Selected and copied through the Edit menu; a key changes nothing.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        text->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), text);
        QApplication::clipboard()->clear();
        EXPECT_TRUE(mMenu::fEditCommand(QStringLiteral("EditSelectAll")));
        EXPECT_TRUE(text->textCursor().hasSelection());
        EXPECT_TRUE(mMenu::fEditCommand(QStringLiteral("EditCopy")));
        // The copy decrypts with the secret, as the text itself does.
        EXPECT_EQ(QApplication::clipboard()->text(), cipher);
        EXPECT_EQ(mEncryptionINT::fDecryptItemText(QStringLiteral("plans secret"),
                                                   QApplication::clipboard()->text())
                      .outcome,
                  mEncryptionINT::ItemDecryption::Outcome::Decrypted);
        QTest::keyClick(text, Qt::Key_X);
        QTest::keyClick(text, Qt::Key_Backspace);
        EXPECT_EQ(text->toPlainText(), cipher);

        // Revert: the item's own text, open again.
        EXPECT_TRUE(grid ? g->_UtilitiesRevert_Action() : w->_UtilitiesRevert_Action());
        EXPECT_EQ(text->toPlainText(), words);
        EXPECT_EQ(state(), (FieldsState{true, false, true, false}));
    }
}

// Each way an editor shows an item, or lets it go, leaves its fields as the item's stored form
// asks, in both editors: an encrypted body locked (the text read-only, the main window's lock
// picture closed), any other open, and an editor left empty holds nothing locked (the main
// window's fields stay enabled, the grid view's rest disabled).
TEST_F(GridViewTest, EveryWayOfShowingAnItemLeavesTheFieldsAsItsStoredFormAsks) {
    enum class Way {
        Choose,                      // the item is chosen
        RenewedElsewhere,            // another window saves it (as the other form) and tells
        Revert,                      // an edit (typed, or a decryption) is reverted
        RevertAfterADeleteElsewhere, // the same, after another window deleted the item
        DeletedElsewhere,            // another window deletes it: the editor is emptied
    };
    struct Case {
        const char* name;
        Way way;
        bool encrypted; // the stored form after the way (before it, for the deletes)
    };
    const Case cases[] = {
        {"choose plain", Way::Choose, false},
        {"choose encrypted", Way::Choose, true},
        {"renewed plain", Way::RenewedElsewhere, false},
        {"renewed encrypted", Way::RenewedElsewhere, true},
        {"revert plain", Way::Revert, false},
        {"revert encrypted", Way::Revert, true},
        {"revert deleted plain", Way::RevertAfterADeleteElsewhere, false},
        {"revert deleted encrypted", Way::RevertAfterADeleteElsewhere, true},
        {"deleted plain", Way::DeletedElsewhere, false},
        {"deleted encrypted", Way::DeletedElsewhere, true},
    };
    const QString secret = QStringLiteral("table secret");
    const QString plainBody = storedBody(rtfOf(QStringLiteral("open words")));
    const QString encryptedBody =
        mEncryptionINT::fEncryptString(secret, QString::fromUtf8(rtfOf(QStringLiteral("hidden words"))));
    ASSERT_TRUE(mItemBody::fIsEncryptedBody(encryptedBody));
    const auto titleOf = [](const Case& c, bool grid) {
        return QString::fromLatin1(c.name) +
               (grid ? QStringLiteral(" in the grid") : QStringLiteral(" in the main window"));
    };
    std::map<QString, int32_t> keys;
    for (const bool grid : {false, true})
        for (const Case& c : cases) {
            // A renewal turns the item into the other form.
            const bool shownEncrypted = c.way == Way::RenewedElsewhere ? !c.encrypted : c.encrypted;
            keys[titleOf(c, grid)] =
                addItem(inbox, titleOf(c, grid), shownEncrypted ? encryptedBody : plainBody);
        }
    openWindow();
    for (const bool grid : {false, true}) {
        if (grid)
            openGrid();
        platform::RichTextEdit* text = grid ? g->txtData : w->txtData;
        QLineEdit* title = grid ? g->txtTitle : w->txtTitle;
        const auto state = [&] {
            return FieldsState{text->isEnabled(), text->isReadOnly(), title->isEnabled(),
                               !grid && w->canLockMaster->pixmap().cacheKey() == mImages::lock().cacheKey()};
        };
        for (const Case& c : cases) {
            const QString name = titleOf(c, grid);
            SCOPED_TRACE(name.toStdString());
            const int32_t key = keys.at(name);
            if (grid)
                choose(name);
            else
                clickNode(name);
            ASSERT_EQ(title->text(), name);

            // An edit: words typed into an open text, a decryption of a locked one.
            const auto edit = [&] {
                if (!c.encrypted) {
                    QTextCursor cursor(text->document());
                    cursor.movePosition(QTextCursor::End);
                    cursor.insertText(QStringLiteral(" typed"));
                    return;
                }
                decryptShown(grid, secret);
                ASSERT_EQ(text->toPlainText(), QStringLiteral("hidden words"));
                // Decrypt Item opens it, the lock picture with it.
                EXPECT_EQ(state(), (FieldsState{true, false, true, false}));
            };
            const auto deleteElsewhere = [&] {
                ASSERT_TRUE(mDataBase::fDeleteItemByPk(key));
                mWindowLinks::sItemChanged(key, mWindowLinks::ItemChange::Row);
            };
            const auto revert = [&] {
                EXPECT_TRUE(grid ? g->_UtilitiesRevert_Action() : w->_UtilitiesRevert_Action());
            };
            switch (c.way) {
            case Way::Choose:
                break;
            case Way::RenewedElsewhere: {
                const QStringList row = itemRow(key);
                ASSERT_EQ(mDataBase::fUpdateItem(row.value(1), 0, 1, QStringLiteral("Single"), name,
                                                 row.value(9), c.encrypted ? encryptedBody : plainBody, inbox,
                                                 key),
                          key);
                mWindowLinks::sItemChanged(key, mWindowLinks::ItemChange::Row);
                break;
            }
            case Way::Revert:
                edit();
                revert();
                break;
            case Way::RevertAfterADeleteElsewhere:
                edit();
                deleteElsewhere(); // the edit stays
                ASSERT_EQ(title->text(), name);
                revert();
                break;
            case Way::DeletedElsewhere:
                deleteElsewhere();
                break;
            }
            const bool gone = c.way == Way::RevertAfterADeleteElsewhere || c.way == Way::DeletedElsewhere;
            if (gone) {
                EXPECT_FALSE((grid ? g->itemEditor() : w->itemEditor()).row().fIsStored());
                EXPECT_TRUE(text->toPlainText().isEmpty());
                EXPECT_EQ(state(), (FieldsState{!grid, false, !grid, false}));
            } else {
                EXPECT_EQ(mItemBody::fIsEncryptedForm(text->toPlainText()), c.encrypted);
                EXPECT_EQ(state(), (FieldsState{true, c.encrypted, true, !grid && c.encrypted}));
            }
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
        }
    }
}

// The grid view's fields rest disabled after a save; Decrypt Item still opens the text there.
// Revert then brings the cipher text back locked, never editable.
TEST_F(GridViewTest, ARevertInRestingFieldsLocksTheCipherTextAgain) {
    const QString secret = QStringLiteral("resting secret");
    addItem(inbox, QStringLiteral("Resting"), storedBody(rtfOf(QStringLiteral("resting words"))));
    openWindow();
    openGrid();
    choose(QStringLiteral("Resting"));
    encryptShown(true, secret);
    ASSERT_TRUE(g->_FileSave_Action());
    ASSERT_FALSE(g->txtTitle->isEnabled());
    const QString cipher = g->txtData->toPlainText();
    ASSERT_TRUE(mItemBody::fIsEncryptedForm(cipher));

    decryptShown(true, secret);
    ASSERT_EQ(g->txtData->toPlainText(), QStringLiteral("resting words"));
    ASSERT_FALSE(g->txtData->isReadOnly());
    EXPECT_TRUE(g->_UtilitiesRevert_Action());
    EXPECT_EQ(g->txtData->toPlainText(), cipher);
    EXPECT_TRUE(g->txtData->isReadOnly());
    EXPECT_FALSE(g->txtTitle->isEnabled()); // still resting
}

// On X11 a line edit keeps Ctrl+E (end of line) and Ctrl+D for itself before any shortcut
// sees them; the offscreen platform binds other keys. So this test runs on X11, in the
// child process that the next test starts, and is skipped elsewhere.
TEST_F(GridViewTest, OnX11TheMenuShortcutsWinInEveryField) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on X11, in the child of GridViewOnX11.MenuShortcutsWinOverTheFieldsOwnKeys";
    addItem(inbox, QStringLiteral("alpha"), kRtfBody);
    openGrid();
    QApplication::setActiveWindow(g);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
    choose(QStringLiteral("alpha"));
    ASSERT_TRUE(g->txtTitle->isEnabled());
    recordOpeners({mWindowLinks::Window::EncryptItemGV, mWindowLinks::Window::DecryptItemGV});
    const QList<QWidget*> fields{g->edtSearch, g->edtSearchNew, g->txtTitle, g->txtData};
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        opened.clear();
        QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(opened, QList<mWindowLinks::Window>{mWindowLinks::Window::EncryptItemGV});
    }
    // Keys of no menu item still reach the field.
    g->edtSearch->setFocus();
    g->edtSearch->setText(QStringLiteral("ab"));
    g->edtSearch->setCursorPosition(0);
    QTest::keyClick(g->edtSearch, Qt::Key_End);
    QTest::keyClicks(g->edtSearch, QStringLiteral("c"));
    EXPECT_EQ(g->edtSearch->text(), QStringLiteral("abc"));
}

TEST(GridViewOnX11, MenuShortcutsWinOverTheFieldsOwnKeys) {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("1"))
            FAIL() << "xvfb-run is needed in CI";
        GTEST_SKIP() << "no xvfb-run (package xvfb)";
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTOVA_TEST_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=GridViewTest.OnX11TheMenuShortcutsWinInEveryField")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // It ran, and was not skipped.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

// The item rows keep each body as stored until its contents are first asked for (a cell read,
// a search), decode it once in place for every list that holds the row, and keep their texts
// for as long as any list holds a row.
TEST_F(GridViewTest, BodiesAreDecodedWhenFirstAskedForAndOnceForEveryList) {
    const QString encrypted = QStringLiteral("***encrypted***\rQUJDRA==");
    const QString stored[] = {storedBody(kRtfBody), storedBody("just words"), encrypted,
                              // not clean Base64: decoded as the rest of the program decodes it
                              QStringLiteral("anVzdC*B3b3Jkcw"), QString()};
    std::map<int32_t, QByteArray> contentsOf;
    for (int i = 0; i < 5; ++i)
        contentsOf[addItem(work, QStringLiteral("item %1").arg(i), stored[i])] =
            GridItemRows::fContentsOf(stored[i].toUtf8());
    auto rows = std::make_unique<GridItemRows>();
    ASSERT_TRUE(rows->fFillFromStore());
    ASSERT_EQ(rows->count(), 5);
    const auto expected = [&](int row) { return contentsOf.at(rows->at(row).itemPk); };
    int undecoded = 0;
    for (int i = 0; i < 5; ++i)
        undecoded += rows->at(i).body.isDecoded() ? 0 : 1;
    EXPECT_GE(undecoded, 4) << "read as stored (an empty body needs no decoding)";

    // Copies and borrowed rows share the bodies: one decoding serves every list.
    GridItemRows copies;
    GridItemRows borrowed;
    for (int i = 0; i < 5; ++i) {
        copies.appendCopy(*rows, i);
        borrowed.appendBorrowed(*rows, i);
    }
    EXPECT_EQ(rows->cell(0, 6).toUtf8(), expected(0));
    EXPECT_TRUE(copies.at(0).body.isDecoded());
    EXPECT_EQ(copies.cell(0, 6).toUtf8(), expected(0)) << "decoded once, read again";
    QSet<int32_t> listed;
    GridItemRows results;
    mGridSearch::fTablePass(copies, mGridSearch::Key(QStringLiteral("WORDS")), results, listed);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(rows->at(i).body.isDecoded()) << i;
        EXPECT_EQ(rows->at(i).body.contents().toByteArray(), expected(i)) << i;
    }
    EXPECT_EQ(results.count(), 3) << "the RTF body, the plain body and the one not clean";

    // A Save's text in one list leaves the others as they were; the texts outlive their list.
    const QByteArray first = expected(0);
    const QString firstTitle = rows->cell(0, 5);
    copies.setCell(0, 6, QStringLiteral("saved text"));
    rows.reset();
    EXPECT_EQ(copies.cell(0, 6), "saved text");
    EXPECT_EQ(copies.cell(0, 5), firstTitle);
    EXPECT_EQ(borrowed.cell(0, 6).toUtf8(), first);
    for (int i = 0; i < results.count(); ++i)
        EXPECT_EQ(results.cell(i, 6).toUtf8(), contentsOf.at(results.at(i).itemPk)) << i;
}

namespace {

// The keys of the items whose stored body the vault connection hands out (every row of a
// statement with a vau_data result column), in the order read, while it is alive.
class BodyReads {
public:
    BodyReads() : m_db(platform::fHandleOf(AppState().pDB)) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &BodyReads::row, this);
    }
    ~BodyReads() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    BodyReads(const BodyReads&) = delete;
    BodyReads& operator=(const BodyReads&) = delete;

    QList<int64_t> keys;

private:
    static int row(unsigned, void* self, void* statement, void*) {
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        int body = -1;
        int key = -1;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const QByteArray name = sqlite3_column_name(stmt, c);
            body = name == "vau_data" ? c : body;
            key = name == "vau_pk" ? c : key;
        }
        if (body >= 0)
            static_cast<BodyReads*>(self)->keys << (key >= 0 ? sqlite3_column_int64(stmt, key) : 0);
        return 0;
    }
    sqlite3* m_db;
};

} // namespace

// The item table reads its rows without their bodies (the grid shows none of them): a body is
// read from the vault once, when a cell or a search first asks for it; the results search
// still meets every body, and a refresh reads again only what is asked for afterwards.
TEST_F(GridViewTest, TheItemTableReadsEachBodyOnlyWhenACellOrASearchAsksForIt) {
    const int32_t one = addItem(inbox, QStringLiteral("one"), storedBody(rtfOf(QStringLiteral("apple pie"))));
    const int32_t two =
        addItem(inbox, QStringLiteral("two"), storedBody(rtfOf(QStringLiteral("banana split"))));
    const int32_t three =
        addItem(work, QStringLiteral("three"), storedBody(rtfOf(QStringLiteral("cherry tart"))));
    BodyReads reads;
    openGrid();
    ASSERT_EQ(g->lstView->ListCount(), 3);
    g->lstView->repaint();
    EXPECT_EQ(reads.keys, QList<int64_t>()) << "the table is filled and drawn without a body";

    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("two")), 6).toUtf8(),
              rtfOf(QStringLiteral("banana split")));
    EXPECT_EQ(reads.keys, QList<int64_t>({two}));
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("two")), 6).toUtf8(),
              rtfOf(QStringLiteral("banana split")));
    EXPECT_EQ(reads.keys, QList<int64_t>({two})) << "read once";

    // The results search meets the bodies not read yet, each read once.
    for (const char* word : {"cherry", "APPLE"}) {
        g->edtSearch->setText(QString::fromLatin1(word));
        g->pilSearch_ButtonAction();
        ASSERT_EQ(g->lstSelected->ListCount(), 1) << word;
        EXPECT_EQ(g->lstSelected->Cell(0, 5), word[0] == 'c' ? "three" : "one");
    }
    QList<int64_t> sorted = reads.keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QList<int64_t>({one, two, three}));

    // A refresh reads the rows again, and their bodies when asked for them again.
    reads.keys.clear();
    g->sRefresh();
    EXPECT_EQ(reads.keys, QList<int64_t>());
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("one")), 6).toUtf8(), rtfOf(QStringLiteral("apple pie")));
    EXPECT_EQ(reads.keys, QList<int64_t>({one}));
}

// The results search reads the bodies it has not read yet: while another program holds the
// vault it says why and leaves its lists as they were; once the lock is gone it searches them.
TEST_F(GridViewTest, AResultsSearchThatCannotReadTheBodiesSaysWhyAndKeepsItsLists) {
    addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    const auto results = [this] {
        QStringList titles;
        for (int r = 0; r < g->lstSelected->ListCount(); ++r)
            titles << g->lstSelected->Cell(r, 5);
        return titles;
    };
    const auto search = [&](const QString& text) {
        g->edtSearch->setText(text);
        g->pilSearch_ButtonAction();
        return results();
    };
    EXPECT_EQ(search(QStringLiteral("alpha")), QStringList{QStringLiteral("alpha")});
    g->sRefresh(); // the rows read again, their bodies not yet
    const QStringList listed = results();
    testsupport::presenter().clear();
    {
        const storetest::VaultHeldElsewhere other;
        ASSERT_TRUE(other.holds());
        const storetest::VaultBusyWaits waits; // a few short turns instead of the program's seconds
        EXPECT_EQ(search(QStringLiteral("two")), listed);
        EXPECT_EQ(waits.count(), 0) << "said at once, never waited for on the event loop";
    }
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The Item Bodies Could Not Be Read from the Vault "
                                                     "...\rThe Vault Is in Use by Another Program (Busy or "
                                                     "Locked) ...\n") +
                                      AppState().pDB.databaseName() +
                                      QStringLiteral("\nError Message: Database Is Locked")});
    EXPECT_EQ(search(QStringLiteral("two")), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(boxTexts().size(), 1);
}

// A body on a damaged page keeps no other from being searched: the search reads every body it
// can, lists the items whose bodies hold the key, and names those whose bodies it could not
// read, with the database's message; while the damage stays, each search says so again.
TEST_F(GridViewTest, AResultsSearchReadsEveryBodyItCanAndNamesTheItemsItCouldNot) {
    storetest::addItemsInTurns(
        {work}, 300, storedBody(rtfOf(QStringLiteral("a note of some length to fill the pages: plums"))));
    openGrid();
    ASSERT_EQ(g->lstView->ListCount(), 300);
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_vau_main")));
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        testsupport::presenter().clear();
        g->edtSearch->setText(QStringLiteral("plums"));
        g->pilSearch_ButtonAction();
        QSet<QString> found;
        for (int r = 0; r < g->lstSelected->ListCount(); ++r)
            found << g->lstSelected->Cell(r, 5);
        EXPECT_GE(found.size(), 250) << "the bodies on sound pages are searched";
        ASSERT_EQ(boxTexts().size(), 1);
        const QStringList lines = boxTexts().first().split(QLatin1Char('\r'));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.first(), found.size() == 299
                                     ? QStringLiteral("The Body of this Item Could Not Be Read from the "
                                                      "Vault ... Only its Title and Documents Were "
                                                      "Searched ...")
                                     : QStringLiteral("The Bodies of these Items Could Not Be Read "
                                                      "from the Vault ... Only their Titles and "
                                                      "Documents Were Searched ..."));
        EXPECT_EQ(lines.last(),
                  QStringLiteral("Error Code: 11\nError Message: Database Disk Image Is Malformed"));
        // The items named are exactly those not listed.
        QSet<QString> named(lines.begin() + 1, lines.end() - 1);
        QSet<QString> missing;
        for (int r = 0; r < g->lstView->ListCount(); ++r)
            if (!found.contains(g->lstView->Cell(r, 5)))
                missing << g->lstView->Cell(r, 5);
        EXPECT_FALSE(missing.isEmpty());
        EXPECT_EQ(named, missing);
    }
}

// Encrypt Item on a long item in the grid view: the cipher text, one line longer than the rich
// layout takes, is shown in the bounded form, locked; leaving the item stores it as it is (the
// grid view saves an encryption like any edit); shown again it is the same cipher text, and
// Decrypt Item deciphers that exact text back to the note.
TEST_F(GridViewTest, ALongItemEncryptedIsStoredShownAndDecryptedOnItsExactCipherText) {
    const QString secret = QStringLiteral("grid secret");
    const QString text =
        QStringLiteral("a line of the secret note\n").repeated(36'000) + QStringLiteral("the end");
    const int32_t key = addItem(inbox, QStringLiteral("Long secret"), storedBody(text.toUtf8()));
    addItem(inbox, QStringLiteral("Other"), storedBody("other"));
    openWindow();
    openGrid();
    choose(QStringLiteral("Long secret"));
    encryptShown(true, secret);
    ASSERT_TRUE(g->txtData->isBounded());
    EXPECT_TRUE(g->txtData->boundedView()->isReadOnly());
    const QString cipher = g->txtData->plainText();
    ASSERT_GT(cipher.size(), platform::RichTextEdit::kBoundedParagraph);
    ASSERT_TRUE(mItemBody::fIsEncryptedForm(cipher));

    choose(QStringLiteral("Other"));
    const QString stored = itemRow(key).value(10);
    EXPECT_TRUE(mItemBody::fIsEncryptedBody(stored));
    QTextDocument storedDoc;
    platform::readRtf(QStringView(mItemBody::fBodyText(stored)), &storedDoc);
    EXPECT_TRUE(storedDoc.toPlainText() == cipher);

    choose(QStringLiteral("Long secret"));
    ASSERT_TRUE(g->txtData->isBounded());
    EXPECT_TRUE(g->txtData->plainText() == cipher);
    decryptShown(true, secret);
    EXPECT_FALSE(g->txtData->isBounded());
    EXPECT_TRUE(g->txtData->plainText() == text);
    EXPECT_FALSE(g->txtData->isReadOnly());
    EXPECT_TRUE(itemRow(key).value(10) == stored);
}

// Save in either editor, of a short note and of a long one read on a worker, shows the stored
// text again and leaves the user where they were: the caret, its selection and the view (scrolled
// away from the caret) as they were before the Save, the note stored with the edit.
TEST_F(GridViewTest, SaveKeepsTheCaretTheSelectionAndTheView) {
    const auto noteOf = [](int paragraphs) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
        for (int p = 0; p < paragraphs; ++p)
            rtf += "paragraph " + QByteArray::number(p) + " of a note {\\b kept} in place\\par ";
        return rtf + "end}";
    };
    const struct {
        const char* name;
        int paragraphs;
    } notes[] = {{"a short note", 300}, {"a long note", 3'000}};
    int made = 0;
    for (const auto& note : notes)
        for (const bool grid : {false, true}) {
            SCOPED_TRACE(std::string(note.name) + (grid ? ", grid view" : ", main window"));
            const QString title = QStringLiteral("Placed ") + QString::number(++made);
            const int32_t key = addItem(inbox, title, storedBody(noteOf(note.paragraphs)));
            openWindow();
            if (grid)
                openGrid();
            platform::RichTextEdit* const area = grid ? g->txtData : w->txtData;
            if (grid)
                choose(title);
            else
                clickNode(title);
            ASSERT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 30'000));
            ASSERT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(*area) > 0, note.paragraphs > 1'000)
                << "read where it is read";

            // An edit near the end; the caret and a selection two thirds down, the view above it.
            QTextCursor edit(area->document());
            edit.movePosition(QTextCursor::End);
            edit.insertText(QStringLiteral(" and an edit"));
            const int position = area->document()->characterCount() * 2 / 3;
            QTextCursor caret(area->document());
            caret.setPosition(position - 7);
            caret.setPosition(position, QTextCursor::KeepAnchor);
            area->setTextCursor(caret);
            area->ensureCursorVisible();
            QApplication::processEvents();
            const int top = area->verticalScrollBar()->value() - area->viewport()->height() / 2;
            ASSERT_GT(top, 0);
            area->verticalScrollBar()->setValue(top);

            ASSERT_TRUE(grid ? g->_FileSave_Action() : w->fHandleMenuCommand(QStringLiteral("FileSave")));
            QApplication::processEvents();
            EXPECT_TRUE(storedText(key).contains(QStringLiteral("end and an edit")));
            EXPECT_FALSE(grid ? g->itemEditor().fHasUnsavedChange() : w->itemEditor().fHasUnsavedChange());
            EXPECT_FALSE(area->document()->isUndoAvailable()) << "shown as stored";
            EXPECT_EQ(area->textCursor().anchor(), position - 7);
            EXPECT_EQ(area->textCursor().position(), position);
            EXPECT_EQ(area->verticalScrollBar()->value(), top);
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

            if (wGridView::exists())
                delete wGridView::instance();
            delete wMain::instance();
        }
}
