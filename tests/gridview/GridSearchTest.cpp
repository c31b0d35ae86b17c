#include "gridview/GridSearch.h"

#include <gtest/gtest.h>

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
        GridItemRow r;
        r.itemPk = key;
        r.title = QString::fromUtf8(title);
        r.body = body;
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
