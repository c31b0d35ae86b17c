// The "Contacts" window over a real SQLite CRM file, with the real vault and main window.
#include "CrmTestSupport.h"

#include "../mainwindow/MainWindowFixture.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/PillButton.h"
#include "controls/ui/RoundedFrame.h"
#include "gridview/ui/wGridView.h"
#include "platform/Wait.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "settings/cTovrinCRM.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <string>
#include <utility>

namespace {

using CRMList = wTovrinCRM::CRMList;

// These are the exact box texts the tests expect when Associate or Remove is pressed without the
// needed choice.
const QString kSelectItem = QStringLiteral("Please Select a Vault Item ...");
const QString kSelectContact = QStringLiteral("Please Select a Contact ...");
const QString kSelectContactAndItem = QStringLiteral("Please Select a Contact and Related Item ...");

// Adds a SQLite CRM file to the main-window fixture, with the CRM settings pointing at it. The
// file holds the sample contacts plus one whose ID, 99999999999, is larger than a 32-bit int can
// hold. Tests open the Contacts window through openCRM, and TearDown closes it before the base
// fixture tears down.
class TovrinCRMWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // If the base SetUp failed fatally, there is no vault to build on, and going on would only
        // add further errors.
        if (HasFatalFailure())
            return;
        crmFile = testsupport::tempDir() + QStringLiteral("/TovrinCRM_DB");
        contacts = crmtest::sampleContacts();
        // With this row the contact count becomes nine, as the window titles expect. Tests use its
        // oversized key to check that a key which does not fit leaves GETpConPk at 0.
        contacts.push_back({99999999999LL, QStringLiteral("Zeta Overflow"), QStringLiteral("Far"),
                            QStringLiteral("far@far.test"), QStringLiteral("Lead")});
        crmtest::makeSQLiteCRM(crmFile, contacts);
        // The CRM location is passed as a file URL, with an empty host and port 3306.
        crmtest::setCRMSettings(QUrl::fromLocalFile(crmFile).toString(), QStringLiteral("SQLite"), QString(),
                                QStringLiteral("3306"));
        // Tests add their items under this category key.
        personal = categoryKey(QStringLiteral("Personal"));
        // Clears any boxes shown during setup, so each test's box checks see only its own boxes.
        testsupport::presenter().clear();
    }
    void TearDown() override {
        // The Contacts window goes first, then the grid view if a test opened it, and only then
        // the base fixture.
        closeCRM();
        if (wGridView::exists())
            delete wGridView::instance();
        MainWindowTest::TearDown();
    }

    wTovrinCRM* openCRM() {
        // The pointer is kept for the helpers below. processEvents runs queued work before the
        // test looks at the window.
        crm = wTovrinCRM::instance();
        QApplication::processEvents();
        return crm;
    }
    void closeCRM() {
        if (wTovrinCRM::exists()) {
            wTovrinCRM::instance()->close();
            // Deferred deletions are delivered right after close, so a window that deletes itself
            // on close is gone before the next openCRM.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Cleared even when no window existed, so the pointer never refers to a deleted window.
        crm = nullptr;
    }
    static void press(PillButton* pill) {
        // Clicks at the fixed point (50, 9) and then runs pending events, so the button's action
        // has taken effect before the test checks.
        QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(50, 9));
        QApplication::processEvents();
    }
    void search(const QString& text) {
        crm->edtSearch()->setText(text);
        // Typing the text and then pressing the Search pill follows the path a user takes.
        press(crm->pilSearch());
    }
    // Column 1 is the Name column (headings: ID, Name, Company, Email Address, Type).
    static QStringList names(CRMList* list) {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << list->Cell(row, 1);
        return out;
    }
    // Returns the first row whose cell matches, or -1. clickRow asserts on -1, so a name that is
    // not listed fails the test instead of clicking nowhere.
    static int rowOfCell(CRMList* list, int column, const QString& text) {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Cell(row, column) == text)
                return row;
        return -1;
    }
    // A click on a row, as the user chooses it.
    static void clickRow(CRMList* list, int row) {
        ASSERT_GE(row, 0);
        // Scrolling first keeps the cell's rect inside the viewport, which matters in long lists
        // where the row would otherwise be off screen.
        list->scrollToItem(list->item(row, 1));
        const QRect cell = list->visualItemRect(list->item(row, 1));
        // The click goes to the viewport at the cell's centre, so the choice goes through the same
        // mouse path as a user's click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    void chooseContact(const QString& name) {
        clickRow(crm->lstContacts(), rowOfCell(crm->lstContacts(), 1, name));
    }
    // The items list columns are Item Inserted, Item Updated and Title, so the title is in column
    // 2.
    void chooseItem(const QString& title) { clickRow(crm->lstItems(), rowOfCell(crm->lstItems(), 2, title)); }
    // The grid view shows the item (its row chosen).
    static wGridView* showInTheGridView(const QString& title) {
        wGridView* g = wGridView::instance();
        QApplication::processEvents();
        // Column 5 of the grid view's list holds the title. Every matching row is clicked, so if
        // two rows share a title the last one stays chosen.
        for (int row = 0; row < g->lstView->ListCount(); ++row)
            if (g->lstView->Cell(row, 5) == title)
                QTest::mouseClick(g->lstView->viewport(), Qt::LeftButton, {},
                                  g->lstView->cellRect(row, 5).center());
        QApplication::processEvents();
        return g;
    }
    // The grid view shows the item, the user adds the text to its body, and saves.
    static void saveInTheGridView(const QString& title, const QString& text) {
        wGridView* g = showInTheGridView(title);
        // Checking the shown title first makes sure the typed text goes into the intended item.
        ASSERT_EQ(g->txtTitle->text(), title);
        // The text is appended: "alpha text" plus " grid" gives "alpha text grid".
        g->txtData->moveCursor(QTextCursor::End);
        QTest::keyClicks(g->txtData, text);
        ASSERT_TRUE(g->_FileSave_Action());
    }
    // Field 10 of the stored row is the body. shownBodyText turns it into the text an editor
    // shows.
    static QString storedText(int32_t key) { return storetest::shownBodyText(itemRow(key).value(10)); }

    QString crmFile;
    std::vector<crmtest::ContactRow> contacts;
    // The "Personal" category key, filled in by SetUp.
    int32_t personal = 0;
    // Set by openCRM and cleared by closeCRM.
    wTovrinCRM* crm = nullptr;
};

TEST_F(TovrinCRMWindow, OpensWithItsFormHeadingsAndEveryContactSortedByName) {
    openCRM();
    EXPECT_EQ(crm->windowTitle(), QStringLiteral("Contacts"));
    EXPECT_EQ(crm->form()->size(), QSize(760, 417));
    EXPECT_EQ(crm->lstContacts()->Headings(),
              (QStringList{"ID", "Name", "Company", "Email Address", "Type"}));
    EXPECT_EQ(crm->lstSelected()->Headings(), crm->lstContacts()->Headings());
    EXPECT_EQ(crm->lstItems()->Headings(), (QStringList{"Item Inserted", "Item Updated", "Title"}));
    QStringList expected = crmtest::sampleNamesInListOrder();
    // The expected order has the extra contact placed directly before "zulu".
    expected.insert(expected.indexOf(QStringLiteral("zulu")), QStringLiteral("Zeta Overflow"));
    EXPECT_EQ(names(crm->lstContacts()), expected);
    CRMList* list = crm->lstContacts();
    const int smith = rowOfCell(list, 1, QStringLiteral("Smith"));
    // IDs are shown padded to six digits while the row tag keeps the plain key: 42 is shown as
    // "000042" and tagged "42".
    EXPECT_EQ(list->Cell(smith, 0), QStringLiteral("000042"));
    EXPECT_EQ(list->RowTag(smith), QStringLiteral("42"));
    EXPECT_EQ(list->Cell(smith, 2), QStringLiteral("Acme Ltd"));
    const int zulu = rowOfCell(list, 1, QStringLiteral("zulu"));
    // A seven-digit ID is shown in full, not cut to six digits.
    EXPECT_EQ(list->Cell(zulu, 0), QStringLiteral("1234567"));
    // Contact data is shown as plain text.
    const int evans = rowOfCell(list, 1, QStringLiteral("evans"));
    // Markup stored in the data reaches the cell as literal text.
    EXPECT_EQ(list->Cell(evans, 2), QStringLiteral("<b>Acme</b> Ltd"));
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_EQ(crm->lstSelected()->ListCount(), 0);
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());

    // The rounded frame around the search field, with a fixed place, corner size and grey border.
    EXPECT_EQ(crm->rr1()->geometry(), QRect(20, 375, 299, 31));
    EXPECT_EQ(crm->rr1()->cornerSize(), QSize(16, 16));
    EXPECT_EQ(crm->rr1()->borderColour(), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(crm->edtSearch()->maxLength(), 20);
    EXPECT_FALSE(crm->canSearch()->pixmap().isNull());
    EXPECT_EQ(crm->pilLink()->caption(), QStringLiteral("Associate"));
    EXPECT_EQ(crm->pilRemoveLink()->caption(), QStringLiteral("Remove"));
}

TEST_F(TovrinCRMWindow, SearchFindsTheTextInAnyOfTheFiveCellsAndSummarisesInTheTitle) {
    openCRM();
    // Each case pairs a search text with the names expected in list order. The last case reads
    // every name from the contacts list when the array is built, which is after openCRM.
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"smith", {"Smith", "SMITHSON"}},
        // The ID takes part in its six-digit form.
        {"42", {"Able", "Smith"}},
        {"000007", {"SMITHSON"}},
        {"ACME.TEST", {"Brown", "Carter", "evans", "Smith"}},
        {"supplier", {"zulu"}},
        {"nobody at all", {}},
        // An empty search lists every contact.
        {"", names(crm->lstContacts())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // All the case texts are ASCII, so fromLatin1 keeps them unchanged.
        search(QString::fromLatin1(c.text));
        // The names are compared in order: matches keep the contact list's order.
        EXPECT_EQ(names(crm->lstSelected()), c.found);
        // Total Records stays at 9 in every case; only the Selected count follows the matches,
        // with two spaces before "Selected".
        EXPECT_EQ(crm->windowTitle(),
                  QStringLiteral("Total Records: 9  Selected: ") + QString::number(c.found.size()));
    }
    // Matches keep the rows' IDs and keys.
    search(QStringLiteral("smithson"));
    EXPECT_EQ(crm->lstSelected()->Cell(0, 0), QStringLiteral("000007"));
    EXPECT_EQ(crm->lstSelected()->RowTag(0), QStringLiteral("7"));
    EXPECT_EQ(crm->lstSelected()->Cell(0, 3), QStringLiteral("b@beta.test"));
}

TEST_F(TovrinCRMWindow, ReturnAndEnterRunTheSearchAndItForgetsTheChosenContact) {
    openCRM();
    chooseContact(QStringLiteral("Brown"));
    // Brown's key is 300.
    EXPECT_EQ(crm->GETpConPk(), 300);
    crm->edtSearch()->setText(QStringLiteral("zul"));
    // Return alone runs the search; the pill is not pressed.
    QTest::keyClick(crm->edtSearch(), Qt::Key_Return);
    EXPECT_EQ(names(crm->lstSelected()), QStringList{QStringLiteral("zulu")});
    EXPECT_EQ(crm->GETpConPk(), 0);
    // The key still reaches the field.
    QTest::keyClicks(crm->edtSearch(), QStringLiteral("u"));
    EXPECT_EQ(crm->edtSearch()->text(), QStringLiteral("zulu"));
    crm->edtSearch()->setText(QStringLiteral("davis"));
    // The keypad's Enter key carries KeypadModifier, as a real keypad press does.
    QTest::keyClick(crm->edtSearch(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(names(crm->lstSelected()), QStringList{QStringLiteral("Davis")});
    // Other keys do not search.
    QTest::keyClick(crm->edtSearch(), Qt::Key_Backspace);
    EXPECT_EQ(names(crm->lstSelected()), QStringList{QStringLiteral("Davis")});
    // Choosing a match makes it the current contact.
    clickRow(crm->lstSelected(), 0);
    // Davis's key is 302.
    EXPECT_EQ(crm->GETpConPk(), 302);
}

TEST_F(TovrinCRMWindow, FourMatchesTakeTheTallPlaceAndFewerGiveItBack) {
    openCRM();
    // The tall place is 720 by 138 at y 14, and the lower place 720 by 90 at y 169. Four or more
    // matches move the results into the tall place.
    const QRect tall(20, 14, 720, 138);
    const QRect lower(20, 169, 720, 90);
    search(QStringLiteral("lead")); // SMITHSON, Carter, Davis, Zeta Overflow: 4
    EXPECT_EQ(crm->lstSelected()->ListCount(), 4);
    EXPECT_EQ(crm->lstSelected()->geometry(), tall);
    EXPECT_EQ(crm->lstContacts()->geometry(), lower);
    search(QStringLiteral("client")); // Able, Brown, evans, Smith: 4 again, the lists stay
    EXPECT_EQ(crm->lstSelected()->geometry(), tall);
    EXPECT_EQ(crm->lstContacts()->geometry(), lower);
    search(QStringLiteral("omega")); // 1: the lists trade back
    EXPECT_EQ(crm->lstContacts()->geometry(), tall);
    EXPECT_EQ(crm->lstSelected()->geometry(), lower);

    // The tall place grows with the window; the short one follows its bottom edge.
    search(QStringLiteral("lead"));
    // Making the window 100 pixels taller grows the tall list from 138 to 238 and moves the
    // contacts list down from 169 to 269, still 90 high.
    crm->resize(760, 517);
    QApplication::processEvents();
    EXPECT_EQ(crm->lstSelected()->geometry(), QRect(20, 14, 720, 238));
    EXPECT_EQ(crm->lstContacts()->geometry(), QRect(20, 269, 720, 90));
    EXPECT_EQ(crm->lstItems()->geometry(), QRect(20, 377, 720, 90));
}

TEST_F(TovrinCRMWindow, ThreeMatchesStayInTheShortPlace) {
    // Removing the last-added contact (Zeta Overflow, a Lead) leaves three Leads, one short of the
    // four that take the tall place.
    contacts.pop_back(); // without the fourth "Lead"
    // The CRM is written to a new file, and the settings point at it before openCRM, so the window
    // reads the three-Lead data.
    crmtest::makeSQLiteCRM(testsupport::tempDir() + QStringLiteral("/three"), contacts);
    crmtest::setCRMSettings(QUrl::fromLocalFile(testsupport::tempDir() + QStringLiteral("/three")).toString(),
                            QStringLiteral("SQLite"), QString(), QStringLiteral("3306"));
    openCRM();
    search(QStringLiteral("lead"));
    EXPECT_EQ(crm->lstSelected()->ListCount(), 3);
    EXPECT_EQ(crm->lstContacts()->geometry(), QRect(20, 14, 720, 138));
    EXPECT_EQ(crm->lstSelected()->geometry(), QRect(20, 169, 720, 90));
}

TEST_F(TovrinCRMWindow, ALongResultListIsLetGoOfWhileTheEventLoopRunsAndTheNextResultsAreWhole) {
    // 3,000 contacts, every one an "example" address; numbers 1, 10-19, 100-199 and
    // 1000-1999 hold "p1@" or "p1" followed by digits.
    std::vector<crmtest::ContactRow> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({i + 1, QStringLiteral("Person%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("Co"), QStringLiteral("p%1@example.test").arg(i),
                        QStringLiteral("Client")});
    const QString file = testsupport::tempDir() + QStringLiteral("/many");
    crmtest::makeSQLiteCRM(file, many);
    crmtest::setCRMSettings(QUrl::fromLocalFile(file).toString(), QStringLiteral("SQLite"), QString(),
                            QStringLiteral("3306"));
    openCRM();
    crm->show();
    QApplication::processEvents();
    ASSERT_EQ(crm->lstContacts()->ListCount(), 3000);
    // Every email contains "example", so this search fills the results with all 3000 rows, which
    // the next search has to clear.
    search(QStringLiteral("example"));
    ASSERT_EQ(names(crm->lstSelected()), names(crm->lstContacts()));

    // The next search, with a timer beside it that notes how many rows the results list holds
    // each time the event loop runs.
    std::vector<int> seen;
    QTimer beside;
    // With an interval of 0, the timer fires each time control returns to the event loop.
    beside.setInterval(0);
    QObject::connect(&beside, &QTimer::timeout, [&] { seen.push_back(crm->lstSelected()->ListCount()); });
    crm->edtSearch()->setText(QStringLiteral("p1"));
    beside.start();
    // Sleeping twice kYieldBudgetMs makes sure the wait is longer than that budget before the
    // search starts.
    QTest::qSleep(2 * platform::kYieldBudgetMs); // the loops' shared budget is spent
    // The button's action is called directly, not through a click, so any timer tick during it can
    // only come from an event loop run by the search itself.
    crm->pilSearch()->ButtonAction(crm->pilSearch());
    beside.stop();
    ASSERT_FALSE(seen.empty());
    // The event loop ran while the earlier results were still being let go of.
    EXPECT_GT(seen.front(), 1111);
    QStringList expected;
    // "p1" matches emails whose number starts with 1: i = 1, 10-19, 100-199 and 1000-1999, which
    // is 1 + 10 + 100 + 1000 = 1111.
    for (int i = 0; i < 3000; ++i)
        if (QString::number(i).startsWith(QLatin1Char('1')))
            expected << QStringLiteral("Person%1").arg(i, 4, 10, QLatin1Char('0'));
    ASSERT_EQ(expected.size(), 1111);
    EXPECT_EQ(names(crm->lstSelected()), expected);
    // The first match is Person0001, i = 1, so its key is 2.
    EXPECT_EQ(crm->lstSelected()->RowTag(0), QStringLiteral("2"));
    EXPECT_EQ(crm->windowTitle(), QStringLiteral("Total Records: 3000  Selected: 1111"));
}

TEST_F(TovrinCRMWindow, ARowMovesWithItsCellsAndTags) {
    openCRM();
    CRMList* list = crm->lstContacts();
    const QStringList before = names(list);
    // The list goes from [Able, b1, b2, b3] to [b1, b2, Able, b3]: Able is inserted before the old
    // fourth row and ends at index 2.
    list->MoveRow(0, 3); // "Able" to stand before the fourth row
    EXPECT_EQ(names(list).mid(0, 4), (QStringList{before[1], before[2], QStringLiteral("Able"), before[3]}));
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("001234"));
    EXPECT_EQ(list->RowTag(2), QStringLiteral("1234"));
    // The moved row becomes the chosen row and, with it, the current contact: Able, key 1234.
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(crm->GETpConPk(), 1234);
    // A target equal to ListCount moves the row to the end, and the count stays the same.
    list->MoveRow(2, list->ListCount());
    EXPECT_EQ(names(list).last(), QStringLiteral("Able"));
    EXPECT_EQ(list->ListCount(), before.size());
    // A search lists the matches in the list's order.
    search(QStringLiteral("client"));
    // The search results follow the list's current order, so Able's new place carries over.
    EXPECT_EQ(names(crm->lstSelected()).last(), QStringLiteral("Able"));
}

TEST_F(TovrinCRMWindow, ContactRowsAreStripedFromTheFirstRow) {
    openCRM();
    crm->show();
    QApplication::processEvents();
    // Rows are 24 pixels high, so pixels at y 1, 25 and 49 fall on the top edges of the first
    // three rows.
    for (CRMList* list : {crm->lstContacts(), crm->lstSelected()}) {
        if (list == crm->lstSelected())
            search(QString());
        const QImage picture = list->viewport()->grab().toImage();
        // A spot of each row's first cell that holds no text: its top edge, left of the grid line.
        EXPECT_EQ(QColor(picture.pixel(80, 1)), QColor(0xE6, 0xE6, 0xE6));
        EXPECT_EQ(QColor(picture.pixel(80, 24 + 1)), QColor(Qt::white));
        EXPECT_EQ(QColor(picture.pixel(80, 48 + 1)), QColor(0xE6, 0xE6, 0xE6));
    }
}

TEST_F(TovrinCRMWindow, TheHighlightedContactIsTheChosenOne) {
    openCRM();
    chooseContact(QStringLiteral("Brown"));
    EXPECT_EQ(crm->GETpConPk(), 300);
    // A search forgets the contact, and its row no longer looks chosen.
    search(QStringLiteral("a"));
    EXPECT_EQ(crm->GETpConPk(), 0);
    // ListIndex -1 means no row is chosen.
    EXPECT_EQ(crm->lstContacts()->ListIndex(), -1);
    // Clicking it again chooses it again.
    chooseContact(QStringLiteral("Brown"));
    EXPECT_EQ(crm->GETpConPk(), 300);

    // A match chosen in the results: the contact list lets go of its row, and back.
    clickRow(crm->lstSelected(), rowOfCell(crm->lstSelected(), 1, QStringLiteral("Davis")));
    EXPECT_EQ(crm->GETpConPk(), 302);
    // Choosing a row in the results clears the choice in the contacts list, and choosing in the
    // contacts list clears it in the results, so only one list shows a chosen row.
    EXPECT_EQ(crm->lstContacts()->ListIndex(), -1);
    chooseContact(QStringLiteral("Brown"));
    EXPECT_EQ(crm->GETpConPk(), 300);
    EXPECT_EQ(crm->lstSelected()->ListIndex(), -1);
    EXPECT_EQ(crm->lstContacts()->Cell(crm->lstContacts()->ListIndex(), 1), QStringLiteral("Brown"));
}

TEST_F(TovrinCRMWindow, AContactWithoutAValidKeyListsNoItems) {
    // A CRM whose keys are texts: one of them is no number at all.
    const QString textKeys = testsupport::tempDir() + QStringLiteral("/textkeys");
    {
        // A named connection lets the database be removed once the block's objects are gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("textkeys"));
        db.setDatabaseName(textKeys);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The keys are TEXT, so the CRM can hold "C-17", which is not a number, and "99999999999",
        // which is too large for a 32-bit int.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE bas_con_main (con_pk TEXT, con_last_name TEXT, "
                                          "con_company_name TEXT, con_email TEXT, con_type TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO bas_con_main VALUES ('C-17', 'Lettered', 'Kappa', "
                                          "'k@kappa.test', 'Lead'), ('42', 'Smith', 'Acme Ltd', "
                                          "'js@acme.test', 'Client'), ('99999999999', 'Zeta Overflow', "
                                          "'Far', 'far@far.test', 'Lead')")));
    }
    // removeDatabase runs outside the block so that db and q are destroyed first, as Qt requires
    // for a removed connection.
    QSqlDatabase::removeDatabase(QStringLiteral("textkeys"));
    crmtest::setCRMSettings(QUrl::fromLocalFile(textKeys).toString(), QStringLiteral("SQLite"), QString(),
                            QStringLiteral("3306"));
    addItem(personal, QStringLiteral("Unlinked"), storedBody("no contact"));
    const int32_t linked = addItem(personal, QStringLiteral("Linked"), storedBody("smith's"));
    // Links the "Linked" item to contact 42. A result above 0 is taken as success.
    ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(linked), 42), 0);
    openCRM();
    ASSERT_EQ(crm->lstContacts()->ListCount(), 3);
    for (const QString& name : {QStringLiteral("Lettered"), QStringLiteral("Zeta Overflow")}) {
        SCOPED_TRACE(name.toStdString());
        // Choosing Smith first fills the items list with one row, so the later check proves the
        // list was emptied, not just never filled.
        chooseContact(QStringLiteral("Smith"));
        ASSERT_EQ(names(crm->lstItems()).size(), 1);
        chooseContact(name);
        EXPECT_EQ(crm->GETpConPk(), 0);
        EXPECT_EQ(crm->lstItems()->ListCount(), 0);
    }
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
}

// A contact's items that cannot be read (the item table damaged) are said with the database's
// message, not listed as none; a contact without items shows none without a word.
TEST_F(TovrinCRMWindow, AContactsItemsThatCannotBeReadAreSaidNotShownAsNone) {
    // Inserts 300 items, "Note 001" to "Note 300", all linked to contact 42. That is enough rows
    // for the table to be damaged in its middle, among these items.
    storetest::exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "300) INSERT INTO bas_vau_main (vau_cat_pk, vau_crm_pk, vau_title, vau_data) "
                       "SELECT ?, 42, printf('Note %03d', i), ? FROM n"),
        {personal, storedBody("a note of some length to fill the pages")});
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    // All 300 items are listed while the table is intact.
    ASSERT_EQ(crm->lstItems()->ListCount(), 300);
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_vau_main")));
    testsupport::presenter().clear();
    // Brown has no items, so choosing Brown shows no box, even with the table damaged.
    chooseContact(QStringLiteral("Brown"));
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    chooseContact(QStringLiteral("Smith"));
    EXPECT_EQ(
        crmtest::boxTexts(),
        QStringList{QStringLiteral("The Items of this Contact Could Not Be Read from the Vault ...\rError "
                                   "Code: 11\nError Message: Database Disk Image Is Malformed")});
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
}

TEST_F(TovrinCRMWindow, AssociateNeedsAnItemAndAContact) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    openWindow();
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    // A contact is chosen but the main window shows no item, so the box asks for an item with the
    // caption INFORMATION:.
    press(crm->pilLink());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kSelectItem});
    EXPECT_EQ(crmtest::boxCaptions(), QStringList{QStringLiteral("INFORMATION:")});

    // clickNode shows Alpha in the main window, making it the item that Associate would link.
    clickNode(QStringLiteral("Alpha"));
    testsupport::presenter().clear();
    // A search forgets the contact, though the items list keeps its rows.
    search(QStringLiteral("smith"));
    press(crm->pilLink());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kSelectContact});
    // A key that does not fit is no contact.
    testsupport::presenter().clear();
    // The row tag keeps all eleven digits, but the key does not fit an int, so no contact is
    // current and Associate asks for one.
    chooseContact(QStringLiteral("Zeta Overflow"));
    EXPECT_EQ(crm->lstContacts()->RowTag(rowOfCell(crm->lstContacts(), 1, QStringLiteral("Zeta Overflow"))),
              QStringLiteral("99999999999"));
    EXPECT_EQ(crm->GETpConPk(), 0);
    press(crm->pilLink());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kSelectContact});
    // Field 3 (the CRM key) is still 0: none of the presses linked the item.
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("0"));
}

TEST_F(TovrinCRMWindow, AssociateLinksTheShownItemAndTheMainWindowsNextSaveIsAccepted) {
    QFile file(crmFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The CRM file's bytes are kept so the end of the test can show the file was never written.
    const QByteArray crmBytes = file.readAll();
    file.close();

    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    // The main window's token before Associate. Linking must replace it.
    const QString tokenBefore = w->itemEditor().row().updateToken;
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    EXPECT_EQ(crm->GETpConPk(), 42);
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
    press(crm->pilLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());

    const QStringList row = itemRow(alpha);
    EXPECT_EQ(row.value(3), QStringLiteral("42"));
    // Field 1 is the token, and linking renews it.
    EXPECT_NE(row.value(1), tokenBefore);
    // The main window's copy is the row as stored now.
    const auto shownRow = w->itemEditor().row().toArray();
    // The main window's copy matches the stored row field for field, which is what lets its later
    // save pass the token check.
    EXPECT_EQ(QStringList(shownRow.begin(), shownRow.end()), row);
    // The linked item is listed with its dates, its token and its key.
    ASSERT_EQ(crm->lstItems()->ListCount(), 1);
    // Columns 0 and 1 show stored fields 4 and 5. The cell tag carries the token and the row tag
    // carries the item key.
    EXPECT_EQ(crm->lstItems()->Cell(0, 0), row.value(4));
    EXPECT_EQ(crm->lstItems()->Cell(0, 1), row.value(5));
    EXPECT_EQ(crm->lstItems()->Cell(0, 2), QStringLiteral("Alpha"));
    EXPECT_EQ(crm->lstItems()->CellTag(0, 0), row.value(1));
    EXPECT_EQ(crm->lstItems()->RowTag(0), QString::number(alpha));

    // The main window saves its edit over the new token, and the link stays.
    w->txtTitle->setText(QStringLiteral("Alpha Linked"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(itemRow(alpha).value(8), QStringLiteral("Alpha Linked"));
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
    // The boxes are joined so that "Not Accepted" is caught in any of them.
    EXPECT_FALSE(crmtest::boxTexts().join(' ').contains(QStringLiteral("Not Accepted")));

    // A session reads the CRM file and never writes it.
    closeCRM();
    // No CRM connection stays open once the window is closed.
    EXPECT_TRUE(crmtest::crmConnectionNames().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), crmBytes);
}

TEST_F(TovrinCRMWindow, AssociateAfterAnotherWindowSavedTheItemLinksItAndShowsTheStoredItem) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    // The grid view saves first, which changes the stored token while the main window holds no
    // edit.
    saveInTheGridView(QStringLiteral("Alpha"), QStringLiteral(" grid"));
    testsupport::presenter().clear();
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    press(crm->pilLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
    // The main window had nothing unsaved: it shows the item as stored now, and its next save
    // is accepted with the link.
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("alpha text grid"));
    const auto shownRow = w->itemEditor().row().toArray();
    EXPECT_EQ(QStringList(shownRow.begin(), shownRow.end()), itemRow(alpha));
    // The text goes in at the cursor, at the start of the body, giving "main alpha text grid".
    w->txtData->textCursor().insertText(QStringLiteral("main "));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    EXPECT_EQ(storedText(alpha), QStringLiteral("main alpha text grid"));
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
}

TEST_F(TovrinCRMWindow, AssociateMovesALinkFromAnotherContact) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    // Alpha starts out linked to Brown (300). Associating it with Davis moves the link to 302,
    // leaving Brown with no items.
    ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(alpha), 300), 0);
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    openCRM();
    chooseContact(QStringLiteral("Davis"));
    press(crm->pilLink());
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("302"));
    chooseContact(QStringLiteral("Brown"));
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
}

TEST_F(TovrinCRMWindow, RemoveTakesTheLinkOfTheShownItemAndUpdatesTheMainWindowsCopy) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(alpha), 42), 0);
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    openCRM();
    // Without a chosen item of the contact, Remove asks for one.
    press(crm->pilRemoveLink());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kSelectContactAndItem});
    chooseContact(QStringLiteral("Smith"));
    ASSERT_EQ(crm->lstItems()->ListCount(), 1);
    testsupport::presenter().clear();
    // A contact is chosen but no item row is chosen, so Remove shows the same box.
    press(crm->pilRemoveLink());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kSelectContactAndItem});

    testsupport::presenter().clear();
    chooseItem(QStringLiteral("Alpha"));
    // GETpVauPk gives the chosen item's key.
    EXPECT_EQ(crm->GETpVauPk(), alpha);
    press(crm->pilRemoveLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    const QStringList row = itemRow(alpha);
    EXPECT_EQ(row.value(3), QStringLiteral("0"));
    // The main window's copy gets the cleared link and the stored token, so the save below is
    // accepted.
    EXPECT_EQ(w->itemEditor().row().crmPk, QStringLiteral("0"));
    EXPECT_EQ(w->itemEditor().row().updateToken, row.value(1));
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
    w->txtTitle->setText(QStringLiteral("Alpha Unlinked"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(itemRow(alpha).value(8), QStringLiteral("Alpha Unlinked"));
}

TEST_F(TovrinCRMWindow, RemoveAfterAnotherWindowSavedTheShownItemDoesNotLetTheMainWindowWriteOverIt) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(alpha), 42), 0);
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    // The row as shown, kept before the main window's edit and the grid view's save.
    const ItemRow shown = w->itemEditor().row();
    // The main window holds the unsaved text "main ". The grid view then saves " grid", which
    // renews the stored token.
    w->txtData->textCursor().insertText(QStringLiteral("main "));
    saveInTheGridView(QStringLiteral("Alpha"), QStringLiteral(" grid"));

    testsupport::presenter().clear();
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    chooseItem(QStringLiteral("Alpha"));
    press(crm->pilRemoveLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("0"));
    // The main window keeps the token of the text it shows: its save is refused as altered
    // elsewhere, and its edit stays.
    EXPECT_EQ(w->itemEditor().row(), shown);
    // The command returns true, yet a box says the update was refused.
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(crmtest::boxTexts().contains(
        QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...")));
    // The stored body is still the grid view's text, and the link stays removed.
    EXPECT_EQ(storedText(alpha), QStringLiteral("alpha text grid"));
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("0"));
    // The refused edit is still in the main window, and the field stays editable.
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("main alpha text"));
    EXPECT_TRUE(w->txtData->isEnabled());
}

TEST_F(TovrinCRMWindow, RemoveOfAnotherItemSendsThatItemsTokenAndLeavesTheMainWindowAlone) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    const int32_t beta = addItem(personal, QStringLiteral("Beta"), storedBody("beta text"));
    for (int32_t key : {alpha, beta})
        ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(key), 42), 0);
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    // Alpha's row as the main window shows it. Removing Beta's link must leave it exactly as it
    // is.
    const ItemRow shown = w->itemEditor().row();
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    ASSERT_EQ(crm->lstItems()->ListCount(), 2);
    chooseItem(QStringLiteral("Beta"));
    press(crm->pilRemoveLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    EXPECT_EQ(itemRow(beta).value(3), QStringLiteral("0"));
    // Only Beta lost its link; Alpha is still linked to 42.
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
    EXPECT_EQ(w->itemEditor().row(), shown);
    EXPECT_EQ(names(crm->lstItems()).size(), 1);
    EXPECT_EQ(crm->lstItems()->Cell(0, 2), QStringLiteral("Alpha"));
    // The main window's next save writes its own item.
    w->txtTitle->setText(QStringLiteral("Alpha Again"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(itemRow(alpha).value(8), QStringLiteral("Alpha Again"));
    // The main window's save wrote Alpha; Beta's title is unchanged.
    EXPECT_EQ(itemRow(beta).value(8), QStringLiteral("Beta"));
}

TEST_F(TovrinCRMWindow, RemoveGoesWithTheTokenStoredAtTheClick) {
    // The item was saved after the list of the contact's items was built: the removal changes
    // the link alone, so it goes with the token stored now and is not refused.
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    ASSERT_GT(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(alpha), 42), 0);
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    chooseItem(QStringLiteral("Alpha"));
    // The stored token is changed after the items list was built, as a save from elsewhere would
    // do.
    setItemToken(alpha, QStringLiteral("12345"));
    press(crm->pilRemoveLink());
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("0"));
    EXPECT_NE(itemRow(alpha).value(1), QStringLiteral("12345")) << "the removal renews the token";
    EXPECT_EQ(crm->lstItems()->ListCount(), 0);
}

// Associate and Remove are told to every editor holding the item: the grid view's edit made
// before them is saved with the new link, as the main window's is.
TEST_F(TovrinCRMWindow, EveryEditorHoldingTheItemTakesTheNewLink) {
    const int32_t alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
    openWindow();
    clickNode(QStringLiteral("Alpha"));
    wGridView* g = showInTheGridView(QStringLiteral("Alpha"));
    ASSERT_EQ(g->txtTitle->text(), QStringLiteral("Alpha"));
    openCRM();
    chooseContact(QStringLiteral("Smith"));
    // First Associate, then Remove, each after an unsaved edit in the grid view.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "Associate" : "Remove");
        // A cursor on the document appends at the end without moving the editor's own cursor.
        QTextCursor cursor(g->txtData->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(link ? QStringLiteral(" linked") : QStringLiteral(" unlinked"));
        testsupport::presenter().clear();
        if (link) {
            press(crm->pilLink());
        } else {
            // Remove needs the item chosen in the contact's items list.
            chooseItem(QStringLiteral("Alpha"));
            press(crm->pilRemoveLink());
        }
        const QString contact = link ? QStringLiteral("42") : QStringLiteral("0");
        ASSERT_EQ(itemRow(alpha).value(3), contact);
        // Fields 1 and 3 of the grid view's copy are the token and the CRM key. Both must match
        // the stored row so the grid view's save is accepted with the new link.
        EXPECT_EQ(g->GETpCurrentItemArray()[1], itemRow(alpha).value(1));
        EXPECT_EQ(g->GETpCurrentItemArray()[3], contact);
        EXPECT_EQ(w->itemEditor().row().updateToken, itemRow(alpha).value(1));
        // The grid view's save carries the edit made before the link changed.
        ASSERT_TRUE(g->_FileSave_Action());
        EXPECT_TRUE(crmtest::boxTexts().isEmpty());
        EXPECT_EQ(itemRow(alpha).value(3), contact);
        EXPECT_TRUE(
            storedText(alpha).endsWith(link ? QStringLiteral(" linked") : QStringLiteral(" unlinked")));
        // The main window was told of the grid view's save and shows the item as stored.
        EXPECT_EQ(w->txtData->toPlainText(), storedText(alpha));
        EXPECT_EQ(w->itemEditor().row().updateToken, itemRow(alpha).value(1));
    }
}

// The main window, the grid view and the Contacts window hold one item, and each writes it in
// turn: every edit is stored, or stays on screen with a box that says why.
class EditorsOnOneItem
    : public TovrinCRMWindow,
      public testing::WithParamInterface<std::pair<const char*, void (EditorsOnOneItem::*)()>> {
protected:
    // Sets up a main window and a grid view that both show Alpha, plus an open Contacts window,
    // for each sequence.
    void SetUp() override {
        TovrinCRMWindow::SetUp();
        if (HasFatalFailure())
            return;
        alpha = addItem(personal, QStringLiteral("Alpha"), storedBody("alpha text"));
        // Beta exists so the main window can leave Alpha with clickNode, which is the point where
        // its unsaved edit is dealt with.
        addItem(personal, QStringLiteral("Beta"), storedBody("beta text"));
        openWindow();
        clickNode(QStringLiteral("Alpha"));
        g = showInTheGridView(QStringLiteral("Alpha"));
        ASSERT_EQ(g->txtTitle->text(), QStringLiteral("Alpha"));
        openCRM();
        // Clears boxes raised during setup, so each sequence checks only its own.
        testsupport::presenter().clear();
    }
    static void type(QTextEdit* edit, const QString& text) {
        // Moving the cursor to the end makes the typed text follow the body: " main" after "alpha
        // text".
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    }
    // Returns whatever the main window's FileSave command returns.
    bool mainSaves() { return w->fHandleMenuCommand(QStringLiteral("FileSave")); }

public:
    // The sequences.
    void mainTypesGridSavesMainLeaves() {
        type(w->txtData, QStringLiteral(" main"));
        type(g->txtData, QStringLiteral(" grid"));
        ASSERT_TRUE(g->_FileSave_Action());
        EXPECT_TRUE(crmtest::boxTexts().isEmpty());
        // Leaving Alpha makes the main window try to save its edit. The grid view's save changed
        // the token, so three boxes follow in this order.
        clickNode(QStringLiteral("Beta"));
        // The grid view's save stands; the main window's edit stays on its item, refused.
        EXPECT_EQ(storedText(alpha), QStringLiteral("alpha text grid"));
        EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Alpha"));
        EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("alpha text main"));
        EXPECT_EQ(crmtest::boxTexts(),
                  (QStringList{
                      kNotAccepted, QStringLiteral("Error Updating Record: %1\rResult: -1").arg(alpha),
                      QStringLiteral("The Changes to this Item Have Not Been Saved ...\rThe Item Was Changed "
                                     "in Another Window: Copy Your Text, Revert to See the Stored Item, "
                                     "Then Apply Your Change Again ...")}));
    }
    void associateThenGridSavesThenMainSaves() {
        chooseContact(QStringLiteral("Smith"));
        press(crm->pilLink());
        ASSERT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
        type(g->txtData, QStringLiteral(" grid"));
        EXPECT_TRUE(g->_FileSave_Action());
        type(w->txtData, QStringLiteral(" main"));
        EXPECT_TRUE(mainSaves());
        EXPECT_TRUE(crmtest::boxTexts().isEmpty());
        EXPECT_EQ(storedText(alpha), QStringLiteral("alpha text grid main"));
        EXPECT_EQ(itemRow(alpha).value(3), QStringLiteral("42"));
    }
    void gridMovesWhileMainHoldsAnEditMainLeaves() {
        type(w->txtData, QStringLiteral(" main"));
        const int work = g->popupCAT->findText(QStringLiteral("Work"));
        // Above 0 means "Work" was found and is not the first entry; findText returns -1 when the
        // text is missing.
        ASSERT_GT(work, 0);
        g->popupCAT->setCurrentIndex(work);
        // The grid view moves Alpha to the Work category.
        g->pilNewCat_ButtonAction();
        ASSERT_EQ(itemRow(alpha).value(2), QString::number(categoryKey(QStringLiteral("Work"))));
        // Leaving Alpha stores the main window's edit without a box, and the category move stands.
        clickNode(QStringLiteral("Beta"));
        EXPECT_TRUE(crmtest::boxTexts().isEmpty());
        EXPECT_EQ(storedText(alpha), QStringLiteral("alpha text main"));
        EXPECT_EQ(itemRow(alpha).value(2), QString::number(categoryKey(QStringLiteral("Work"))));
    }
    void mainEncryptsAndSavesWhileGridShows() {
        // The main window encrypts the item it shows, then saves.
        encryptShownItem();
        ASSERT_TRUE(mainSaves());
        ASSERT_TRUE(mItemBody::fBeginsWithEncryptedMarker(storedText(alpha)));
        // The grid view shows the stored encrypted form, locked as the main window's.
        EXPECT_EQ(g->txtData->toPlainText(), storedText(alpha));
        EXPECT_TRUE(w->txtData->isReadOnly());
        EXPECT_TRUE(g->txtData->isReadOnly());
        EXPECT_TRUE(g->txtTitle->isEnabled());
        EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    }
    void mainDeletesWhileGridHoldsAnEdit() {
        type(g->txtData, QStringLiteral(" grid"));
        // The main window deletes Alpha while the grid view still holds an unsaved edit.
        pressRemove();
        ASSERT_TRUE(itemRow(alpha).isEmpty());
        // The save's return value is not checked; the box and the kept text are.
        g->_FileSave_Action();
        EXPECT_EQ(
            crmtest::boxTexts(),
            QStringList{QStringLiteral("This Item No Longer Exists: It Was Deleted in Another Window ...\r"
                                       "Your Changes Stay Here to be Copied ...")});
        EXPECT_EQ(g->txtData->toPlainText(), QStringLiteral("alpha text grid"));
        // Only Beta is left: the grid view's save did not insert Alpha again.
        EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), 1) << "nothing inserted";
    }

protected:
    int32_t alpha = 0;
    wGridView* g = nullptr;
    // One shared string for the refusal box that sequences compare against.
    static inline const QString kNotAccepted =
        QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...");
};

TEST_P(EditorsOnOneItem, NoEditIsLostWithoutAWord) {
    (this->*GetParam().second)();
}

// The lambda uses each pair's first string as the test name.
INSTANTIATE_TEST_SUITE_P(Sequences, EditorsOnOneItem,
                         testing::Values(std::pair{"MainTypesGridSavesMainLeaves",
                                                   &EditorsOnOneItem::mainTypesGridSavesMainLeaves},
                                         std::pair{"AssociateThenGridSavesThenMainSaves",
                                                   &EditorsOnOneItem::associateThenGridSavesThenMainSaves},
                                         std::pair{
                                             "GridMovesWhileMainHoldsAnEdit",
                                             &EditorsOnOneItem::gridMovesWhileMainHoldsAnEditMainLeaves},
                                         std::pair{"MainEncryptsAndSavesWhileGridShows",
                                                   &EditorsOnOneItem::mainEncryptsAndSavesWhileGridShows},
                                         std::pair{"MainDeletesWhileGridHoldsAnEdit",
                                                   &EditorsOnOneItem::mainDeletesWhileGridHoldsAnEdit}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(TovrinCRMWindow, TheMainWindowsCommandOpensTheOneWindow) {
    openWindow();
    // Opens the Contacts window through the main window's menu command.
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("UtilitiesAssociatetoCRMContact")));
    QApplication::processEvents();
    ASSERT_TRUE(wTovrinCRM::exists());
    wTovrinCRM* first = wTovrinCRM::instance();
    EXPECT_TRUE(first->isVisible());
    // Opening again through mWindowLinks returns true and keeps the same instance, so only one
    // Contacts window exists.
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TovrinCRM));
    EXPECT_EQ(wTovrinCRM::instance(), first);
    // Nine contacts: the sample rows plus the one added in SetUp.
    EXPECT_EQ(first->lstContacts()->ListCount(), 9);
}

} // namespace
