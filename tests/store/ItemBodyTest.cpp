#include "platform/RtfTestSupport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "store/mItemBody.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

QString stored(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
    "\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold red \\u233}";

} // namespace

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
        {stored("{\\rtf12 x}"), mItemBody::Kind::PlainText},
        {stored("{\\rtf"), mItemBody::Kind::PlainText},
        {stored("plain words"), mItemBody::Kind::PlainText},
        {"", mItemBody::Kind::PlainText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mItemBody::fClassify(c.stored), c.kind) << c.stored.toStdString();
}

TEST(ItemBody, TheEncryptedFormStoredAsBase64IsShownAsItIsAndNeverReplacedIn) {
    const QString value = stored("***ENCRYPTED***\rQUJD");
    mItemBody::Kind kind;
    EXPECT_EQ(mItemBody::fBodyText(value, &kind), QStringLiteral("***ENCRYPTED***\rQUJD"));
    EXPECT_EQ(kind, mItemBody::Kind::Encrypted);
    QTextDocument doc;
    EXPECT_EQ(mItemBody::fLoadIntoDocument(value, &doc), mItemBody::Kind::Encrypted);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("***ENCRYPTED***\nQUJD"));
    int count = -1;
    EXPECT_TRUE(mItemBody::fReplaceInBody(value, "QUJD", "x", &count).isNull());
    EXPECT_EQ(count, 0);
}

TEST(ItemBody, EncodeAndDecode) {
    QTextDocument doc;
    build(doc, {{Qt::AlignLeft, {TextRun(QString(300, u'x'))}}});
    const QString value = mItemBody::fEncodeDocument(doc);
    const QStringList lines = value.split("\r\n");
    ASSERT_GT(lines.size(), 2);
    for (qsizetype k = 0; k + 1 < lines.size(); ++k)
        EXPECT_EQ(lines[k].size(), 76);
    EXPECT_LE(lines.last().size(), 76);
    EXPECT_FALSE(value.endsWith("\n"));
    EXPECT_EQ(mItemBody::fDecode(value), platform::writeRtf(doc));
    EXPECT_EQ(mItemBody::fDecode(QString(value).replace("\r\n", "\n")), platform::writeRtf(doc));
    // Bytes are taken as UTF-8.

    mItemBody::Kind kind;
    EXPECT_EQ(mItemBody::fBodyText(stored("caf\xc3\xa9"), &kind), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(kind, mItemBody::Kind::PlainText);
}

TEST(ItemBody, LoadsEachKind) {
    QTextDocument doc;
    EXPECT_EQ(mItemBody::fLoadIntoDocument(stored(kRtf), &doc), mItemBody::Kind::Rtf);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Bold red \u00e9"));
    auto d = describe(doc);
    EXPECT_TRUE(d[0].chars[0].bold);
    EXPECT_EQ(d[0].chars[0].colour, qRgb(255, 0, 0));

    // Plain text and the encrypted form come in the default style: Arial 12, black, plain.
    const CharAttributes plainStyle{u'x', false, false, false, "Arial", 12, qRgb(0, 0, 0)};
    for (const QString& value : {stored("line one\nline two"), QStringLiteral("***ENCRYPTED***\rQUJD")}) {
        doc.setDefaultFont(QFont("Courier", 30));
        mItemBody::fLoadIntoDocument(value, &doc);
        EXPECT_EQ(doc.toPlainText(),
                  value.startsWith("***") ? QString("***ENCRYPTED***\nQUJD") : QString("line one\nline two"));
        for (const ParagraphView& p : describe(doc)) {
            for (CharAttributes c : p.chars) {
                c.ch = u'x';
                EXPECT_EQ(c, plainStyle);
            }
        }
    }
}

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
    EXPECT_EQ(mItemBody::fDecode(rtf), QByteArray(kRtf).replace("red ", "blue "));
    EXPECT_TRUE(rtf.contains("\r\n") || rtf.size() <= 76);
    // No match, or a match only in the markup: nothing to write.
    EXPECT_TRUE(mItemBody::fReplaceInBody(stored(kRtf), "fonttbl", "x", &count).isNull());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(mItemBody::fReplaceInBody(stored(kRtf), "", "x").isNull());
}
