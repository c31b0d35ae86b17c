/*
 * Exercises RecordSet, the store's wrapper around a query's rows: moving through rows, reading
 * columns by 1-based position and by name in any letter case, getting empty values for missing
 * columns, positions and rows, binding values in RecordSet::select on the raw SQLite handle, and
 * RecordSet::leadingInteger's parse. The helper runs SQL on the app's Qt connection and wraps the
 * executed query.
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mDataBaseInternal.h"

#include <QSqlQuery>

namespace {

// A failed exec is only an expectation, so the test still goes on with whatever set is built.
RecordSet select(const QString& sql) {
    QSqlQuery q(AppState().pDB);
    EXPECT_TRUE(q.exec(sql));
    return RecordSet(q);
}

using RecordSetTest = VaultTest;

// Positions start at 1: fieldName(2) is "word", and integer(1) reads "num".
TEST_F(RecordSetTest, WalksRowsAndReadsColumnsByPositionAndName) {
    RecordSet rs = select(QStringLiteral("SELECT 7 AS num, 'seven' AS word UNION ALL SELECT -2, '12abc' "
                                         "UNION ALL SELECT NULL, NULL"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.fieldName(2), QStringLiteral("word"));
    EXPECT_FALSE(rs.atEnd());
    EXPECT_EQ(rs.integer(1), 7);
    EXPECT_EQ(rs.text(QStringLiteral("WORD")), QStringLiteral("seven"));
    EXPECT_EQ(rs.text(1), QStringLiteral("7"));
    // "seven" has no leading digits, so it reads as 0.
    EXPECT_EQ(rs.integer(2), 0); // a text that is no number
    rs.moveNext();
    EXPECT_EQ(rs.integer(QStringLiteral("num")), -2);
    EXPECT_EQ(rs.integer(2), 12); // the leading number of a text
    rs.moveNext();
    EXPECT_EQ(rs.text(1), QString());
    EXPECT_EQ(rs.integer(2), 0);
    // SQL NULLs come back as null strings.
    EXPECT_EQ(rs.rowTexts(), QStringList({QString(), QString()}));
    rs.moveNext();
    EXPECT_TRUE(rs.atEnd());
    rs.moveNext(); // stays past the end
    EXPECT_TRUE(rs.atEnd());
    EXPECT_EQ(rs.text(1), QString());
    // moveFirst rewinds even from past the end.
    rs.moveFirst();
    EXPECT_EQ(rs.rowTexts(), QStringList({QStringLiteral("7"), QStringLiteral("seven")}));
}

TEST_F(RecordSetTest, MissingColumnsAndEmptySetsGiveEmptyValues) {
    RecordSet rs = select(QStringLiteral("SELECT cat_pk FROM bas_cat_main WHERE cat_pk < 0"));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.atEnd());
    // An empty set still knows its column names.
    EXPECT_EQ(rs.fieldName(1), QStringLiteral("cat_pk"));
    EXPECT_EQ(rs.text(1), QString());

    RecordSet one = select(QStringLiteral("SELECT 1 AS a"));
    // Position 0 is below the 1-based range and gives an empty text, as position 2 does above it.
    EXPECT_EQ(one.text(0), QString());
    EXPECT_EQ(one.text(2), QString());
    EXPECT_EQ(one.integer(QStringLiteral("nope")), 0);
    EXPECT_EQ(one.fieldName(5), QString());
}

TEST_F(RecordSetTest, SelectRunsOneStatementWithItsValuesBound) {
    sqlite3* db = mDataBase::internal::fHandle();
    ASSERT_NE(db, nullptr);
    // Each value is bound by its type: null text, 64-bit integer, real, text with non-ASCII
    // characters, and bytes.
    auto rs = RecordSet::select(db, QStringLiteral("SELECT ? AS t, ? AS n, ? AS r, ? AS e, ? AS b"),
                                {QString(), QVariant::fromValue<qlonglong>(-5), 1.5, QStringLiteral("Zoë's"),
                                 QByteArray("\x01\x02", 2)});
    ASSERT_TRUE(rs.has_value());
    EXPECT_EQ(rs->value(1), QVariant(QString(""))); // a null text is bound as an empty text
    EXPECT_EQ(rs->value(2), QVariant::fromValue<qlonglong>(-5));
    EXPECT_EQ(rs->text(3), QStringLiteral("1.5"));
    // The real 1.5 reads back as the text "1.5" and as the integer 1.
    EXPECT_EQ(rs->integer(3), 1);
    EXPECT_EQ(rs->text(4), QStringLiteral("Zoë's"));
    EXPECT_EQ(rs->value(5).toByteArray(), QByteArray("\x01\x02", 2));

    // A second statement, a wrong number of values or bad SQL: nothing, and nothing runs.
    EXPECT_FALSE(RecordSet::select(db, QStringLiteral("SELECT 1; DELETE FROM bas_cat_main"), {}).has_value());
    EXPECT_FALSE(RecordSet::select(db, QStringLiteral("SELECT ?"), {}).has_value());
    EXPECT_FALSE(RecordSet::select(db, QStringLiteral("SELECT 1"), {1}).has_value());
    EXPECT_FALSE(RecordSet::select(db, QStringLiteral("SELEC 1"), {}).has_value());
    EXPECT_FALSE(RecordSet::select(nullptr, QStringLiteral("SELECT 1"), {}).has_value());
    // The count matches the starter's categories, so the DELETE after the first statement did not
    // run.
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
    // A trailing semicolon and blanks are one statement.
    EXPECT_TRUE(RecordSet::select(db, QStringLiteral("SELECT 1; "), {}).has_value());
}

// Leading blanks are skipped, a sign is taken, and reading stops at the first non-digit: " -7x"
// gives -7, "9 9" gives 9, and "-" or "" give 0.
TEST(RecordSetText, LeadingInteger) {
    const std::pair<const char*, int64_t> cases[] = {{"42", 42}, {" -7x", -7}, {"+3", 3}, {"abc", 0},
                                                     {"", 0},    {"9 9", 9},   {"-", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RecordSet::leadingInteger(QString::fromUtf8(text)), expected) << text;
}

} // namespace
