#include "VaultFixture.h"

#include "app/KestovaState.h"
#include "store/RecordSet.h"

#include <QSqlQuery>

namespace {

RecordSet select(const QString& sql) {
    QSqlQuery q(AppState().pDB);
    EXPECT_TRUE(q.exec(sql));
    return RecordSet(q);
}

using RecordSetTest = VaultTest;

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
    EXPECT_EQ(rs.integer(2), 0); // a text that is no number
    rs.moveNext();
    EXPECT_EQ(rs.integer(QStringLiteral("num")), -2);
    EXPECT_EQ(rs.integer(2), 12); // the leading number of a text
    rs.moveNext();
    EXPECT_EQ(rs.text(1), QString());
    EXPECT_EQ(rs.integer(2), 0);
    EXPECT_EQ(rs.rowTexts(), QStringList({QString(), QString()}));
    rs.moveNext();
    EXPECT_TRUE(rs.atEnd());
    rs.moveNext(); // stays past the end
    EXPECT_TRUE(rs.atEnd());
    EXPECT_EQ(rs.text(1), QString());
    rs.moveFirst();
    EXPECT_EQ(rs.rowTexts(), QStringList({QStringLiteral("7"), QStringLiteral("seven")}));
}

TEST_F(RecordSetTest, MissingColumnsAndEmptySetsGiveEmptyValues) {
    RecordSet rs = select(QStringLiteral("SELECT cat_pk FROM bas_cat_main WHERE cat_pk < 0"));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.atEnd());
    EXPECT_EQ(rs.fieldName(1), QStringLiteral("cat_pk"));
    EXPECT_EQ(rs.text(1), QString());

    RecordSet one = select(QStringLiteral("SELECT 1 AS a"));
    EXPECT_EQ(one.text(0), QString());
    EXPECT_EQ(one.text(2), QString());
    EXPECT_EQ(one.integer(QStringLiteral("nope")), 0);
    EXPECT_EQ(one.fieldName(5), QString());
}

TEST(RecordSetText, LeadingInteger) {
    const std::pair<const char*, int64_t> cases[] = {{"42", 42}, {" -7x", -7}, {"+3", 3}, {"abc", 0},
                                                     {"", 0},    {"9 9", 9},   {"-", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RecordSet::leadingInteger(QString::fromUtf8(text)), expected) << text;
}

} // namespace
