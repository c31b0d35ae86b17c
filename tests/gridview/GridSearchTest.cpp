#include "gridview/GridSearch.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

TEST(GridSearch, TheKeyTestIgnoresLetterCaseInTextsAndUtf8Bytes) {
    struct Case {
        const char* key;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"ZEBRA", "a zebra runs", true},
        {"zebra", "A ZEBRA", true},
        {"ZEBRA", "zebr", false},
        {"ZEBRA", "zzebrzebra", true}, // a false start before the match
        {"", "", true},                // an empty key is held by every text
        {"", "anything", true},
        {"A", "", false},
        {"{\\F0", "{\\rtf1{\\f0 Arial;}}", true},
        {"ÉTÉ", "un été chaud", true}, // beyond ASCII
        {"ÉTÉ", "un ete chaud", false},
        {"10%", "about 10% more", true},
    };
    for (const Case& c : cases) {
        const mGridSearch::Key key(QString::fromUtf8(c.key));
        EXPECT_EQ(key.fFoundIn(QString::fromUtf8(c.text)), c.found) << c.key << " in " << c.text;
        EXPECT_EQ(key.fFoundIn(QByteArrayView(c.text)), c.found) << c.key << " in bytes " << c.text;
    }
    // Bytes after a NUL are searched too.
    EXPECT_TRUE(mGridSearch::Key(QStringLiteral("END")).fFoundIn(QByteArrayView("a\0the end", 9)));
}

TEST(GridSearch, TheTablePassListsEachItemOnceInTableOrder) {
    GridItemRows table;
    const auto row = [](int32_t key, const char* title, const char* body) {
        GridItemValues r;
        r.itemPk = key;
        r.title = QString::fromUtf8(title);
        r.contents = body;
        return r;
    };
    table.append(row(3, "Third plan", "x"));
    table.append(row(1, "first", "the PLAN"));
    table.append(row(2, "second", "nothing"));
    table.append(row(3, "Third plan", "x")); // the same item twice is listed once
    GridItemRows results;
    QSet<int32_t> listed{1}; // already listed
    EXPECT_EQ(mGridSearch::fTablePass(table, mGridSearch::Key(QStringLiteral("PLAN")), results, listed), 1);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.at(0).itemPk, 3);
    EXPECT_EQ(listed, (QSet<int32_t>{1, 3}));
}

// The results list reads the table's rows in place, yet behaves as a list of copies.
TEST(GridSearch, BorrowedRowsStayAsTheyWereWhenEitherListChanges) {
    auto table = std::make_unique<GridItemRows>();
    for (int32_t key : {1, 2, 3}) {
        GridItemValues r;
        r.itemPk = key;
        r.title = QStringLiteral("title %1").arg(key);
        r.dateUpdated = QStringLiteral("2026/01/02  03:04:05");
        table->append(r);
    }
    GridItemRows results;
    results.appendBorrowed(*table, 2);
    results.appendBorrowed(*table, 0);
    GridItemValues own;
    own.itemPk = 9;
    own.title = QStringLiteral("own");
    results.append(own);
    const auto titles = [&results] {
        QStringList t;
        for (int i = 0; i < results.count(); ++i)
            t << results.cell(i, 5) + QLatin1Char('/') + results.cell(i, 0);
        return t;
    };
    EXPECT_EQ(titles(), QStringList({"title 3/3", "title 1/1", "own/9"}));
    EXPECT_EQ(results.cell(0, 4), "2026/01/02  03:04:05");

    // A sort of the results, then a change in the results: the table keeps its rows.
    results.reorder({2, 0, 1});
    EXPECT_EQ(titles(), QStringList({"own/9", "title 3/3", "title 1/1"}));
    results.setCell(1, 5, QStringLiteral("renamed"));
    EXPECT_EQ(table->cell(2, 5), "title 3");
    EXPECT_EQ(titles(), QStringList({"own/9", "renamed/3", "title 1/1"}));

    // A change in the table, and the table going: the results keep what they showed.
    results.clear();
    results.appendBorrowed(*table, 1);
    table->setCell(1, 5, QStringLiteral("changed"));
    EXPECT_EQ(titles(), QStringList({"title 2/2"}));
    results.clear();
    results.appendBorrowed(*table, 0);
    table->reorder({2, 1, 0});
    EXPECT_EQ(titles(), QStringList({"title 1/1"}));
    results.clear();
    results.appendBorrowed(*table, 0);
    table.reset();
    EXPECT_EQ(titles(), QStringList({"title 3/3"}));
    EXPECT_EQ(results.fRowOfItem(3), 0);
    results.removeRow(0);
    EXPECT_EQ(results.count(), 0);
}
