#include "store/mItemBody.h"

#include "platform/DocumentLayout.h"
#include "platform/Worker.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace mItemBody {

bool fBeginsWithEncryptedMarker(const QString& text) {
    return QStringView(text).startsWith(kEncryptedMarker, Qt::CaseInsensitive);
}

bool fBeginsWithEncryptedMarker(QByteArrayView utf8) {
    // The marker is ASCII: its characters are its first bytes.
    return utf8.size() >= kEncryptedMarker.size() &&
           qstrnicmp(utf8.data(), kEncryptedMarker.data(), kEncryptedMarker.size()) == 0;
}

namespace {

// How far the first characters of a text tell it: RTF, not RTF, or cut before it is decided.
enum class Header { Rtf, Other, Cut };

// "{\rtf", an optional version number and a character that ends the control word: "\", a
// brace, a blank or a line end. `at(k)` is the k-th character, or -1 past the end.
template <class At> Header rtfHeader(At at) {
    constexpr char head[] = "{\\rtf";
    constexpr qsizetype headSize = sizeof(head) - 1;
    for (qsizetype k = 0; k < headSize; ++k) {
        const int c = at(k);
        if (c < 0)
            return Header::Cut;
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != head[k])
            return Header::Other;
    }
    qsizetype k = headSize;
    while (at(k) >= '0' && at(k) <= '9')
        ++k;
    const int next = at(k);
    if (next < 0)
        return Header::Cut;
    return next == '\\' || next == '{' || next == '}' || next == ' ' || next == '\r' || next == '\n'
               ? Header::Rtf
               : Header::Other;
}

// The bytes of a body after the UTF-8 byte order mark that may stand before its text.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith(platform::kUtf8ByteOrderMark) ? bytes.sliced(platform::kUtf8ByteOrderMark.size())
                                                          : bytes;
}

Header rtfHeader(QByteArrayView bytes) {
    const QByteArrayView text = withoutByteOrderMark(bytes);
    return rtfHeader([text](qsizetype k) { return k < text.size() ? int(uchar(text[k])) : -1; });
}

// The kind of the decoded bytes of a body that is not stored verbatim, read as fBodyText and
// the reader read them (a byte order mark before the text is none of its characters);
// nothing when the bytes are a head of the body (`head`) too short to tell.
std::optional<Kind> kindOfBytes(QByteArrayView bytes, bool head) {
    const Header header = rtfHeader(bytes);
    if (header == Header::Rtf)
        return Kind::Rtf;
    const QByteArrayView text = withoutByteOrderMark(bytes);
    if (head && (header == Header::Cut || text.size() < kEncryptedMarker.size()))
        return std::nullopt;
    return fBeginsWithEncryptedMarker(text) ? Kind::Encrypted : Kind::PlainText;
}

} // namespace

bool fIsRtfText(const QString& text) {
    const qsizetype from = text.startsWith(QChar(QChar::ByteOrderMark)) ? 1 : 0;
    return rtfHeader([&text, from](qsizetype k) {
               return from + k < text.size() ? int(text.at(from + k).unicode()) : -1;
           }) == Header::Rtf;
}

bool fIsRtfText(const QByteArray& bytes) {
    return rtfHeader(QByteArrayView(bytes)) == Header::Rtf;
}

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isBase64Digit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
           u == u'/';
}

// Base64 of at least one group of four, with at most two "=" closing it.
bool isBase64(QStringView base64) {
    if (base64.isEmpty() || base64.size() % 4 != 0)
        return false;
    qsizetype digits = base64.size();
    while (digits > base64.size() - 2 && base64[digits - 1] == u'=')
        --digits;
    for (qsizetype i = 0; i < digits; ++i)
        if (!isBase64Digit(base64[i]))
            return false;
    return true;
}

// The visible text of a stored value that is not the encrypted form stored verbatim, read as
// the editors read it: the text of its RTF read from the stored bytes ("\bin" data counted in
// bytes), or the decoded plain text.
QString visibleText(const QString& stored) {
    const QByteArray bytes = platform::fromBase64Lines(stored.toLatin1());
    return fIsRtfText(bytes) ? platform::rtfVisibleText(QByteArrayView(bytes)).text
                             : QString::fromUtf8(bytes);
}

// The stored characters read first to see whether a body's text begins with the marker: a
// whole number of 76-character lines with their CR LF, enough for the header and tables of the
// RTF this program writes.
constexpr qsizetype kHeadChars = 78 * 64;

// Whether the visible text of the RTF `bytes` begins with the marker: told by the first
// bytes (those of kHeadChars) when their text passes the marker, by all of them otherwise. A
// beginning cut there may end inside a character or a control word, which changes only the end
// of its text.
bool rtfBeginsWithEncryptedMarker(const QByteArray& bytes) {
    constexpr qsizetype kHeadBytes = kHeadChars / 78 * 57;
    if (bytes.size() > kHeadBytes) {
        const QString head = platform::rtfVisibleText(QByteArrayView(bytes).first(kHeadBytes)).text;
        if (head.size() > kEncryptedMarker.size() + 1)
            return fBeginsWithEncryptedMarker(head);
    }
    return fBeginsWithEncryptedMarker(platform::rtfVisibleText(QByteArrayView(bytes)).text);
}

} // namespace

std::optional<QString> fEncryptedPayload(QStringView text) {
    const QLatin1StringView header = kEncryptedHeader;
    if (!text.startsWith(header, Qt::CaseInsensitive) || text.size() == header.size() ||
        !isLineEnd(text[header.size()]))
        return std::nullopt;
    // In steps of some 1 M characters: a reading given up on its worker (Quit during Decrypt Item
    // of tens of MB) ends after the step under way.
    constexpr qsizetype kStep = 1024 * 1024;
    const QStringView rest = text.sliced(header.size());
    QString base64;
    base64.reserve(rest.size());
    for (qsizetype at = 0; at < rest.size(); at += kStep) {
        if (platform::fWorkGivenUp())
            return std::nullopt;
        for (const QChar c : rest.sliced(at, std::min(kStep, rest.size() - at))) {
            if (!isLineEnd(c))
                base64.append(c);
        }
    }
    if (platform::fWorkGivenUp() || !isBase64(base64))
        return std::nullopt;
    return base64;
}

bool fIsEncryptedForm(QStringView text) {
    return fEncryptedPayload(text).has_value();
}

bool fIsEncryptedBody(const QString& stored) {
    if (fBeginsWithEncryptedMarker(stored))
        return fIsEncryptedForm(stored);
    // Most bodies are told apart by their first lines; a body cut there may end inside a
    // character or a control word, which changes only the end of its text.
    if (stored.size() > kHeadChars) {
        const QString head = visibleText(stored.left(kHeadChars));
        if (head.size() >= kEncryptedMarker.size() && !fBeginsWithEncryptedMarker(head))
            return false;
    }
    return fIsEncryptedForm(visibleText(stored));
}

QString fEncode(const QByteArray& bytes) {
    return QString::fromLatin1(platform::toBase64Lines(bytes));
}

QByteArray fDecode(const QString& stored) {
    return platform::fromBase64Lines(stored.toLatin1());
}

QString fBodyText(const QString& stored, Kind* kind) {
    if (fBeginsWithEncryptedMarker(stored)) {
        if (kind)
            *kind = Kind::Encrypted;
        return stored;
    }
    const QByteArray bytes = fDecode(stored);
    // An encrypted text stored like any other body (Base64) is the encrypted form too.
    if (kind)
        *kind = *kindOfBytes(bytes, false);
    return QString::fromUtf8(bytes);
}

Kind fClassify(const QString& stored) {
    if (fBeginsWithEncryptedMarker(stored))
        return Kind::Encrypted;
    // The first bytes tell the kind: the start of the first line is decoded, more only while
    // a version number runs past it.
    for (qsizetype chars = 64;; chars *= 4) {
        if (chars >= stored.size())
            return *kindOfBytes(fDecode(stored), false);
        if (const std::optional<Kind> kind = kindOfBytes(fDecode(stored.left(chars)), true))
            return *kind;
    }
}

QString fEncodeDocument(const QTextDocument& doc) {
    return fEncode(platform::writeRtf(doc));
}

void sApplyDefaultStyle(QTextDocument* doc, const TextStyle& style) {
    if (!doc)
        return;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontFamilies({style.family});
    f.setFontPointSize(style.pointSize);
    f.setForeground(QColor(Qt::black));
    cursor.mergeCharFormat(f);
    // The caret of an empty text types in the same style.
    cursor.mergeBlockCharFormat(f);
    // Changing the character format of the only block's separator (at position -1) reports
    // no change to the layout, which then keeps a block without lines and paints nothing:
    // lay the whole text out again. Only a document already laid out needs it: one made on a
    // worker is laid out whole where it is shown, and a document without a layout keeps the
    // mark until its first edit, which would then lay out the whole text again.
    if (platform::existingLayout(*doc))
        doc->markContentsDirty(0, doc->characterCount());
}

QString fReplaceInBody(const QString& stored, const QString& find, const QString& replacement, int* count) {
    const QByteArray replaced = fReplaceInStoredBytes(stored.toUtf8(), find, replacement, count);
    return replaced.isNull() ? QString() : QString::fromLatin1(replaced);
}

QByteArray fReplaceInStoredBytes(QByteArrayView stored, const QString& find, const QString& replacement,
                                 int* count) {
    if (count)
        *count = 0;
    // The encrypted form stored verbatim: its cipher text is never touched.
    if (find.isEmpty() || fBeginsWithEncryptedMarker(stored))
        return {};
    // Every character that is no Base64 digit is passed over, whatever its encoding.
    const QByteArray bytes = platform::fromBase64Lines(QByteArray::fromRawData(stored.data(), stored.size()));
    int n = 0;
    QByteArray changed;
    switch (*kindOfBytes(bytes, false)) {
    case Kind::Encrypted:
        return {};
    case Kind::Rtf: {
        // The stored bytes, so that every byte outside the occurrences stays as it was.
        platform::RtfBytesReplaceResult r =
            platform::replaceRtfVisibleText(QByteArrayView(bytes), find, replacement);
        // An encrypted item saved from an editor is RTF whose visible text is the encrypted
        // form: its cipher text must never be touched (asked only of a body that holds a
        // match).
        if (r.count == 0 || rtfBeginsWithEncryptedMarker(bytes))
            return {};
        n = r.count;
        changed = std::move(r.rtf);
        break;
    }
    case Kind::PlainText: {
        const QString text = QString::fromUtf8(bytes);
        if (fBeginsWithEncryptedMarker(text))
            return {};
        for (qsizetype p = text.indexOf(find, 0, Qt::CaseInsensitive); p >= 0;
             p = text.indexOf(find, p + find.size(), Qt::CaseInsensitive))
            ++n;
        changed = QString(text).replace(find, replacement, Qt::CaseInsensitive).toUtf8();
        break;
    }
    }
    if (count)
        *count = n;
    if (n == 0)
        return {};
    return platform::toBase64Lines(changed);
}

} // namespace mItemBody
