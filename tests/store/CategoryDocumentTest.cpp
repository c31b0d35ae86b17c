/*
 * Exercises the store's category and document functions on an emptied vault with the clock pinned.
 * It checks kind filters and their order, lookup by name, the update-token check on rename,
 * refused deletes, and how moving an item or a document rewrites rows. Rows are read back raw
 * through the fixture's row() and scalar(), and messages through boxTexts(), so each test sees
 * both the returned code and any warning shown. Documents reuses the Categories set-up, and so
 * does the last test, declared after the anonymous namespace closes.
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "platform/Clock.h"
#include "store/mDataBase.h"

#include <QDateTime>

using namespace storetest;

namespace {

// Collects column 3 of every row, which for these fetches holds the name. A fetch that returns no
// record set comes back as the single entry "<nothing>", which keeps it apart from a set with no
// rows.
QStringList names(std::optional<RecordSet> rs) {
    QStringList out;
    if (!rs)
        return {QStringLiteral("<nothing>")};
    for (rs->moveFirst(); !rs->atEnd(); rs->moveNext())
        out << rs->text(3);
    return out;
}

// Upper-cases each entry, so order can be compared while names that differ only in case stay
// interchangeable.
QStringList upper(const QStringList& list) {
    QStringList out;
    for (const QString& s : list)
        out << s.toUpper();
    return out;
}

// Sorts a copy, so two lists can be compared as collections of names whatever their order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

class Categories : public VaultTest {
protected:
    // Each test starts from an empty vault and a fixed clock, so dates written to rows can be
    // predicted.
    void SetUp() override {
        VaultTest::SetUp();
        emptyVault();
        platform::setClock([] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)); });
    }
    // Inserts a category carrying the update token "Virgin" and returns its key, which is positive
    // on success.
    int32_t add(const QString& name) { return mDataBase::fInsertCategory(QStringLiteral("Virgin"), name); }
};

TEST_F(Categories, KindsAndTheirOrder) {
    for (const char* n : {"Work", "^Archive", "Inbox", "INBOX", "Work^", "^INBOX", "beta", "Alpha", "^Zed"})
        ASSERT_GT(add(QString::fromUtf8(n)), 0);
    struct Case {
        const char* kind;
        QStringList expected;
    };
    // "^" sorts after the capital letters.
    const QStringList all{"Alpha", "beta", "Inbox", "INBOX", "Work", "Work^", "^Archive", "^INBOX", "^Zed"};
    // Kinds match without regard to case. "Special" takes names that start with "^", so "Work^" is
    // not special. "NOTSPECIAL" drops those and "INBOX", which alone is returned for "awaiting".
    // An unknown or empty kind returns no record set at all.
    const Case cases[] = {
        {"ALL", all},
        {"all", all},
        {"Special", {"^Archive", "^INBOX", "^Zed"}},
        {"NOTSPECIAL", {"Alpha", "beta", "Inbox", "Work", "Work^"}},
        {"awaiting", {"INBOX"}},
        {"OTHER", {"<nothing>"}},
        {"", {"<nothing>"}},
    };
    for (const Case& c : cases) {
        const QStringList got = names(mDataBase::fFetchCategories(QString::fromUtf8(c.kind)));
        // Inbox and INBOX share their upper-cased name, so only their order between them is open.
        EXPECT_EQ(upper(got), upper(c.expected)) << c.kind;
        EXPECT_EQ(sorted(got), sorted(c.expected)) << c.kind;
    }
}

TEST_F(Categories, FetchByNameComparesUpperCased) {
    add(QStringLiteral("work"));
    add(QStringLiteral("Work"));
    add(QStringLiteral("It's"));
    add(QStringLiteral("café"));
    // The search name is upper-cased and compared whole. "WORK" finds both spellings, and "%"
    // matches nothing, so it is not a pattern. "CAFÉ" misses "café" because the accented letter is
    // not folded.
    EXPECT_EQ(names(mDataBase::fFetchCategoryByCategory(QStringLiteral("WORK"))),
              QStringList({QStringLiteral("work"), QStringLiteral("Work")}));
    EXPECT_EQ(names(mDataBase::fFetchCategoryByCategory(QStringLiteral("IT'S"))),
              QStringList{QStringLiteral("It's")});
    EXPECT_EQ(names(mDataBase::fFetchCategoryByCategory(QStringLiteral("CAFÉ"))), QStringList());
    EXPECT_EQ(names(mDataBase::fFetchCategoryByCategory(QStringLiteral("%"))), QStringList());
}

TEST_F(Categories, InsertKeepsDuplicatesAndRenameIsOptimistic) {
    const int32_t first = add(QStringLiteral("Work"));
    const int32_t second = add(QStringLiteral("Work"));
    // Duplicate names are kept as separate rows, each taking the next key.
    EXPECT_EQ(second, first + 1);
    // The raw row holds the key, the update token, the name and a trailing 0.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM bas_cat_main WHERE cat_pk = ?"), {second}),
              QStringList({QString::number(second), QStringLiteral("Virgin"), QStringLiteral("Work"),
                           QStringLiteral("0")}));

    // The token check ignores case, so "virgin" is accepted; success returns the key and stores a
    // new token.
    EXPECT_EQ(mDataBase::fUpdateCategory(QStringLiteral("virgin"), QStringLiteral("Job's"), first), first);
    const QStringList renamed = row(QStringLiteral("SELECT * FROM bas_cat_main WHERE cat_pk = ?"), {first});
    // The stored token now equals the number fCreateGUID returns here.
    EXPECT_EQ(renamed, QStringList({QString::number(first), QString::number(mCodeBaseExt::fCreateGUID()),
                                    QStringLiteral("Job's"), QStringLiteral("0")}));
    // The old token is now stale: the update returns -1, shows the altered-elsewhere warning and
    // leaves the renamed row untouched.
    EXPECT_EQ(mDataBase::fUpdateCategory(QStringLiteral("Virgin"), QStringLiteral("Stale"), first), -1);
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM bas_cat_main WHERE cat_pk = ?"), {first}), renamed);
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("WARNING:|Your Update Was Not Accepted ... This Record Has "
                                         "Been Altered Elsewhere ...")});

    exec(QStringLiteral("DELETE FROM bas_cat_main WHERE cat_pk = ?"), {second});
    // Once the row is gone the update returns kNoSuchItem and adds no message, unlike the stale
    // case.
    EXPECT_EQ(mDataBase::fUpdateCategory(QStringLiteral("Virgin"), QStringLiteral("X"), second),
              mDataBase::kNoSuchItem);
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(Categories, DeleteIsRefusedWhileItemsUseTheCategory) {
    const int32_t used = add(QStringLiteral("Used"));
    const int32_t empty = add(QStringLiteral("Empty"));
    const int32_t item = mDataBase::fInsertItem(used, 0, 1, QStringLiteral("Single"), QStringLiteral("T"),
                                                QString(), QString());
    // A category still used by an item is kept and a warning is shown, so both categories remain.
    EXPECT_FALSE(mDataBase::fDeleteCategoryByPk(used));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("WARNING:|Cannot Delete Category: Vault Items Exist ...")});
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 2);

    EXPECT_TRUE(mDataBase::fDeleteCategoryByPk(empty));
    EXPECT_TRUE(mDataBase::fDeleteCategoryByPk(empty + 50)); // no such category
    EXPECT_EQ(names(mDataBase::fFetchCategories(QStringLiteral("ALL"))), QStringList{QStringLiteral("Used")});

    // Moving the item to a key with no category row still returns 0, which frees "Used" to be
    // deleted without a further message.
    ASSERT_EQ(mDataBase::fUpdateCategory4Item(item, empty + 50), 0);
    EXPECT_TRUE(mDataBase::fDeleteCategoryByPk(used));
    EXPECT_EQ(boxTexts().size(), 1);
}

// Same empty vault and clock as Categories; the split only groups the document tests.
class Documents : public Categories {};

TEST_F(Documents, InsertFetchAndDelete) {
    const int32_t d1 = mDataBase::fInsertDocument(QStringLiteral("alpha.pdf"), QStringLiteral("alpha.pdf"),
                                                  QStringLiteral("42"));
    const int32_t d2 = mDataBase::fInsertDocument(QStringLiteral("Zeta.pdf"), QStringLiteral("Zeta.pdf"),
                                                  QStringLiteral("42"));
    // The third argument is the item key as text. "no number" is stored as 0, and the name with an
    // apostrophe inserts normally.
    const int32_t d3 = mDataBase::fInsertDocument(QStringLiteral("O'Neil.txt"), QStringLiteral("x"),
                                                  QStringLiteral("no number"));
    ASSERT_GT(d1, 0);
    // A document row holds its key, the "Virgin" token, the item key, the clock's time with two
    // spaces between date and time, and the two names.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM bas_doc_main WHERE doc_pk = ?"), {d1}),
              QStringList({QString::number(d1), QStringLiteral("Virgin"), QStringLiteral("42"),
                           QStringLiteral("2026/05/06  07:08:09"), QStringLiteral("alpha.pdf"),
                           QStringLiteral("alpha.pdf")}));
    // The item key passed as text is stored as an integer, not as text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(doc_vau_pk) FROM bas_doc_main WHERE doc_pk = ?"), {d1}),
              QStringLiteral("integer"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT doc_vau_pk FROM bas_doc_main WHERE doc_pk = ?"), {d3}).toInt(),
              0);

    auto byItem = mDataBase::fFetchDocumentsByItem(42);
    ASSERT_TRUE(byItem.has_value());
    ASSERT_EQ(byItem->recordCount(), 2);
    EXPECT_EQ(byItem->integer(1), d2); // binary order: capitals first
    EXPECT_EQ(byItem->text(6), QStringLiteral("Zeta.pdf"));

    // With the debug flag on, fetching all documents presents a box with the record count. The
    // flag is cleared afterwards so later calls stay silent.
    AppState().pDebug = true;
    EXPECT_EQ(mDataBase::fFetchAllDocuments()->recordCount(), 3);
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("DEBUG / TEST:|Fetch All Documents\nRecords Returned: 3")});
    AppState().pDebug = false;

    // Deleting a key that is already gone still reports true.
    EXPECT_TRUE(mDataBase::fDeleteDocumentByPk(d1));
    EXPECT_TRUE(mDataBase::fDeleteDocumentByPk(d1));
    EXPECT_EQ(mDataBase::fFetchDocumentsByItem(42)->recordCount(), 1);
}

TEST_F(Documents, CategoryMoveRenewsTokenAndDateDocumentMoveKeepsThem) {
    const int32_t cat1 = add(QStringLiteral("One"));
    const int32_t cat2 = add(QStringLiteral("Two"));
    const int32_t item = mDataBase::fInsertItem(cat1, 0, 1, QStringLiteral("Single"), QStringLiteral("T"),
                                                QString(), QString());
    const int32_t target = mDataBase::fInsertItem(cat2, 0, 1, QStringLiteral("Single"), QStringLiteral("U"),
                                                  QString(), QString());
    // Each clock change gives the next write a distinct date, so a date left unchanged can be told
    // apart from a renewed one.
    platform::setClock([] { return QDateTime(QDate(2026, 6, 1), QTime(1, 2, 3)); });
    // Updating with the insert-time token "Virgin" succeeds and gives the item a known token and
    // date for the comparisons that follow.
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QString(), QStringLiteral("T2"),
                                     QString(), QString(), cat1, item),
              item);
    const QStringList before = row(QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_pk = ?"), {item});
    const int32_t doc =
        mDataBase::fInsertDocument(QStringLiteral("a.pdf"), QStringLiteral("a.pdf"), QString::number(item));
    const QStringList docBefore = row(QStringLiteral("SELECT * FROM bas_doc_main WHERE doc_pk = ?"), {doc});

    platform::setClock([] { return QDateTime(QDate(2026, 7, 1), QTime(1, 2, 3)); });
    EXPECT_EQ(mDataBase::fUpdateCategory4Item(item, cat2), 0);
    QStringList after = row(QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_pk = ?"), {item});
    EXPECT_EQ(after[2], QString::number(cat2));
    // The move renews the update token and the update date; nothing else changes.
    EXPECT_NE(after[1], before[1]);
    EXPECT_FALSE(after[1].isEmpty());
    // The new date is the pinned clock's current long date display.
    EXPECT_EQ(after[5], mCodebaseStd::fGetLongDateDisplay());
    EXPECT_NE(after[5], before[5]);
    const QString movedToken = after[1];
    // The three fields the move may change are put back so the rest of the row can be compared
    // whole.
    after[1] = before[1];
    after[2] = before[2];
    after[5] = before[5];
    EXPECT_EQ(after, before);

    // Moving a document to another item changes only its item key; its token and date stay as they
    // were.
    EXPECT_EQ(mDataBase::fUpdateItem4Document(doc, target), 0);
    QStringList docAfter = row(QStringLiteral("SELECT * FROM bas_doc_main WHERE doc_pk = ?"), {doc});
    EXPECT_EQ(docAfter[2], QString::number(target));
    docAfter[2] = docBefore[2];
    EXPECT_EQ(docAfter, docBefore);
    EXPECT_EQ(mDataBase::fFetchDocumentsByItem(item)->recordCount(), 0);
    EXPECT_EQ(mDataBase::fFetchDocumentsByItem(target)->recordCount(), 1);

    // A window that held the item before the move is told it was altered elsewhere; one that
    // read it again after the move saves it.
    EXPECT_EQ(mDataBase::fUpdateItem(before[1], 0, 1, QString(), QStringLiteral("T3"), QString(), QString(),
                                     cat1, item),
              -1);
    ASSERT_EQ(boxTexts(), QStringList{QStringLiteral("WARNING:|Your Update Was Not Accepted ... This Record "
                                                     "Has Been Altered Elsewhere ...")});
    // Clearing the messages lets the final check expect none from the lookups on missing keys.
    testsupport::presenter().clear();
    // The rejected save left the item in the category the move set.
    EXPECT_EQ(scalar(QStringLiteral("SELECT vau_cat_pk FROM bas_vau_main WHERE vau_pk = ?"), {item}).toInt(),
              cat2);
    EXPECT_EQ(mDataBase::fUpdateItem(movedToken, 0, 1, QString(), QStringLiteral("T3"), QString(), QString(),
                                     cat2, item),
              item);
    // Keys that match no row change nothing and show no message; a category move of an item
    // that is gone says so by its result.
    EXPECT_EQ(mDataBase::fUpdateCategory4Item(9999, cat1), mDataBase::kNoSuchItem);
    EXPECT_EQ(mDataBase::fUpdateItem4Document(9999, item), 0);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(Documents, FailedMovesWarnAndReturnTheErrorCode) {
    // A trigger aborts every update of the item table and the document table is dropped, so both
    // moves fail inside the store. The insert below still works because the trigger fires only on
    // update.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON bas_vau_main BEGIN SELECT RAISE(ABORT, 'MOVE "
                        "refused'); END"));
    exec(QStringLiteral("DROP TABLE bas_doc_main"));
    const int32_t item =
        mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("T"), QString(), QString());
    const int32_t code1 = mDataBase::fUpdateCategory4Item(item, 2);
    const int32_t code2 = mDataBase::fUpdateItem4Document(1, item);
    EXPECT_NE(code1, 0);
    EXPECT_NE(code2, 0);
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 2);
    // The category warning carries the returned code and the trigger's message, shown title-cased
    // as "Move Refused".
    EXPECT_EQ(boxes[0], QStringLiteral("WARNING:|Category Change Failed:\nError Code: ") +
                            QString::number(code1) + QStringLiteral("\nError Message: Move Refused"));
    // Only the prefix is checked for the document move, since its message comes from the store's
    // own error text.
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("WARNING:|Item Change Failed:\nError Code: ") +
                                    QString::number(code2) + QStringLiteral("\nError Message: ")));
    // The aborted move left the item in category 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT vau_cat_pk FROM bas_vau_main WHERE vau_pk = ?"), {item}).toInt(),
              1);
}

} // namespace

TEST_F(Documents, AnItemThatDocumentsBelongToIsNotDeleted) {
    // Whatever list a window drew, the store keeps an item while a document row points at it.
    const int32_t item =
        mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("T"), QString(), QString());
    const int32_t doc = mDataBase::fInsertDocument(QStringLiteral("a b.txt"), QStringLiteral("a_b.txt"),
                                                   QString::number(item));
    // The optional out-parameter reports whether documents blocked the delete.
    bool documentsExist = false;
    EXPECT_FALSE(mDataBase::fDeleteItemByPk(item, &documentsExist));
    EXPECT_TRUE(documentsExist);
    // Called without it, the delete is still refused.
    EXPECT_FALSE(mDataBase::fDeleteItemByPk(item));
    EXPECT_EQ(mDataBase::fFetchItembyPk(item)->recordCount(), 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << "the caller says why";

    ASSERT_TRUE(mDataBase::fDeleteDocumentByPk(doc));
    // Once its document is gone the item is deleted and the flag is cleared.
    EXPECT_TRUE(mDataBase::fDeleteItemByPk(item, &documentsExist));
    EXPECT_FALSE(documentsExist);
    EXPECT_EQ(mDataBase::fFetchItembyPk(item)->recordCount(), 0);
    EXPECT_TRUE(mDataBase::fDeleteItemByPk(item, &documentsExist)); // no such row: nothing to do
    EXPECT_FALSE(documentsExist);
}
