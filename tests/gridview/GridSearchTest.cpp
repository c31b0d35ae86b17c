#include "gridview/GridSearch.h"

#include <QElapsedTimer>
#include <QLatin1StringView>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <random>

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

namespace {

// Qt's own case-blind search of the same text: Latin-1 for an ASCII key (no byte beyond ASCII
// folds to an ASCII letter), Unicode otherwise.
bool qtFinds(const QString& key, const QByteArray& utf8) {
    bool ascii = true;
    for (QChar c : key)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return QLatin1StringView(utf8).contains(QLatin1StringView(key.toLatin1()), Qt::CaseInsensitive);
    return QString::fromUtf8(utf8).contains(key, Qt::CaseInsensitive);
}

} // namespace

// Every path of the key test (UTF-16 text, UTF-8 bytes, bytes in slices) against Qt's on the
// same inputs: the key planted at every place in either case, a letter short, texts of the
// key's letters and their neighbours in the byte table ("[" beside "{", "@" beside "`"), and
// long texts with the key across the border of two slices.
TEST(GridSearch, TheKeyTestAgreesWithQtsCaseBlindSearchOnEveryInput) {
    const QStringList keys = {"N",
                              "NE",
                              "NEEDLE",
                              "[X",
                              "{\\F0",
                              "@A",
                              "10%",
                              "Z",
                              "A_1",
                              "A SEARCH OF TWENTY C",
                              QString::fromUtf8("ÉTÉ"),
                              QString::fromUtf8("NAÏVE")};
    const QByteArray letters = QByteArray("nNeEdDlL[{x`@aA1_%0 zZ\\fF") + "\xc3\xa9\xc3\x89\xc3\xaf";
    std::mt19937 random(7);
    const auto mixedCase = [&random](QByteArray text) {
        for (char& c : text)
            if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                c = static_cast<char>(c ^ 0x20);
        return text;
    };
    int compared = 0;
    int found = 0;
    const auto compare = [&](const QString& k, const QByteArray& text) {
        const mGridSearch::Key key(k);
        const bool qt = qtFinds(k, text);
        ASSERT_EQ(key.fFoundIn(QByteArrayView(text)), qt) << k.toStdString() << " in " << text.toStdString();
        ASSERT_EQ(key.fFoundIn(QString::fromUtf8(text)), qt)
            << k.toStdString() << " in " << text.toStdString();
        int yields = 0;
        ASSERT_EQ(key.fFoundIn(QByteArrayView(text), [&yields] { return ++yields < 0; }), qt);
        ++compared;
        found += qt ? 1 : 0;
    };
    for (const QString& k : keys) {
        const QByteArray utf8 = k.toUtf8();
        for (int at = 0; at < 40; ++at) {
            QByteArray filler;
            for (int i = 0; i < 40 + at % 7; ++i)
                filler += letters.at(static_cast<qsizetype>(random() % letters.size()));
            const QByteArray before = filler.left(at);
            const QByteArray after = filler.mid(at);
            compare(k, before + mixedCase(utf8.toLower()) + after);
            compare(k, before + mixedCase(utf8) + after);
            compare(k, before + mixedCase(utf8.chopped(1)) + after); // a letter short
            compare(k, before + mixedCase(utf8.mid(1)) + after);
            compare(k, filler);
        }
        for (int i = 0; i < 200; ++i) {
            QByteArray text;
            const qsizetype length = static_cast<qsizetype>(random() % 64);
            for (qsizetype j = 0; j < length; ++j)
                text += random() % 2 ? utf8.at(static_cast<qsizetype>(random() % utf8.size()))
                                     : letters.at(static_cast<qsizetype>(random() % letters.size()));
            compare(k, mixedCase(text));
        }
    }
    // Long texts: the key across the border of two slices, and just before and after it.
    const qsizetype border = qsizetype(1) << 20;
    for (const QString& k : {QStringLiteral("NEEDLE"), QString::fromUtf8("ÉTÉ")}) {
        const QByteArray utf8 = k.toLower().toUtf8();
        for (qsizetype at : {border - utf8.size() - 1, border - utf8.size(), border - 3, border - 1, border,
                             border + 1, 2 * border + 5}) {
            QByteArray text(3 * border, 'n');
            text.replace(at, utf8.size(), utf8);
            compare(k, text);
            int yields = 0;
            EXPECT_EQ(mGridSearch::Key(k).fFoundIn(QByteArrayView(text), [&yields] { return ++yields > 1; }),
                      at < 2 * border ? std::optional<bool>(true) : std::nullopt)
                << "the second yield gives the search up";
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, compared);
}

// A text full of the key's first letter in one case and never in the other is looked through
// once. The bound is not a speed goal (the benchmarks hold those): it is hundreds of times
// what the pass takes on a busy machine, and the search that scanned the rest of the text again
// for the capital at every small letter took minutes over it.
TEST(GridSearch, ALongTextFullOfTheKeysFirstLetterIsLookedThroughOnce) {
    QByteArray text;
    text.reserve(4 << 20);
    while (text.size() < (4 << 20))
        text += "nap nib ";
    const mGridSearch::Key key(QStringLiteral("NEEDLE"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(key.fFoundIn(QByteArrayView(text)));
    text += "needle";
    EXPECT_TRUE(key.fFoundIn(QByteArrayView(text)));
    EXPECT_LT(clock.elapsed(), 30'000);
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
