#include "common/VaultFixture.h"
#include "platform/rtf/RtfReader.h"
#include "store/mItemBody.h"

#include <QTextDocument>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The bytes of a literal that holds a NUL.
template <qsizetype N> QByteArray bytesOf(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

QString stored(const QByteArray& bytes) {
    return mItemBody::fEncode(bytes);
}

QString shownText(const QString& value) {
    QTextDocument doc;
    storetest::showStoredBody(value, &doc);
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

// Small bodies as other programs write them: every word is shown (from the stored value, from
// the bytes, as a paste gives them), found by the find and replace, and a replace keeps every
// byte around what it replaces.
TEST(ForeignRtfBody, EveryWordIsShownFoundAndKept) {
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* text; // UTF-8
        const char* word; // UTF-8, once in the text
        QByteArray kept;  // bytes that a replace of the word leaves in the body
    } cases[] = {
        {"1251 by ansicpg",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 world}",
         "\u041f\u0440\u0438\u0432\u0435\u0442 world",
         "\u043f\u0440\u0438\u0432\u0435\u0442",
         {}},
        {"1250 by fcharset238 in a 1252 document",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fswiss\\fcharset238 "
         "Arial CE;}}"
         "\\f0 Caf\\'e9 {\\f1 Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9} end}",
         "Caf\u00e9 Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 end", "g\u0119\u015bl\u0105",
         "Caf\\'e9 "},
        {"932 double-byte, a trail byte given as itself",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\f0 "
         "\\'93\\'fa\\'96\\'7b\\'8c\\'ea "
         "\\'83A\\'83\\'8b}",
         "\u65e5\u672c\u8a9e \u30a2\u30eb", "\u672c\u8a9e", "\\'83A\\'83\\'8b"},
        {"936",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 \\'d6\\'d0\\'ce\\'c4 "
         "text}",
         "\u4e2d\u6587 text",
         "\u4e2d\u6587",
         {}},
        {"mac", "{\\rtf1\\mac{\\fonttbl{\\f0 Geneva;}}\\f0 caf\\'8e cr\\'8fme}", "caf\u00e9 cr\u00e8me",
         "cr\u00e8me", "caf\\'8e "},
        {"bin with bytes that are not UTF-8",
         bytesOf("{\\rtf1\\ansi Before {\\pict\\jpegblip\\bin6 \xff\xd8\xc3\xa9}\x00}Hello world}"),
         "Before Hello world", "world", bytesOf("\\bin6 \xff\xd8\xc3\xa9}\x00}Hello ")},
        {"bin with UTF-8 bytes", "{\\rtf1\\ansi Before {\\pict\\jpegblip\\bin4 \xc3\xa9\xc3\xa9}Hello world}",
         "Before Hello world", "hello", "\\bin4 \xc3\xa9\xc3\xa9}"},
        {"raw byte", "{\\rtf1\\ansi caf\xe9 au lait}", "caf\u00e9 au lait", "lait", "caf\xe9 "},
        {"raw bytes of the document's code page", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\xe2\xe5\xf2 raw}",
         "\u041f\u0440\u0438\u0432\u0435\u0442 raw", "raw", "\xcf\xf0\xe8\xe2\xe5\xf2 "},
        {"header and footnote",
         "{\\rtf1\\ansi {\\header Headword}Bodyword{\\footnote Noteword} end}",
         "Headword\nBodyword[Noteword] end",
         "noteword",
         {}},
        {"footer",
         "{\\rtf1\\ansi {\\footer\\pard\\qc Footword\\par}Bodyword end}",
         "Footword\nBodyword end",
         "footword",
         {}},
        {"empty headers and footers, as writers give them",
         "{\\rtf1\\ansi {\\headerl\\pard\\plain \\par}{\\footerr\\pard\\plain\\par}Bodyword "
         "{\\header\\par}end}",
         "Bodyword end",
         "bodyword",
         {}},
        {"footnote of two paragraphs",
         "{\\rtf1\\ansi Bodyword{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} First\\par Second}. "
         "End}",
         "Bodyword[ First Second]. End",
         "second",
         {}},
        {"annotation",
         "{\\rtf1\\ansi Bodyword{\\*\\atnid JD}{\\*\\atnauthor Jo Doe}\\chatn{\\*\\annotation{\\*\\atnref 0}"
         "\\pard\\plain Remarkword} end}",
         "Bodyword[Remarkword] end",
         "remarkword",
         {}},
        {"text box",
         "{\\rtf1\\ansi Before{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn fillColor}{\\sv 255}}{\\shptxt \\pard "
         "Boxword\\par}}"
         "{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbx{\\dptxbxtext\\pard Boxword\\par}}}}} after}",
         "Before\nBoxword\n after",
         "boxword",
         {}},
        {"rtf1 and a brace", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Hello brace}", "Hello brace", "brace", {}},
        {"rtf1 and a blank", "{\\rtf1 Hello blank}", "Hello blank", "blank", {}},
        {"Mac Japanese", "{\\rtf1\\mac\\ansicpg10001 \\'83\\'56\\'83\\'93 sin}", "\u30b7\u30f3 sin",
         "\u30b7\u30f3", " sin}"},
        {"Mac traditional Chinese", "{\\rtf1\\mac\\ansicpg10002 \\'a4\\'a4\\'a4\\'e5 text}",
         "\u4e2d\u6587 text", "\u6587", "\\'a4\\'a4"},
        {"Mac Korean", "{\\rtf1\\mac\\ansicpg10003 \\'c7\\'d1\\'b1\\'b9 text}", "\ud55c\uad6d text",
         "\ud55c\uad6d", " text}"},
        {"Mac simplified Chinese", "{\\rtf1\\mac\\ansicpg10008 \\'d6\\'d0\\'ce\\'c4 text}",
         "\u4e2d\u6587 text", "text", "\\'d6\\'d0\\'ce\\'c4 "},
        {"Mac Shift JIS character set in a Mac Roman document",
         "{\\rtf1\\mac\\ansicpg10000{\\fonttbl\\f0\\fnil\\fcharset78 HiraKakuPro-W3;}"
         "\\f0 \\'83\\'56\\'83\\'93 sin}",
         "\u30b7\u30f3 sin", "\u30b7\u30f3", "HiraKakuPro-W3;}\\f0 "},
        {"ANSI character set in a 932 document",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}"
         "{\\f1\\fnil\\fcharset128 MS Gothic;}}\\f0 J\\'e4rvi {\\f1 \\'93\\'fa\\'96\\'7b}}",
         "J\u00e4rvi \u65e5\u672c", "j\u00e4rvi", "{\\f1 \\'93\\'fa\\'96\\'7b}"},
        {"ANSI character set in a 1251 document",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}}\\f0 "
         "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 world}",
         "\u041f\u0440\u0438\u0432\u0435\u0442 world", "world", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 "},
        {"header without a version",
         "{\\rtf\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0 \\u353?aly Times}", "\u0161aly Times",
         "times", "{\\fonttbl{\\f0 Times New Roman;}}\\f0 \\u353?aly "},
        {"version 0", "{\\rtf0\\ansi{\\fonttbl{\\f0 Geneva;}}\\f0 Older writer}", "Older writer", "older",
         "{\\fonttbl{\\f0 Geneva;}}\\f0 "},
        {"Unicode copy", "{\\rtf1\\ansi same: {\\upr{G}{\\*\\ud{\\uc0\\u915}}} end}", "same: \u0393 end",
         "\u0393", "{\\upr{G}{\\*\\ud{\\uc0"},
        {"Unicode copy in a 932 document",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\f0 "
         "{\\upr{\\f0 \\'82\\'a0}{\\*\\ud{\\uc2\\f0 \\u12354\\'82\\'a0}}} end}",
         "\u3042 end", "end", "{\\upr{\\f0 \\'82\\'a0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString value = stored(c.rtf);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(mItemBody::fClassify(value), mItemBody::Kind::Rtf);
        EXPECT_EQ(shownText(value), text);
        QTextDocument pasted;
        platform::readRtf(c.rtf, &pasted);
        EXPECT_EQ(pasted.toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);

        const QString word = QString::fromUtf8(c.word);
        int count = 0;
        const QString replaced = mItemBody::fReplaceInBody(value, word, QStringLiteral("X"), &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(shownText(replaced), QString(text).replace(word, QStringLiteral("X"), Qt::CaseInsensitive));
        EXPECT_TRUE(mItemBody::fDecode(replaced).contains(c.kept));
    }
}

// What is RTF: "{\rtf", a version number or none, and a character that ends the control word,
// in any letter case. Text that merely begins like it stays plain text.
TEST(ForeignRtfBody, TheRtfHeaderEndsItsControlWord) {
    for (const char* rtf : {"{\\rtf1\\ansi x}", "{\\RTF1{\\fonttbl}}", "{\\rtf1 x}", "{\\rtf1}",
                            "{\\rtf1\r\nx}", "{\\rtf1\nx}", "{\\rtf\\ansi x}", "{\\rtf0 x}", "{\\rtf12 x}",
                            "{\\Rtf{\\fonttbl}}", "{\\rtf\nx}", "{\\rtf0\\ansi}"}) {
        EXPECT_TRUE(mItemBody::fIsRtfText(QByteArray(rtf))) << rtf;
        EXPECT_TRUE(mItemBody::fIsRtfText(QString::fromLatin1(rtf))) << rtf;
        EXPECT_EQ(mItemBody::fClassify(stored(rtf)), mItemBody::Kind::Rtf) << rtf;
    }
    for (const char* text : {"{\\rtf1", "{\\rtf1x}", "{\\rtfx}", "{\\rtf12", "{\\rtf", "{rtf1 x}", "{rtf x}",
                             "{\\rtf-1 x}", " {\\rtf1 x}", ""}) {
        EXPECT_FALSE(mItemBody::fIsRtfText(QByteArray(text))) << text;
        EXPECT_FALSE(mItemBody::fIsRtfText(QString::fromLatin1(text))) << text;
        EXPECT_EQ(mItemBody::fClassify(stored(text)), mItemBody::Kind::PlainText) << text;
    }
    // A plain text that begins like a header is replaced in as plain text and stays plain.
    const QString replaced = mItemBody::fReplaceInBody(stored("{\\rtfx Times}"), "times", "Arial");
    EXPECT_EQ(mItemBody::fDecode(replaced), QByteArray("{\\rtfx Arial}"));
    // A version number longer than the first line of the stored value.
    const QByteArray longVersion = "{\\rtf" + QByteArray(200, '0') + "1 x}";
    EXPECT_EQ(mItemBody::fClassify(stored(longVersion)), mItemBody::Kind::Rtf);
    EXPECT_EQ(mItemBody::fClassify(stored(QByteArray(longVersion).replace(" x}", "x}"))),
              mItemBody::Kind::PlainText);
}

// A UTF-8 byte order mark before the text does not change its kind, whichever way it is
// asked: the header after it makes RTF, the marker the encrypted form.
TEST(ForeignRtfBody, AByteOrderMarkBeforeTheTextKeepsItsKind) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const struct {
        QByteArray text;
        mItemBody::Kind kind;
    } cases[] = {
        {"{\\rtf1\\ansi x}", mItemBody::Kind::Rtf},
        {"{\\rtf x}", mItemBody::Kind::Rtf},
        {"{\\rtf" + QByteArray(100, '1') + " x}", mItemBody::Kind::Rtf},
        {"{\\rtfx}", mItemBody::Kind::PlainText},
        {mark + "{\\rtf1 x}", mItemBody::Kind::PlainText}, // one mark only
        {"***ENCRYPTED***\rQUJD", mItemBody::Kind::Encrypted},
        {"plain", mItemBody::Kind::PlainText},
        {"", mItemBody::Kind::PlainText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const bool rtf = c.kind == mItemBody::Kind::Rtf;
        EXPECT_EQ(mItemBody::fIsRtfText(mark + c.text), rtf);
        EXPECT_EQ(mItemBody::fIsRtfText(QChar(QChar::ByteOrderMark) + QString::fromLatin1(c.text)), rtf);
        EXPECT_EQ(mItemBody::fClassify(stored(mark + c.text)), c.kind);
        mItemBody::Kind kind;
        mItemBody::fBodyText(stored(mark + c.text), &kind);
        EXPECT_EQ(kind, c.kind);
    }
}

// Such a body is shown as its text by the editors and the reader, the find and replace finds
// the words they show and keeps the mark, and the text saved again is the same.
TEST(ForeignRtfBody, ABodyAfterAByteOrderMarkIsShownReplacedInAndSavedAsRtf) {
    const struct {
        const char* name;
        QByteArray rtf;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello caf\xc3\xa9 world}"},
        {"Windows-1252", "\xEF\xBB\xBF{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello caf\xe9 world}"},
        {"an escape", "\xEF\xBB\xBF{\\rtf\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello caf\\'e9 world}"},
    };
    const QString text = QString::fromUtf8("Hello caf\u00e9 world");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString value = stored(c.rtf);
        EXPECT_EQ(shownText(value), text);
        QTextDocument doc;
        platform::readRtf(c.rtf, &doc);
        EXPECT_EQ(doc.toPlainText(), text);
        platform::readRtf(platform::decodeRtfBytes(c.rtf), &doc);
        EXPECT_EQ(doc.toPlainText(), text);
        EXPECT_FALSE(mItemBody::fIsEncryptedBody(value));

        int count = 0;
        const QString replaced = mItemBody::fReplaceInBody(value, "WORLD", "there", &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(mItemBody::fDecode(replaced), QByteArray(c.rtf).replace("world", "there"));
        EXPECT_EQ(shownText(replaced), QString(text).replace("world", "there"));

        // What an editor saves of it reads as it showed.
        storetest::showStoredBody(value, &doc);
        const QString saved = mItemBody::fEncodeDocument(doc);
        EXPECT_EQ(mItemBody::fClassify(saved), mItemBody::Kind::Rtf);
        EXPECT_EQ(shownText(saved), text);
    }
}

// The replace writes a separator only where the reader would otherwise read what follows as
// part of the control word or escape before it: a blank after a control word, a line end
// (which the reader passes over) after a "-" or an unfinished "\'", an empty group after a
// lead byte of a double-byte code page that stood alone.
TEST(ForeignRtfBody, AReplaceSeparatesOnlyWhatTheReaderWouldJoin) {
    struct Case {
        QByteArray name;
        QByteArray rtf;
        QByteArray find;
        QByteArray replacement;
        QByteArray expected; // the body after the replace
        QByteArray shown;    // its text
    };
    std::vector<Case> cases = {
        {"a letter after a number", "{\\rtf1\\ansi\\fs24Hello world}", "llo", "X",
         "{\\rtf1\\ansi\\fs24HeX world}", "HeX world"},
        {"text after text", "{\\rtf1\\ansi\\cf1Hello world}", "llo", "", "{\\rtf1\\ansi\\cf1He world}",
         "He world"},
        {"a minus that no digit follows", "{\\rtf1\\ansi\\b-abcd}", "ab", "", "{\\rtf1\\ansi\\b-cd}", "-cd"},
        {"an unfinished escape", "{\\rtf1\\ansi \\'zzab}", "zz", "", "{\\rtf1\\ansi \\'\nab}", "ab"},
        {"an unfinished escape and one hex digit", "{\\rtf1\\ansi \\'4xb}", "x", "", "{\\rtf1\\ansi \\'4\nb}",
         "4b"},
        {"binary data that ends like a control word", "{\\rtf1\\ansi x\\bin3 \\abyz}", "y", "Q",
         "{\\rtf1\\ansi x\\bin3 \\abQz}", "xQz"},
        {"binary data before what is taken out", "{\\rtf1\\ansi x\\bin3 \\abyz}", "y", "",
         "{\\rtf1\\ansi x\\bin3 \\abz}", "xz"},
        {"a digit after a number", "{\\rtf1\\ansi\\fs24Hello}", "He", "7", "{\\rtf1\\ansi\\fs24 7llo}",
         "7llo"},
        {"a letter after a name", "{\\rtf1\\ansi\\b,word}", ",", "", "{\\rtf1\\ansi\\b word}", "word"},
        {"a blank after a name", "{\\rtf1\\ansi\\b, word}", ",", "", "{\\rtf1\\ansi\\b  word}", " word"},
        {"a digit after a minus", "{\\rtf1\\ansi\\b-x5}", "x", "", "{\\rtf1\\ansi\\b-\n5}", "-5"},
        {"a group that would become a destination", "{\\rtf1\\ansi {x\\*\\gen kept}}", "x", "",
         "{\\rtf1\\ansi {\n\\*\\gen kept}}", "kept"},
        {"a minus and a digit after a name", "{\\rtf1\\ansi\\b,-5}", ",", "", "{\\rtf1\\ansi\\b -5}", "-5"},
        {"a replacement that ends with a control word", "{\\rtf1\\ansi\\uc0 x1}", "x", "\xc3\xa9",
         "{\\rtf1\\ansi\\uc0 \\u233 1}",
         "\xc3\xa9"
         "1"},
        // A lead byte of a double-byte code page read alone keeps standing alone: an empty group
        // follows it where what now comes after it could make a character with it.
        {"a lead byte, a line end and a replacement that would be its trail byte",
         "{\\rtf1\\ansi\\ansicpg932 \\'82\n-rest}", "-", "x", "{\\rtf1\\ansi\\ansicpg932 \\'82\n{}xrest}",
         "\xe2\x80\x9axrest"},
        {"a lead byte, a NUL and text that would be its trail byte after what is taken out",
         bytesOf("{\\rtf1\\ansi\\ansicpg932 \\'82\x00-xyz}"), "-", "",
         bytesOf("{\\rtf1\\ansi\\ansicpg932 \\'82\x00{}xyz}"), "\xe2\x80\x9axyz"},
        {"a lead byte before a control word that is taken out", "{\\rtf1\\ansi\\ansicpg932 \\'82\\emdash x}",
         "\xe2\x80\x94", "", "{\\rtf1\\ansi\\ansicpg932 \\'82{}x}", "\xe2\x80\x9ax"},
        {"a raw lead byte before an escaped brace", "{\\rtf1\\ansi\\ansicpg936 \x81\\{ x}", "{", "A",
         "{\\rtf1\\ansi\\ansicpg936 \x81{}A x}",
         "\xc2\x81"
         "A x"},
        {"a lead byte before a Unicode character and a trail byte after it",
         "{\\rtf1\\ansi\\ansicpg949 \\'b0\\u12354?\\'a1}", "\xe3\x81\x82", "",
         "{\\rtf1\\ansi\\ansicpg949 \\'b0{}\\'a1}", "\xc2\xb0\xc2\xa1"},
        {"a lead byte of a font's code page before a control word replaced by text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 \\'82\\tab x}", "\t", "x",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 \\'82{}xx}", "\xe2\x80\x9axx"},
        {"a lone lead byte before a replacement that begins with a control word",
         "{\\rtf1\\ansi\\ansicpg932 \\'82-x}", "-", "\xc3\xa9", "{\\rtf1\\ansi\\ansicpg932 \\'82\\u233?x}",
         "\xe2\x80\x9a\xc3\xa9x"},
    };
    // The brackets the reader puts around a note have no bytes of their own: a match that holds
    // one is no text of the body, only the one typed before the note is replaced.
    for (const QByteArray note : {"footnote", "*\\annotation"}) {
        const QByteArray group = "{\\" + note + " note one}";
        for (const auto& [find, replacement, typed] : {std::array<QByteArray, 3>{"[", "(", "(note one]"},
                                                       {"]", ")", "[note one)"},
                                                       {"[note", "x", "x one]"},
                                                       {"one]", "", "[note "}}) {
            cases.push_back({note + " and " + find, "{\\rtf1\\ansi Text [note one] x" + group + " end}", find,
                             replacement, "{\\rtf1\\ansi Text " + typed + " x" + group + " end}",
                             "Text " + typed + " x[note one] end"});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        int count = 0;
        const QString replaced = mItemBody::fReplaceInBody(stored(c.rtf), QString::fromUtf8(c.find),
                                                           QString::fromUtf8(c.replacement), &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(mItemBody::fDecode(replaced), c.expected);
        EXPECT_EQ(shownText(replaced), QString::fromUtf8(c.shown));
    }
}

// A body whose only matches hold a bracket the reader put around a note is not changed: the
// replacement would go into the markup, where every reader skips the note's text.
TEST(ForeignRtfBody, AMatchOnANotesBracketChangesNothing) {
    const QByteArray footnote = "{\\rtf1\\ansi Text{\\footnote note one} end}";
    const QByteArray comment = "{\\rtf1\\ansi Text{\\*\\annotation note one} end}";
    const QByteArray wordComment = "{\\rtf1\\ansi Text{\\*\\atnid JD}\\chatn{\\*\\annotation{\\*\\atnref 0}"
                                   "\\pard\\plain note one} end}";
    for (const QByteArray& rtf : {footnote, comment, wordComment}) {
        for (const char* find : {"[", "]", "[note", "one]", "text[", "] end", "[note one]"}) {
            SCOPED_TRACE(rtf.toStdString() + " / " + find);
            int count = -1;
            EXPECT_TRUE(
                mItemBody::fReplaceInBody(stored(rtf), QString::fromLatin1(find), "x", &count).isNull());
            EXPECT_EQ(count, 0);
        }
        // The note's words themselves are text of the body.
        int count = 0;
        const QString replaced = mItemBody::fReplaceInBody(stored(rtf), "note one", "(remark)", &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(shownText(replaced), QStringLiteral("Text[(remark)] end"));
    }
}
