#include "platform/rtf/RtfVisibleText.h"
#include "RtfTestSupport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

const QString kDataDir = QStringLiteral(KESTOVA_RTF_DATA);

QString readText(QStringView rtf) {
    QTextDocument doc;
    platform::readRtf(rtf, &doc);
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString written(const std::vector<Paragraph>& paragraphs) {
    QTextDocument doc;
    build(doc, paragraphs);
    return QString::fromLatin1(platform::writeRtf(doc));
}

// The writer's header and tables for Arial and black, before the runs.
const QString kHead =
    "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ";

} // namespace

// The visible text is what the reader shows, and every unit maps back to the source that
// produced it, in order and without overlap.
TEST(RtfVisibleText, MatchesTheReaderAndMapsBackToTheSource) {
    QStringList files;
    for (const QString& dir : {QStringLiteral("/golden"), QStringLiteral("/libreoffice")}) {
        for (const QString& name : QDir(kDataDir + dir).entryList({"*.rtf"}))
            files << kDataDir + dir + "/" + name;
    }
    ASSERT_GE(files.size(), 8);
    for (const QString& file : files) {
        const QString rtf = platform::decodeRtfBytes(readFile(file));
        const platform::RtfVisibleText view = platform::rtfVisibleText(rtf);
        EXPECT_EQ(view.text, readText(rtf)) << file.toStdString();
        ASSERT_EQ(view.start.size(), size_t(view.text.size()));
        ASSERT_EQ(view.end.size(), size_t(view.text.size()));
        qsizetype previousEnd = 0;
        for (qsizetype i = 0; i < view.text.size(); ++i) {
            EXPECT_LE(previousEnd, view.start[i]) << file.toStdString() << " at " << i;
            EXPECT_LT(view.start[i], view.end[i]) << file.toStdString() << " at " << i;
            if (view.end[i] - view.start[i] == 1) { // a plain character is itself
                EXPECT_EQ(rtf.at(view.start[i]), view.text.at(i)) << file.toStdString() << " at " << i;
            }
            previousEnd = view.end[i];
        }
    }
}

TEST(RtfVisibleText, RangesOfEscapesAndControlWords) {
    const QString rtf = kHead + "a\\\\\\{\\par caf\\u233 5\\u-10179\\u-8704 x}";
    const platform::RtfVisibleText v = platform::rtfVisibleText(rtf);
    ASSERT_EQ(v.text, QString::fromUtf8("a\\{\ncaf\u00e95\U0001F600x"));
    auto source = [&](int i) { return rtf.mid(v.start[i], v.end[i] - v.start[i]); };
    EXPECT_EQ(source(1), "\\\\");
    EXPECT_EQ(source(2), "\\{");
    EXPECT_EQ(source(3), "\\par "); // a control word's range holds its delimiting blank
    EXPECT_EQ(source(7), "\\u233 ");
    EXPECT_EQ(source(9), "\\u-10179");
    EXPECT_EQ(source(10), "\\u-8704 ");
    // With fallback characters, they belong to the character.
    const QString foreign = "{\\rtf1\\uc1 \\u233\\'e9!}";
    const platform::RtfVisibleText f = platform::rtfVisibleText(foreign);
    ASSERT_EQ(f.text, QString::fromUtf8("\u00e9!"));
    EXPECT_EQ(foreign.mid(f.start[0], f.end[0] - f.start[0]), "\\u233\\'e9");
    EXPECT_EQ(f.fallbackCount[0], 1);
}

// Exact results: the markup stays byte for byte, the replacement is escaped as the writer
// escapes text, and where an occurrence spans runs the replacement takes the first run.
TEST(RtfVisibleText, ReplaceKeepsMarkupByteForByte) {
    struct Case {
        const char* name;
        QString rtf;
        QString find;
        QString replacement;
        QString expected;
        int count;
    } cases[] = {
        {"one run", kHead + "Hello world}", "WORLD", "there", kHead + "Hello there}", 1},
        {"every occurrence, any case", kHead + "Cat cat CAT}", "cat", "dog", kHead + "dog dog dog}", 3},
        {"spans a style change", kHead + "Hello \\b World\\b0  end}", "o w", "0-W",
         kHead + "Hell0-W\\b orld\\b0  end}", 1},
        {"spans a paragraph break", kHead + "ab\\par cd}", "b\ncd", "x", kHead + "ax}", 1},
        {"escapes the replacement", kHead + "a world b}", "world",
         QString::fromUtf8("{C:\\x} \u00e9\U0001F600"), kHead + "a \\{C:\\\\x\\} \\u233\\u-10179\\u-8704  b}",
         1},
        {"blank after a control word before a digit", kHead + "x1}", "x", QString::fromUtf8("\u00e9"),
         kHead + "\\u233 1}", 1},
        {"taking out a character after a control word", kHead + "a\\u233\\u234 b}",
         QString::fromUtf8("\u00ea"), "", kHead + "a\\u233b}", 1},
        {"replacing an escaped character", kHead + "a\\u233 5}", QString::fromUtf8("\u00e9"), "e",
         kHead + "ae5}", 1},
        {"markup and tables are not text", kHead + "Arial fs24 colortbl par}", "\\fs", "x",
         kHead + "Arial fs24 colortbl par}", 0},
        {"font names are not text", kHead + "Hello}", "arial", "x", kHead + "Hello}", 0},
        {"foreign fallback characters", "{\\rtf1\\uc1 caf\\u233\\'e9s}", "s", QString::fromUtf8("\u00fc"),
         "{\\rtf1\\uc1 caf\\u233\\'e9\\u252?}", 1},
        {"foreign destinations", "{\\rtf1{\\*\\gen word}{\\info{\\title word}} word}", "word", "w",
         "{\\rtf1{\\*\\gen word}{\\info{\\title word}} w}", 1},
    };
    for (const Case& c : cases) {
        const platform::RtfReplaceResult r = platform::replaceRtfVisibleText(c.rtf, c.find, c.replacement);
        EXPECT_EQ(r.rtf, c.expected) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
    }
    EXPECT_EQ(platform::replaceRtfVisibleText(kHead + "x}", u"", u"y").rtf, kHead + "x}");
}

// On written documents the replaced body reads back as the visible text replaced, and the
// characters around keep their attributes.
TEST(RtfVisibleText, ReplaceReadsBackAsTheTextReplaced) {
    TextRun b(QString::fromUtf8("Bold caf\u00e9 "));
    b.bold = true;
    TextRun red(QStringLiteral("red {cafe} \\"));
    red.colour = QColor(200, 0, 0);
    const QString rtf = written({{Qt::AlignHCenter, {b, red}}, {Qt::AlignLeft, {TextRun("CAF\u00c9 end")}}});
    const QString replacement = QString::fromUtf8("caf\u00e9\\{}");
    for (const QString& find : {QString::fromUtf8("caf\u00e9"), QStringLiteral("cafe"),
                                QString::fromUtf8("\u00e9 R"), QStringLiteral("} \\")}) {
        const platform::RtfReplaceResult r = platform::replaceRtfVisibleText(rtf, find, replacement);
        QString expected = readText(rtf);
        expected.replace(find, replacement, Qt::CaseInsensitive);
        EXPECT_EQ(readText(r.rtf), expected) << find.toStdString();
        EXPECT_GT(r.count, 0) << find.toStdString();
        // The header and the first run's attributes are untouched.
        EXPECT_TRUE(r.rtf.startsWith(rtf.left(rtf.indexOf("Bold")))) << find.toStdString();
    }
    QTextDocument doc;
    platform::readRtf(platform::replaceRtfVisibleText(rtf, u"red", u"blue").rtf, &doc);
    const auto d = describe(doc);
    EXPECT_EQ(d[0].align, "centre");
    EXPECT_TRUE(d[0].chars[0].bold);
    const auto blue =
        std::find_if(d[0].chars.begin(), d[0].chars.end(), [](auto& c) { return c.ch == u'u'; });
    ASSERT_NE(blue, d[0].chars.end());
    EXPECT_EQ(blue->colour, qRgb(200, 0, 0));
    EXPECT_FALSE(blue->bold);
}

// The brackets the reader puts around a footnote or comment stand where its group begins and
// ends, with no source of their own; a match that holds one is left alone, in the text of a
// body as in its bytes, while the note's own words are replaced.
TEST(RtfVisibleText, ANotesBracketsArePlacedAndNoMatchHoldingOneIsReplaced) {
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Text{\\*\\annotation note two} [end]}");
    const platform::RtfVisibleText v = platform::rtfVisibleText(rtf);
    ASSERT_EQ(v.text, QStringLiteral("Text[note two] [end]"));
    for (qsizetype i = 0; i < v.text.size(); ++i)
        EXPECT_EQ(v.start[i] == v.end[i], i == 4 || i == 13) << i;
    EXPECT_EQ(v.start[4], rtf.indexOf("\\annotation"));
    EXPECT_EQ(v.start[13], rtf.indexOf("} "));
    const struct {
        const char* find;
        int count;
        const char* after; // empty: unchanged
    } cases[] = {
        {"[note", 0, ""},
        {"two]", 0, ""},
        {"text[", 0, ""},
        {"[note two]", 0, ""},
        {"[", 1, "{\\rtf1\\ansi Text{\\*\\annotation note two} xend]}"},
        {"]", 1, "{\\rtf1\\ansi Text{\\*\\annotation note two} [endx}"},
        {"note", 1, "{\\rtf1\\ansi Text{\\*\\annotation x two} [end]}"},
        {"] [", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        const QString after = c.count ? QString::fromLatin1(c.after) : rtf;
        const platform::RtfReplaceResult r =
            platform::replaceRtfVisibleText(rtf, QString::fromLatin1(c.find), u"x");
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.rtf, after);
        const platform::RtfBytesReplaceResult b = platform::replaceRtfVisibleText(
            QByteArrayView(rtf.toLatin1()), QString::fromLatin1(c.find), u"x");
        EXPECT_EQ(b.count, c.count);
        EXPECT_EQ(b.rtf, after.toLatin1());
    }
}

// "\*" marks a destination only right after the "{" that opens a group: after an escaped
// brace or a "{" of "\bin" data it means nothing, and the text after it is read. Taking the
// brace out of the text leaves the rest as it was.
TEST(RtfVisibleText, ABraceThatOpensNoGroupMakesNoDestination) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi a\\{\\*b}", "a{b"},
        {"{\\rtf1\\ansi a\\{\\*\\gen b}", "a{b"},
        {"{\\rtf1\\ansi a\\bin1 {\\*b}", "ab"},
        {"{\\rtf1\\ansi a{\\*\\gen b}c}", "ac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const QString rtf = QString::fromLatin1(c.rtf);
        EXPECT_EQ(platform::rtfVisibleText(rtf).text, QString::fromLatin1(c.text));
        EXPECT_EQ(platform::rtfVisibleText(QByteArrayView(rtf.toLatin1())).text, QString::fromLatin1(c.text));
        EXPECT_EQ(readText(rtf), QString::fromLatin1(c.text));
    }
    const QByteArray body = "{\\rtf1\\ansi a\\{\\*{\\*\\annotation note} b}";
    const platform::RtfBytesReplaceResult r =
        platform::replaceRtfVisibleText(QByteArrayView(body), u"{", u"");
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.rtf, QByteArray("{\\rtf1\\ansi a\\*{\\*\\annotation note} b}"));
    EXPECT_EQ(platform::rtfVisibleText(QByteArrayView(r.rtf)).text, QStringLiteral("a[note] b"));
}
