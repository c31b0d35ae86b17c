#include "RtfTestSupport.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QColor>
#include <QDirIterator>
#include <QFont>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextListFormat>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace rtftest;

namespace {

const QString kDataDir = QStringLiteral(KESTOVA_RTF_DATA);

TextRun text(const QString& t) {
    return TextRun{t};
}
TextRun bold(const QString& t) {
    TextRun r{t};
    r.bold = true;
    return r;
}

struct GoldenCase {
    const char* file;
    std::vector<Paragraph> doc;
};

std::vector<GoldenCase> goldenCases() {
    TextRun italicUnderlined{QStringLiteral("italic underlined")};
    italicUnderlined.italic = italicUnderlined.underline = true;
    TextRun courier{QStringLiteral("Courier")};
    courier.family = QStringLiteral("Courier New");
    courier.points = 10.5;
    TextRun red{QStringLiteral(" red")};
    red.colour = QColor(255, 0, 0);
    red.points = 18;
    return {
        {"empty.rtf", {}},
        {"plain.rtf", {{Qt::AlignLeft, {text("Hello world")}}}},
        {"styles.rtf",
         {{Qt::AlignLeft,
           {text("Plain "), bold("bold"), text(" and "), italicUnderlined, text(" "), courier, red,
            text(".")}}}},
        {"escapes.rtf",
         {{Qt::AlignLeft, {text("C:\\dir {x}")}},
          {Qt::AlignLeft, {text(QString::fromUtf8("caf\u00e9\u20ac5 \U0001F600x\uFFFD"))}}}},
        {"paragraphs.rtf",
         {{Qt::AlignLeft, {}},
          {Qt::AlignLeft, {text("Left")}},
          {Qt::AlignHCenter, {}},
          {Qt::AlignHCenter, {text("Centre")}},
          {Qt::AlignRight, {text("Right")}},
          {Qt::AlignRight, {}},
          {Qt::AlignLeft, {}}}},
    };
}

} // namespace

// The exact bytes of a few documents: header, tables, groups, blanks, \par and \uN.
TEST(RtfWriter, GoldenFiles) {
    for (const GoldenCase& c : goldenCases()) {
        QTextDocument doc;
        build(doc, c.doc);
        const QByteArray expected = readFile(kDataDir + "/golden/" + c.file);
        ASSERT_FALSE(expected.isEmpty()) << c.file;
        EXPECT_EQ(platform::writeRtf(doc), expected) << c.file;
    }
}

TEST(RtfReader, GoldenFilesReadBackToTheirDocuments) {
    for (const GoldenCase& c : goldenCases()) {
        QTextDocument original;
        build(original, c.doc);
        QTextDocument read;
        platform::readRtf(readFile(kDataDir + "/golden/" + c.file), &read);
        EXPECT_EQ(describe(read), describe(original)) << c.file;
    }
}

namespace {

struct RoundTripCase {
    const char* name;
    std::vector<Paragraph> doc;
};

std::vector<RoundTripCase> roundTripCases() {
    auto with = [](const QString& t, auto set) {
        TextRun r{t};
        set(r);
        return r;
    };
    return {
        {"bold", {{Qt::AlignLeft, {text("a "), bold("bold"), text(" word")}}}},
        {"italic", {{Qt::AlignLeft, {with("italic", [](TextRun& r) { r.italic = true; })}}}},
        {"underline", {{Qt::AlignLeft, {text("x"), with("under", [](TextRun& r) { r.underline = true; })}}}},
        {"font",
         {{Qt::AlignLeft,
           {with("Courier", [](TextRun& r) { r.family = "Courier New"; }), text(" and "),
            with("Times", [](TextRun& r) { r.family = "Times New Roman"; }),
            with(" again", [](TextRun& r) { r.family = "Courier New"; })}}}},
        {"size",
         {{Qt::AlignLeft,
           {with("nine", [](TextRun& r) { r.points = 9; }), with("half", [](TextRun& r) { r.points = 10.5; }),
            with("big", [](TextRun& r) { r.points = 64; })}}}},
        {"colour",
         {{Qt::AlignLeft,
           {with("red", [](TextRun& r) { r.colour = QColor(255, 0, 0); }), text(" plain "),
            with("teal", [](TextRun& r) { r.colour = QColor(0, 128, 128); }),
            with("red again", [](TextRun& r) { r.colour = QColor(255, 0, 0); })}}}},
        {"all attributes at once",
         {{Qt::AlignLeft,
           {with("everything",
                 [](TextRun& r) {
                     r.bold = r.italic = r.underline = true;
                     r.family = "Verdana";
                     r.points = 14;
                     r.colour = QColor(1, 2, 3);
                 })}}}},
        {"alignments",
         {{Qt::AlignLeft, {text("left")}},
          {Qt::AlignHCenter, {text("centre")}},
          {Qt::AlignRight, {text("right")}},
          {Qt::AlignLeft, {text("left again")}}}},
        {"empty paragraphs",
         {{Qt::AlignLeft, {}}, {Qt::AlignLeft, {text("middle")}}, {Qt::AlignLeft, {}}, {Qt::AlignLeft, {}}}},
        {"empty paragraphs keep their alignment",
         {{Qt::AlignHCenter, {}}, {Qt::AlignRight, {}}, {Qt::AlignLeft, {text("x")}}, {Qt::AlignRight, {}}}},
        {"only empty paragraphs", {{Qt::AlignLeft, {}}, {Qt::AlignLeft, {}}}},
        {"escaped characters", {{Qt::AlignLeft, {text("\\{}}{\\\\ {\\par} \\u123 ;")}}}},
        {"characters above 127",
         {{Qt::AlignLeft,
           {text(QString::fromUtf8("\u00e9\u00ff\u0100 \u20ac1 \u65e5\u672c\uFFFF\u007f~"))}}}},
        {"characters outside the plane",
         {{Qt::AlignLeft,
           {text(QString::fromUtf8("\U0001F600\U0001D11E9 \U0010FFFF")), bold("\U0001F600")}}}},
        {"digits, letters and blanks after control words",
         {{Qt::AlignLeft, {text(QString::fromUtf8("\u00e95\u00e9a\u00e9 \u00e9-"))}},
          {Qt::AlignLeft, {text(" lead")}},
          {Qt::AlignLeft, {text("0"), bold("1")}}}},
        {"tabs and other characters", {{Qt::AlignLeft, {text("a\tb\t;c~d")}}}},
        {"runs in every paragraph with changes",
         {{Qt::AlignHCenter, {bold("Title")}},
          {Qt::AlignLeft, {text("Body "), with("red", [](TextRun& r) { r.colour = Qt::red; })}},
          {Qt::AlignRight, {with("signed", [](TextRun& r) { r.italic = true; })}}}},
    };
}

// Builds `doc` of the paragraphs, writes it, and reads what was written into `read`.
QByteArray writeAndReadBack(QTextDocument& doc, const std::vector<Paragraph>& paragraphs,
                            QTextDocument& read) {
    build(doc, paragraphs);
    const QByteArray written = platform::writeRtf(doc);
    read.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    platform::readRtf(written, &read);
    return written;
}

} // namespace

// read(write(d)) gives the same text, paragraphs, alignment and attributes per character,
// and writing again gives the same bytes.
TEST(RtfRoundTrip, Table) {
    for (const RoundTripCase& c : roundTripCases()) {
        QTextDocument doc;
        QTextDocument read;
        const QByteArray written = writeAndReadBack(doc, c.doc, read);
        EXPECT_EQ(describe(read), describe(doc)) << c.name << "\n" << written.constData();
        EXPECT_EQ(read.toPlainText(), doc.toPlainText()) << c.name;
        EXPECT_EQ(platform::writeRtf(read), written) << c.name;
    }
}

TEST(RtfWriter, IsDeterministicAndAscii) {
    QTextDocument doc;
    build(doc, roundTripCases()[16].doc);
    const QByteArray once = platform::writeRtf(doc);
    QTextDocument copy;
    build(copy, roundTripCases()[16].doc);
    EXPECT_EQ(platform::writeRtf(copy), once);
    for (char c : once)
        EXPECT_GT(uchar(c), 0) << "no control bytes but the text's own";
    EXPECT_TRUE(std::all_of(once.begin(), once.end(), [](char c) { return uchar(c) < 128; }));
}

// Runs that name no font, size or colour take the editor's effective ones; the font name is
// the family the text asks for even when the system substitutes another.
TEST(RtfWriter, UnsetAttributesTakeTheEffectiveDefaults) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    platform::RtfDefaults d;
    d.fontFamily = QStringLiteral("Lucida Grande");
    d.pointSize = 13.25; // 26.5 half points round away from zero
    d.colour = QColor(10, 20, 30);
    EXPECT_EQ(platform::writeRtf(doc, d),
              QByteArray("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Lucida Grande;}}"
                         "{\\colortbl\\red10\\green20\\blue30;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs27 x}"));
    doc.setDefaultFont(QFont(QStringLiteral("Monaco"), 9));
    EXPECT_TRUE(platform::writeRtf(doc).contains("{\\f0\\fnil Monaco;}"));
    EXPECT_TRUE(platform::writeRtf(doc).contains("\\fs18 x"));
}

// Line ends inside a paragraph (a line separator, CR, LF, CR LF) are written as \par, and
// every other alignment than centre and right as \ql.
TEST(RtfWriter, LineEndsAndOtherAlignments) {
    QTextDocument doc;
    build(doc, {{Qt::AlignJustify, {text(QString("a") + QChar(QChar::LineSeparator) + "b")}}});
    EXPECT_TRUE(platform::writeRtf(doc).endsWith("\\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 a\\par b}"));
    QByteArray out;
    bool after = false;
    platform::appendRtfEscapedText(out, u"1\r\n2\r3\n4", after);
    EXPECT_EQ(out, QByteArray("1\\par 2\\par 3\\par 4"));
    EXPECT_FALSE(after);
    platform::appendRtfEscapedText(out, u"\u00e9", after);
    EXPECT_TRUE(after);
}

// A line separator ends its paragraph as a paragraph break does, also where a run begins
// with it, and a NUL is no text: the tables hold only what the written runs use. Writing what
// was read then gives the same bytes, whatever the document holds.
TEST(RtfWriter, LineSeparatorsAndNulsReachAFixedPoint) {
    const QString ls{QChar(QChar::LineSeparator)};
    const QString nuls(3, QChar(0));
    TextRun courierNuls{nuls};
    courierNuls.family = QStringLiteral("Courier New");
    TextRun redLine{ls + QStringLiteral("red")};
    redLine.colour = QColor(255, 0, 0);
    const struct {
        const char* name;
        std::vector<Paragraph> doc;
    } cases[] = {
        {"a separator first", {{Qt::AlignLeft, {text(ls + QStringLiteral("abc"))}}}},
        {"a separator first, centred", {{Qt::AlignHCenter, {text(ls + QStringLiteral("abc"))}}}},
        {"a separator beginning a bold run", {{Qt::AlignLeft, {text(QStringLiteral("a")), bold(ls + "b")}}}},
        {"a separator beginning a red run",
         {{Qt::AlignRight, {text(QStringLiteral("a"))}}, {Qt::AlignRight, {redLine}}}},
        {"separators alone", {{Qt::AlignRight, {text(ls + ls)}}, {Qt::AlignLeft, {text(ls)}}}},
        {"a separator last", {{Qt::AlignHCenter, {text(QStringLiteral("a") + ls)}}}},
        {"CR LF inside a run", {{Qt::AlignLeft, {text(QStringLiteral("a")), bold(QStringLiteral("\r\nb"))}}}},
        {"NULs alone", {{Qt::AlignLeft, {text(nuls)}}}},
        {"NULs in another font before text", {{Qt::AlignLeft, {courierNuls, text(QStringLiteral("x"))}}}},
        {"NULs around a separator", {{Qt::AlignHCenter, {text(nuls + ls + nuls)}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QTextDocument read;
        const QByteArray written = writeAndReadBack(doc, c.doc, read);
        EXPECT_EQ(QString::fromLatin1(platform::writeRtf(read)), QString::fromLatin1(written));
        EXPECT_EQ(read.toPlainText().remove(QChar(0)), doc.toPlainText().remove(QChar(0)).replace(ls, "\n"));
    }
    // Nothing written uses a font or a colour: the tables are empty.
    QTextDocument doc;
    build(doc, {{Qt::AlignLeft, {courierNuls, redLine}}});
    EXPECT_TRUE(platform::writeRtf(doc).contains(
        "{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red255\\green0\\blue0;}"));
    build(doc, {{Qt::AlignLeft, {courierNuls}}});
    EXPECT_EQ(platform::writeRtf(doc), QByteArray("{\\rtf1\\ansi\\ansicpg256{\\fonttbl}{\\colortbl}\\uc0 }"));
}

// Font names hold characters that RTF gives a meaning; they come back as they were.
TEST(RtfWriter, FontNamesAreEscapedAndReadBack) {
    const QString name = QString::fromUtf8("Odd;Font {\\} \u00c9");
    QTextDocument doc;
    build(doc, {{Qt::AlignLeft, {[&] {
                     TextRun r{QStringLiteral("x")};
                     r.family = name;
                     return r;
                 }()}}});
    const QByteArray rtf = platform::writeRtf(doc);
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil Odd\\'3bFont \\{\\\\\\} \\u201?;}")) << rtf.constData();
    QTextDocument read;
    platform::readRtf(rtf, &read);
    EXPECT_EQ(describe(read), describe(doc));
}

// A family that holds nothing a font table can keep (a NUL, blanks) is the default family,
// so that writing what was read gives the same bytes.
TEST(RtfWriter, EmptyFamiliesTakeTheDefault) {
    for (const QString& family : {QString(QChar(0)), QStringLiteral("  "), QString::fromLatin1(" \0 ", 3)}) {
        QTextDocument doc;
        TextRun run(QStringLiteral("x"));
        run.family = family;
        build(doc, {{Qt::AlignLeft, {run}}});
        const QByteArray rtf = platform::writeRtf(doc);
        EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil Arial;}}")) << rtf.constData();
        QTextDocument read;
        platform::readRtf(rtf, &read);
        EXPECT_EQ(platform::writeRtf(read), rtf);
    }
    QTextDocument nul;
    platform::readRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 \\'00;}{\\f1 A\\'00B;}}\\f1 x}"), &nul);
    EXPECT_EQ(describe(nul)[0].chars[0].family, "AB");
}

// The copy the GUI thread takes for a writer on a worker is written, and makes a document that
// the writer writes, to the same bytes as the original: every golden and round-trip document, every RTF file
// of the test data as the reader reads it (other programs' RTF: tables, pictures, lists, code pages), and
// text with line separators, empty styled paragraphs and other alignments.
namespace {

// Every golden and round-trip document, every RTF file of the test data as the reader reads it, and
// text with line separators, empty styled paragraphs, other alignments and lists.
std::vector<std::pair<std::string, std::unique_ptr<QTextDocument>>> documentsToCopy() {
    std::vector<std::pair<std::string, std::unique_ptr<QTextDocument>>> docs;
    for (const GoldenCase& c : goldenCases()) {
        docs.emplace_back(c.file, std::make_unique<QTextDocument>());
        build(*docs.back().second, c.doc);
    }
    for (const RoundTripCase& c : roundTripCases()) {
        docs.emplace_back(c.name, std::make_unique<QTextDocument>());
        build(*docs.back().second, c.doc);
    }
    QDirIterator files(kDataDir, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        docs.emplace_back(file.toStdString(), std::make_unique<QTextDocument>());
        platform::readRtf(readFile(file), docs.back().second.get());
    }
    docs.emplace_back("separators", std::make_unique<QTextDocument>());
    {
        QTextCursor cursor(docs.back().second.get());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("one") + QChar(QChar::LineSeparator) + QStringLiteral("two"), bold);
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        cursor.insertBlock(centre, bold);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("\u00e9t\u00e9 \U0001F600"));
    }
    // Paragraphs of a list (a disc list and a centred numbered one): the list is not the copy's.
    docs.emplace_back("list", std::make_unique<QTextDocument>());
    {
        QTextCursor cursor(docs.back().second.get());
        cursor.insertText(QStringLiteral("before"));
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("first"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("second"));
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        cursor.insertBlock(centre);
        cursor.insertList(QTextListFormat::ListDecimal);
        cursor.insertText(QStringLiteral("numbered"));
    }
    return docs;
}

} // namespace

TEST(DocumentCopy, WritesAsTheOriginalDoes) {
    const auto docs = documentsToCopy();
    ASSERT_GT(docs.size(), 10u);
    const platform::RtfDefaults defaults{QStringLiteral("Verdana"), 14, QColor(Qt::darkBlue)};
    for (const auto& [name, doc] : docs) {
        const platform::DocumentCopy copy = platform::copyOfDocument(*doc);
        QTextDocument made;
        platform::makeDocument(copy, &made);
        EXPECT_EQ(platform::writeRtf(made, defaults), platform::writeRtf(*doc, defaults)) << name;
        EXPECT_EQ(platform::writeRtf(made), platform::writeRtf(*doc)) << name;
        // The copy itself, without a document made of it.
        EXPECT_EQ(platform::writeRtf(copy, defaults), platform::writeRtf(*doc, defaults)) << name;
    }
}

// The copy of a plain text, taken without a document, is written to the same bytes as the
// document setPlainText makes of the text: paragraph ends of every kind Qt's cursor takes (and the
// line separator, which is none), empty paragraphs, a text of one long line, and the text of every
// RTF file of the test data, each in two default fonts and with and without the writer's defaults.
TEST(DocumentCopy, APlainTextIsWrittenAsItsDocumentIs) {
    std::vector<std::pair<std::string, QString>> texts = {
        {"empty", QString()},
        {"one letter", QStringLiteral("x")},
        {"line feeds", QStringLiteral("one\ntwo\n\nfour\n")},
        {"CR LF", QStringLiteral("one\r\ntwo\r\n\r\n")},
        {"carriage returns", QStringLiteral("\rone\rtwo\r\r")},
        {"CR then LF apart", QStringLiteral("one\r\r\ntwo\n\r")},
        {"paragraph and line separators", QStringLiteral("one") + QChar(QChar::ParagraphSeparator) +
                                              QStringLiteral("two") + QChar(QChar::LineSeparator) +
                                              QStringLiteral("three")},
        {"a frame's marks", QStringLiteral("a") + QChar(0xfdd0) + QStringLiteral("b") + QChar(0xfdd1)},
        {"tabs, braces, backslashes and NUL", QStringLiteral("\t{a}\\b") + QChar(0) + QStringLiteral("c")},
        {"other scripts", QStringLiteral("\u00e9t\u00e9 \u6771\u4eac \U0001F600\n\u05e9\u05dc\u05d5\u05dd")},
        {"the encrypted form", QStringLiteral("***ENCRYPTED***\r") + QString(200'000, QLatin1Char('Q'))},
    };
    QDirIterator files(kDataDir, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QTextDocument read;
        platform::readRtf(readFile(path), &read);
        texts.emplace_back(path.toStdString(), read.toPlainText());
    }
    ASSERT_GT(texts.size(), 20u);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9);
    const platform::RtfDefaults defaults{QStringLiteral("Verdana"), 14, QColor(Qt::darkBlue)};
    for (const auto& [name, text] : texts) {
        for (const QFont& font : {QFont(), courier}) {
            QTextDocument doc;
            doc.setDefaultFont(font);
            doc.setPlainText(text);
            const platform::DocumentCopy copy = platform::copyOfPlainText(text, font);
            EXPECT_EQ(platform::writeRtf(copy, defaults), platform::writeRtf(doc, defaults)) << name;
            EXPECT_EQ(platform::writeRtf(copy, platform::RtfDefaults::fromDocument(doc)),
                      platform::writeRtf(doc))
                << name;
        }
    }
}

// A range of a document replaced by paragraphs of other formats (the first one's format given to the
// paragraph it goes into, as one edit), then copied with the replaced range put back, writes as the
// document did before, and as Qt's undo of the edit leaves it: every document above, the range empty
// at its start, middle and end, inside one paragraph, across paragraphs, and the whole text.
TEST(DocumentCopy, ARangePutBackWritesAsTheDocumentBeforeItWasReplaced) {
    const platform::RtfDefaults defaults{QStringLiteral("Verdana"), 14, QColor(Qt::darkBlue)};
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    int ranges = 0;
    for (const auto& [name, doc] : documentsToCopy()) {
        // Qt keeps a table's cells, whatever is taken out of them: only flowing text here.
        if (!doc->rootFrame()->childFrames().isEmpty())
            continue;
        const int end = doc->characterCount() - 1;
        const QTextBlock last = doc->lastBlock();
        const struct {
            const char* what;
            int from;
            int to;
        } shapes[] = {
            {"empty at the start", 0, 0},
            {"empty in the middle", end / 2, end / 2},
            {"empty at the end", end, end},
            {"inside the first paragraph", std::min(1, end), std::min(3, doc->begin().length() - 1)},
            {"across paragraphs", std::min(2, doc->begin().length() - 1),
             last.position() + last.length() / 2},
            {"the whole text", 0, end},
        };
        for (const auto& shape : shapes) {
            SCOPED_TRACE(name + ", " + shape.what);
            const QByteArray before = platform::writeRtf(*doc, defaults);
            QTextCursor cursor(doc.get());
            cursor.setPosition(shape.from);
            cursor.setPosition(std::max(shape.from, shape.to), QTextCursor::KeepAnchor);
            const int from = cursor.selectionStart();
            const platform::DocumentCopy replaced = platform::copyOfRange(*doc, from, cursor.selectionEnd());
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.setBlockFormat(centre);
            cursor.insertText(QStringLiteral("inserted"), bold);
            cursor.insertBlock(right, bold);
            cursor.insertText(QStringLiteral("more"));
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(QStringLiteral("last "), bold);
            cursor.endEditBlock();
            const int to = cursor.position();
            EXPECT_EQ(platform::writeRtf(platform::copyReplacing(*doc, from, to, replaced), defaults),
                      before);
            doc->undo();
            EXPECT_EQ(platform::writeRtf(*doc, defaults), before) << "Qt's undo";
            ++ranges;
        }
    }
    EXPECT_GT(ranges, 0);
}

// Read as a copy, RTF makes the document the reader makes, less its object characters, for every
// RTF file of the test data and for line ends, object characters, alignments and NULs inside
// runs.
TEST(RtfReader, ReadAsACopyMakesTheDocumentTheReaderMakes) {
    std::vector<std::pair<std::string, QByteArray>> sources;
    QDirIterator files(kDataDir, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        sources.emplace_back(file.toStdString(), readFile(file));
    }
    ASSERT_GE(sources.size(), 10u);
    const std::pair<const char*, const char*> inline_[] = {
        {"empty", "{\\rtf1}"},
        {"line ends in runs",
         "{\\rtf1 one\\u13 \\u10 two\\u10 three\\u13 four\\u8233 five\\b\\u10 six\\par}"},
        {"object characters", "{\\rtf1 a\\u65532 b\\b\\u65532\\b0 c\\par\\u65532\\par\\u65532}"},
        {"alignments", "{\\rtf1\\qc centre\\par\\qr right\\ql\\par\\qc a\\u10 b\\par\\pard plain\\par}"},
        {"formats", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}{\\colortbl;\\red200\\green0\\blue0;}"
                    "\\f0\\fs24 a\\f1 b\\f0 c\\cf1 d\\cf0\\i e\\i0\\ul f\\ulnone\\fs30 g\\par\\b\\par h}"},
        {"nuls and surrogates", "{\\rtf1 a\\u0 b\\u-10179 c\\u-9216\\u-10179\\u-8704 d}"},
        // Tables after the text that names their entries.
        {"a colour table after text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\cf2 early \\b x\\b0 \\cf0 y\\par "
         "{\\colortbl;\\red1\\green2\\blue3;\\red0\\green128\\blue0;}\\cf2 late \\b z\\b0 \\cf0 w\\par end}"},
        {"a font table after text",
         "{\\rtf1\\ansi\\f3 early \\b x\\b0 \\f0 y\\par {\\fonttbl{\\f3\\fnil Courier "
         "New;}}\\f3 late \\b z\\b0 \\f0 w\\par end}"},
    };
    for (const auto& [name, rtf] : inline_)
        sources.emplace_back(name, QByteArray(rtf));
    const QFont font(QStringLiteral("Verdana"), 14);
    for (const auto& [name, rtf] : sources) {
        QTextDocument read;
        read.setDefaultFont(font);
        platform::readRtf(rtf, &read);
        QTextCursor object(&read);
        while (!(object = read.find(QString(QChar::ObjectReplacementCharacter), object)).isNull())
            object.removeSelectedText();
        const platform::DocumentCopy copy = platform::readRtfAsCopy(rtf, font);
        EXPECT_EQ(copy.defaultFont, font) << name;
        QTextDocument made;
        platform::makeDocument(copy, &made);
        EXPECT_EQ(paragraphsOf(made), paragraphsOf(read)) << name;
        EXPECT_EQ(made.toRawText(), read.toRawText()) << name;
        const platform::RtfDefaults defaults{QStringLiteral("Verdana"), 14, QColor(Qt::darkBlue)};
        EXPECT_EQ(platform::writeRtf(copy, defaults), platform::writeRtf(read, defaults)) << name;
    }
}
