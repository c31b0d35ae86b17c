// The grid view's tools on a real vault with a temporary Documents folder and Desktop: the two
// searches, moving the shown item and documents, and taking documents out.
#include "GridViewFixture.h"

#include "app/mDocumentTransfer.h"
#include "common/WindowSystemInput.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "platform/Folders.h"
#include "platform/Wait.h"
#include "platform/ui/QtPresenters.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <QTextCursor>
#include <QTimer>

using filefixtures::readFile;
using filefixtures::writeFile;

namespace {

// The question an Out with Move asks about a document whose file is not in the documents folder.
// `standing`: what stands under the name instead of a file, when anything does.
QString notInFolderQuestion(const QString& shownName, const QString& standing = {}) {
    const QString folder = mDataBase::fDocumentSubFolder(mDataBase::fDiskNameFromViewName(shownName)).value();
    return QStringLiteral("This Document's File Is Not in the Documents Folder ...\r") + shownName +
           QStringLiteral("\rLooked For In: ") + folder +
           (standing.isEmpty() ? QString()
                               : QStringLiteral("\rFound Under its Name Instead of a File: ") + standing) +
           QStringLiteral("\rIs the Media Mounted and Available ? Was the Documents Folder Changed ?\rIf the "
                          "File Is Gone, its Record Can Be Removed so that the Item Can Be Deleted ...");
}

QByteArray rtfInFont(const QString& font, const QString& words) {
    return "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil " + font.toUtf8() +
           ";}}{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 " + words.toUtf8() +
           "}";
}

} // namespace

class GridToolsTest : public GridViewTest {
protected:
    void SetUp() override {
        GridViewTest::SetUp();
        testsupport::freshUserFolders();
        desktop = platform::desktopFolder();
        ASSERT_TRUE(desktop.startsWith(testsupport::tempDir())) << "never the real Desktop";
        ideas = categoryKey(QStringLiteral("Ideas"));
    }

    // The item keys of a list's rows, in row order.
    static QList<int32_t> keysOf(platform::ListBase* list) {
        QList<int32_t> keys;
        for (int row = 0; row < list->ListCount(); ++row)
            keys << list->Cell(row, 0).toInt();
        return keys;
    }
    void search(const QString& text) {
        g->edtSearch->setText(text);
        g->edtSearch->setFocus();
        QTest::keyClick(g->edtSearch, Qt::Key_Return);
    }
    void searchTargets(const QString& text) {
        g->edtSearchNew->setText(text);
        g->pilSearchNew_ButtonAction();
    }
    int targetRowOf(int32_t key) const {
        for (int row = 0; row < g->lstNewView->ListCount(); ++row)
            if (g->lstNewView->RowTag(row).toString() == QString::number(key))
                return row;
        return -1;
    }
    void chooseCategory(const QString& name) {
        const int index = g->popupCAT->findText(name);
        ASSERT_GT(index, 0) << name.toStdString();
        g->popupCAT->setCurrentIndex(index);
    }
    void selectDocuments(const QStringList& shownNames) {
        for (int row = 0; row < g->lstDocuments->ListCount(); ++row)
            g->lstDocuments->setSelected(row, shownNames.contains(g->lstDocuments->List(row)));
    }
    // A document of the item with its file in the documents folder (unless `withFile` is false).
    int32_t attach(int32_t item, const QString& shownName, bool withFile = true) {
        const QString disk = mDataBase::fDiskNameFromViewName(shownName);
        if (withFile) {
            EXPECT_TRUE(writeFile(mDataBase::fDocumentFile(disk).value(), disk.toUtf8()));
        }
        return addDocument(item, shownName, disk);
    }
    static QList<int32_t> documentItems(const QList<int32_t>& documents) {
        QList<int32_t> items;
        for (int32_t d : documents)
            items << storetest::scalar(QStringLiteral("SELECT doc_vau_pk FROM bas_doc_main WHERE doc_pk = ?"),
                                       {d})
                         .toInt();
        return items;
    }
    // The editor holds no item: empty, disabled fields and no documents.
    void expectNoItemShown() const {
        EXPECT_TRUE(g->GETpCurrentItemArray()[0].isEmpty());
        EXPECT_TRUE(g->txtTitle->text().isEmpty());
        EXPECT_TRUE(g->txtData->toPlainText().isEmpty());
        EXPECT_FALSE(g->txtTitle->isEnabled());
        EXPECT_FALSE(g->txtData->isEnabled());
        EXPECT_EQ(g->lstDocuments->ListCount(), 0);
    }
    static int documentCount() {
        return storetest::scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main")).toInt();
    }

    QString desktop;
    int32_t ideas = 0;
};

TEST_F(GridToolsTest, TheResultsSearchFindsByTitleBodyMarkupAndDocumentNameEachItemOnce) {
    const int32_t alpha =
        addItem(work, QStringLiteral("Alpha plan"), storedBody(rtfOf(QStringLiteral("words"))));
    const int32_t beta =
        addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("the zebra runs"))));
    const int32_t delta =
        addItem(inbox, QStringLiteral("delta"), storedBody(rtfInFont(QStringLiteral("Garamond"), "plain")));
    // Two items of one category and one title, found only through their documents.
    const int32_t e1 = addItem(work, QStringLiteral("epsilon"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t e2 = addItem(work, QStringLiteral("Epsilon"), storedBody(rtfOf(QStringLiteral("two"))));
    attach(e1, QStringLiteral("Quarterly Report.pdf"), false);
    attach(e1, QStringLiteral("quarterly notes.txt"), false);
    attach(e2, QStringLiteral("quarterly extra.pdf"), false);
    // Found both ways: listed once, from the table.
    attach(beta, QStringLiteral("zebra photo.png"), false);
    openGrid();

    struct Case {
        const char* key;
        QList<int32_t> found;
    };
    for (const Case& c : {Case{"alpha", {alpha}}, Case{"ZEBRA", {beta}}, Case{"garamond", {delta}},
                          Case{"Quarterly", {e1, e2}}, Case{"no such words", {}}}) {
        search(QString::fromLatin1(c.key));
        EXPECT_EQ(keysOf(g->lstSelected), c.found) << c.key;
        EXPECT_EQ(g->windowTitle(), QStringLiteral("Total Records: %1  Selected: %2")
                                        .arg(g->lstView->ListCount())
                                        .arg(c.found.size()))
            << c.key;
    }
    // Rows found through a document carry the category as stored; table rows in capitals.
    search(QStringLiteral("quarterly"));
    EXPECT_EQ(g->lstSelected->Cell(0, 3), "Work");
    EXPECT_EQ(g->lstSelected->Cell(0, 6).toUtf8(), rtfOf(QStringLiteral("one")));
    search(QStringLiteral("zebra"));
    EXPECT_EQ(g->lstSelected->Cell(0, 3), "WORK");
    EXPECT_EQ(g->edtSearch->text(), "zebra") << "the field keeps what was typed";

    // An empty key is held by every text: every item of the table is listed, once.
    search(QString());
    EXPECT_EQ(g->lstSelected->ListCount(), g->lstView->ListCount());
    const QList<int32_t> everything = keysOf(g->lstSelected);
    EXPECT_EQ(QSet<int32_t>(everything.begin(), everything.end()).size(), g->lstView->ListCount());
    // The button runs it as well, and other keys do not.
    g->edtSearch->setText(QStringLiteral("delta"));
    QTest::keyClick(g->edtSearch, Qt::Key_Tab);
    EXPECT_EQ(g->lstSelected->ListCount(), g->lstView->ListCount());
    g->pilSearch_ButtonAction();
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{delta});
    // Both fields offer the grid view's Edit menu on a contextual click.
    for (QLineEdit* field : {g->edtSearch, g->edtSearchNew})
        EXPECT_EQ(field->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(GridToolsTest, TheResultsSearchSavesThePendingEditAndThenShowsNoItem) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    attach(a, QStringLiteral("a.pdf"), false);
    openGrid();
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" more"));
    search(QStringLiteral("alpha"));
    EXPECT_TRUE(storedText(a).contains("one more"));
    expectNoItemShown();
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{a});

    // An edit the vault refuses stays on screen, and no search runs.
    clickRow(g->lstSelected, 0);
    typeIntoBody(QStringLiteral(" again"));
    setItemToken(a, QStringLiteral("changed elsewhere"));
    search(QStringLiteral("nothing"));
    EXPECT_TRUE(g->txtData->toPlainText().contains("one more again"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{a});
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts().last().startsWith(kEditKept));
}

TEST_F(GridToolsTest, TheTargetSearchBindsWhatIsTyped) {
    const int32_t quote =
        addItem(work, QStringLiteral("O'Brien file"), storedBody(rtfOf(QStringLiteral("x"))));
    const int32_t percent =
        addItem(ideas, QStringLiteral("100% done"), storedBody(rtfOf(QStringLiteral("y"))));
    addItem(work, QStringLiteral("plain"), storedBody(rtfOf(QStringLiteral("z"))));
    openGrid();
    const int all = g->lstView->ListCount();
    EXPECT_EQ(g->lstNewView->ListCount(), all) << "filled with every item as the window opens";

    struct Case {
        const char* text;
        int count;
    };
    for (const Case& c : {Case{"", all}, Case{"%", all}, Case{"_", all}, Case{"'", 1}, Case{"o'brien", 1},
                          Case{"0% d", 1}, Case{"' OR 1=1 --", 0}}) {
        searchTargets(QString::fromLatin1(c.text));
        EXPECT_EQ(g->lstNewView->ListCount(), c.count) << c.text;
        EXPECT_EQ(g->lblNewViewCount->text(), QStringLiteral("Matching Rows: %1").arg(c.count)) << c.text;
    }
    searchTargets(QStringLiteral("O'Brien"));
    ASSERT_EQ(g->lstNewView->ListCount(), 1);
    EXPECT_EQ(g->lstNewView->RowTag(0).toString(), QString::number(quote));
    EXPECT_EQ(g->lstNewView->Cell(0, 3), "WORK");
    EXPECT_EQ(g->lstNewView->Cell(0, 6).toUtf8(), rtfOf(QStringLiteral("x")));

    // Return runs it; a chosen target is forgotten when the list is filled again.
    searchTargets(QStringLiteral("100"));
    g->lstNewView->setListIndex(targetRowOf(percent));
    EXPECT_EQ(g->GETpNewItemPk4Doc(), percent);
    g->edtSearchNew->setText(QStringLiteral("done"));
    g->edtSearchNew->setFocus();
    QTest::keyClick(g->edtSearchNew, Qt::Key_Enter);
    EXPECT_EQ(g->lstNewView->ListCount(), 1);
    EXPECT_EQ(g->GETpNewItemPk4Doc(), 0);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// A target search over a damaged item table says why, in the database's words, and the list
// keeps the rows and the count it showed (never "Matching Rows: 0" against rows that match).
TEST_F(GridToolsTest, ATargetSearchThatCannotReadTheVaultSaysWhyAndKeepsItsRows) {
    storetest::addItemsInTurns({work, ideas}, 300,
                               storedBody(rtfOf(QStringLiteral("a note of some length to fill the pages"))));
    openGrid();
    searchTargets(QStringLiteral("Note"));
    ASSERT_EQ(g->lstNewView->ListCount(), 300);
    g->lstNewView->setListIndex(0);
    const int32_t target = g->GETpNewItemPk4Doc();
    ASSERT_GT(target, 0);
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_vau_main")));
    testsupport::presenter().clear();
    searchTargets(QStringLiteral("Note 2"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The Items Could Not Be Read from the Vault ...\rError "
                                                     "Code: 11\nError Message: Database Disk Image Is "
                                                     "Malformed")});
    EXPECT_EQ(g->lstNewView->ListCount(), 300);
    EXPECT_EQ(g->lblNewViewCount->text(), QStringLiteral("Matching Rows: 300"));
    EXPECT_EQ(g->GETpNewItemPk4Doc(), target) << "the target chosen among the rows shown stays";
}

// A category popup filled from a damaged category table says why once, in the database's
// words, instead of offering no category without a word.
TEST_F(GridToolsTest, ACategoryPopupThatCannotReadTheVaultSaysWhy) {
    storetest::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                   "300) INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) "
                                   "SELECT 'Virgin', printf('Category number %03d', i), 0 FROM n"));
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_cat_main")));
    testsupport::presenter().clear();
    openGrid();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The Categories Could Not Be Read from the Vault "
                                                     "...\rError Code: 11\nError Message: Database Disk "
                                                     "Image Is Malformed")});
    EXPECT_EQ(g->popupCAT->count(), 0);
}

TEST_F(GridToolsTest, TheCategoryMoveSavesFirstAndKeepsListAndVaultInStep) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    // No item shown: nothing moves.
    chooseCategory(QStringLiteral("Ideas"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(itemRow(a)[2], QString::number(work));

    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" more"));
    chooseCategory(QStringLiteral("Ideas"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
    EXPECT_TRUE(storedText(a).contains("one more"));
    const int row = rowOf(QStringLiteral("alpha"));
    EXPECT_EQ(g->lstView->Cell(row, 1), QString::number(ideas));
    EXPECT_EQ(g->lstView->Cell(row, 2), QString::number(ideas));
    EXPECT_EQ(g->lstView->Cell(row, 3), "IDEAS");
    // The editor lets the moved item go: nothing typed afterwards can be saved over it.
    expectNoItemShown();
    EXPECT_EQ(g->lstView->ListIndex(), -1) << "choosing the row again shows the item again";

    // Chosen again and saved: the item stays in its new category.
    choose(QStringLiteral("alpha"));
    ASSERT_EQ(g->txtTitle->text(), "alpha");
    g->txtTitle->setText(QStringLiteral("alpha renamed"));
    g->_FileSave_Action();
    EXPECT_EQ(itemRow(a)[8], "alpha renamed");
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));

    // The store refuses: its warning, and no row changes.
    storetest::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF vau_cat_pk ON bas_vau_main "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    testsupport::presenter().clear();
    chooseCategory(QStringLiteral("Work"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("alpha")), 3), "IDEAS");
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Category Change Failed:")));
    storetest::exec(QStringLiteral("DROP TRIGGER refuse"));

    // A category deleted since the popup was filled: a warning and nothing moved.
    const int32_t gone = addCategory(QStringLiteral("Gone"));
    g->popupCAT->addItem(QStringLiteral("Gone"), QString::number(gone));
    storetest::exec(QStringLiteral("DELETE FROM bas_cat_main WHERE cat_pk = ?"), {gone});
    testsupport::presenter().clear();
    chooseCategory(QStringLiteral("Gone"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
    EXPECT_EQ(boxTexts(), QStringList{"This Category No Longer Exists ...\rNothing Has Been Moved ..."});

    // An item chosen in the results list: that list's row follows, the table's stays.
    search(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstSelected->ListCount(), 1);
    clickRow(g->lstSelected, 0);
    chooseCategory(QStringLiteral("Work"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(itemRow(a)[2], QString::number(work));
    EXPECT_EQ(g->lstSelected->Cell(0, 3), "WORK");
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("alpha")), 3), "IDEAS");
}

TEST_F(GridToolsTest, AMoveFromTheResultsListStandsWhenTheItemIsThenEditedFromTheItemTable) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    search(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstSelected->ListCount(), 1);
    clickRow(g->lstSelected, 0);
    ASSERT_EQ(g->GETpCurrentItemArray()[0], QString::number(a));
    chooseCategory(QStringLiteral("Ideas"));
    g->pilNewCat_ButtonAction();
    ASSERT_EQ(itemRow(a)[2], QString::number(ideas));
    // The item table's row still shows the category the item had.
    EXPECT_EQ(g->lstView->Cell(rowOf(QStringLiteral("alpha")), 2), QString::number(work));

    // The same item chosen in the item table, edited and left: saved in its new category.
    choose(QStringLiteral("alpha"));
    EXPECT_EQ(g->popupCAT->currentData().toString(), QString::number(ideas)) << "the popup shows the vault's";
    typeIntoBody(QStringLiteral(" more"));
    choose(QStringLiteral("beta"));
    EXPECT_TRUE(storedText(a).contains("one more"));
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(GridToolsTest, AMoveInTheGridViewIsNotUndoneByTheMainWindowsNextSave) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openWindow();
    clickNode(QStringLiteral("alpha"));
    openGrid();
    choose(QStringLiteral("alpha"));
    chooseCategory(QStringLiteral("Ideas"));
    g->pilNewCat_ButtonAction();
    ASSERT_EQ(itemRow(a)[2], QString::number(ideas));

    // The main window took the new token and category with the text it shows: its next save
    // is accepted and leaves the item where it was moved.
    EXPECT_EQ(w->itemEditor().row().updateToken, itemRow(a)[1]);
    EXPECT_EQ(w->itemEditor().row().categoryPk, QString::number(ideas));
    testsupport::presenter().clear();
    w->txtData->textCursor().insertText(QStringLiteral("main "));
    clickNode(QStringLiteral("beta"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
    EXPECT_TRUE(storedText(a).contains("main one"));

    // The grid view shows the item again when it is chosen again, and its save is accepted.
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" grid"));
    EXPECT_TRUE(g->_FileSave_Action());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    EXPECT_TRUE(storedText(a).contains("main one grid"));
    EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
}

TEST_F(GridToolsTest, AMoveDoesNotWriteOverWhatTheMainWindowSavedMeanwhile) {
    const int32_t items[] = {
        addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one")))),
        addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))))};
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openWindow();
    openGrid();
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "saved encrypted" : "saved in clear");
        const int32_t a = items[encrypted ? 1 : 0];
        const QString title = encrypted ? QStringLiteral("gamma") : QStringLiteral("alpha");
        // The grid view shows the item unchanged; the main window edits it and saves.
        choose(title);
        clickNode(title);
        if (encrypted) {
            encryptShownItem();
        } else {
            w->txtData->textCursor().insertText(QStringLiteral("main "));
        }
        ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        const QString saved = itemRow(a)[10];
        ASSERT_EQ(storedText(a).contains("***ENCRYPTED***"), encrypted);

        // The grid view moves the item, the user types into the grid view and chooses
        // another row: what the main window saved stays, in the new category.
        testsupport::presenter().clear();
        chooseCategory(QStringLiteral("Ideas"));
        g->pilNewCat_ButtonAction();
        QTest::keyClicks(g->txtTitle, QStringLiteral(" grid"));
        QTest::keyClicks(g->txtData, QStringLiteral(" grid"));
        choose(QStringLiteral("beta"));
        EXPECT_EQ(itemRow(a)[10], saved);
        EXPECT_EQ(itemRow(a)[2], QString::number(ideas));
        EXPECT_TRUE(boxTexts().isEmpty());
        // The main window holds the moved item as stored.
        EXPECT_EQ(w->itemEditor().row().updateToken, itemRow(a)[1]);
    }
}

TEST_F(GridToolsTest, TheDocumentMoveNeedsAChosenTargetThatStillExists) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    const int32_t c = addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))));
    const int32_t d1 = attach(a, QStringLiteral("one.pdf"), false);
    const int32_t d2 = attach(a, QStringLiteral("two.pdf"), false);
    const int32_t d3 = attach(a, QStringLiteral("three.pdf"), false);
    openGrid();
    choose(QStringLiteral("alpha"));

    // No target chosen yet: nothing moves.
    selectDocuments({QStringLiteral("one.pdf")});
    g->pilUpdateItem_ButtonAction();
    EXPECT_EQ(documentItems({d1, d2, d3}), (QList<int32_t>{a, a, a}));
    EXPECT_EQ(g->lstDocuments->SelCount(), 0);

    g->lstNewView->setListIndex(targetRowOf(b));
    selectDocuments({QStringLiteral("one.pdf"), QStringLiteral("two.pdf")});
    g->pilUpdateItem_ButtonAction();
    EXPECT_EQ(documentItems({d1, d2, d3}), (QList<int32_t>{b, b, a}));
    ASSERT_EQ(g->lstDocuments->ListCount(), 1);
    EXPECT_EQ(g->lstDocuments->List(0), "three.pdf");
    // The results search follows the documents to their new item.
    search(QStringLiteral("two.pdf"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{b});

    // A new target search with no new choice: nothing moves.
    choose(QStringLiteral("alpha"));
    searchTargets(QStringLiteral("a"));
    selectDocuments({QStringLiteral("three.pdf")});
    g->pilUpdateItem_ButtonAction();
    EXPECT_EQ(documentItems({d3}), QList<int32_t>{a});

    // A target deleted since it was chosen: a warning and nothing moved.
    g->lstNewView->setListIndex(targetRowOf(c));
    storetest::exec(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_pk = ?"), {c});
    testsupport::presenter().clear();
    selectDocuments({QStringLiteral("three.pdf")});
    g->pilUpdateItem_ButtonAction();
    EXPECT_EQ(documentItems({d3}), QList<int32_t>{a});
    EXPECT_EQ(boxTexts(), QStringList{"The Chosen Item No Longer Exists ...\rNothing Has Been Moved ..."});
}

TEST_F(GridToolsTest, OutCopiesAndMovesSelectedDocumentsToTheDesktop) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    attach(a, QStringLiteral("my notes.txt"));
    attach(a, QStringLiteral("plan.pdf"));
    attach(a, QStringLiteral("report.pdf"));
    const int32_t missing = attach(a, QStringLiteral("lost file.pdf"), false);
    writeFile(desktop + QStringLiteral("/report.pdf"), "on the desktop before");
    openGrid();
    choose(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstDocuments->ListCount(), 4);

    g->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{"Please Select a Document ..."});
    testsupport::presenter().clear();

    // Copy of two, one with a blank in its shown name: the vault and the list stay.
    g->rbCopyMove[1]->click();
    EXPECT_EQ(g->GETpDropAction(), "COPY");
    selectDocuments({QStringLiteral("my notes.txt"), QStringLiteral("plan.pdf")});
    g->pilOut_ButtonAction();
    EXPECT_EQ(readFile(desktop + QStringLiteral("/my_notes.txt")), "my_notes.txt");
    EXPECT_EQ(readFile(desktop + QStringLiteral("/plan.pdf")), "plan.pdf");
    EXPECT_TRUE(QFileInfo::exists(mDataBase::fDocumentFile(QStringLiteral("my_notes.txt")).value()));
    EXPECT_EQ(documentCount(), 4);
    EXPECT_EQ(g->lstDocuments->ListCount(), 4);
    EXPECT_EQ(g->lstDocuments->SelCount(), 2);
    EXPECT_EQ(boxTexts(), QStringList{"The Selected File(s) have been Copied to Your Desktop ..."});
    testsupport::presenter().clear();

    // Move of three with one file missing; the Desktop already holds a report.pdf. While the
    // loop runs, a second Out and a close are refused.
    g->rbCopyMove[0]->click();
    EXPECT_EQ(g->GETpDropAction(), "MOVE");
    QFile::remove(desktop + QStringLiteral("/plan.pdf"));
    selectDocuments(
        {QStringLiteral("plan.pdf"), QStringLiteral("report.pdf"), QStringLiteral("lost file.pdf")});
    int refusedInside = 0;
    testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
        EXPECT_TRUE(g->isOutBusy());
        const size_t boxes = testsupport::presenter().boxes().size();
        g->pilOut_ButtonAction();
        if (!g->close() && testsupport::presenter().boxes().size() == boxes)
            ++refusedInside;
    };
    g->pilOut_ButtonAction();
    testsupport::presenter().onShow = {};
    EXPECT_EQ(refusedInside, 2) << "the question and the closing message";
    EXPECT_FALSE(g->isOutBusy());
    EXPECT_TRUE(wGridView::exists());

    EXPECT_EQ(readFile(desktop + QStringLiteral("/plan.pdf")), "plan.pdf");
    EXPECT_EQ(readFile(desktop + QStringLiteral("/report.pdf")), "on the desktop before");
    EXPECT_EQ(readFile(desktop + QStringLiteral("/report (2).pdf")), "report.pdf");
    EXPECT_FALSE(QFileInfo::exists(mDataBase::fDocumentFile(QStringLiteral("plan.pdf")).value()));
    EXPECT_FALSE(QFileInfo::exists(mDataBase::fDocumentFile(QStringLiteral("report.pdf")).value()));
    EXPECT_EQ(documentCount(), 2);
    EXPECT_EQ(
        storetest::scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main WHERE doc_pk = ?"), {missing})
            .toInt(),
        1)
        << "the missing file keeps its record (the question's default)";
    QStringList rows;
    for (int row = 0; row < g->lstDocuments->ListCount(); ++row)
        rows << g->lstDocuments->List(row);
    EXPECT_EQ(rows, QStringList({"lost file.pdf", "my notes.txt"}));

    const std::vector<platform::MessageBoxSpec> boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "WARNING:");
    EXPECT_EQ(boxes[0].text, notInFolderQuestion(QStringLiteral("lost file.pdf")));
    EXPECT_EQ(boxes[1].caption, "INFORMATION:");
    EXPECT_EQ(boxes[1].text,
              "The Selected File(s) have been Removed and Placed on Your Desktop ...\rplan.pdf\rreport.pdf");
}

// The grid view's Out with Move of a document whose file is not in the documents folder asks
// first: the default button, Escape and the close box keep the record; "Remove Record" removes
// it and its rows in both windows. With Copy nothing is asked and nothing removed.
TEST_F(GridToolsTest, OutWithMoveOfAFileNotFoundAsksAndKeepsTheRecordUnlessTold) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t gone = attach(a, QStringLiteral("gone file.pdf"), false);
    openWindow();
    clickNode(QStringLiteral("alpha"));
    openGrid();
    choose(QStringLiteral("alpha"));
    ASSERT_EQ(g->lstDocuments->ListCount(), 1);
    const auto recorded = [&] {
        return storetest::scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main WHERE doc_pk = ?"), {gone})
                   .toInt() == 1;
    };

    g->rbCopyMove[1]->click();
    selectDocuments({QStringLiteral("gone file.pdf")});
    testsupport::presenter().clear();
    g->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{"ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available "
                                      "?\rgone file.pdf"});
    EXPECT_TRUE(recorded());

    g->rbCopyMove[0]->click();
    for (const char* answer : {"", "Escape", "Remove Record"}) {
        SCOPED_TRACE(answer);
        const bool remove = QLatin1String(answer) == QLatin1String("Remove Record");
        selectDocuments({QStringLiteral("gone file.pdf")});
        testsupport::presenter().clear();
        if (QLatin1String(answer) == QLatin1String("Escape"))
            testsupport::presenter().answerNext(platform::ButtonRole::Cancel);
        else if (remove)
            testsupport::presenter().answerNext(answer);
        g->pilOut_ButtonAction();
        const std::vector<platform::MessageBoxSpec> boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "WARNING:");
        EXPECT_EQ(boxes[0].text, notInFolderQuestion(QStringLiteral("gone file.pdf")));
        EXPECT_EQ(boxes[0].buttons, (QStringList{"Keep Record", "Remove Record"}));
        EXPECT_EQ(boxes[0].defaultButton, 0);
        EXPECT_EQ(boxes[0].cancelButton, 0);
        EXPECT_EQ(recorded(), !remove);
        EXPECT_EQ(g->lstDocuments->ListCount(), remove ? 0 : 1);
        EXPECT_EQ(w->lstDocuments->ListCount(), remove ? 0 : 1);
    }
    testsupport::presenter().clear();
    pressRemove();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_TRUE(itemRow(a).isEmpty());
}

// The real box of that question: Escape and its close box keep the record.
TEST_F(GridToolsTest, TheQuestionsRealBoxKeepsTheRecordOnEscapeAndOnItsCloseBox) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    attach(a, QStringLiteral("gone file.pdf"), false);
    openGrid();
    choose(QStringLiteral("alpha"));
    g->rbCopyMove[0]->click();
    std::unique_ptr<platform::MessagePresenter> recording =
        platform::setPresenter(std::make_unique<platform::QtMessagePresenter>());
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the close box");
        selectDocuments({QStringLiteral("gone file.pdf")});
        QStringList shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!shown.isEmpty()) {
                // Still up: "Remove Record" ends it, so the test fails rather than hangs.
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QStringLiteral("Remove Record"))
                        button->click();
                return;
            }
            shown << box->text() + QLatin1Char('|') + box->informativeText();
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        poll.start(10);
        g->pilOut_ButtonAction();
        poll.stop();
        EXPECT_EQ(shown, QStringList{QStringLiteral("WARNING:|") + platform::displayLines(notInFolderQuestion(
                                                                       QStringLiteral("gone file.pdf")))});
        EXPECT_EQ(documentCount(), 1);
        EXPECT_EQ(g->lstDocuments->ListCount(), 1);
    }
    platform::setPresenter(std::move(recording));
}

TEST_F(GridToolsTest, TheMainWindowFollowsADocumentMoveAndNeverDeletesAnItemDocumentsBelongTo) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    const int32_t d1 = attach(a, QStringLiteral("one.pdf"), false);
    openWindow();
    clickNode(QStringLiteral("beta"));
    ASSERT_EQ(w->lstDocuments->ListCount(), 0);

    // The grid view moves alpha's document to beta: the main window lists it under beta, and
    // "-" says why beta stays.
    openGrid();
    // The grid view shows the item and moves the document to the target.
    const auto moveDocument = [this, d1](const QString& from, int32_t target) {
        choose(from);
        g->lstNewView->setListIndex(targetRowOf(target));
        selectDocuments({QStringLiteral("one.pdf")});
        g->pilUpdateItem_ButtonAction();
        ASSERT_EQ(documentItems({d1}), QList<int32_t>{target});
    };
    // "-" in the main window keeps beta and says why.
    const auto removeIsRefused = [this, b] {
        testsupport::presenter().clear();
        pressRemove();
        EXPECT_EQ(boxTexts(),
                  QStringList{QStringLiteral("Cannot Delete While Associated Documents Exist ...")});
        EXPECT_EQ(itemRow(b).size(), 11);
    };
    moveDocument(QStringLiteral("alpha"), b);
    ASSERT_EQ(w->lstDocuments->ListCount(), 1);
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("one.pdf"));
    removeIsRefused();

    // Moved back, the main window's list is empty again; a document that reaches beta without
    // any window being told still keeps it, and the list is drawn again to show it.
    moveDocument(QStringLiteral("beta"), a);
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    const int32_t d2 = attach(b, QStringLiteral("two.pdf"), false);
    removeIsRefused();
    EXPECT_EQ(documentItems({d2}), QList<int32_t>{b});
    ASSERT_EQ(w->lstDocuments->ListCount(), 1);
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("two.pdf"));
}

TEST_F(GridToolsTest, AMoveOfAnItemDeletedMeanwhileIsToldAndItsRowLeavesTheLists) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openGrid();
    search(QStringLiteral("alpha"));
    ASSERT_EQ(keysOf(g->lstSelected), QList<int32_t>{a});
    choose(QStringLiteral("alpha"));
    // Deleted without any window being told.
    storetest::exec(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_pk = ?"), {a});
    testsupport::presenter().clear();
    chooseCategory(QStringLiteral("Ideas"));
    g->pilNewCat_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{"This Item No Longer Exists ...\rNothing Has Been Moved ..."});
    expectNoItemShown();
    EXPECT_EQ(rowOf(QStringLiteral("alpha")), -1);
    EXPECT_EQ(g->lstSelected->ListCount(), 0);
    EXPECT_EQ(targetRowOf(a), -1);
    EXPECT_EQ(g->lstView->ListCount(), 1);
    EXPECT_TRUE(itemRow(a).isEmpty());
    // The other row is still chosen and shown as before.
    choose(QStringLiteral("beta"));
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("beta"));
}

TEST_F(GridToolsTest, ADeleteInTheMainWindowIsToldToTheGridView) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))));
    openWindow();
    openGrid();

    // Nothing unsaved in the grid view: it lets the item go at once and says why.
    choose(QStringLiteral("alpha"));
    clickNode(QStringLiteral("alpha"));
    testsupport::presenter().clear();
    pressRemove();
    ASSERT_TRUE(itemRow(a).isEmpty());
    expectNoItemShown();
    EXPECT_EQ(g->txtTitle->placeholderText(), QStringLiteral("This Item Was Deleted in Another Window ..."));
    EXPECT_EQ(rowOf(QStringLiteral("alpha")), -1);
    EXPECT_TRUE(boxTexts().isEmpty());

    // An edit in the grid view stays; its save, and leaving it, say the item is gone, and
    // nothing is inserted in its place. Revert lets it go.
    choose(QStringLiteral("beta"));
    EXPECT_TRUE(g->txtTitle->placeholderText().isEmpty());
    typeIntoBody(QStringLiteral(" mine"));
    clickNode(QStringLiteral("beta"));
    pressRemove();
    ASSERT_TRUE(itemRow(b).isEmpty());
    EXPECT_TRUE(g->txtData->toPlainText().contains("two mine"));
    EXPECT_EQ(rowOf(QStringLiteral("beta")), -1);
    const int items = mDataBase::fCountRecords(QStringLiteral("bas_vau_main"));
    const QString gone = QStringLiteral("This Item No Longer Exists: It Was Deleted in Another Window ...\r"
                                        "Your Changes Stay Here to be Copied ...");
    testsupport::presenter().clear();
    EXPECT_TRUE(g->_FileSave_Action());
    EXPECT_EQ(boxTexts(), QStringList{gone});
    testsupport::presenter().clear();
    choose(QStringLiteral("gamma"));
    EXPECT_EQ(boxTexts(),
              QStringList({gone, QStringLiteral("The Changes to this Item Have Not Been Saved ...\r"
                                                "The Item Was Deleted in Another Window: Copy Your "
                                                "Text, Then Revert ...")}));
    EXPECT_TRUE(g->txtData->toPlainText().contains("two mine"));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items);
    ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("UtilitiesRevert")));
    EXPECT_TRUE(g->GETpCurrentItemArray()[0].isEmpty());
    testsupport::presenter().clear();
    choose(QStringLiteral("gamma"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("gamma"));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items);
}

// Each window's documents list follows the documents the other brings in or takes out, and
// "-" in the main window asks the vault, whatever its list shows.
TEST_F(GridToolsTest, EachWindowsDocumentsListFollowsTheOthersTransfers) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const QString downloads = testsupport::tempDir() + QStringLiteral("/Downloads");
    openWindow();
    clickNode(QStringLiteral("alpha"));
    w->documentsPane().SETpDelay(0);
    openGrid();
    choose(QStringLiteral("alpha"));
    const auto listed = [](platform::ListBase* list) {
        QStringList names;
        for (int row = 0; row < list->ListCount(); ++row)
            names << list->List(row);
        return names;
    };

    // The main window's In and drop: the grid view lists them.
    writeFile(downloads + QStringLiteral("/in.txt"), "in");
    testsupport::fileDialogs().answerNext(downloads + QStringLiteral("/in.txt"));
    w->documentsPane().pilIn_ButtonAction();
    EXPECT_EQ(listed(g->lstDocuments), QStringList{"in.txt"});
    writeFile(downloads + QStringLiteral("/dropped.txt"), "dropped");
    w->documentsPane().lstDocuments_DropObject({downloads + QStringLiteral("/dropped.txt")});
    EXPECT_EQ(listed(g->lstDocuments), (QStringList{"dropped.txt", "in.txt"}));
    ASSERT_EQ(listed(w->lstDocuments), (QStringList{"dropped.txt", "in.txt"}));

    // The main window's Out with Move: the grid view lets the document go.
    w->lstDocuments->setSelected(1, true);
    w->documentsPane().lstDocuments_Change();
    w->lstDocuments->setSelected(0, false);
    w->documentsPane().pilOut_ButtonAction();
    EXPECT_EQ(listed(w->lstDocuments), QStringList{"dropped.txt"});
    EXPECT_EQ(listed(g->lstDocuments), QStringList{"dropped.txt"});

    // The grid view's Out with Move: the main window lets it go, and "-" deletes the item.
    selectDocuments({QStringLiteral("dropped.txt")});
    g->pilOut_ButtonAction();
    EXPECT_EQ(listed(g->lstDocuments), QStringList());
    EXPECT_EQ(listed(w->lstDocuments), QStringList());
    EXPECT_EQ(documentCount(), 0);
    testsupport::presenter().clear();
    pressRemove();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_TRUE(itemRow(a).isEmpty());
}

// "-" asks the vault: a list drawn before its documents went elsewhere does not keep the item.
TEST_F(GridToolsTest, RemoveAsksTheVaultNotTheDrawnList) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t document = attach(a, QStringLiteral("one.pdf"));
    openWindow();
    clickNode(QStringLiteral("alpha"));
    ASSERT_EQ(w->lstDocuments->ListCount(), 1);
    storetest::exec(QStringLiteral("DELETE FROM bas_doc_main WHERE doc_pk = ?"), {document});
    pressRemove();
    EXPECT_TRUE(itemRow(a).isEmpty());
}

// A document whose file is gone no longer pins its item: "-" is refused while its record
// stays, Out with Move takes the record away when the user says so, and then "-" deletes the
// item. The same when what stands under its name is no file (a link an earlier version stored
// that points nowhere, a named pipe), which stays as it is.
TEST_F(GridToolsTest, ADocumentWhoseFileIsGoneNoLongerPinsItsItem) {
    struct Case {
        QString item;
        QString document;
        QString standing; // what stands under its name instead of the file
        std::function<bool(const QString&)> arrange;
    };
    const QList<Case> cases{
        {QStringLiteral("alpha"), QStringLiteral("gone.pdf"), QString(), [](const QString&) { return true; }},
        {QStringLiteral("beta"), QStringLiteral("linked.pdf"), QStringLiteral("a Link that Points Nowhere"),
         [](const QString& entry) { return QFile::link(QStringLiteral("../older/linked.pdf"), entry); }},
        {QStringLiteral("gamma"), QStringLiteral("piped.pdf"), QStringLiteral("a Named Pipe (FIFO)"),
         filefixtures::makePipe},
    };
    QList<int32_t> items;
    for (const Case& c : cases) {
        items << addItem(work, c.item, storedBody(rtfOf(QStringLiteral("one"))));
        attach(items.last(), c.document);
        const QString entry = mDataBase::fDocumentFile(c.document).value();
        QFile::remove(entry);
        ASSERT_TRUE(c.arrange(entry));
    }
    openWindow();
    w->documentsPane().SETpDelay(0);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.item.toStdString());
        const QString entry = mDataBase::fDocumentFile(c.document).value();
        const mDocumentTransfer::EntryKind before = mDocumentTransfer::fEntryAt(entry).kind;
        clickNode(c.item);
        testsupport::presenter().clear();
        pressRemove();
        EXPECT_EQ(boxTexts(),
                  QStringList{QStringLiteral("Cannot Delete While Associated Documents Exist ...")});
        ASSERT_EQ(itemRow(items[i]).size(), 11);

        w->lstDocuments->setSelected(0, true);
        w->documentsPane().lstDocuments_Change();
        testsupport::presenter().clear();
        testsupport::presenter().answerNext("Remove Record");
        {
            const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
            w->documentsPane().pilOut_ButtonAction();
            EXPECT_FALSE(watchdog.fired()) << "Out waited on a pipe";
        }
        EXPECT_EQ(boxTexts(), QStringList{notInFolderQuestion(c.document, c.standing)});
        EXPECT_EQ(documentCount(), int(cases.size() - 1 - i));
        testsupport::presenter().clear();
        pressRemove();
        EXPECT_EQ(boxTexts(), QStringList());
        EXPECT_TRUE(itemRow(items[i]).isEmpty());
        // What stood under the name stays as it was.
        EXPECT_EQ(mDocumentTransfer::fEntryAt(entry).kind, before);
    }
}

// The grid view makes no new items: after Revert lets an item deleted elsewhere go, its fields
// rest empty and disabled as the notice of the delete leaves them, and a save inserts nothing.
TEST_F(GridToolsTest, ARevertAfterADeleteElsewhereLeavesNothingToTypeIntoAndInsertsNothing) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    openWindow();
    openGrid();
    choose(QStringLiteral("alpha"));
    typeIntoBody(QStringLiteral(" mine"));
    clickNode(QStringLiteral("alpha"));
    pressRemove();
    ASSERT_TRUE(itemRow(a).isEmpty());
    const int items = mDataBase::fCountRecords(QStringLiteral("bas_vau_main"));
    testsupport::presenter().clear();
    EXPECT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("This Item No Longer Exists: It Was Deleted in Another "
                                                     "Window ...\rYour Changes Stay Here to be Copied ...")});

    ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("UtilitiesRevert")));
    expectNoItemShown();
    EXPECT_EQ(g->txtTitle->placeholderText(), QStringLiteral("This Item Was Deleted in Another Window ..."));

    // Typing reaches neither field; text put there all the same is not inserted by a save.
    g->txtTitle->setFocus();
    QTest::keyClicks(g->txtTitle, QStringLiteral("typed"));
    EXPECT_TRUE(g->txtTitle->text().isEmpty());
    g->txtTitle->setText(QStringLiteral("typed after the revert"));
    typeIntoBody(QStringLiteral("typed text"));
    testsupport::presenter().clear();
    EXPECT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items);
    EXPECT_TRUE(g->GETpCurrentItemArray()[0].isEmpty());
    // Choosing another item moves on to it.
    g->txtTitle->clear();
    g->txtData->clear();
    choose(QStringLiteral("beta"));
    EXPECT_EQ(g->txtTitle->text(), QStringLiteral("beta"));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items);
}

// A body stored after the first search (which read every body) is searched as stored now,
// wherever it was saved: in the grid view from either list, by the search's own save of the
// pending edit, or in the main window (an encryption there too); every list's body cell holds
// the stored body's contents, as every other row's does.
TEST_F(GridToolsTest, AWordSavedAfterTheFirstSearchIsFoundWhereverItWasSaved) {
    const int32_t a = addItem(work, QStringLiteral("alpha"), storedBody(rtfOf(QStringLiteral("one"))));
    const int32_t b = addItem(work, QStringLiteral("beta"), storedBody(rtfOf(QStringLiteral("two"))));
    const int32_t c = addItem(work, QStringLiteral("gamma"), storedBody(rtfOf(QStringLiteral("three"))));
    const int32_t d =
        addItem(inbox, QStringLiteral("delta"), storedBody(rtfOf(QStringLiteral("four plums"))));
    openWindow();
    openGrid();
    search(QStringLiteral("one")); // reads every body
    ASSERT_EQ(keysOf(g->lstSelected), QList<int32_t>{a});
    const auto bodyCell = [](platform::ListBase* list, int32_t key) {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Cell(row, 0).toInt() == key)
                return list->Cell(row, 6);
        return QString();
    };

    // Picked from the results list and saved with the grid view's Save.
    search(QStringLiteral("alpha"));
    clickRow(g->lstSelected, 0);
    typeIntoBody(QStringLiteral(" grapefruit"));
    ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    for (platform::ListBase* list : {g->lstSelected, g->lstView})
        EXPECT_EQ(bodyCell(list, a).toUtf8(), rtfOf(QStringLiteral("one grapefruit")))
            << list->objectName().toStdString();
    search(QStringLiteral("grapefruit"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{a});
    EXPECT_EQ(bodyCell(g->lstSelected, a).toUtf8(), rtfOf(QStringLiteral("one grapefruit")));

    // Picked in the item table and saved with the grid view's Save.
    choose(QStringLiteral("beta"));
    typeIntoBody(QStringLiteral(" kiwi"));
    ASSERT_TRUE(g->fHandleMenuCommand(QStringLiteral("FileSave")));
    search(QStringLiteral("kiwi"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{b});

    // Saved by the search itself before it runs.
    choose(QStringLiteral("gamma"));
    typeIntoBody(QStringLiteral(" mango"));
    search(QStringLiteral("mango"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{c});

    // Saved in the main window, then encrypted there: no longer found by its former words.
    clickNode(QStringLiteral("delta"));
    QTextCursor cursor(w->txtData->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" papaya"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    search(QStringLiteral("papaya"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{d});
    encryptShown(false, QStringLiteral("plum secret"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    ASSERT_TRUE(storedText(d).contains(QStringLiteral("***ENCRYPTED***")));
    search(QStringLiteral("plums"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>());
    search(QStringLiteral("encrypted"));
    EXPECT_EQ(keysOf(g->lstSelected), QList<int32_t>{d});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

// Ctrl+Q while the first search works through long notes gives the search up (nothing more is
// listed, though every note holds the key) and ends the program once the search's handler has
// returned.
TEST_F(GridToolsTest, QuitDuringTheFirstSearchGivesItUpAndEndsTheProgram) {
    QByteArray note;
    while (note.size() < (8 << 20))
        note += "a line of a long note about nothing much\n";
    for (int i = 0; i < 3; ++i)
        addItem(work, QStringLiteral("Long %1").arg(i), storedBody(note + "needle"));
    openWindow();
    openGrid();
    g->edtSearch->setText(QStringLiteral("needle"));
    QList<int> statuses;
    bool returned = false;
    bool returnedAtQuit = false;
    int listed = -1;
    wMain::setQuitHandler([&](int status) {
        statuses << status;
        returnedAtQuit = returned;
    });
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        // The key comes through the window system once the search has begun (at its first turn).
        QTimer::singleShot(0, &context,
                           [&] { windowsystem::typeKey(g->windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
        g->pilSearch_ButtonAction();
        listed = g->lstSelected->ListCount();
        returned = true;
    });
    QTimer::singleShot(60'000, &context, [] {
        ADD_FAILURE() << "the program did not quit";
        QCoreApplication::exit(7);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    wMain::setQuitHandler([this](int status) { m_quitStatus << status; });
    EXPECT_EQ(statuses, QList<int>{0});
    EXPECT_TRUE(returnedAtQuit) << "the quit ran inside the search";
    EXPECT_EQ(listed, 0) << "the search was not given up";
    EXPECT_FALSE(platform::fQuitRequested());
    delete wMain::instance();
}
