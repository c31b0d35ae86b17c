/*
 * Checks how mItemBody reads and writes a stored item body: the verbatim encrypted form, or Base64
 * of RTF or of plain UTF-8 text. The tests build stored values with stored() and check that
 * fClassify, fBodyText, fIsEncryptedBody, fEncodeDocument with fDecode, showStoredBody and
 * fReplaceInBody agree on each kind. fIsEncryptedBody applies a stricter rule than fClassify, and
 * the find and replace keeps the wider one.
 */
#include "common/VaultFixture.h"
#include "platform/RtfTestSupport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "store/mItemBody.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

// Base64 uses ASCII characters only, so reading the encoded bytes as Latin-1 loses nothing.
QString stored(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
    "\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold red \\u233}";

} // namespace

// fClassify accepts the marker "***ENCRYPTED" in any letter case at the very start, verbatim or
// after Base64 decoding, and needs nothing after it. One letter short, or a leading blank, gives
// PlainText. "{\rtf" must be followed by a digit, in either letter case, to give Rtf; "{\rtfx}"
// and the cut-off "{\rtf" stay plain.
TEST(ItemBody, Classification) {
    struct Case {
        QString stored;
        mItemBody::Kind kind;
    } cases[] = {
        {"***ENCRYPTED***\rQUJD", mItemBody::Kind::Encrypted},
        {"***encrypted", mItemBody::Kind::Encrypted},
        {"***ENCRYPTE", mItemBody::Kind::PlainText},
        {stored("***ENCRYPTED***\rabc"), mItemBody::Kind::Encrypted}, // stored as Base64 too
        {stored("***encrypted"), mItemBody::Kind::Encrypted},
        {stored("***ENCRYPTE"), mItemBody::Kind::PlainText},
        {stored(" ***ENCRYPTED"), mItemBody::Kind::PlainText},
        {stored(kRtf), mItemBody::Kind::Rtf},
        {stored("{\\RTF1\\ansi x}"), mItemBody::Kind::Rtf},
        {stored("{\\rtf1 x}"), mItemBody::Kind::Rtf},
        {stored("{\\rtf12 x}"), mItemBody::Kind::Rtf},
        {stored("{\\rtfx}"), mItemBody::Kind::PlainText},
        {stored("{\\rtf"), mItemBody::Kind::PlainText},
        {stored("plain words"), mItemBody::Kind::PlainText},
        {"", mItemBody::Kind::PlainText},
    };
    // The stored value is streamed with each failure so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(mItemBody::fClassify(c.stored), c.kind) << c.stored.toStdString();
}

// The encrypted form stored as Base64 is decoded for display: the CR after the marker shows as a
// line break. The find and replace returns a null string, so nothing is written.
TEST(ItemBody, TheEncryptedFormStoredAsBase64IsShownAsItIsAndNeverReplacedIn) {
    const QString value = stored("***ENCRYPTED***\rQUJD");
    mItemBody::Kind kind;
    EXPECT_EQ(mItemBody::fBodyText(value, &kind), QStringLiteral("***ENCRYPTED***\rQUJD"));
    EXPECT_EQ(kind, mItemBody::Kind::Encrypted);
    EXPECT_EQ(mItemBody::fClassify(value), mItemBody::Kind::Encrypted);
    EXPECT_EQ(storetest::shownBodyText(value), QStringLiteral("***ENCRYPTED***\nQUJD"));
    // Starting at -1 shows that fReplaceInBody writes 0 itself rather than leaving the count
    // untouched.
    int count = -1;
    EXPECT_TRUE(mItemBody::fReplaceInBody(value, "QUJD", "x", &count).isNull());
    EXPECT_EQ(count, 0);
}

namespace {

// The stored value of a text as an item editor stores it: Base64 of the RTF of the text.
QString storedAsEditorsStoreIt(const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    return mItemBody::fEncodeDocument(doc);
}

} // namespace

// The editors lock exactly the texts Decrypt Item decrypts: the marker, a line end and Base64
// in any line breaks, however it is stored; a typed note that begins with the marker is no
// cipher text.
TEST(ItemBody, TheEncryptedFormIsTheMarkerALineEndAndBase64Only) {
    // Longer than the stored lines read first to tell bodies apart.
    const QString longBase64 = QString::fromLatin1(QByteArray(30000, '\x5a').toBase64());
    // 13 characters repeated 2000 times give 26000 characters. The 30000 bytes above give 40000
    // Base64 characters.
    const QString longNote = QStringLiteral("A long note. ").repeated(2000);
    // The name labels each case in failure output, since the stored values themselves are often
    // unreadable Base64.
    struct Case {
        const char* name;
        QString stored;
        bool encrypted;
    } cases[] = {
        {"verbatim, CR", "***ENCRYPTED***\rQUJD", true},
        {"verbatim, LF and padding", "***ENCRYPTED***\nQUJDRA==", true},
        {"verbatim, CR LF and a trailing line end", "***ENCRYPTED***\r\nQUJDRQ==\r\n", true},
        {"verbatim, marker in small letters", "***encrypted***\rQUJD", true},
        {"verbatim, two trailing line ends", "***ENCRYPTED***\rQUJD\n\n", true},
        {"verbatim, the Base64 over two lines", "***ENCRYPTED***\rQUJD\rQUJD", true},
        {"verbatim, the Base64 broken inside a group, blank lines between",
         "***ENCRYPTED***\r\n\r\nQU\r\nJDRA=\n=\r\n", true},
        {"verbatim, no line end", "***ENCRYPTED***QUJD", false},
        {"verbatim, no Base64", "***ENCRYPTED***\r", false},
        {"verbatim, not whole groups of four", "***ENCRYPTED***\rQUJDR", false},
        {"verbatim, padding inside", "***ENCRYPTED***\rQU==QUJD", false},
        {"verbatim, three padding characters", "***ENCRYPTED***\rQ===", false},
        {"verbatim, a blank inside", "***ENCRYPTED***\rQUJD QUJD", false},
        {"verbatim, the short marker only", "***ENCRYPTED\rQUJD", false},
        {"verbatim, a typed note", "***encrypted note: the code is in the drawer", false},
        {"Base64 of plain text", stored("***ENCRYPTED***\rQUJD"), true},
        {"Base64 of a typed plain note", stored("***encrypted***\rnot base64 at all"), false},
        {"as the editors store it", storedAsEditorsStoreIt("***ENCRYPTED***\rQUJDRA=="), true},
        {"as the editors store it, long", storedAsEditorsStoreIt("***ENCRYPTED***\r" + longBase64), true},
        {"as the editors store it, a trailing line end",
         storedAsEditorsStoreIt("***ENCRYPTED***\rQUJDRA==\r"), true},
        {"as the editors store it, two trailing blank lines",
         storedAsEditorsStoreIt("***ENCRYPTED***\rQUJDRA==\r\r\r"), true},
        {"as the editors store it, the Base64 over two lines",
         storedAsEditorsStoreIt("***ENCRYPTED***\rQUJD\rRA=="), true},
        {"RTF, the Base64 over lines by \\line and \\par",
         stored("{\\rtf1\\ansi\\uc0 ***ENCRYPTED***\\par QUJD\\line RA==\\par\\par }"), true},
        // "\bin" data is counted in bytes, as the editors read it: two bytes of one UTF-8
        // character here, after which the skipped group ends and the encrypted form is the text.
        {"RTF with \\bin data before the encrypted form",
         stored("{\\rtf1\\ansi\\uc0 {\\*\\data\\bin2 \xc3\xa9}***ENCRYPTED***\\par QUJD}"), true},
        {"RTF with \\bin data holding the encrypted form",
         stored("{\\rtf1\\ansi\\uc0 {\\*\\data\\bin24 ***ENCRYPTED***\\par QUJD}typed words}"), false},
        {"as the editors store it, styled runs",
         stored("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\uc0 \\b ***ENCRYPTED***\\par "
                "\\b0 QUJD\\i RA==}"),
         true},
        {"a typed note beginning with the marker",
         storedAsEditorsStoreIt("***encrypted*** files are on the share"), false},
        {"the marker followed by text that is not Base64",
         storedAsEditorsStoreIt("***ENCRYPTED***\rThis is not Base64."), false},
        {"the encrypted form with a typed line after it",
         storedAsEditorsStoreIt("***ENCRYPTED***\r" + longBase64 + "\rand a typed line"), false},
        {"the marker in the font table only",
         stored("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil ***ENCRYPTED***;}}\\uc0 \\par QUJD}"), false},
        {"a long note", storedAsEditorsStoreIt(longNote), false},
        {"a note", storedAsEditorsStoreIt(QStringLiteral("plain words")), false},
        {"empty", QString(), false},
    };
    // The Base64 after the marker and a line end may run over lines, with line ends anywhere. It
    // must make whole groups of four with padding only at the end. For example, "QU\r\nJDRA=\n="
    // joins to "QUJDRA==", eight characters, so it is true, while "QUJDR" has five, so it is
    // false. A blank or a typed line after the form makes it false.
    for (const Case& c : cases)
        EXPECT_EQ(mItemBody::fIsEncryptedBody(c.stored), c.encrypted) << c.name;
    // The find and replace keeps the wider rule: a body whose text begins with the marker.
    EXPECT_TRUE(
        mItemBody::fReplaceInBody(storedAsEditorsStoreIt("***encrypted*** files"), "files", "x").isNull());
}

// 300 letters give RTF long enough to wrap into more than two Base64 lines.
TEST(ItemBody, EncodeAndDecode) {
    QTextDocument doc;
    build(doc, {{Qt::AlignLeft, {TextRun(QString(300, u'x'))}}});
    const QString value = mItemBody::fEncodeDocument(doc);
    // Lines are split on CR LF: every line but the last holds exactly 76 characters, and the last
    // holds 76 or fewer with no line end after it.
    const QStringList lines = value.split("\r\n");
    ASSERT_GT(lines.size(), 2);
    for (qsizetype k = 0; k + 1 < lines.size(); ++k)
        EXPECT_EQ(lines[k].size(), 76);
    EXPECT_LE(lines.last().size(), 76);
    EXPECT_FALSE(value.endsWith("\n"));
    EXPECT_EQ(mItemBody::fDecode(value), platform::writeRtf(doc));
    // fDecode also accepts the same Base64 with LF-only line ends.
    EXPECT_EQ(mItemBody::fDecode(QString(value).replace("\r\n", "\n")), platform::writeRtf(doc));
    // Bytes are taken as UTF-8.

    mItemBody::Kind kind;
    // The two bytes after "caf" decode as one UTF-8 character; as Latin-1 they would give two.
    EXPECT_EQ(mItemBody::fBodyText(stored("caf\xc3\xa9"), &kind), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(kind, mItemBody::Kind::PlainText);
}

// An RTF body keeps its formatting when shown: bold, and the red taken from the colour table.
TEST(ItemBody, LoadsEachKind) {
    QTextDocument doc;
    EXPECT_EQ(mItemBody::fClassify(stored(kRtf)), mItemBody::Kind::Rtf);
    storetest::showStoredBody(stored(kRtf), &doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Bold red \u00e9"));
    auto d = describe(doc);
    EXPECT_TRUE(d[0].chars[0].bold);
    EXPECT_EQ(d[0].chars[0].colour, qRgb(255, 0, 0));

    // Plain text and the encrypted form come in the default style: Arial 12, black, plain.
    const CharAttributes plainStyle{u'x', false, false, false, "Arial", 12, qRgb(0, 0, 0)};
    // The document's default font is set to Courier 30 first, so the check shows that
    // showStoredBody applies its own style instead of the document default.
    for (const QString& value : {stored("line one\nline two"), QStringLiteral("***ENCRYPTED***\rQUJD")}) {
        doc.setDefaultFont(QFont("Courier", 30));
        storetest::showStoredBody(value, &doc);
        EXPECT_EQ(doc.toPlainText(),
                  value.startsWith("***") ? QString("***ENCRYPTED***\nQUJD") : QString("line one\nline two"));
        for (const ParagraphView& p : describe(doc)) {
            for (CharAttributes c : p.chars) {
                // The character is overwritten so that only the attributes are compared.
                c.ch = u'x';
                EXPECT_EQ(c, plainStyle);
            }
        }
    }
}

// Matching ignores letter case, so "one" finds One, one and ONE, a count of 3.
TEST(ItemBody, ReplaceInBodyByKind) {
    int count = -1;
    // The encrypted form is left alone.
    EXPECT_TRUE(mItemBody::fReplaceInBody("***ENCRYPTED***\rQUJD", "QUJD", "x", &count).isNull());
    EXPECT_EQ(count, 0);
    // A plain-text body stays plain.
    const QString plain = mItemBody::fReplaceInBody(stored("One one ONE {x}"), "one", "{\\two}", &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mItemBody::fDecode(plain), QByteArray("{\\two} {\\two} {\\two} {x}"));
    EXPECT_EQ(mItemBody::fClassify(plain), mItemBody::Kind::PlainText);
    // An RTF body changes in its text only.
    const QString rtf = mItemBody::fReplaceInBody(stored(kRtf), "RED", "blue", &count);
    EXPECT_EQ(count, 1);
    // "RED" matches the word in the text but not the \red255 control word, so only "red " becomes
    // "blue " and the count is 1.
    EXPECT_EQ(mItemBody::fDecode(rtf), QByteArray(kRtf).replace("red ", "blue "));
    // The re-encoded value is wrapped again: it either contains CR LF or fits on one 76-character
    // line.
    EXPECT_TRUE(rtf.contains("\r\n") || rtf.size() <= 76);
    // No match, or a match only in the markup: nothing to write.
    EXPECT_TRUE(mItemBody::fReplaceInBody(stored(kRtf), "fonttbl", "x", &count).isNull());
    EXPECT_EQ(count, 0);
    // An empty search text also returns null, so nothing is written.
    EXPECT_TRUE(mItemBody::fReplaceInBody(stored(kRtf), "", "x").isNull());
}
