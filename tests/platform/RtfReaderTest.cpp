#include "platform/rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "platform/Worker.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <atomic>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

const QString kDataDir = QStringLiteral(KESTOVA_RTF_DATA);

// The text with paragraphs joined by '\n' (and, unlike toPlainText, no blank put in place
// of a no-break space).
QString rawText(const QTextDocument& doc) {
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString readText(const QByteArray& rtf) {
    QTextDocument doc;
    platform::readRtf(rtf, &doc);
    return rawText(doc);
}

// The first character of `needle` in the document, with its attributes.
CharAttributes attributesAt(const std::vector<ParagraphView>& doc, const QString& needle) {
    for (const ParagraphView& p : doc) {
        QString text;
        for (const CharAttributes& c : p.chars)
            text.append(c.ch);
        const qsizetype at = text.indexOf(needle);
        if (at >= 0)
            return p.chars[at];
    }
    ADD_FAILURE() << "not found: " << needle.toStdString();
    return {};
}

std::vector<std::string> alignments(const std::vector<ParagraphView>& doc) {
    std::vector<std::string> out;
    for (const ParagraphView& p : doc)
        out.push_back(p.align);
    return out;
}

} // namespace

// Other programs' RTF: what LibreOffice wrote from a few documents (see data/rtf/libreoffice).
TEST(RtfReader, LibreOfficeStyles) {
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    platform::readRtf(readFile(kDataDir + "/libreoffice/styles.rtf"), &doc);
    EXPECT_EQ(doc.toPlainText(),
              QString::fromUtf8("Plain bold italic underlined red mono 18\n"
                                "Centred caf\u00e9 \u20ac5 \u65e5\u672c \U0001F600 back\\slash {braces}\n"
                                "Right tab\n"));
    const auto d = describe(doc);
    EXPECT_EQ(alignments(d), (std::vector<std::string>{"left", "centre", "right", "right"}));
    const CharAttributes plain = attributesAt(d, "Plain");
    EXPECT_FALSE(plain.bold || plain.italic || plain.underline);
    EXPECT_EQ(plain.family, "Liberation Serif");
    EXPECT_EQ(plain.points, 12);
    EXPECT_EQ(plain.colour, qRgb(0, 0, 0));
    EXPECT_TRUE(attributesAt(d, "bold").bold);
    EXPECT_TRUE(attributesAt(d, "italic").italic);
    EXPECT_TRUE(attributesAt(d, "underlined").underline);
    EXPECT_EQ(attributesAt(d, "red").colour, qRgb(255, 0, 0));
    EXPECT_EQ(attributesAt(d, "mono").family, "Liberation Mono");
    EXPECT_EQ(attributesAt(d, "mono").points, 18);
    EXPECT_FALSE(attributesAt(d, " mono").bold);
}

TEST(RtfReader, LibreOfficeParagraphsAndLineBreak) {
    QTextDocument doc;
    platform::readRtf(readFile(kDataDir + "/libreoffice/paragraphs.rtf"), &doc);
    EXPECT_EQ(doc.toPlainText(), "Title\n\nBlue: bold italic blue end\n\nLast line with a\nline break\n");
    const auto d = describe(doc);
    EXPECT_EQ(alignments(d)[0], "centre");
    EXPECT_EQ(alignments(d)[2], "left");
    EXPECT_EQ(attributesAt(d, "Title").points, 14);
    EXPECT_EQ(attributesAt(d, "Title").family, "Arial");
    const CharAttributes blue = attributesAt(d, "bold italic blue");
    EXPECT_TRUE(blue.bold && blue.italic && !blue.underline);
    EXPECT_EQ(blue.colour, qRgb(0, 0, 255));
    EXPECT_EQ(attributesAt(d, " end").colour, qRgb(0, 0, 0));
}

// Tables and lists become their text, one paragraph per cell; a picture is left out.
TEST(RtfReader, LibreOfficeTableListAndPicture) {
    EXPECT_EQ(readText(readFile(kDataDir + "/libreoffice/table.rtf")),
              QString::fromUtf8("Before the table\nA1\nB1\nA2\nB2\n\u2022\tfirst item\n\u2022\tsecond item\n"
                                "Picture  here\nAfter\n"));
}

// What the reader makes of constructs of other writers.
TEST(RtfReader, ForeignConstructs) {
    struct Case {
        const char* rtf;
        const char* text; // UTF-8
    } cases[] = {
        {R"({\rtf1\ansi caf\'e9 \'80 \'93q\'94 \'zz!})", "caf\u00e9 \u20ac \u201cq\u201d zz!"},
        {R"({\rtf1\uc1 a\u233?b\u-10179?\u-8704?c})", "a\u00e9b\U0001F600c"},
        {R"({\rtf1\uc2 a\u233\'3f\'3fb{\uc0 \u233}c\u233 ?})", "a\u00e9b\u00e9c\u00e9"},
        {R"({\rtf1\uc1 a\u233})", "a\u00e9"},
        {R"({\rtf1 a\unknownword42 b\*\notagroup c{\*\dest hidden {nested}} d})", "abc d"},
        {R"({\rtf1 {\info{\title T}}{\stylesheet{\s0 Normal;}}{\pict\pngblip 89504e47}x})", "x"},
        {R"({\rtf1 a\tab b\line c\par d\emdash e\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         "a\tb\nc\nd\u2014e\u2013\u2022\u2018\u2019\u201c\u201d"},
        {R"({\rtf1 x\~y\_z\-w\{\}\\})", "x\u00a0y\u2011zw{}\\"},
        {"{\\rtf1 line\\\rbreak and raw\r\nline ends}", "line\nbreak and rawline ends"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}} after})", "link after"},
        {R"({\rtf1 before\bin5 {}\\x after})", "before after"},
        {R"({\rtf1 a\cell b\cell\row c})", "a\nb\nc"},
        {"no braces at all \\b bold", "no braces at all bold"},
        {"{\\rtf1 \xe2\x82\xac UTF-8 \xc3\xa9}", "\u20ac UTF-8 \u00e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readText(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfReader, ForeignTablesAndAttributes) {
    QTextDocument doc;
    platform::readRtf(QByteArray(R"({\rtf1\ansi\deff1{\fonttbl\f0\froman Times;\f1\fswiss Helvetica;})"
                                 R"({\colortbl;\red10\green20\blue30;}\f0\fs20\cf1 a{\b\i\ul b}c\plain d)"
                                 R"(\ul\ul0 e\ulw f\ulnone g\b1\b0 h\qj j\pard k\qc l\par m})"),
                      &doc);
    const auto d = describe(doc);
    ASSERT_EQ(doc.toPlainText(), "abcdefghjkl\nm");
    const CharAttributes a = attributesAt(d, "a");
    EXPECT_EQ(a.family, "Times");
    EXPECT_EQ(a.points, 10);
    EXPECT_EQ(a.colour, qRgb(10, 20, 30));
    const CharAttributes b = attributesAt(d, "b");
    EXPECT_TRUE(b.bold && b.italic && b.underline);
    EXPECT_FALSE(attributesAt(d, "c").bold); // the group ended
    const CharAttributes dd = attributesAt(d, "d");
    EXPECT_EQ(dd.family, "Helvetica"); // \plain returns to \deff
    EXPECT_EQ(dd.points, 12);
    EXPECT_EQ(dd.colour, qRgb(0, 0, 0));
    EXPECT_FALSE(attributesAt(d, "e").underline);
    EXPECT_TRUE(attributesAt(d, "f").underline);
    EXPECT_FALSE(attributesAt(d, "g").underline);
    EXPECT_FALSE(attributesAt(d, "h").bold);
    // The alignment in effect at the end of a paragraph is its alignment; \pard and justified
    // text are left.
    EXPECT_EQ(alignments(d), (std::vector<std::string>{"centre", "centre"}));
}

// Malformed input loads without a crash and keeps the text that is there.
TEST(RtfReader, MalformedInput) {
    struct Case {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 unclosed {\\b group", "unclosed group"},
        {"{\\rtf1 extra}}} closing} braces", "extra closing braces"},
        {"}}}{\\rtf1 x", "x"},
        {"{\\rtf1 trailing backslash\\", "trailing backslash"},
        {"{\\rtf1 half \\'4", "half 4"},
        {"{\\rtf1 \\u", ""},
        {"{\\rtf1\\uc0 a\\fs99999999999999999999999 b\\u99999999999 c\\u-99999999999 d}",
         QString::fromUtf8("ab\uFFFDc\uFFFDd")},
        {"{\\rtf1 a\\f-2147483648 b\\cf99999 c\\uc99999 d\\u65 e}", "abcdA"},
        {"{\\rtf1 a\\bin999999999999 never}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 x\\" + QByteArray(100, 'a') + "5 y}", "xy"},
        {"{\\rtf1\\uc0 lone \\u55357 surrogate}", QString::fromUtf8("lone \uFFFDsurrogate")},
        {"{\\rtf1 {\\fonttbl{\\f0 Unterminated}{\\colortbl\\red300\\green-4;}x}", ""},
        {"{\\rtf1 {\\fonttbl{\\f0 Unterminated}}{\\colortbl\\red300\\green-4;}\\cf0 x}", "x"},
        {QByteArray("{\\rtf1 nul\0byte}", 15), "nulbyte"},
        {"{\\rtf1 \xff\xfe invalid UTF-8 \x80}", QString::fromUtf8("\u00ff\u00fe invalid UTF-8 \u20ac")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readText(c.rtf), c.text) << c.rtf.left(80).constData();
    }
}

TEST(RtfReader, DeepNestingIsCappedWithoutRecursion) {
    const int depth = 100000;
    QByteArray rtf = "{\\rtf1 start";
    rtf += QByteArray(depth, '{');
    rtf += "\\b deep";
    rtf += QByteArray(depth, '}');
    rtf += " end}";
    QTextDocument doc;
    platform::readRtf(rtf, &doc);
    EXPECT_EQ(doc.toPlainText(), "startdeep end");
    const auto d = describe(doc);
    EXPECT_TRUE(attributesAt(d, "deep").bold);
    EXPECT_FALSE(attributesAt(d, " end").bold);

    // Unclosed: the end of the input closes every group.
    QTextDocument open;
    platform::readRtf(QByteArray("{\\rtf1 a") + QByteArray(depth, '{') + "{\\*\\skipped b", &open);
    EXPECT_EQ(open.toPlainText(), "a");
}

// Every prefix of a written document loads, and gives a prefix of its text.
TEST(RtfReader, TruncatedDocuments) {
    QTextDocument original;
    build(original, {{Qt::AlignHCenter, {TextRun(QString::fromUtf8("Caf\u00e9 {x} \U0001F600"))}},
                     {Qt::AlignLeft, {TextRun("second")}}});
    const QByteArray rtf = platform::writeRtf(original);
    const QString full = original.toPlainText();
    // A cut inside a number may change the last character read (or the two units of a pair);
    // everything before it stays.
    for (qsizetype n = 0; n <= rtf.size(); ++n) {
        const QString text = readText(rtf.left(n));
        EXPECT_TRUE(full.startsWith(text.chopped(qMin<qsizetype>(2, text.size())))) << n;
    }
    EXPECT_EQ(readText(rtf), full);
}

TEST(RtfReader, ReplacesTheDocumentAndKeepsItsUndoSetting) {
    QTextDocument doc;
    doc.setPlainText("old text");
    ASSERT_TRUE(doc.isUndoRedoEnabled());
    platform::readRtf(QByteArray("{\\rtf1 new}"), &doc);
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    EXPECT_FALSE(doc.isUndoAvailable());
    platform::readRtf(QByteArray(), &doc);
    EXPECT_TRUE(doc.isEmpty());
    platform::readRtf(QByteArray("{\\rtf1 x}"), nullptr); // harmless
}

// U+2029 and U+2028 (the paragraph and line separators, \u8233 and \u8232) are paragraph
// breaks where they stand, as \par is, whether they come as \uN or as characters of UTF-8
// source: the attributes before them stay on their side of the break, and writing what was
// read is a fixed point.
TEST(RtfReader, ParagraphAndLineSeparatorsAreParagraphBreaks) {
    const QByteArray forms[] = {
        "{\\rtf1\\ansi\\uc0 \\qc\\b x\\u8233 y\\b0 z}",
        "{\\rtf1\\ansi\\uc1 \\qc\\b x\\u8232?y\\b0 z}",
        "{\\rtf1\\ansi\\uc0 \\qc\\b x\xe2\x80\xa9y\\b0 z}",
        "{\\rtf1\\ansi\\uc0 \\qc\\b x\xe2\x80\xa8y\\b0 z}",
        "{\\rtf1\\ansi\\uc0 \\qc\\b x\\par y\\b0 z}",
    };
    QTextDocument expected;
    platform::readRtf(forms[4], &expected);
    ASSERT_EQ(expected.blockCount(), 2);
    for (const QByteArray& rtf : forms) {
        SCOPED_TRACE(rtf.toStdString());
        QTextDocument doc;
        platform::readRtf(rtf, &doc);
        EXPECT_EQ(describe(doc), describe(expected));
        const QByteArray normal = platform::writeRtf(doc);
        QTextDocument again;
        platform::readRtf(normal, &again);
        EXPECT_EQ(platform::writeRtf(again), normal);
    }
}

// A UTF-8 byte order mark before the header is no text, whether the rest is UTF-8 or bytes of
// a code page, read from bytes or from their text; anywhere else it is a character.
TEST(RtfReader, AByteOrderMarkBeforeTheHeaderIsPassedOver) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const struct {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {mark + "{\\rtf1\\ansi caf\xc3\xa9}", QString::fromUtf8("caf\u00e9")},
        {mark + "{\\rtf1\\ansi caf\xe9}", QString::fromUtf8("caf\u00e9")},
        {mark + "{\\rtf1\\ansi \\'e9t\\'e9}", QString::fromUtf8("\u00e9t\u00e9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        EXPECT_EQ(readText(c.rtf), c.text);
        QTextDocument doc;
        platform::readRtf(platform::decodeRtfBytes(c.rtf), &doc);
        EXPECT_EQ(rawText(doc), c.text);
        EXPECT_EQ(platform::rtfVisibleText(QByteArrayView(c.rtf)).text, c.text);
    }
    const QByteArray inText = mark + "{\\rtf1\\ansi x" + mark + "}";
    EXPECT_EQ(platform::rtfVisibleText(QByteArrayView(inText)).text, QString::fromUtf8("x\uFEFF"));
}

// Every fuzz seed (data/rtf/fuzz: inputs on which the fuzz target once stopped) reads
// without harm, and writing what was read is a fixed point of reading and writing.
TEST(RtfReader, FuzzSeedsReachAFixedPoint) {
    const QStringList names = QDir(kDataDir + "/fuzz").entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 6);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTextDocument doc;
        platform::readRtf(readFile(kDataDir + "/fuzz/" + name), &doc);
        const QByteArray normal = platform::writeRtf(doc);
        QTextDocument again;
        platform::readRtf(normal, &again);
        EXPECT_EQ(platform::writeRtf(again), normal);
    }
}

// A reading on a worker that is given up stops reading and writing within a few pages of
// paragraphs; the same work elsewhere reads and writes the whole text.
TEST(RtfReader, AReadingGivenUpStopsEarly) {
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100'000; ++i)
        rtf += "a short paragraph\\par\n";
    rtf += "the end}";
    QTextDocument whole;
    platform::readRtf(rtf, &whole);
    EXPECT_EQ(whole.blockCount(), 100'001);
    const qsizetype written = platform::writeRtf(whole).size();
    EXPECT_GT(written, rtf.size() / 2);

    const std::atomic<bool> givenUp = true;
    const platform::ReadingOnWorker reading(&givenUp);
    QTextDocument stopped;
    platform::readRtf(rtf, &stopped);
    EXPECT_GE(stopped.blockCount(), 1);
    EXPECT_LE(stopped.blockCount(), 1025);
    EXPECT_LT(platform::writeRtf(whole).size(), written / 50);
}
