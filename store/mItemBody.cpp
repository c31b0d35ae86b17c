#include "store/mItemBody.h"

#include "platform/rtf/Base64Lines.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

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

// "{\rtf", an optional version number and a character that ends the control word: "\", a
// brace, a blank or a line end. `at(k)` is the k-th character, or 0 past the end.
template <class At> bool isRtfHeader(At at) {
    constexpr char head[] = "{\\rtf";
    constexpr qsizetype headSize = sizeof(head) - 1;
    for (qsizetype k = 0; k < headSize; ++k) {
        const char16_t c = at(k);
        if ((c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c) != char16_t(head[k]))
            return false;
    }
    qsizetype k = headSize;
    while (at(k) >= '0' && at(k) <= '9')
        ++k;
    const char16_t next = at(k);
    return next == '\\' || next == '{' || next == '}' || next == ' ' || next == '\r' || next == '\n';
}

} // namespace

bool fIsRtfText(const QString& text) {
    return isRtfHeader([&text](qsizetype k) { return k < text.size() ? text.at(k).unicode() : char16_t(0); });
}

bool fIsRtfText(const QByteArray& bytes) {
    return isRtfHeader(
        [&bytes](qsizetype k) { return k < bytes.size() ? char16_t(uchar(bytes.at(k))) : char16_t(0); });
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

} // namespace

std::optional<QString> fEncryptedPayload(QStringView text) {
    const QLatin1StringView header = kEncryptedHeader;
    if (!text.startsWith(header, Qt::CaseInsensitive) || text.size() == header.size() ||
        !isLineEnd(text[header.size()]))
        return std::nullopt;
    QString base64;
    base64.reserve(text.size() - header.size());
    for (const QChar c : text.sliced(header.size())) {
        if (!isLineEnd(c))
            base64.append(c);
    }
    if (!isBase64(base64))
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
    QString text = QString::fromUtf8(fDecode(stored));
    // An encrypted text stored like any other body (Base64) is the encrypted form too.
    if (kind)
        *kind = fBeginsWithEncryptedMarker(text) ? Kind::Encrypted
                : fIsRtfText(text)               ? Kind::Rtf
                                                 : Kind::PlainText;
    return text;
}

Kind fClassify(const QString& stored) {
    Kind kind;
    fBodyText(stored, &kind);
    return kind;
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
    if (doc->findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly))
        doc->markContentsDirty(0, doc->characterCount());
}

QString fReplaceInBody(const QString& stored, const QString& find, const QString& replacement, int* count) {
    if (count)
        *count = 0;
    if (find.isEmpty())
        return {};
    Kind kind;
    const QString text = fBodyText(stored, &kind);
    int n = 0;
    QByteArray changed;
    switch (kind) {
    case Kind::Encrypted:
        return {};
    case Kind::Rtf: {
        // The stored bytes, so that every byte outside the occurrences stays as it was.
        const QByteArray bytes = fDecode(stored);
        // An encrypted item saved from an editor is RTF whose visible text is the encrypted
        // form: its cipher text must never be touched.
        if (fBeginsWithEncryptedMarker(platform::rtfVisibleText(QByteArrayView(bytes)).text))
            return {};
        platform::RtfBytesReplaceResult r =
            platform::replaceRtfVisibleText(QByteArrayView(bytes), find, replacement);
        n = r.count;
        changed = std::move(r.rtf);
        break;
    }
    case Kind::PlainText: {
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
    return fEncode(changed);
}

} // namespace mItemBody
