/*
 * Runs end-to-end tests of the main window on a real vault. They cover the sidebar's sections,
 * badges and category loading, including vaults damaged on disk. They also cover showing, saving,
 * reverting, creating and deleting items, the documents list with an open viewer, activation
 * rebuilding the window, closing with the stored window position, and the layout as the window is
 * resized. Each test fills the vault through storetest helpers before openWindow, then uses real
 * clicks, keys and menu commands. It then checks the stored rows, the sidebar, the message list
 * (newest first) and the box texts the test presenter recorded.
 */
#include "MainWindowFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStdThreads.h"
#include "app/mImages.h"
#include "app/mProgramInfo.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/NvSourceList.h"
#include "controls/ui/PillButton.h"
#include "platform/Clock.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

namespace {

// An RTF body with one bold run, "Bold words". \fs24 counts half-points, so the text is 12 pt.
const QByteArray kRtfBody =
    QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0"
                      "\\blue0;}\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold words}");

// The first box of a save refused because the row's update token no longer matches the editor's.
const QString kWarningNotAccepted =
    QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...");

// The pixels of a widget's picture that stand out from its background (the colour at its
// top left corner): the drawn text.
int textPixels(QWidget* widget) {
    // grab paints the widget into a picture, so this counts what is drawn, not what the document
    // holds.
    const QImage picture = widget->grab().toImage();
    const int background = qGray(picture.pixel(0, 0));
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // A pixel counts when its grey differs from the background by more than 60. Black text
            // (0) on white (255) counts; faint edge pixels near the background do not.
            count += std::abs(qGray(picture.pixel(x, y)) - background) > 60 ? 1 : 0;
        }
    }
    return count;
}

// Matches a substring of any line, where QStringList::contains needs a whole line to match.
bool contains(const QStringList& lines, const QString& text) {
    for (const QString& line : lines) {
        if (line.contains(text)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(MainWindowTest, SidebarShowsTheThreeSectionsWithBadgesAndMyCategoriesCollapsed) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    // "^Archive" sits under SPECIAL CATEGORIES, as the rows below show.
    const int32_t special = categoryKey(QStringLiteral("^Archive"));
    // "beta" in lower case and "Alpha" in capitals show that sorting ignores letter case.
    const int32_t beta = addCategory(QStringLiteral("beta"));
    addCategory(QStringLiteral("Alpha"));
    addItem(inbox, QStringLiteral("Call back"), storedBody(kRtfBody));
    addItem(special, QStringLiteral("old"), storedBody(kRtfBody));
    const int32_t zeta = addItem(beta, QStringLiteral("zeta"), storedBody(kRtfBody));
    addItem(beta, QStringLiteral("Eta"), storedBody(kRtfBody));
    addItem(beta, QStringLiteral("alpha note"), storedBody(kRtfBody));
    openWindow();

    // At opening, MY CATEGORIES is closed, so only the other sections' categories show, each with
    // its item count as badge.
    EXPECT_EQ(sidebarRows(),
              (QStringList{QStringLiteral("0:AWAITING ACTION"), QStringLiteral("1:INBOX (1)"),
                           QStringLiteral("0:SPECIAL CATEGORIES"), QStringLiteral("1:^Archive (1)"),
                           QStringLiteral("0:MY CATEGORIES")}));
    // A category row's Tag is its key.
    EXPECT_EQ(w->NvSL1->ItemAtRowNumber(1)->Tag.toString(), QString::number(inbox));
    // Opening "MY CATEGORIES" shows its categories by name, letter case ignored, the
    // empty one without a badge; a double click on a category shows its items in order.
    w->NvSL1->ExpandSection(QStringLiteral("MY CATEGORIES"));
    doubleClickNode(QStringLiteral("beta"));
    // mid(4) skips the first two sections. Ideas, Personal, Reference and Work come with the
    // first-run vault; "Alpha" has no items, so it shows no badge.
    EXPECT_EQ(sidebarRows().mid(4), (QStringList{QStringLiteral("0:MY CATEGORIES"), QStringLiteral("1:Alpha"),
                                                 QStringLiteral("1:beta (3)"), QStringLiteral("2:alpha note"),
                                                 QStringLiteral("2:Eta"), QStringLiteral("2:zeta"),
                                                 QStringLiteral("1:Ideas"), QStringLiteral("1:Personal"),
                                                 QStringLiteral("1:Reference"), QStringLiteral("1:Work")}));
    // An item row's Tag is the category key, "*" and the item key. For example, category 7 and
    // item 12 give "7*12".
    EXPECT_EQ(w->NvSL1->ItemAtRowNumber(rowOf(QStringLiteral("zeta")))->Tag.toString(),
              QString::number(beta) + QLatin1Char('*') + QString::number(zeta));
}

TEST_F(MainWindowTest, AnEmptyVaultShowsTheThreeSectionHeadersOnly) {
    // With no categories at all, each section header still shows.
    removeAllCategories();
    openWindow();
    EXPECT_EQ(sidebarRows(),
              (QStringList{QStringLiteral("0:AWAITING ACTION"), QStringLiteral("0:SPECIAL CATEGORIES"),
                           QStringLiteral("0:MY CATEGORIES")}));
    EXPECT_FALSE(w->NvSL1->GetSection(QStringLiteral("MY CATEGORIES"))->Expanded());
}

namespace {

// The database's message, led by a carriage return, that ends each box about a damaged table.
const QString kMalformed =
    QStringLiteral("\rError Code: 11\nError Message: Database Disk Image Is Malformed");

// A vault of 606 items, half in INBOX and half in Work, stored in turns, so that each page of
// the item table holds items of both; and two items of the category "Kept" stored first, so
// that their rows lie at the table's start and their keys at the category index's end. The
// sidebar is then looked at as it is drawn.
class DamagedVaultSidebar : public MainWindowTest {
protected:
    // The two "Kept" items are stored before the 606 others, so their rows sit at the table's
    // start, away from the damage in the middle.
    void SetUp() override {
        MainWindowTest::SetUp();
        const int32_t kept = addCategory(QStringLiteral("Kept"));
        addItem(kept, QStringLiteral("first"), storedBody(kRtfBody));
        addItem(kept, QStringLiteral("second"), storedBody(kRtfBody));
        // 606 items in turns give each category 303, the badge checked below.
        storetest::addItemsInTurns(
            {categoryKey(QStringLiteral("INBOX")), categoryKey(QStringLiteral("Work"))}, 606,
            storedBody(kRtfBody));
    }

    // The rows the sidebar shows, as they are drawn (nothing is built for them).
    QStringList shownRows() {
        // Reads only the drawn text of each row, so it makes no nodes.
        QStringList rows;
        for (int row = 0; row < w->NvSL1->ListCount(); ++row) {
            rows << w->NvSL1->List(row);
        }
        return rows;
    }

    // Looks only at the categories each section already holds; nullptr when none is named so.
    NvSourceListItemPtr categoryNode(const QString& name) {
        for (const QString& section :
             {QStringLiteral("AWAITING ACTION"), QStringLiteral("SPECIAL CATEGORIES"),
              QStringLiteral("MY CATEGORIES")}) {
            for (const NvSourceListItemPtr& category : w->NvSL1->GetSection(section)->Children) {
                if (category->Name == name) {
                    return category;
                }
            }
        }
        return nullptr;
    }

    // "Kept", which the damage does not reach, opens with its items and says nothing.
    void expectKeptOpensWithItsItems() {
        // Clearing the presenter first means only boxes raised by opening "Kept" are checked.
        testsupport::presenter().clear();
        w->NvSL1->ExpandSection(QStringLiteral("MY CATEGORIES"));
        doubleClickNode(QStringLiteral("Kept"));
        QApplication::processEvents();
        EXPECT_TRUE(boxTexts().isEmpty());
        const int kept = rowOf(QStringLiteral("Kept"));
        // The category row and its two items, in stored order, follow one another.
        EXPECT_EQ(shownRows().mid(kept, 3),
                  (QStringList{QStringLiteral("Kept"), QStringLiteral("first"), QStringLiteral("second")}));
    }
};

} // namespace

// A vault whose item table is damaged in the middle opens, and the badges come from the
// category index; a category whose items cannot be read says so with the database's message,
// stays closed with its badge and is never shown as empty; it is read again when it is next
// opened. Categories whose reads fail in one turn of the list are said once. The items of a
// category the damage does not reach are shown as ever.
TEST_F(DamagedVaultSidebar, ACategoryWhoseItemsCannotBeReadSaysSoOnceAndIsNeverShownEmpty) {
    // Damages the item table, leaving the category index that holds the counts readable.
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_vau_main")));
    openWindow();
    QApplication::processEvents();
    // No box at opening: the badges come from the category index, not from reading items.
    EXPECT_TRUE(boxTexts().isEmpty());
    const NvSourceListItemPtr inbox = categoryNode(QStringLiteral("INBOX"));
    const NvSourceListItemPtr work = categoryNode(QStringLiteral("Work"));
    ASSERT_TRUE(inbox && work);
    EXPECT_EQ(inbox->BadgeCount, 303);
    // The drawn rows with INBOX closed, which each failed opening must leave as they are.
    const QStringList closed = shownRows();
    const QString inboxNotRead =
        QStringLiteral("The Items of this Category Could Not Be Read from the Vault ...\rINBOX") + kMalformed;

    // A second try shows that a failed read is not remembered: it is tried again and said again.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        testsupport::presenter().clear();
        doubleClickNode(QStringLiteral("INBOX"));
        QApplication::processEvents();
        EXPECT_EQ(boxTexts(), QStringList{inboxNotRead});
        EXPECT_EQ(shownRows(), closed);
        EXPECT_FALSE(inbox->Expanded());
        EXPECT_TRUE(inbox->Children.empty());
        EXPECT_EQ(inbox->BadgeCount, 303);
        // NumberOfChildren stays above zero while Children is empty, so the row keeps its expand
        // arrow.
        EXPECT_GT(inbox->NumberOfChildren(), 0); // it can be opened again
    }

    // Two categories opened in one turn: one box.
    testsupport::presenter().clear();
    w->NvSL1->ExpandSection(QStringLiteral("MY CATEGORIES"));
    const QStringList sectionOpen = shownRows();
    // Marking both as open and rebuilding once makes both reads fail in the same turn of the list,
    // which gives a single box.
    inbox->setExpanded(true);
    work->setExpanded(true);
    w->NvSL1->Rebuild();
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList{inboxNotRead});
    EXPECT_EQ(shownRows(), sectionOpen);
    // Both categories fall back to closed, so the drawn rows match those of the open section
    // before.
    EXPECT_FALSE(inbox->Expanded() || work->Expanded());
    EXPECT_EQ(work->BadgeCount, 303);

    expectKeptOpensWithItsItems();
}

// With the category index damaged, the count of each category's items cannot be read: that is
// said once, and no category is shown as empty: each one shows no badge and can be opened,
// and one the damage does not reach shows its items.
TEST_F(DamagedVaultSidebar, CategoriesWhoseCountCannotBeReadAreSaidOnceAndCanStillBeOpened) {
    // This time the category index is damaged, so counts fail while items can still be read.
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("vau_cat_pk")));
    openWindow();
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral(
                              "The Number of Items in Each Category Could Not Be Read from the Vault ...") +
                          kMalformed});
    // Categories from each section, "Kept" and the first-run "Ideas" included.
    for (const QString& name : {QStringLiteral("INBOX"), QStringLiteral("^Archive"), QStringLiteral("Kept"),
                                QStringLiteral("Ideas"), QStringLiteral("Work")}) {
        SCOPED_TRACE(name.toStdString());
        const NvSourceListItemPtr node = categoryNode(name);
        ASSERT_TRUE(node);
        // A badge of 0 shows none, while NumberOfChildren above 0 keeps each one openable.
        EXPECT_EQ(node->BadgeCount, 0);
        EXPECT_GT(node->NumberOfChildren(), 0);
    }
    expectKeptOpensWithItsItems();
    // An empty category, once read, is shown as one.
    doubleClickNode(QStringLiteral("Ideas"));
    QApplication::processEvents();
    EXPECT_TRUE(boxTexts().isEmpty());
    // "Ideas" has no items, so once its items are read it counts zero children.
    EXPECT_EQ(categoryNode(QStringLiteral("Ideas"))->NumberOfChildren(), 0);
}

TEST_F(MainWindowTest, CategoryClickLogsItsMessageOnceAndBecomesCurrent) {
    const int32_t a = addCategory(QStringLiteral("Alpha"));
    const int32_t b = addCategory(QStringLiteral("Beta"));
    openWindow();
    // The second click on the current category logs nothing.
    clickNode(QStringLiteral("Alpha"));
    clickNode(QStringLiteral("Alpha"));
    EXPECT_EQ(w->pCategoryPk, a);
    clickNode(QStringLiteral("Beta"));
    clickNode(QStringLiteral("Alpha"));
    const QString lineA =
        QStringLiteral("Category: ID - ") + QString::number(a) + QStringLiteral(" - Name: Alpha");
    const QString lineB =
        QStringLiteral("Category: ID - ") + QString::number(b) + QStringLiteral(" - Name: Beta");
    // Four clicks give three lines, newest first: Alpha, Beta, then the first Alpha. The repeated
    // click added none.
    EXPECT_EQ(messages(), (QStringList{lineA, lineB, lineA}));
}

TEST_F(MainWindowTest, SelectingAnItemShowsEachFormOfItsBody) {
    struct Case {
        QString title;
        QString stored;
        QString shownText;
        bool bold;
        bool enabled;
        bool locked;
    };
    // The encrypted form is the marker, a carriage return and the payload; it is shown with the
    // carriage return as a line break.
    const QString encrypted = QStringLiteral("***ENCRYPTED***\rAAECAwQF");
    const Case cases[] = {
        {QStringLiteral("Rich"), storedBody(kRtfBody), QStringLiteral("Bold words"), true, true, false},
        {QStringLiteral("Plain"), storedBody("just text"), QStringLiteral("just text"), false, true, false},
        {QStringLiteral("Two"), storedBody("one\ntwo"), QStringLiteral("one\ntwo"), false, true, false},
        {QStringLiteral("Locked"), encrypted, QStringLiteral("***ENCRYPTED***\nAAECAwQF"), false, false,
         true},
    };
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    QList<int32_t> keys;
    for (const Case& c : cases) {
        keys << addItem(inbox, c.title, c.stored);
    }
    openWindow();
    w->show();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title.toStdString());
        clickNode(c.title);
        EXPECT_EQ(w->txtTitle->text(), c.title);
        // The replace lets a paragraph separator compare as a newline.
        EXPECT_EQ(w->txtData->toPlainText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                  c.shownText);
        QTextCursor cursor(w->txtData->document());
        // Position 1 reads the format of the first character.
        cursor.setPosition(1);
        EXPECT_EQ(cursor.charFormat().fontWeight() == QFont::Bold, c.bold);
        if (!c.bold) {
            // The default style: Arial 12 black.
            EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
            EXPECT_EQ(cursor.charFormat().fontPointSize(), 12.0);
        }
        // Every block is laid out and the text is drawn, not only held.
        for (QTextBlock block = w->txtData->document()->begin(); block.isValid(); block = block.next()) {
            ASSERT_NE(block.layout(), nullptr);
            EXPECT_GT(block.layout()->lineCount(), 0) << block.text().toStdString();
        }
        // More than 20 pixels of drawn text prove the viewport painted the body, not only loaded
        // it.
        EXPECT_GT(textPixels(w->txtData->viewport()), 20);
        // The encrypted form is read-only (it can be read and copied).
        EXPECT_TRUE(w->txtData->isEnabled());
        // Only the encrypted form is read-only.
        EXPECT_EQ(!w->txtData->isReadOnly(), c.enabled);
        EXPECT_TRUE(w->txtTitle->isEnabled());
        const QPixmap& lockPicture = c.locked ? mImages::lock() : mImages::unlock();
        // cacheKey matches only the same pixmap, so this checks which picture is shown, not its
        // pixels.
        EXPECT_EQ(w->canLockMaster->pixmap().cacheKey(), lockPicture.cacheKey());
        EXPECT_EQ(w->itemEditor().row().pk, QString::number(keys[i]));
        EXPECT_EQ(w->itemEditor().row().data, c.stored);
        // The newest message names the shown item's key.
        EXPECT_EQ(messages().value(0), QStringLiteral("Viewing: Record ID - ") + QString::number(keys[i]));
    }
    // The first item click had nothing to save.
    EXPECT_TRUE(messages().contains(QStringLiteral("Not Saved: Title Required")));
}

TEST_F(MainWindowTest, FileSaveWritesTheRowWithAFreshTokenAndTheBodyInLinesOf76) {
    // A fixed clock makes the saved timestamp known in advance.
    platform::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody(kRtfBody));
    openWindow();
    clickNode(QStringLiteral("Note"));
    w->txtData->moveCursor(QTextCursor::End);
    // The typed tail makes the encoded body longer than one 76-character line.
    QTest::keyClicks(w->txtData,
                     QStringLiteral(" and a long tail of plain words that runs well past one line of code"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));

    const QStringList row = itemRow(key);
    ASSERT_EQ(row.size(), 11);
    // A new row holds the token "Virgin" (see the insert test). A save writes a fresh token and
    // keeps it in the editor's row for the next update.
    EXPECT_NE(row[1], QStringLiteral("Virgin"));
    EXPECT_EQ(row[1], w->itemEditor().row().updateToken);
    EXPECT_EQ(row[5], QStringLiteral("2026/03/04  05:06:07"));
    EXPECT_EQ(row[6], QStringLiteral("1"));
    EXPECT_EQ(row[7], QStringLiteral("Single"));
    // The stored body is cut into CRLF-separated lines: each line but the last holds exactly 76
    // characters, and the last holds at most 76.
    const QStringList lines = row[10].split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 1);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 76);
    }
    EXPECT_LE(lines.last().size(), 76);
    // Decoding the stored body gives back exactly the editor's RTF.
    EXPECT_EQ(mItemBody::fDecode(row[10]), w->txtData->toRtf());
    EXPECT_TRUE(w->txtData->toPlainText().endsWith(QStringLiteral("one line of code")));
    // Newest first: the view message comes before the save's two lines.
    EXPECT_EQ(messages().mid(0, 3),
              (QStringList{QStringLiteral("Saved: Record ID - ") + QString::number(key),
                           QStringLiteral("Save: Prepare for Update"),
                           QStringLiteral("Viewing: Record ID - ") + QString::number(key)}));
    // Six categories: the four of MY CATEGORIES from the first run plus INBOX and ^Archive.
    EXPECT_EQ(w->lblStatistics->text(),
              QStringLiteral("Categories: 6\nVault Entries: 1\nDocument Records: 0"));
}

TEST_F(MainWindowTest, SavingAnUnchangedItemOrOneChangedInLetterCaseOnly) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    // A save with nothing changed writes nothing and says so.
    EXPECT_EQ(messages().value(0), QStringLiteral("Not Saved: Content Unaltered"));
    // A change of letter case alone is a change, and the sidebar follows the new title.
    w->txtTitle->setText(QStringLiteral("NOTE"));
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    // Column 8 holds the title.
    EXPECT_EQ(itemRow(key).value(8), QStringLiteral("NOTE"));
    // The rebuilt sidebar selects nothing; the item stays in the editor.
    EXPECT_EQ(w->NvSL1->ListIndex(), -1);
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("NOTE"));
    EXPECT_GE(rowOf(QStringLiteral("NOTE")), 0);
    // Clicking the item shown saves its change and loads it again from the vault.
    QTest::keyClicks(w->txtData, QStringLiteral("more "));
    // Clicking the shown item first saves the typed text, then reloads the item, hence "Viewing"
    // as the newest message.
    clickNode(QStringLiteral("NOTE"));
    EXPECT_TRUE(mItemBody::fBodyText(itemRow(key).value(10)).contains(QStringLiteral("more ")));
    EXPECT_EQ(messages().mid(0, 3),
              (QStringList{QStringLiteral("Viewing: Record ID - ") + QString::number(key),
                           QStringLiteral("Saved: Record ID - ") + QString::number(key),
                           QStringLiteral("Save: Prepare for Update")}));
}

TEST_F(MainWindowTest, AConflictingUpdateShowsBothWarningsAndKeepsTheEdit) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    addItem(inbox, QStringLiteral("Other"), storedBody("other"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    // A token the editor does not hold makes the stored row look changed elsewhere.
    setItemToken(key, QStringLiteral("12345"));
    w->txtTitle->setText(QStringLiteral("Changed elsewhere"));
    testsupport::presenter().clear();
    w->fHandleMenuCommand(QStringLiteral("FileSave"));

    EXPECT_EQ(boxTexts(),
              (QStringList{kWarningNotAccepted, QStringLiteral("Error Updating Record: ") +
                                                    QString::number(key) + QStringLiteral("\rResult: -1")}));
    EXPECT_TRUE(messages().contains(QStringLiteral("Not Saved: Database Error")));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Changed elsewhere"));
    // The stored title is untouched while the edit stays on screen.
    EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Note"));

    // Selecting another item tries again, is refused again, and keeps the edit on screen.
    testsupport::presenter().clear();
    // Leaving the item tries the save again; after the refusal the editor keeps the key and the
    // edit.
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(key));
    EXPECT_TRUE(contains(boxTexts(), QStringLiteral("The Changes to this Item Have Not Been Saved ...")));
}

TEST_F(MainWindowTest, NewItemIsInsertedUnderTheCurrentCategoryOnce) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Existing"), storedBody("text"));
    openWindow();
    clickNode(QStringLiteral("INBOX"));
    w->fHandleMenuCommand(QStringLiteral("FileNew"));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("New Item ..."));
    // The placeholder title comes selected, so typing replaces it.
    EXPECT_EQ(w->txtTitle->selectedText(), QStringLiteral("New Item ..."));
    EXPECT_TRUE(w->txtData->isEnabled());

    // The placeholder in any letter case is refused as a title.
    w->txtTitle->setText(QStringLiteral("new item ..."));
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    EXPECT_EQ(messages().value(0), QStringLiteral("Not Saved: Invalid Title"));

    // Titles are compared ignoring case, so "EXISTING" clashes with "Existing".
    w->txtTitle->setText(QStringLiteral("EXISTING"));
    testsupport::presenter().clear();
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    EXPECT_EQ(messages().value(0), QStringLiteral("Not Saved: Record Exists"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("A Record with this Title Already Exists ...")});

    w->txtTitle->setText(QStringLiteral("Fresh"));
    QTest::keyClicks(w->txtData, QStringLiteral("body"));
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    const int32_t key = w->itemEditor().row().pk.toInt();
    ASSERT_GT(key, 0);
    const QStringList row = itemRow(key);
    // The inserted row holds the new-row token, the current category's key in column 2 and the
    // title in column 8.
    EXPECT_EQ(row.value(1), QStringLiteral("Virgin"));
    EXPECT_EQ(row.value(2), QString::number(inbox));
    EXPECT_EQ(row.value(8), QStringLiteral("Fresh"));
    EXPECT_EQ(mItemBody::fBodyText(row.value(10)).contains(QStringLiteral("body")), true);
    EXPECT_EQ(messages().mid(0, 3), (QStringList{QStringLiteral("Saved: Record ID - ") + QString::number(key),
                                                 QStringLiteral("Save: Prepare to Insert"),
                                                 QStringLiteral("Not Saved: Record Exists")}));
    // INBOX's badge counts the new item: 1 + 1 = 2.
    EXPECT_EQ(w->NvSL1->GetSection(QStringLiteral("AWAITING ACTION"))->Children.at(0)->BadgeCount, 2);
}

TEST_F(MainWindowTest, NewItemWithoutACategoryIsNotSavedAndStaysOnScreen) {
    openWindow();
    w->fHandleMenuCommand(QStringLiteral("FileNew"));
    w->txtTitle->setText(QStringLiteral("Orphan"));
    testsupport::presenter().clear();
    // With no category chosen, the save is refused, the editor keeps its title and the vault gets
    // no row.
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    EXPECT_EQ(w->itemEditor().row().pk, QString());
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Orphan"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Please Select a Category First ...")});
    EXPECT_TRUE(mDataBase::fFetchItembyTitle(QStringLiteral("Orphan"))->recordCount() == 0);
}

TEST_F(MainWindowTest, DeleteIsRefusedWhileDocumentsExistAndImmediateOtherwise) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t withDocs = addItem(inbox, QStringLiteral("With docs"), storedBody("a"));
    const int32_t plain = addItem(inbox, QStringLiteral("Plain"), storedBody("b"));
    addDocument(withDocs, QStringLiteral("b report.pdf"), QStringLiteral("b_report.pdf"));
    addDocument(withDocs, QStringLiteral("a notes.txt"), QStringLiteral("a_notes.txt"));
    openWindow();

    clickNode(QStringLiteral("With docs"));
    ASSERT_EQ(w->lstDocuments->ListCount(), 2);
    // The list is sorted by shown name, so "a notes.txt" comes before "b report.pdf"; each row's
    // CellTag holds the file name on disk.
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("a notes.txt"));
    EXPECT_EQ(w->lstDocuments->CellTag(0, 0).toString(), QStringLiteral("a_notes.txt"));
    EXPECT_EQ(w->lblDocCount->text(), QStringLiteral("Documents: 2"));
    EXPECT_TRUE(messages().contains(QStringLiteral("Documents Found: 2")));
    testsupport::presenter().clear();
    pressRemove();
    // An item with documents cannot be deleted; its row keeps all 11 columns.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Cannot Delete While Associated Documents Exist ...")});
    EXPECT_EQ(itemRow(withDocs).size(), 11);

    clickNode(QStringLiteral("Plain"));
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    // An item without documents shows an empty label, not "Documents: 0".
    EXPECT_EQ(w->lblDocCount->text(), QString());
    pressRemove();
    // Without documents the delete happens at once, with no question: the row goes, the editor
    // clears and the sidebar row disappears.
    EXPECT_TRUE(itemRow(plain).isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString());
    EXPECT_EQ(w->txtTitle->text(), QString());
    EXPECT_EQ(rowOf(QStringLiteral("Plain")), -1);
}

TEST_F(MainWindowTest, ADeleteTheVaultRefusesIsToldOnceAndTheItemStays) {
    const int32_t plain =
        addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Plain"), storedBody("b"));
    // logOnReadOnly makes the vault read-only at logon; it returns false for root, which can still
    // write, and the test is then skipped.
    if (!storetest::logOnReadOnly())
        GTEST_SKIP() << "running as root, which writes into read-only files";
    openWindow();
    clickNode(QStringLiteral("Plain"));
    testsupport::presenter().clear();
    pressRemove();
    // The delete fails and the item stays in the vault, in the editor and in the sidebar.
    EXPECT_EQ(boxTexts(), QStringList{storetest::readOnlyWarning(QStringLiteral("Delete Failed:"))});
    EXPECT_EQ(itemRow(plain).size(), 11);
    EXPECT_EQ(w->itemEditor().row().key(), plain);
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Plain"));
    EXPECT_GE(rowOf(QStringLiteral("Plain")), 0);
}

// A vault read-only at logon refuses a save and the edit stays; once the datafile can be
// written again, the next save stores it, without a new start.
TEST_F(MainWindowTest, ASaveTriesAVaultThatWasReadOnlyAtLogonAgain) {
    const int32_t note =
        addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Note"), storedBody("b"));
    if (!storetest::logOnReadOnly())
        GTEST_SKIP() << "running as root, which writes into read-only files";
    openWindow();
    clickNode(QStringLiteral("Note"));
    w->txtTitle->setText(QStringLiteral("Note changed"));
    testsupport::presenter().clear();
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    ASSERT_FALSE(boxTexts().isEmpty());
    // The failure box comes first; more boxes may follow it.
    EXPECT_EQ(boxTexts().first(), storetest::readOnlyWarning(QStringLiteral("Update Failed:")));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Note changed"));
    EXPECT_EQ(itemRow(note).value(8), QStringLiteral("Note"));

    // Making the file writable again lets the next save succeed without reopening the vault.
    ASSERT_TRUE(QFile::setPermissions(AppState().pDB.databaseName(), QFile::ReadOwner | QFile::WriteOwner));
    testsupport::presenter().clear();
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(itemRow(note).value(8), QStringLiteral("Note changed"));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Note changed"));
}

TEST_F(MainWindowTest, RevertBringsBackTheTitleAndStyledTextAsShown) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Note"), storedBody(kRtfBody));
    openWindow();
    clickNode(QStringLiteral("Note"));
    // The RTF as shown, which Revert must bring back exactly.
    const QByteArray shown = w->txtData->toRtf();
    w->txtTitle->setText(QStringLiteral("Other title"));
    w->txtData->selectAll();
    QTest::keyClicks(w->txtData, QStringLiteral("replaced"));
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("UtilitiesRevert")));
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Note"));
    EXPECT_EQ(w->txtData->toRtf(), shown);
}

TEST_F(MainWindowTest, DoubleClickOnAnEncryptedItemOpensTheDecryptWindow) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Secret"), QStringLiteral("***ENCRYPTED***\rAAEC"));
    addItem(inbox, QStringLiteral("Open"), storedBody("x"));
    QWidget decryptWindow;
    // The decrypt opener is replaced with one that shows a plain widget, so its visibility shows
    // whether the window was asked for.
    mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptItem, [&] { decryptWindow.show(); });
    openWindow();
    doubleClickNode(QStringLiteral("Open"));
    // A double click on an item without the marker opens nothing.
    EXPECT_FALSE(decryptWindow.isVisible());
    doubleClickNode(QStringLiteral("Secret"));
    EXPECT_TRUE(decryptWindow.isVisible());
    // Also on a category row, and for a text this window encrypted in place.
    decryptWindow.hide();
    doubleClickNode(QStringLiteral("INBOX"));
    EXPECT_TRUE(decryptWindow.isVisible());
    // The opener is set back so later tests do not use this test's widget.
    mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptItem, {});
}

TEST_F(MainWindowTest, ActivationRebuildsOnceWhenDirtyAndClosesWhenARestartIsRequired) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    addCategory(QStringLiteral("^Added"));
    // Marks the window for a rebuild at its next activation.
    AppState().SETpDirtyWindow(true);
    activate();
    EXPECT_FALSE(AppState().GETpDirtyWindow());
    // The rebuild clears the editor and the selection, and shows the category added meanwhile.
    EXPECT_EQ(w->txtTitle->text(), QString());
    EXPECT_EQ(w->itemEditor().row().pk, QString());
    EXPECT_GE(rowOf(QStringLiteral("^Added")), 0);
    EXPECT_EQ(w->NvSL1->ListIndex(), -1);
    EXPECT_TRUE(m_quitStatus.isEmpty());

    // An activation while a save shows its box waits: the save finishes first.
    testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
        AppState().SETpDirtyWindow(true);
        activate();
        EXPECT_TRUE(AppState().GETpDirtyWindow());
    };
    w->fHandleMenuCommand(QStringLiteral("FileNew"));
    // "note" clashes with "Note", so the save shows a box and onShow runs.
    w->txtTitle->setText(QStringLiteral("note"));
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    testsupport::presenter().onShow = {};
    EXPECT_EQ(messages().value(0), QStringLiteral("Not Saved: Record Exists"));
    // Revert ends the refused new item, after which activation rebuilds and clears the flag.
    w->fHandleMenuCommand(QStringLiteral("UtilitiesRevert"));
    activate();
    EXPECT_FALSE(AppState().GETpDirtyWindow());

    AppState().SETpRestartRequired(true);
    AppState().SETpDirtyWindow(true);
    // With a restart required, activation asks to quit with status 0 and hides the window instead
    // of rebuilding, so the dirty flag stays set.
    activate();
    EXPECT_EQ(m_quitStatus, QList<int>{0});
    EXPECT_FALSE(w->isVisible());
    // The closed window's controls were left alone.
    EXPECT_TRUE(AppState().GETpDirtyWindow());
}

TEST_F(MainWindowTest, ActivationAfterACategoryChangeKeepsTheEditOfTheShownItem) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    addItem(inbox, QStringLiteral("Other"), storedBody("other"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    QTest::keyClicks(w->txtData, QStringLiteral("typed "));
    // The category editor added a category meanwhile.
    addCategory(QStringLiteral("Garden"));
    AppState().SETpDirtyWindow(true);
    activate();
    // Activation saves the typed text of the shown item before rebuilding.
    EXPECT_TRUE(mItemBody::fBodyText(itemRow(key).value(10)).contains(QStringLiteral("typed ")));
    EXPECT_EQ(w->txtTitle->text(), QString());
    EXPECT_GE(rowOf(QStringLiteral("Garden")), 0);

    // A new item that cannot be saved stays in the editor instead of being dropped.
    clickNode(QStringLiteral("INBOX"));
    w->fHandleMenuCommand(QStringLiteral("FileNew"));
    // "other" clashes with "Other", so the save before the rebuild is refused.
    w->txtTitle->setText(QStringLiteral("other"));
    QTest::keyClicks(w->txtData, QStringLiteral("draft"));
    AppState().SETpDirtyWindow(true);
    activate();
    EXPECT_FALSE(AppState().GETpDirtyWindow());
    EXPECT_EQ(messages().value(0), QStringLiteral("Not Saved: Record Exists"));
    // The refused new item stays in the editor while the sidebar is still rebuilt.
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("other"));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("draft"));
    EXPECT_GE(rowOf(QStringLiteral("Garden")), 0);
}

TEST_F(MainWindowTest, ClosingSavesTheItemStoresTheMainRowAndQuits) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    openWindow();
    // With no cached place, the window opens at (10, 50) and its form is 860 by 410.
    EXPECT_EQ(w->geometry().topLeft(), QPoint(10, 50));
    EXPECT_EQ(w->form()->size(), QSize(860, 410));
    clickNode(QStringLiteral("Note"));
    w->txtTitle->setText(QStringLiteral("Saved on close"));
    w->setGeometry(QRect(120, 140, 1000, 600));
    QApplication::processEvents();
    const QSize form = w->form()->size();
    // The window includes the menu bar and toolbar, so its form is shorter than 600.
    EXPECT_LT(form.height(), 600); // the menu bar and toolbar are inside the window
    w->close();
    EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Saved on close"));
    // The row holds the form's size, not the window's.
    ASSERT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")));
    EXPECT_EQ(mCodeBaseGlv::GETpWinLeft(), 120);
    EXPECT_EQ(mCodeBaseGlv::GETpWinTop(), 140);
    EXPECT_EQ(mCodeBaseGlv::GETpWinWidth(), form.width());
    EXPECT_EQ(mCodeBaseGlv::GETpWinHeight(), form.height());
    EXPECT_EQ(m_quitStatus, QList<int>{0});
}

TEST_F(MainWindowTest, ClosingRightAfterADecryptionSavesNothing) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    w->txtData->setPlainText(QStringLiteral("decrypted secret"));
    // The flag marks the editor's text as decrypted, so closing must not store it.
    w->SETpJustDecrypted(true);
    w->close();
    // The stored body keeps its old text, while the window place is still stored and the quit
    // still happens.
    EXPECT_EQ(mItemBody::fBodyText(itemRow(key).value(10)), QStringLiteral("text"));
    EXPECT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Main")));
    EXPECT_EQ(m_quitStatus, QList<int>{0});
}

TEST_F(MainWindowTest, ClosingWithAnUnsavableEditAsksBeforeDiscardingIt) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    // An empty title makes the edit unsavable, so closing asks what to do.
    w->txtTitle->clear();
    testsupport::presenter().answerNext("Cancel");
    w->close();
    // Cancel keeps the window open and asks for no quit.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m_quitStatus.isEmpty());
    // Discard drops the edit and quits with status 0.
    testsupport::presenter().answerNext("Discard");
    w->close();
    EXPECT_EQ(m_quitStatus, QList<int>{0});
}

TEST_F(MainWindowTest, ACachedPlaceIsKeptWithinTheMarginsAndTheMinimumSize) {
    // Arguments run height, width, left, top. Here 300 by 700 is below the 860 by 410 minimum, and
    // (0, 20) lies inside the margins, so both are moved back to the defaults.
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Main"), 300, 700, 0, 20, 100, QString());
    openWindow();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(10, 50));
    EXPECT_EQ(w->form()->size(), QSize(860, 410));
}

TEST_F(MainWindowTest, ACachedSizeIsTheFormsSize) {
    // Height 486 and width 900 at (40, 60) are all allowed, so they are used as stored: the cached
    // size is the form's, not the window's.
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Main"), 486, 900, 40, 60, 100, QString());
    openWindow();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(w->form()->size(), QSize(900, 486));
}

TEST_F(MainWindowTest, GrowingTheWindowKeepsEachControlToItsLockedEdges) {
    openWindow();
    const QSize before = w->form()->size();
    // Growing the window by 200 by 100 grows the form by the same amount.
    w->resize(w->size() + QSize(200, 100));
    QApplication::processEvents();
    ASSERT_EQ(w->form()->size(), before + QSize(200, 100));
    struct Expect {
        QWidget* control;
        QRect geometry;
    };
    const Expect expectations[] = {
        {w->NvSL1, {0, -1, 324, 414}},           // grows in height only
        {w->txtData, {344, 74, 717, 166}},       // grows both ways
        {w->txtTitle, {323, 41, 734, 22}},       // grows in width
        {w->ln1, {324, 36, 2677, 1}},            // fixed ends
        {w->rec2, {323, 249, 740, 48}},          // documents bar: bottom, wider
        {w->lstDocuments, {338, 302, 705, 105}}, // documents list
        {w->abMain, {323, 412, 738, 22}},        // action bar (its own height)
        {w->rec1, {323, 433, 738, 78}},          // encryption-state box
        {w->pilIn, {881, 275, 100, 18}},         // right edge
        {w->rbCopyMove[1], {989, 273, 52, 20}},  // right edge
        {w->BoldButton, {927, 6, 24, 24}},       // top right
        {w->FontMenu, {336, 7, 202, 24}},        // top left
        {w->tp2, {11, 418, 301, 84}},            // bottom left
        {w->canLockMaster, {336, 452, 33, 36}},  // bottom left
    };
    for (const Expect& e : expectations) {
        EXPECT_EQ(e.control->geometry(), e.geometry) << e.control->objectName().toStdString();
    }
    // Shrinking below the minimum leaves the form at 860 by 410.
    w->resize(100, 100);
    EXPECT_EQ(w->form()->size(), QSize(860, 410));
}

TEST_F(MainWindowTest, PlatformCodesSetUpTheFormAtOpen) {
    // Platform code "L" hides the tab panel and icon, enables the fields at once, places the
    // documents bar higher and uses a different font.
    mCodeBaseGlv::SETpPlatform(QStringLiteral("L"));
    openWindow();
    EXPECT_FALSE(w->tp2->isVisible());
    EXPECT_FALSE(w->canIcon->isVisible());
    EXPECT_TRUE(w->txtTitle->isEnabled());
    EXPECT_TRUE(w->txtData->isEnabled());
    EXPECT_EQ(w->pilIn->y(), 177);
    EXPECT_EQ(w->rbCopyMove[0]->y(), 154);
    // The lower places hold when the window grows.
    w->resize(w->size() + QSize(0, 50));
    // The Out pill starts at y 155 and moves down by the full 50-pixel growth.
    EXPECT_EQ(w->pilOut->y(), 155 + 50);
    EXPECT_EQ(w->txtData->font().family(), QStringLiteral("Monaco"));
}

TEST_F(MainWindowTest, OnTheMacTheTabPanelAndIconShowAndTheFieldsWaitForAnItem) {
    openWindow();
    // The controls of the status tabs stand at their form places.
    w->show();
    QApplication::processEvents();
    // Places each control in the form's coordinates, whatever widgets lie between.
    const auto formPlace = [this](QWidget* control) {
        return QRect(control->mapTo(w->form(), QPoint(0, 0)), control->size());
    };
    EXPECT_EQ(formPlace(w->lstMessages), QRect(20, 345, 284, 54));
    for (QLabel* label : {w->lblStatistics, w->lblVersion, w->lblCredits}) {
        // A label's page must be the current tab for it to be laid out and shown.
        w->tp2->setCurrentWidget(label->parentWidget());
        QApplication::processEvents();
        EXPECT_EQ(formPlace(label), QRect(20, 346, 284, 54)) << label->objectName().toStdString();
    }
    w->tp2->setCurrentIndex(0);
    EXPECT_TRUE(w->tp2->isVisible());
    EXPECT_TRUE(w->canIcon->isVisible());
    // On this platform the fields stay disabled until an item is shown.
    EXPECT_FALSE(w->txtTitle->isEnabled());
    EXPECT_FALSE(w->txtData->isEnabled());
    EXPECT_EQ(w->txtData->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w->lblVersion->text(), mProgramInfo::GETpProgramVersion() + QStringLiteral(" - 13012013_1200"));
    EXPECT_TRUE(w->lblCredits->text().endsWith(QStringLiteral("\nPublished by Morvane Limited")));
    EXPECT_EQ(w->lblStatistics->text(), QString());
    // Asking for the window again gives the same one, opened once.
    const QStringList rows = sidebarRows();
    w->NvSL1->ExpandSection(QStringLiteral("MY CATEGORIES"));
    // wMain::instance gives the same window, and expanding a section changes its rows, so the
    // window was not built again.
    EXPECT_EQ(wMain::instance(), w);
    EXPECT_NE(sidebarRows(), rows);
}

namespace {

// A viewer that records what the documents list asks of it.
class RecordingViewer : public ViewerRebuildTarget {
public:
    // Counts how often the documents list empties the viewer.
    void sClearLists() override { ++clears; }
    // The number of rows the viewer is then asked to add, one sAddDocument call each.
    int fBeginRebuild() override { return wMain::instance()->lstDocuments->ListCount(); }
    void sAddDocument(int row) override {
        // Records the disk name held in the list row's tag, so the test can check the order rows
        // arrive in.
        diskNames << wMain::instance()->lstDocuments->CellTag(row, 0).toString();
    }
    void sFinishRebuild() override { ++rebuilds; }
    int clears = 0;
    int rebuilds = 0;
    QStringList diskNames;
};

} // namespace

// The documents of an item that cannot be read (the document table damaged) are said with
// the database's message, not listed as none; an item without documents still shows none
// without a word.
TEST_F(MainWindowTest, DocumentsThatCannotBeReadAreSaidNotShownAsNone) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t with = addItem(inbox, QStringLiteral("With documents"), storedBody(kRtfBody));
    addItem(inbox, QStringLiteral("Without"), storedBody(kRtfBody));
    // Three hundred documents of one item fill enough of the table for the damage in the middle to
    // reach them.
    storetest::addDocumentsInTurns({with}, 300);
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_doc_main")));
    openWindow();
    testsupport::presenter().clear();
    clickNode(QStringLiteral("With documents"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Documents of this Item Could Not Be Read from the Vault ...") +
                          kMalformed});
    // A failed read shows an empty list and an empty label rather than "Documents: 0".
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    EXPECT_TRUE(w->lblDocCount->text().isEmpty());
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Without"));
    // An item without documents raises no box.
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(MainWindowTest, TheDocumentsListFollowsTheShownItemAndKeepsAnOpenViewerInLine) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t four = addItem(inbox, QStringLiteral("Four"), storedBody("a"));
    addItem(inbox, QStringLiteral("None"), storedBody("b"));
    const QStringList diskNames{QStringLiteral("d_4.txt"), QStringLiteral("b_2.pdf"),
                                QStringLiteral("a_1.png"), QStringLiteral("c_3.html")};
    QList<int32_t> keys;
    for (const QString& disk : diskNames) {
        // The shown names replace underscores with spaces, so "d_4.txt" is shown as "d 4.txt".
        keys << addDocument(four, QString(disk).replace(QLatin1Char('_'), QLatin1Char(' ')), disk);
    }
    RecordingViewer viewer;
    // Registering the viewer and marking it open makes the documents list feed it on each change.
    ViewerRebuildTarget::sRegisterOpenViewer(&viewer);
    AppState().SETpViewerOpen(true);
    openWindow();

    clickNode(QStringLiteral("Four"));
    // QTRY_COMPARE runs the event loop until the rebuild arrives or the wait ends.
    QTRY_COMPARE(viewer.rebuilds, 1);
    // The viewer gets the documents sorted by name, not in the order they were added.
    EXPECT_EQ(viewer.diskNames, (QStringList{QStringLiteral("a_1.png"), QStringLiteral("b_2.pdf"),
                                             QStringLiteral("c_3.html"), QStringLiteral("d_4.txt")}));
    ASSERT_EQ(w->lstDocuments->ListCount(), 4);
    EXPECT_EQ(w->lstDocuments->List(0), QStringLiteral("a 1.png"));
    // RowTag holds the document key; "a_1.png" was the third added, hence keys[2].
    EXPECT_EQ(w->lstDocuments->RowTag(0).toString(), QString::number(keys[2]));
    EXPECT_EQ(w->lblDocCount->text(), QStringLiteral("Documents: 4"));
    EXPECT_EQ(messages().mid(0, 2),
              (QStringList{QStringLiteral("Documents Found: 4"),
                           QStringLiteral("Viewing: Record ID - ") + QString::number(four)}));

    clickNode(QStringLiteral("None"));
    // Showing an item without documents empties the viewer once.
    EXPECT_EQ(viewer.clears, 1);
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    EXPECT_EQ(w->lblDocCount->text(), QString());
    EXPECT_TRUE(messages().value(0).startsWith(QStringLiteral("Viewing: Record ID - ")));
    // Unregistering stops later tests from reaching this stack object.
    ViewerRebuildTarget::sUnregisterViewer(&viewer);
}

TEST_F(MainWindowTest, AnEncryptedTextSavedThroughTheEditorComesBackAsRichTextLocked) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    QWidget decryptWindow;
    mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptItem, [&] { decryptWindow.show(); });
    openWindow();
    clickNode(QStringLiteral("Note"));
    // As the encrypt window leaves it: the encrypted-item text in place, the flag set.
    w->txtData->setPlainText(QStringLiteral("***ENCRYPTED***\rAAECAwQF"));
    w->SETpJustDecrypted(true);
    // A double click finds the marker in the editor although the stored body has none.
    doubleClickNode(QStringLiteral("INBOX"));
    EXPECT_TRUE(decryptWindow.isVisible());
    // File > Save saves regardless of the flag, as RTF; what is shown is then stored, so the
    // flag is down.
    w->fHandleMenuCommand(QStringLiteral("FileSave"));
    // Saving stores what is shown, so the just-decrypted flag is cleared.
    EXPECT_FALSE(w->GETpJustDecrypted());
    const QString stored = itemRow(key).value(10);
    // The stored body is RTF even though the marker text was set as plain text.
    EXPECT_TRUE(mItemBody::fIsRtfText(mItemBody::fBodyText(stored)));
    // Its text is the encrypted form: locked, as a stored encrypted body is.
    EXPECT_TRUE(w->txtData->isReadOnly());
    EXPECT_EQ(w->canLockMaster->pixmap().cacheKey(), mImages::lock().cacheKey());
    mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptItem, {});
}

namespace {

// The colour of the selection gradient near the top of `row` of the sidebar.
QColor selectionColour(wMain* w, int row) {
    const QImage picture = w->NvSL1->viewport()->grab().toImage();
    const QRect cell = w->NvSL1->cellRect(row, 0);
    // A point 40 pixels in from the cell's right edge and 2 below its top lies in the selection
    // gradient.
    return QColor(picture.pixel(cell.right() - 40, cell.top() + 2));
}

bool bluish(const QColor& c) {
    // Blue must exceed red by more than 20; the grey unfocused look fails this.
    return c.blue() - c.red() > 20;
}

} // namespace

TEST_F(MainWindowTest, TheSidebarTakesTheFocusWhenClickedAndAnswersTheArrowKeys) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("First"), storedBody("one"));
    addItem(inbox, QStringLiteral("Second"), storedBody("two"));
    openWindow();
    w->show();
    activate();
    // ClickFocus takes focus on a click but is never a Tab stop.
    EXPECT_EQ(w->NvSL1->focusPolicy(), Qt::ClickFocus); // not a Tab stop
    // The Copy/Move choice is kept here to show the arrow keys do not change it.
    const bool copy = w->rbCopyMove[1]->isChecked();

    clickNode(QStringLiteral("First"));
    const int first = rowOf(QStringLiteral("First"));
    EXPECT_EQ(QApplication::focusWidget(), w->NvSL1);
    EXPECT_TRUE(w->NvSL1->HasFocus());
    EXPECT_EQ(w->NvSL1->ListIndex(), first);
    EXPECT_TRUE(bluish(selectionColour(w, first))) << selectionColour(w, first).name().toStdString();

    // The arrow keys move the selection; the documents pane's choice stays as it was.
    QTest::keyClick(w->NvSL1, Qt::Key_Down);
    EXPECT_EQ(w->NvSL1->ListIndex(), first + 1);
    QTest::keyClick(w->NvSL1, Qt::Key_Up);
    EXPECT_EQ(w->NvSL1->ListIndex(), first);
    EXPECT_EQ(w->rbCopyMove[1]->isChecked(), copy);

    // Elsewhere, the selection takes its unfocused look.
    QTest::mouseClick(w->txtData->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w->NvSL1);
    EXPECT_FALSE(w->NvSL1->HasFocus());
    const QColor unfocused = selectionColour(w, first);
    EXPECT_FALSE(bluish(unfocused)) << unfocused.name().toStdString();
    // Unfocused, the selection is grey: red and blue lie within 12 of each other.
    EXPECT_LT(std::abs(unfocused.red() - unfocused.blue()), 12) << unfocused.name().toStdString();
}

TEST_F(MainWindowTest, ARefusedSaveKeepsTheSidebarOnTheItemOnScreen) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("First"), storedBody("one"));
    addItem(inbox, QStringLiteral("Second"), storedBody("two"));
    openWindow();
    clickNode(QStringLiteral("First"));
    w->txtTitle->clear(); // a title is required: the save is refused
    testsupport::presenter().clear();
    // The click on "Second" first saves "First"; the empty title refuses that save with one box,
    // and the view stays on "First".
    clickNode(QStringLiteral("Second"));
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("one"));
    EXPECT_EQ(w->NvSL1->ListIndex(), rowOf(QStringLiteral("First")));
    // Once the edit is put right, the click moves on.
    w->txtTitle->setText(QStringLiteral("First"));
    // With a title back, the save succeeds and the click moves on.
    clickNode(QStringLiteral("Second"));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("two"));
    EXPECT_EQ(w->NvSL1->ListIndex(), rowOf(QStringLiteral("Second")));
}

TEST_F(MainWindowTest, TheTextAreaHidesItsSelectionWhileInactive) {
    addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Note"), storedBody("select all of this"));
    openWindow();
    w->show();
    activate();
    clickNode(QStringLiteral("Note"));
    w->txtData->setFocus();
    w->txtData->selectAll();
    QApplication::processEvents();
    // The palette's active highlight colour is what selected text is painted with while the editor
    // is active.
    const QColor highlight = w->txtData->palette().color(QPalette::Active, QPalette::Highlight);
    auto highlighted = [&] {
        const QImage picture = w->txtData->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += QColor(picture.pixel(x, y)) == highlight ? 1 : 0;
        return count;
    };
    // More than 50 pixels in the highlight colour show the selection is drawn.
    EXPECT_GT(highlighted(), 50);
    w->NvSL1->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // The selection stays; only its drawing is hidden.
    EXPECT_TRUE(w->txtData->textCursor().hasSelection());
    EXPECT_EQ(highlighted(), 0);
}

// Bodies that the reader normalises (paragraph and line separators, other programs' RTF):
// viewing such an item and moving on saves nothing.
TEST_F(MainWindowTest, AnItemThatIsOnlyViewedIsNeverChanged) {
    const QByteArray bodies[] = {
        "{\\rtf1\\ansi\\uc0 \\qc\\b x\\u8229 y\\b0 z}",
        "{\\rtf1\\ansi\\uc1 \\i a\\u8232?b\\par\\qr c}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}\\pard\\plain\\f0\\fs20 Other {\\b "
        "program}\\par}",
    };
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    QList<int32_t> keys;
    for (int i = 0; i < int(std::size(bodies)); ++i)
        keys << addItem(inbox, QStringLiteral("Item %1").arg(i), storedBody(bodies[i]));
    QList<QStringList> before;
    for (int32_t key : keys)
        before << itemRow(key);
    openWindow();
    for (int i = 0; i < int(std::size(bodies)); ++i)
        clickNode(QStringLiteral("Item %1").arg(i));
    // Clicking back to the first item means the last item is left as well.
    clickNode(QStringLiteral("Item 0"));
    // Closing asks about no unsaved edit and saves nothing.
    testsupport::presenter().clear();
    w->close();
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(itemRow(keys[i]), before[i]) << i;
    EXPECT_FALSE(contains(messages(), QStringLiteral("Saved: Record ID")));
}
