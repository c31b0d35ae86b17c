/*
 * Tests the item statements of mDataBase against a test vault: inserting, fetching by several
 * keys, searching, deleting, and the update that is accepted only with the row's current token,
 * which each write renews. The fixture pins the platform clock to a set time, so the stored dates
 * and the tokens the store computes from the clock can be predicted; tests move the clock with
 * setNow between writes. Results are checked by reading the raw row back through the fixture's row
 * helper, and refusals by the presenter's message boxes and beep count. A newly inserted row holds
 * the token "Virgin".
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "platform/Clock.h"
#include "store/mDataBase.h"

#include <QDateTime>
#include <QSet>

using namespace storetest;

namespace {

// The exact box text the store shows when an update is refused because its token no longer matches
// the row; the stale-token tests expect it to be the only box shown.
const QString kAltered =
    QStringLiteral("WARNING:|Your Update Was Not Accepted ... This Record Has Been Altered "
                   "Elsewhere ...");

class ItemStatements : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        // With the clock pinned before any write, every row inserted in a test carries the dates
        // "2026/03/04  05:06:07" unless the test moves the clock first.
        setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    }
    // The installed lambda captures this and reads m_now on each call, so the store sees whatever
    // time was set last.
    void setNow(const QDateTime& t) {
        m_now = t;
        platform::setClock([this] { return m_now; });
    }
    // Inserts with CRM link 0, the 1 and "Single" columns fixed and empty meta; fInsertItem
    // returns the new key, or -1 when the insert is refused.
    int32_t insert(const QString& title, int32_t category = 1,
                   const QString& body = QStringLiteral("Ym9keQ==")) {
        return mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), title, QString(), body);
    }
    // Returns every column of the row as text, in table order: key, token, category, CRM link,
    // created date, modified date, the 1 and "Single" columns, title, meta, data. So index 1 is
    // the token, 3 the link, 5 the modified date and 8 the title.
    QStringList item(int32_t pk) {
        return row(QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_pk = ?"), {pk});
    }
    QDateTime m_now;
};

TEST_F(ItemStatements, InsertGivesVirginTokenAndEqualDates) {
    const int32_t pk = mDataBase::fInsertItem(3, 17, 1, QStringLiteral("Single"), QStringLiteral("First"),
                                              QStringLiteral("meta"), QStringLiteral("Ym9keQ=="));
    ASSERT_GT(pk, 0);
    // Both dates equal the pinned clock, and the remaining columns follow the fInsertItem
    // arguments in order.
    EXPECT_EQ(item(pk), QStringList({QString::number(pk), QStringLiteral("Virgin"), QStringLiteral("3"),
                                     QStringLiteral("17"), QStringLiteral("2026/03/04  05:06:07"),
                                     QStringLiteral("2026/03/04  05:06:07"), QStringLiteral("1"),
                                     QStringLiteral("Single"), QStringLiteral("First"),
                                     QStringLiteral("meta"), QStringLiteral("Ym9keQ==")}));
    // Keys are handed out one after another, with no gap after the first insert.
    EXPECT_EQ(insert(QStringLiteral("Second")), pk + 1);
    // A successful insert shows no box.
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(ItemStatements, OptimisticUpdateAcceptsTheHeldTokenOnly) {
    const int32_t pk = insert(QStringLiteral("Draft"));
    setNow(QDateTime(QDate(2026, 3, 5), QTime(8, 0, 0)));
    // The stored "Virgin" has no numeric value, so the next token is the count of the current
    // second; with the clock pinned, fCreateGUID here gives the value fUpdateItem will write.
    const QString fresh = QString::number(mCodeBaseExt::fCreateGUID());

    // Letter case of the token is ignored.
    EXPECT_EQ(mDataBase::fUpdateItem(QStringLiteral("virgin"), 9, 0, QStringLiteral("U"),
                                     QStringLiteral("Final"), QStringLiteral("m2"),
                                     QStringLiteral("Ym9keTI="), 2, pk),
              pk);
    // The arguments land as: 9 in the CRM link column, 0 in the mode column, 2 in the category
    // column; the created date keeps the insert's time while the modified date takes the new
    // clock.
    const QStringList after = item(pk);
    EXPECT_EQ(after,
              QStringList({QString::number(pk), fresh, QStringLiteral("2"), QStringLiteral("9"),
                           QStringLiteral("2026/03/04  05:06:07"), QStringLiteral("2026/03/05  08:00:00"),
                           QStringLiteral("0"), QStringLiteral("U"), QStringLiteral("Final"),
                           QStringLiteral("m2"), QStringLiteral("Ym9keTI=")}));

    // A window still holding "Virgin" is refused and writes nothing.
    setNow(QDateTime(QDate(2026, 3, 6), QTime(9, 0, 0)));
    // The token check runs before any write, so a refused update returns -1 and leaves every
    // column as it was.
    EXPECT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QStringLiteral("X"),
                                     QStringLiteral("Stale"), QString(), QString(), 1, pk),
              -1);
    EXPECT_EQ(item(pk), after);
    EXPECT_EQ(boxTexts(), QStringList{kAltered});
    // The refusal beeps once besides showing the box.
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);

    // The same holds for the link update.
    EXPECT_EQ(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(pk), 5), -1);
    EXPECT_EQ(item(pk), after);
}

// The clock never moves in this test, so every write falls in the same second and the token must
// still change on each one.
TEST_F(ItemStatements, TokenChangesWithinOneSecond) {
    const int32_t pk = insert(QStringLiteral("Quick"));
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QString(), QStringLiteral("A"),
                                     QString(), QString(), 1, pk),
              pk);
    // First is the count of the pinned second; the next save sees the stored token equal to now
    // and writes the count plus one.
    const QString first = item(pk).at(1);
    // Two windows read the row; one saves twice within the same second.
    ASSERT_EQ(
        mDataBase::fUpdateItem(first, 0, 1, QString(), QStringLiteral("B"), QString(), QString(), 1, pk), pk);
    const QString second = item(pk).at(1);
    EXPECT_NE(second, first);
    // A window still holding the first token is refused even though its token was valid moments
    // ago.
    EXPECT_EQ(
        mDataBase::fUpdateItem(first, 0, 1, QString(), QStringLiteral("C"), QString(), QString(), 1, pk), -1);
    // The title stays "B", the last accepted save.
    EXPECT_EQ(item(pk).at(8), QStringLiteral("B"));
}

TEST_F(ItemStatements, TheNextTokenComesAfterTheStoredOneAndNow) {
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The count of the fixture's pinned time, the clock fNextUpdateToken reads in this test.
    const int32_t now = mCodeBaseExt::fGUIDForDateTime(at);
    // Reduces the value to 32 bits and prints it as a signed number, the form the row holds; one
    // past the largest signed value prints as "-2147483648".
    const auto text = [](int64_t n) {
        return QString::number(static_cast<int32_t>(static_cast<uint32_t>(n)));
    };
    struct Case {
        QString stored;
        QString next;
    };
    // The cases show two outcomes: a stored text that is no 32-bit decimal, or a count older than
    // now, gives the count of now; a count equal to now or ahead of it gives the stored count plus
    // one, so the token keeps rising while the clock is behind it.
    const Case cases[] = {
        {QStringLiteral("Virgin"), text(now)},
        {QString(), text(now)},
        {QStringLiteral("12abc"), text(now)},
        {QStringLiteral("99999999999"), text(now)},           // no 32-bit decimal
        {text(int64_t(now) - 5), text(now)},                  // an older token
        {text(now), text(int64_t(now) + 1)},                  // a token of this second
        {text(int64_t(now) + 100), text(int64_t(now) + 101)}, // the clock stepped back
        // Counted as unsigned 32 bits: the largest signed value is a time of 1972, older than
        // the negative tokens of now; after the last count comes 0.
        {QStringLiteral("2147483647"), text(now)},
        {QStringLiteral("-1"), QStringLiteral("0")},
    };
    // On a failure the stored text is printed so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(mDataBase::fNextUpdateToken(c.stored), c.next) << c.stored.toStdString();
}

TEST_F(ItemStatements, ATokenNeverComesBackSoAStaleEditorIsRefused) {
    // Four writes of an item, two in one second and two in the next; an editor read the item
    // after the first two. Every write renews the token; the editor's save must be refused.
    enum Write { Save, Link, Move };
    // Save and Link each pass the current token; Move changes the category through
    // fUpdateCategory4Item, which takes no token and returns 0 on success, yet must renew the
    // token too or the uniqueness check below would fail.
    const std::vector<std::vector<Write>> cases = {{Save, Save, Save, Save}, {Save, Link, Move, Save}};
    for (const std::vector<Write>& writes : cases) {
        // Clears the boxes of the case before, so the box check covers only this case.
        testsupport::presenter().clear();
        setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        const int32_t pk = insert(QStringLiteral("Busy"));
        QString held;
        QStringList tokens{item(pk).at(1)};
        for (size_t i = 0; i < writes.size(); ++i) {
            // After two writes at 05:06:07 the tokens are N (the second's count) then N+1; the
            // editor holds N+1. At 05:06:08 the clock's count is N+1, equal to the stored one, so
            // the next writes give N+2 and N+3.
            if (i == 2) {
                held = item(pk).at(1);
                setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 8)));
            }
            // Each write reads the current token first, so it is always accepted.
            const QString token = item(pk).at(1);
            const QString title = QStringLiteral("write %1").arg(i);
            switch (writes[i]) {
            case Save:
                ASSERT_EQ(mDataBase::fUpdateItem(token, 0, 1, QString(), title, QString(), QString(), 1, pk),
                          pk);
                break;
            case Link:
                ASSERT_EQ(mDataBase::fUpdateItemWithCRMLink(token, QString::number(pk), 7), pk);
                break;
            case Move:
                ASSERT_EQ(mDataBase::fUpdateCategory4Item(pk, 2), 0);
                break;
            }
            tokens << item(pk).at(1);
        }
        // Five tokens, "Virgin" and one after each write; the set being as large as the list shows
        // none repeated.
        EXPECT_EQ(QSet<QString>(tokens.begin(), tokens.end()).size(), tokens.size())
            << tokens.join(' ').toStdString();
        const QStringList before = item(pk);
        // The held token was renewed twice since it was read, so the save is refused and the row
        // is left as it was.
        EXPECT_EQ(mDataBase::fUpdateItem(held, 0, 1, QString(), QStringLiteral("stale"), QString(), QString(),
                                         1, pk),
                  -1);
        EXPECT_EQ(item(pk), before);
        EXPECT_EQ(boxTexts(), QStringList{kAltered});
    }

    // The clock steps back a second after each write: the tokens still never repeat.
    const int32_t pk = insert(QStringLiteral("Back"));
    QStringList tokens;
    for (int i = 0; i < 6; ++i) {
        setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 0, i % 2)));
        if (i % 3 == 2) {
            ASSERT_EQ(mDataBase::fUpdateCategory4Item(pk, 1 + i % 2), 0);
        } else {
            ASSERT_EQ(mDataBase::fUpdateItem(item(pk).at(1), 0, 1, QString(),
                                             QStringLiteral("back %1").arg(i), QString(), QString(), 1, pk),
                      pk);
        }
        tokens << item(pk).at(1);
    }
    // Six tokens, all distinct, although the clock returns to an earlier second three times.
    EXPECT_EQ(QSet<QString>(tokens.begin(), tokens.end()).size(), tokens.size())
        << tokens.join(' ').toStdString();
}

TEST_F(ItemStatements, ATokenNeverComesBackAtTheEndOfTheCountOrWithAClockBefore1904) {
    // The token counts seconds since 1904 in 32 bits: the last count is a second of 2040, and a
    // clock set before 1904 gives counts near the last one too. Saves, links and moves in one
    // second and in the seconds after it never give a token the row held before.
    const QDateTime clocks[] = {
        QDateTime(QDate(2040, 2, 6), QTime(6, 28, 14)),
        QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15)),
        QDateTime(QDate(1903, 12, 31), QTime(23, 59, 58)),
        QDateTime(QDate(1903, 12, 31), QTime(23, 59, 59)),
    };
    for (const QDateTime& clock : clocks) {
        SCOPED_TRACE(clock.toString(Qt::ISODate).toStdString());
        testsupport::presenter().clear();
        setNow(clock);
        const int32_t pk = insert(QStringLiteral("Edge"));
        QStringList tokens{item(pk).at(1)};
        QString held;
        // Writes go save, move, link in each second: i / 3 picks the second and i % 3 the kind of
        // write.
        for (int i = 0; i < 9; ++i) {
            // Three writes a second, over three seconds.
            setNow(clock.addSecs(i / 3));
            const QString token = item(pk).at(1);
            // The token held before the fifth write is renewed by the four writes after it, two of
            // them in a later second.
            if (i == 4)
                held = token;
            if (i % 3 == 1) {
                ASSERT_EQ(mDataBase::fUpdateCategory4Item(pk, 1 + i % 2), 0);
            } else if (i % 3 == 2) {
                // The loop index doubles as the CRM key, so each link write stores a different
                // value.
                ASSERT_EQ(mDataBase::fUpdateItemWithCRMLink(token, QString::number(pk), i), pk);
            } else {
                ASSERT_EQ(mDataBase::fUpdateItem(token, 0, 1, QString(), QStringLiteral("edge %1").arg(i),
                                                 QString(), QString(), 1, pk),
                          pk);
            }
            tokens << item(pk).at(1);
        }
        EXPECT_EQ(QSet<QString>(tokens.begin(), tokens.end()).size(), tokens.size())
            << tokens.join(' ').toStdString();
        // Whether the count wrapped around 0 or not, the held token is refused.
        EXPECT_EQ(mDataBase::fUpdateItem(held, 0, 1, QString(), QStringLiteral("stale"), QString(), QString(),
                                         1, pk),
                  -1);
        EXPECT_EQ(boxTexts(), QStringList{kAltered});
    }
    // The count after the last one is 0, and the count goes on from there.
    setNow(QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15)));
    const QString last = QString::number(mCodeBaseExt::fCreateGUID());
    // The last count, read as a signed 32-bit number, prints as -1.
    EXPECT_EQ(last, QStringLiteral("-1"));
    EXPECT_EQ(mDataBase::fNextUpdateToken(last), QStringLiteral("0"));
    // With the clock at the last count, 0 is taken as coming after it, so the next token is 1
    // rather than the clock's -1.
    EXPECT_EQ(mDataBase::fNextUpdateToken(QStringLiteral("0")), QStringLiteral("1"));
    // From -2, one second before the last count, the next token is -1.
    EXPECT_EQ(mDataBase::fNextUpdateToken(QStringLiteral("-2")), QStringLiteral("-1"));
}

TEST_F(ItemStatements, MissingRowsAndKeyTextsThatAreNoNumbers) {
    const int32_t pk = insert(QStringLiteral("Kept"));
    const QStringList before = item(pk);
    // An unknown key gets kNoSuchItem from both updates, which sets it apart from the -1 of a
    // stale token.
    EXPECT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QString(), QStringLiteral("T"),
                                     QString(), QString(), 1, pk + 100),
              mDataBase::kNoSuchItem);
    EXPECT_EQ(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), QString::number(pk + 100), 1),
              mDataBase::kNoSuchItem);
    // Texts that are not whole 32-bit integers, among them some that would change a statement if
    // pasted into its SQL text and one that does not fit 32 bits.
    const QString badKeys[] = {QStringLiteral("abc"),   QString(),
                               QStringLiteral(" "),     QStringLiteral("1 OR 1=1"),
                               QStringLiteral("12abc"), QStringLiteral("1; DELETE FROM bas_vau_main"),
                               QStringLiteral("1.0"),   QStringLiteral("99999999999")};
    // The link update refuses each of them with -3, shows no box and writes nothing.
    for (const QString& k : badKeys)
        EXPECT_EQ(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("Virgin"), k, 1), -3) << k.toStdString();
    EXPECT_EQ(item(pk), before);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(ItemStatements, CrmLinkChangesOnlyLinkTokenAndDate) {
    const int32_t pk = mDataBase::fInsertItem(1, 44, 1, QStringLiteral("Single"), QStringLiteral("Linked"),
                                              QStringLiteral("m"), QStringLiteral("Ym9keQ=="));
    // Starts from the inserted row so the test can check that only three columns change.
    QStringList expected = item(pk);
    setNow(QDateTime(QDate(2026, 4, 1), QTime(10, 11, 12)));
    // The upper-case token is accepted, as letter case of the token is ignored.
    EXPECT_EQ(mDataBase::fUpdateItemWithCRMLink(QStringLiteral("VIRGIN"), QString::number(pk), 0), pk);
    // The new token is the count of the new clock, as "Virgin" has no numeric value.
    expected[1] = QString::number(mCodeBaseExt::fCreateGUID());
    expected[3] = QStringLiteral("0");
    expected[5] = QStringLiteral("2026/04/01  10:11:12");
    EXPECT_EQ(item(pk), expected);
}

TEST_F(ItemStatements, QuotesAndAnyCharactersAreStoredAndFound) {
    // Titles holding quotes and SQL fragments; each must be stored and found as plain text.
    const QString titles[] = {QStringLiteral("O'Neil"), QStringLiteral("it's '' \"quoted\""),
                              QStringLiteral("x' OR '1'='1"),
                              QStringLiteral("Robert'); DROP TABLE bas_vau_main;--")};
    for (const QString& title : titles) {
        // The title is also used as the body, so the fetch checks both columns.
        const int32_t pk = insert(title, 1, title);
        ASSERT_GT(pk, 0) << title.toStdString();
        // The lower-case lookup still finds the row, so the title fetch ignores ASCII letter case.
        auto rs = mDataBase::fFetchItembyTitle(title.toLower());
        ASSERT_TRUE(rs.has_value()) << title.toStdString();
        ASSERT_EQ(rs->recordCount(), 1) << title.toStdString();
        // Record fields are numbered from 1, so 9 is the title and 11 the data.
        EXPECT_EQ(rs->text(9), title);
        EXPECT_EQ(rs->text(11), title);
    }
    // Exactly four rows: none of the titles added or removed rows.
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), 4);
    // Letters beyond ASCII: the title finds itself under any ASCII letter case.
    const int32_t cafe = insert(QStringLiteral("Café crème"), 1);
    // The asked forms differ from the stored one only in ASCII letters; é and è are kept as
    // stored.
    for (const QString& asked :
         {QStringLiteral("Café crème"), QStringLiteral("CAFé CRèME"), QStringLiteral("café crème")}) {
        auto rs = mDataBase::fFetchItembyTitle(asked);
        ASSERT_TRUE(rs.has_value());
        ASSERT_EQ(rs->recordCount(), 1) << asked.toStdString();
        EXPECT_EQ(rs->integer(1), cafe);
    }
    // A title that is only a pattern finds nothing.
    auto none = mDataBase::fFetchItembyTitle(QStringLiteral("%"));
    ASSERT_TRUE(none.has_value());
    // A fetch that finds nothing still returns a record set, only with no records.
    EXPECT_EQ(none->recordCount(), 0);
}

TEST_F(ItemStatements, FetchesByCategoryKeyContactAndTheJoin) {
    // Beta is inserted before Alpha, so an order by key would list it first.
    const int32_t b = insert(QStringLiteral("beta"), 2);
    const int32_t a = insert(QStringLiteral("Alpha"), 2);
    const int32_t other = insert(QStringLiteral("Gamma"), 3);
    // Category 999 does not exist, so this row has no category to join with.
    const int32_t orphan = insert(QStringLiteral("Orphan"), 999);
    // The fixture's exec binds the two keys, giving Alpha and the orphan the CRM link 7.
    exec(QStringLiteral("UPDATE bas_vau_main SET vau_crm_pk = 7 WHERE vau_pk IN (?, ?)"), {a, orphan});

    auto byCat = mDataBase::fFetchItemsByCategoryPk(2);
    ASSERT_TRUE(byCat.has_value());
    ASSERT_EQ(byCat->recordCount(), 2);
    EXPECT_EQ(byCat->integer(1), a); // ordered by upper(title)
    byCat->moveNext();
    EXPECT_EQ(byCat->integer(1), b);

    auto byPk = mDataBase::fFetchItembyPk(other);
    ASSERT_TRUE(byPk.has_value());
    EXPECT_EQ(byPk->recordCount(), 1);
    // Field names are numbered from 1 like the field values, so 11 is the last of the 11 columns.
    EXPECT_EQ(byPk->fieldCount(), 11);
    EXPECT_EQ(byPk->fieldName(11), QStringLiteral("vau_data"));
    // An unknown key gives an empty record set rather than no value.
    EXPECT_EQ(mDataBase::fFetchItembyPk(12345)->recordCount(), 0);
    // The CRM fetch finds both rows linked to 7, including the orphan.
    EXPECT_EQ(mDataBase::fFetchItemsByCRMPk(7)->recordCount(), 2);

    auto view = mDataBase::fFetchItemsView1();
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->recordCount(), 3); // the orphan has no category
    EXPECT_EQ(view->fieldCount(), 7);
    auto one = mDataBase::fFetchItemView1ByPk(a);
    ASSERT_EQ(one->recordCount(), 1);
    // The joined row carries the category's name, Personal for category 2, along with the created
    // date, title and data.
    EXPECT_EQ(one->rowTexts(),
              QStringList({QString::number(a), QStringLiteral("2"), QStringLiteral("2"),
                           QStringLiteral("Personal"), QStringLiteral("2026/03/04  05:06:07"),
                           QStringLiteral("Alpha"), QStringLiteral("Ym9keQ==")}));
    // The orphan is missing from the joined fetch by key as well.
    EXPECT_EQ(mDataBase::fFetchItemView1ByPk(orphan)->recordCount(), 0);
}

TEST_F(ItemStatements, GridSearchBindsItsPattern) {
    insert(QStringLiteral("ABC report"));
    insert(QStringLiteral("It's mine"));
    insert(QStringLiteral("100% sure"));
    insert(QStringLiteral("other"), 1, QStringLiteral("QUJDREVG"));
    struct Case {
        QString text;
        int expected;
    };
    // The expected counts show the text is bound inside a LIKE pattern: quotes stay literal, while
    // % matches every row and _ matches the % in "100% sure". The search covers the data column,
    // which is how "JDRE" finds the row titled "other"; an empty text matches all four rows.
    const Case cases[] = {{QStringLiteral("abc"), 1},         {QString(), 4},
                          {QStringLiteral("'"), 1},           {QStringLiteral("%"), 4},
                          {QStringLiteral("0_ s"), 1},        {QStringLiteral("JDRE"), 1},
                          {QStringLiteral("') OR 1=1 --"), 0}};
    for (const Case& c : cases) {
        auto rs = mDataBase::fFetchItemsView3(c.text);
        ASSERT_TRUE(rs.has_value()) << c.text.toStdString();
        EXPECT_EQ(rs->recordCount(), c.expected) << c.text.toStdString();
    }
}

TEST_F(ItemStatements, DeleteAndDebugBoxes) {
    const int32_t pk = insert(QStringLiteral("Gone"));
    // Deleting a key that no longer exists still returns true.
    EXPECT_TRUE(mDataBase::fDeleteItemByPk(pk));
    EXPECT_TRUE(mDataBase::fDeleteItemByPk(pk)); // no such row: nothing to do
    EXPECT_EQ(mDataBase::fFetchItembyPk(pk)->recordCount(), 0);

    insert(QStringLiteral("Shown"));
    // With pDebug on, each fetch shows a box with its name and the number of records returned.
    AppState().pDebug = true;
    mDataBase::fFetchItembyTitle(QStringLiteral("shown"));
    mDataBase::fFetchItemsByCategoryPk(1);
    mDataBase::fFetchItemsView3(QStringLiteral("x"));
    // No title or body contains "x", so the third fetch returns 0 records.
    EXPECT_EQ(boxTexts(),
              QStringList({QStringLiteral("DEBUG / TEST:|Fetch Item By Title: shown\nRecords Returned: 1"),
                           QStringLiteral("DEBUG / TEST:|Fetch Items By Category PK: 1\nRecords "
                                          "Returned: 1"),
                           QStringLiteral("DEBUG / TEST:|Fetch Items View 3\nRecords Returned: 0")}));
}

TEST_F(ItemStatements, RefusedInsertIsReportedAndNeverGivesAnEarlierKey) {
    ASSERT_GT(insert(QStringLiteral("Earlier")), 0);
    // The trigger makes every insert into bas_vau_main fail with the message "disk full".
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON bas_vau_main BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END"));
    // The refused insert returns -1, not the key of an earlier row.
    EXPECT_EQ(insert(QStringLiteral("Refused")), -1);
    // Other tables still take rows.
    EXPECT_GT(mDataBase::fInsertDocument(QStringLiteral("a b"), QStringLiteral("a_b"), QStringLiteral("1")),
              0);
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("WARNING:|Insert Failed:\nError Code: ")))
        << boxes[0].toStdString();
    // The box shows the database's message with each word capitalised.
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("Error Message: Disk Full"))) << boxes[0].toStdString();
    // Only the row inserted before the trigger is in the table.
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), 1);
}

TEST_F(ItemStatements, FailedWriteBackIsNotReportedAsSuccess) {
    const int32_t pk = insert(QStringLiteral("Locked"));
    // The trigger makes every update of bas_vau_main fail after the token check has passed.
    exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON bas_vau_main BEGIN SELECT RAISE(ABORT, 'no'); "
                       "END"));
    // The "Virgin" token is current, so the -1 comes from the failed write and not from a stale
    // token.
    EXPECT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QString(), QStringLiteral("New"),
                                     QString(), QString(), 1, pk),
              -1);
    EXPECT_EQ(item(pk).at(8), QStringLiteral("Locked"));
    ASSERT_EQ(boxTexts().size(), 1);
    // The box reports a failed update, not the stale-token text.
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("WARNING:|Update Failed:")));
}

} // namespace
