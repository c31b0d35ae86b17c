/*
 * These tests drive the single System Setup window through its category list, edit field, action
 * bar and pill buttons. Each test checks both the widgets and the bas_cat_main rows in its own
 * logged-on copy of the starter datafile. The fixture gets the window from
 * wSystemSetup::instance() once VaultTest has logged on. At teardown it closes the window and
 * flushes deferred deletions, so the next instance() call builds a new one that reads the
 * categories again. Helpers click fixed points on the widgets, read columns of the list and query
 * the table directly, so a test can compare what is shown with what is stored.
 */
#include "common/VaultFixture.h"

#include "app/ui/Kestova.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/PillButton.h"
#include "store/ui/wSystemSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using namespace storetest;

namespace {

class SystemSetup : public VaultTest {
protected:
    // The base SetUp must run first, because building the window reads the categories from the
    // vault it logs on to. Clearing the presenter afterwards means boxTexts() holds only the boxes
    // that the test itself caused.
    void SetUp() override {
        VaultTest::SetUp();
        window = wSystemSetup::instance();
        testsupport::presenter().clear();
    }
    // The exists() guard stops teardown from building a window just to close it. Flushing
    // DeferredDelete removes the closed window before the next test asks for an instance.
    void TearDown() override {
        if (wSystemSetup::exists())
            wSystemSetup::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    wSystemSetup::CategoryList* list() const { return window->lstCats(); }

    // Column `column` of every row of the list.
    QStringList listed(int column = 1) const {
        QStringList out;
        for (int row = 0; row < list()->rowCount(); ++row)
            out << list()->item(row, column)->text();
        return out;
    }
    // Returns -1 when the name is not listed, which clickRow turns into a fatal failure. In gtest,
    // a fatal failure inside a helper returns only from the helper, not from the test.
    int rowOf(const QString& name) const { return int(listed().indexOf(name)); }
    void clickRow(const QString& name) {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // The click lands in the centre of the name cell, in viewport coordinates, so it behaves
        // like a user pick rather than a direct selection call.
        const QRect cell = list()->visualItemRect(list()->item(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The points are fixed offsets on each widget. On the 22-pixel action bar, x 15 hits the add
    // button and x 45 the remove button, as the add and remove tests show.
    void pressAdd() { QTest::mouseClick(window->actCat(), Qt::LeftButton, {}, QPoint(15, 11)); }
    void pressRemove() { QTest::mouseClick(window->actCat(), Qt::LeftButton, {}, QPoint(45, 11)); }
    void pressClear() { QTest::mouseClick(window->pilClear(), Qt::LeftButton, {}, QPoint(50, 9)); }
    void pressSave() { QTest::mouseClick(window->pilWrite(), Qt::LeftButton, {}, QPoint(50, 9)); }
    // The text is set directly, without key events, and the save button is then clicked.
    void typeAndSave(const QString& text) {
        window->edtCat()->setText(text);
        pressSave();
    }
    // The stored categories, by key.
    QStringList stored() const {
        QStringList out;
        QSqlQuery q(QStringLiteral("SELECT cat_category FROM bas_cat_main ORDER BY cat_pk"), AppState().pDB);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // When no row matches, scalar returns an invalid QVariant, so the key comes back as an empty
    // string.
    QString keyOf(const QString& name) const {
        return scalar(QStringLiteral("SELECT cat_pk FROM bas_cat_main WHERE cat_category = ?"), {name})
            .toString();
    }
    // Several tests reset this flag with SETpDirtyWindow(false) before acting, so that a true
    // result proves the action itself set it.
    bool dirty() const { return App()->GETpDirtyWindow(); }

    wSystemSetup* window = nullptr;
};

// The starter categories in list order. This is not plain byte order: byte order would put "INBOX"
// before "Ideas", and "^Archive" comes last here.
const QStringList kStarterOrder{"Ideas", "INBOX", "Personal", "Reference", "Work", "^Archive"};

} // namespace

TEST_F(SystemSetup, OpensWithItsFormAndListsEveryCategoryInNameOrder) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("System Setup"));
    EXPECT_EQ(window->windowName(), QStringLiteral("System Setup"));
    EXPECT_EQ(window->form()->size(), QSize(747, 455));
    EXPECT_EQ(window->form()->minimumSize(), QSize(747, 455));
    EXPECT_EQ(window->form()->maximumSize(), QSize(747, 32000));
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(window->popupTabs()->count(), 1);
    EXPECT_EQ(window->popupTabs()->currentText(), QStringLiteral("Categories"));
    EXPECT_EQ(window->tp1()->count(), 1);
    EXPECT_EQ(window->tp1()->tabText(0), QStringLiteral("Categories"));
    EXPECT_EQ(window->grpCat()->title(), QStringLiteral("Category"));
    EXPECT_EQ(window->pilClear()->caption(), QStringLiteral("Clear"));
    EXPECT_EQ(window->pilWrite()->caption(), QStringLiteral("Save"));
    EXPECT_EQ(window->pilWrite()->toolTip(), QStringLiteral("Insert or Update"));
    EXPECT_EQ(window->actCat()->height(), 22);
    EXPECT_TRUE(window->actCat()->hasAddButton && window->actCat()->hasRemovebutton);
    EXPECT_FALSE(window->actCat()->hasActionMenu || window->actCat()->hasResizeThumb);
    EXPECT_EQ(window->lstCats()->geometry(), QRect(37, 80, 355, 282));
    EXPECT_EQ(window->edtCat()->geometry(), QRect(413, 110, 294, 22));
    EXPECT_EQ(window->edtCat()->contextMenuPolicy(), Qt::CustomContextMenu) << "the Edit menu pops up there";

    auto* header = list()->horizontalHeader();
    EXPECT_EQ(list()->horizontalHeaderItem(0)->text(), QStringLiteral("ID"));
    EXPECT_EQ(list()->horizontalHeaderItem(1)->text(), QStringLiteral("Category"));
    EXPECT_TRUE(list()->horizontalHeaderItem(2)->text().isEmpty());
    EXPECT_EQ(header->sectionSize(0), 60);
    EXPECT_EQ(header->sectionSize(1), 400);
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list()->verticalHeader()->defaultSectionSize(), 24);

    EXPECT_EQ(listed(), kStarterOrder);
    // For each row, the key text must match the stored key, the key cell's UserRole data must
    // carry the same key, and the guid column must read "Virgin".
    for (int row = 0; row < list()->rowCount(); ++row) {
        EXPECT_EQ(listed(0)[row], keyOf(listed()[row]));
        EXPECT_EQ(list()->item(row, 0)->data(Qt::UserRole).toString(), listed(0)[row]);
        EXPECT_EQ(listed(2)[row], QStringLiteral("Virgin"));
    }
    EXPECT_EQ(window->GETpCatPK(), 0);
    EXPECT_TRUE(window->edtCat()->text().isEmpty());
    EXPECT_FALSE(dirty());
}

TEST_F(SystemSetup, RowsAreStripedAlsoBelowTheLastCategory) {
    const QImage shot = list()->viewport()->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    const QRgb alternate = App()->GETpAltRowColour().rgb() & 0xFFFFFF;
    // Each row is 24 pixels high. Requiring more rows in view than rowCount + 1 guarantees that at
    // least two empty rows below the last category are checked, so both stripe colours are tested
    // there.
    const int rowsInView = list()->viewport()->height() / 24;
    ASSERT_GT(rowsInView, list()->rowCount() + 1) << "the list shows empty rows below the last";
    for (int row = 0; row < rowsInView; ++row) {
        SCOPED_TRACE(row);
        // Even rows use the application's alternate colour and odd rows white. Alpha is masked off
        // on both sides.
        const QRgb expected = row % 2 == 0 ? alternate : 0xFFFFFF;
        // Right of the key's text and away from the grid lines.
        EXPECT_EQ(shot.pixel(int(50 * scale), int((row * 24 + 12) * scale)) & 0xFFFFFF, expected);
    }
}

TEST_F(SystemSetup, EmptyFieldIsRefusedWithAMessage) {
    const QStringList before = stored();
    // Saving with an empty field shows an INFORMATION box, writes nothing and leaves the status
    // line empty.
    pressSave();
    EXPECT_EQ(boxTexts(), QStringList{"INFORMATION:|Please Populate the CATEGORY Field ..."});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(listed(), kStarterOrder);
    EXPECT_FALSE(dirty());
    EXPECT_TRUE(window->sttInfo()->text().isEmpty());
}

TEST_F(SystemSetup, InsertAddsTheNameAsTypedAndMarksTheMainListDirty) {
    // The second name carries a quote, double quotes and a semicolon to show it is stored exactly
    // as typed. Three spaces count as a name and are stored too.
    const char* names[] = {"Travel", "Bob's \"best\"; list", "   "};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The flag is reset on every pass so that each insert must set it again.
        App()->SETpDirtyWindow(false);
        typeAndSave(QString::fromUtf8(name));
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(stored().last(), QString::fromUtf8(name));
        EXPECT_EQ(scalar(QStringLiteral("SELECT cat_updguid FROM bas_cat_main ORDER BY cat_pk DESC LIMIT 1")),
                  QStringLiteral("Virgin"));
        EXPECT_TRUE(listed().contains(QString::fromUtf8(name)));
        EXPECT_TRUE(dirty());
        EXPECT_TRUE(window->edtCat()->text().isEmpty());
        EXPECT_EQ(window->GETpCatPK(), 0);
    }
}

TEST_F(SystemSetup, DuplicateInAnyLetterCaseIsRefused) {
    // "Bob's" is added first so the apostrophe name can be checked as a duplicate in another case,
    // next to the starter names.
    typeAndSave(QStringLiteral("Bob's"));
    testsupport::presenter().clear();
    const char* duplicates[] = {"work", "WORK", "inbox", "^ARCHIVE", "BOB'S"};
    for (const char* name : duplicates) {
        SCOPED_TRACE(name);
        App()->SETpDirtyWindow(false);
        const QStringList before = stored();
        typeAndSave(QString::fromUtf8(name));
        EXPECT_EQ(boxTexts(), QStringList{"WARNING:|This Record Already Exists ..."});
        // Clearing the presenter on each pass makes each iteration expect exactly one warning box.
        testsupport::presenter().clear();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(window->edtCat()->text(), QString::fromUtf8(name)) << "the typed text stays";
        EXPECT_FALSE(dirty());
    }
}

TEST_F(SystemSetup, FailedInsertShowsTheStatusAndWritesNothing) {
    // A datafile that refuses new categories.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON bas_cat_main BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const QStringList before = stored();
    typeAndSave(QStringLiteral("Travel"));
    EXPECT_EQ(window->sttInfo()->text(), QStringLiteral("Record Insert Aborted with Error ..."));
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(dirty());
    EXPECT_EQ(listed(), kStarterOrder);

    // The label keeps its text until a later insert or rename empties it.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    typeAndSave(QStringLiteral("Travel"));
    EXPECT_TRUE(window->sttInfo()->text().isEmpty());
    EXPECT_EQ(stored().last(), QStringLiteral("Travel"));
}

TEST_F(SystemSetup, DuplicateCheckThatCannotLookWritesNothing) {
    // With the connection closed, the duplicate check cannot run. The status line then carries
    // code 21 and "No Connection", and the typed text stays in the field.
    AppState().pDB.close();
    typeAndSave(QStringLiteral("Travel"));
    EXPECT_EQ(
        window->sttInfo()->text(),
        QStringLiteral("Record Insert Aborted with Error ... Error Code: 21 Error Message: No Connection"));
    EXPECT_EQ(window->edtCat()->text(), QStringLiteral("Travel"));
    EXPECT_FALSE(dirty());
    // The connection must be reopened before stored(), which reads through the same pDB.
    ASSERT_TRUE(AppState().pDB.open());
    EXPECT_FALSE(stored().contains(QStringLiteral("Travel")));
}

// Over a damaged category table the list says why it cannot show the categories, once, and
// keeps the rows it showed; a save whose duplicate check cannot look says why on its status
// line, and nothing is written.
TEST_F(SystemSetup, ACategoryTableThatCannotBeReadIsSaidNotShownEmpty) {
    // 300 extra rows, named "Category number 001" to "300" through printf's %03d, added to the six
    // starters give the 306 rows asserted below.
    exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                       "INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) SELECT 'Virgin', "
                       "printf('Category number %03d', i), 0 FROM n"));
    pressRemove(); // nothing picked: the list is built again
    const QStringList shown = listed();
    ASSERT_EQ(shown.size(), 306);
    const QVariant lastKey = scalar(QStringLiteral("SELECT max(cat_pk) FROM bas_cat_main"));
    ASSERT_TRUE(damageInTheMiddle(QStringLiteral("bas_cat_main")));
    const QString why = QStringLiteral("Error Code: 11\nError Message: Database Disk Image Is Malformed");
    // The box joins the warning and the reason with "\r", while the status line at the end shows
    // the same reason with its newline replaced by a space.
    const QStringList notRead{
        QStringLiteral("WARNING:|The Categories Could Not Be Read from the Vault ...\r") + why};
    testsupport::presenter().clear();
    // With the table unreadable, rebuilding the list shows the warning box and keeps the 306 rows
    // already shown.
    pressRemove();
    EXPECT_EQ(boxTexts(), notRead);
    EXPECT_EQ(listed(), shown);

    // Opened on it, the window says so and lists nothing.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::presenter().clear();
    // A window built over the unreadable table warns during construction and lists no rows.
    window = wSystemSetup::instance();
    EXPECT_EQ(boxTexts(), notRead);
    EXPECT_EQ(list()->rowCount(), 0);

    testsupport::presenter().clear();
    App()->SETpDirtyWindow(false);
    typeAndSave(QStringLiteral("Travel"));
    EXPECT_EQ(window->sttInfo()->text(), QStringLiteral("Record Insert Aborted with Error ... ") +
                                             QString(why).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    EXPECT_TRUE(boxTexts().isEmpty()) << "said once, on the status line";
    EXPECT_EQ(window->edtCat()->text(), QStringLiteral("Travel"));
    EXPECT_FALSE(dirty());
    // An unchanged highest key shows that no row was inserted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT max(cat_pk) FROM bas_cat_main")), lastKey) << "nothing inserted";
}

TEST_F(SystemSetup, PickingARowAndSavingRenamesIt) {
    const QString key = keyOf(QStringLiteral("Ideas"));
    clickRow(QStringLiteral("Ideas"));
    EXPECT_EQ(window->GETpCatPK(), key.toInt());
    EXPECT_EQ(window->edtCat()->text(), QStringLiteral("Ideas"));
    // Picking a row loads its key, its name and its update guid, which a later rename relies on.
    EXPECT_EQ(window->GETpUpdGUIDCat(), QStringLiteral("Virgin"));

    typeAndSave(QStringLiteral("thoughts"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT cat_category FROM bas_cat_main WHERE cat_pk = ?"), {key}),
              QStringLiteral("thoughts"));
    // A rename replaces the row's update guid, so the row no longer reads "Virgin".
    EXPECT_NE(scalar(QStringLiteral("SELECT cat_updguid FROM bas_cat_main WHERE cat_pk = ?"), {key}),
              QStringLiteral("Virgin"));
    EXPECT_TRUE(dirty());
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(window->GETpCatPK(), 0);
    EXPECT_TRUE(window->edtCat()->text().isEmpty());
    // "Ideas" was first; after it is renamed to "thoughts", "INBOX" heads the list.
    EXPECT_EQ(listed().first(), QStringLiteral("INBOX"));
    EXPECT_TRUE(listed().contains(QStringLiteral("thoughts")));
}

TEST_F(SystemSetup, RenameOfARowChangedElsewhereIsRefusedAndTheListReloaded) {
    clickRow(QStringLiteral("Work"));
    // Changing the guid behind the window means the guid loaded at the pick no longer matches the
    // stored row.
    exec(QStringLiteral(
        "UPDATE bas_cat_main SET cat_updguid = '77', cat_category = 'Job' WHERE cat_category = 'Work'"));
    typeAndSave(QStringLiteral("Labour"));
    EXPECT_EQ(
        boxTexts(),
        QStringList{"WARNING:|Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ..."});
    EXPECT_TRUE(stored().contains(QStringLiteral("Job")));
    EXPECT_FALSE(stored().contains(QStringLiteral("Labour")));
    EXPECT_TRUE(listed().contains(QStringLiteral("Job")));
    // Although the rename is refused, the list is reloaded to show "Job" and the flag is set.
    EXPECT_TRUE(dirty());
}

TEST_F(SystemSetup, DeselectingKeepsThePickedCategoryForSaveAndRemove) {
    clickRow(QStringLiteral("Personal"));
    const int32_t picked = window->GETpCatPK();
    // Clearing the selection leaves the picked key and the field as they were, so a save still
    // renames that row.
    list()->clearSelection();
    EXPECT_EQ(window->GETpCatPK(), picked);
    EXPECT_EQ(window->edtCat()->text(), QStringLiteral("Personal"));
    typeAndSave(QStringLiteral("Private"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT cat_category FROM bas_cat_main WHERE cat_pk = ?"), {picked}),
              QStringLiteral("Private"));
}

TEST_F(SystemSetup, AddAndClearReturnToInsertMode) {
    // Runs the same steps once through the add button and once through Clear. Both reset the key
    // to 0, and the save that follows inserts a new row.
    for (const bool viaAdd : {true, false}) {
        SCOPED_TRACE(viaAdd ? "add button" : "Clear");
        clickRow(QStringLiteral("Work"));
        ASSERT_NE(window->GETpCatPK(), 0);
        viaAdd ? pressAdd() : pressClear();
        EXPECT_EQ(window->GETpCatPK(), 0);
        EXPECT_TRUE(window->edtCat()->text().isEmpty());
        EXPECT_FALSE(list()->selectedItems().isEmpty()) << "the selection is left as it was";
        EXPECT_EQ(window->focusWidget() == window->edtCat(), viaAdd) << "only the add button moves the focus";
        const QString name = viaAdd ? QStringLiteral("Added") : QStringLiteral("Cleared");
        typeAndSave(name);
        EXPECT_TRUE(stored().contains(name));
        EXPECT_TRUE(stored().contains(QStringLiteral("Work"))) << "a new category, not a rename";
    }
}

TEST_F(SystemSetup, RemovingAnUnusedCategoryDeletesItAndMarksTheMainListDirty) {
    clickRow(QStringLiteral("Reference"));
    pressRemove();
    EXPECT_TRUE(boxTexts().isEmpty()) << "no confirmation";
    EXPECT_FALSE(stored().contains(QStringLiteral("Reference")));
    EXPECT_FALSE(listed().contains(QStringLiteral("Reference")));
    EXPECT_TRUE(dirty());
    EXPECT_EQ(window->GETpCatPK(), 0);
    EXPECT_TRUE(window->edtCat()->text().isEmpty());
}

TEST_F(SystemSetup, RemovingAUsedCategoryIsRefusedAndKeepsIt) {
    exec(QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (?, 'note')"),
         {keyOf(QStringLiteral("Work")).toInt()});
    clickRow(QStringLiteral("Work"));
    pressRemove();
    // A vau_cat_pk row that points at the category blocks its removal. The pick is reset even
    // though nothing is deleted.
    EXPECT_EQ(boxTexts(), QStringList{"WARNING:|Cannot Delete Category: Vault Items Exist ..."});
    EXPECT_TRUE(stored().contains(QStringLiteral("Work")));
    EXPECT_EQ(listed(), kStarterOrder);
    EXPECT_FALSE(dirty());
    EXPECT_EQ(window->GETpCatPK(), 0);
    EXPECT_TRUE(window->edtCat()->text().isEmpty());
}

TEST_F(SystemSetup, RemovingFromAVaultThatCannotBeWrittenIsToldOnceAndKeepsTheCategory) {
    // logOnReadOnly fails when the process runs as root, since root can write read-only files, so
    // the test is skipped there.
    if (!logOnReadOnly())
        GTEST_SKIP() << "running as root, which writes into read-only files";
    clickRow(QStringLiteral("Reference"));
    pressRemove();
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("WARNING:|") + readOnlyWarning(QStringLiteral("Delete Failed:"))});
    EXPECT_TRUE(stored().contains(QStringLiteral("Reference")));
    EXPECT_EQ(listed(), kStarterOrder);
    EXPECT_FALSE(dirty());
}

TEST_F(SystemSetup, RemovingWithNothingPickedRemovesNothing) {
    const QStringList before = stored();
    // With no row picked, remove only rebuilds the list and deletes nothing.
    pressRemove();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(listed(), kStarterOrder);
}

TEST_F(SystemSetup, FieldTakesAtMostTwentyCharacters) {
    window->edtCat()->setFocus();
    // Typed key by key, the 26 letters stop at the field's limit of 20, "a" through "t".
    QTest::keyClicks(window->edtCat(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(window->edtCat()->text(), QStringLiteral("abcdefghijklmnopqrst"));
    pressSave();
    EXPECT_EQ(stored().last(), QStringLiteral("abcdefghijklmnopqrst"));
}

TEST_F(SystemSetup, EscapedCharactersAreListedDecodedAndWrittenBackAsListed) {
    // The stored name is inserted raw, so the window must list it in the form held in `shown`.
    exec(QStringLiteral("INSERT INTO bas_cat_main (cat_category) VALUES ('RockhEx27nhEx3B hEx22Roll')"));
    const QString key = keyOf(QStringLiteral("RockhEx27nhEx3B hEx22Roll"));
    // Reload the list as the tab panel does.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = wSystemSetup::instance();
    const QString shown = QStringLiteral("Rock'n; \"Roll");
    ASSERT_TRUE(listed().contains(shown));
    clickRow(shown);
    // Saving the picked row unchanged writes the listed form back, so the stored text becomes
    // `shown`.
    pressSave();
    EXPECT_EQ(scalar(QStringLiteral("SELECT cat_category FROM bas_cat_main WHERE cat_pk = ?"), {key}), shown);
}

TEST_F(SystemSetup, ClosingEndsTheInstance) {
    QPointer<wSystemSetup> first = window;
    window->close();
    // exists() turns false as soon as the window closes, while the object itself is deleted only
    // when DeferredDelete events are flushed.
    EXPECT_FALSE(wSystemSetup::exists());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    window = wSystemSetup::instance();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(listed(), kStarterOrder);
}

TEST_F(SystemSetup, TheKeyColumnStaysInViewWhenARowIsPicked) {
    // The name column is wider than the list: picking a row must not scroll the keys away.
    clickRow(QStringLiteral("Personal"));
    ASSERT_EQ(window->GETpCatPK(), keyOf(QStringLiteral("Personal")).toInt());
    // A click brings its cell into view once the double-click time has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(list()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(list()->columnViewportPosition(0), 0);

    // Down moves the pick from "Personal" to the next row, "Reference", and must not scroll the
    // key column away either.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(window->GETpCatPK(), keyOf(QStringLiteral("Reference")).toInt());
    EXPECT_EQ(list()->columnViewportPosition(0), 0);
}
