#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QColor;
class QTextDocument;

// The stored form of an item body (`vau_data`): the RTF of the item text as Base64 in lines
// of 76 characters joined by CR LF. A stored value that begins with "***ENCRYPTED" is the
// encrypted-item text itself, stored verbatim; a Base64 value whose decoded text begins so is
// the encrypted form as well. Any other decoded text that does not begin with "{\rtf", digits
// or none, and a character that ends that control word (a backslash, a brace, a blank or a
// line end) is plain text, shown in the default style. A UTF-8 byte order mark before the
// text is none of its characters: it does not change the kind. Every place that asks for the
// kind of a body asks fIsRtfText or fClassify, one test.
namespace mItemBody {

enum class Kind { Encrypted, Rtf, PlainText };

namespace detail {
inline constexpr char kEncryptedHeaderText[] = "***ENCRYPTED***";
}
// The head of every encrypted-item text, before its line end: "***ENCRYPTED***". The cipher
// writes it, and the encrypted form begins with it (letter case ignored).
inline constexpr QLatin1StringView kEncryptedHeader{detail::kEncryptedHeaderText,
                                                    sizeof(detail::kEncryptedHeaderText) - 1};
// The encrypted-item marker, the header's first 12 characters ("***ENCRYPTED"), compared with
// the first 12 characters of a text ignoring letter case.
inline constexpr QLatin1StringView kEncryptedMarker = kEncryptedHeader.first(12);

// True when the first 12 characters of `text` are "***ENCRYPTED" (letter case ignored).
bool fBeginsWithEncryptedMarker(const QString& text);
// The same test on the UTF-8 bytes of a stored value, as a fetch hands them out.
bool fBeginsWithEncryptedMarker(QByteArrayView utf8);
// True when `text` begins with "{\rtf" (letter case ignored), then digits or none, and a
// character that ends that control word: "\", "{", "}", a blank, CR or LF; a byte order mark
// (U+FEFF) may stand before it. Other programs write "{\rtf\ansi" or "{\rtf0"; "{\rtfx" or
// "{rtf" is plain text.
bool fIsRtfText(const QString& text);
// The same test on the decoded bytes of a stored value, a UTF-8 byte order mark before the
// header passed over as the reader passes over it.
bool fIsRtfText(const QByteArray& bytes);

// The encrypted form, exactly the texts Decrypt Item decrypts: "***ENCRYPTED***" (letter case
// ignored), a line end (CR, LF, CR LF, or a line or paragraph separator), then Base64 (whole
// groups of four, "=" only at its end) in any line breaks, blank lines included. Returns the
// Base64 with the line ends taken out; nothing for any other text, such as a note that merely
// begins with the marker (fBeginsWithEncryptedMarker is the wider test). Run in a reading on a
// worker, it looks between its steps at whether the reading was given up, and then gives nothing.
std::optional<QString> fEncryptedPayload(QStringView text);
// True when `text` is the encrypted form (fEncryptedPayload finds its Base64).
bool fIsEncryptedForm(QStringView text);
// True when the stored value `stored` is the encrypted form: stored verbatim, or Base64 of RTF
// (as the editors store it) or of plain text whose visible text, read as the editors read it,
// is that form. The item editors show such an item locked. Only a body whose text begins with
// the marker is read whole.
bool fIsEncryptedBody(const QString& stored);

// Base64 of `bytes` in 76-character lines joined by CR LF.
QString fEncode(const QByteArray& bytes);
// The bytes of a stored Base64 value, CR and LF skipped.
QByteArray fDecode(const QString& stored);

// How a stored value is to be shown: the encrypted form is recognised before decoding; the
// decoded bytes by their first characters as fIsRtfText tells them (only the head of a long
// body is decoded).
Kind fClassify(const QString& stored);

// The text a stored value stands for: the stored value itself for the encrypted form,
// otherwise the decoded bytes taken as UTF-8 (RTF source or plain text, without a byte order
// mark). `kind` receives fClassify's kind.
QString fBodyText(const QString& stored, Kind* kind = nullptr);

// The stored value of the styled text of `doc` (Base64 lines of its RTF).
QString fEncodeDocument(const QTextDocument& doc);

// An item editor's default text style: plain (bold, italic and underline off) and black,
// in the editor's family and size (the main window Arial 12, the grid view Verdana 14).
struct TextStyle {
    QString family;
    double pointSize = 12;
};
inline const TextStyle kMainWindowStyle{QStringLiteral("Arial"), 12};
inline const TextStyle kGridViewStyle{QStringLiteral("Verdana"), 14};

// The default text style over the whole document.
void sApplyDefaultStyle(QTextDocument* doc, const TextStyle& style = kMainWindowStyle);

// The global find and replace on one stored value (letter case ignored): the encrypted
// form is left alone, whether it is the stored value itself or the visible text of the
// stored RTF or plain text, an RTF body is changed in its visible text only (markup byte for
// byte, the replacement escaped as the writer escapes text), a plain-text body stays plain.
// Returns the new stored value, or a null QString when nothing matched. `count` (when
// given) receives the number of occurrences replaced.
QString fReplaceInBody(const QString& stored, const QString& find, const QString& replacement,
                       int* count = nullptr);
// The same on the stored value's UTF-8 bytes as the datafile holds them (Base64 or the
// encrypted form: ASCII); the new stored value's bytes, or a null QByteArray when nothing
// matched.
QByteArray fReplaceInStoredBytes(QByteArrayView stored, const QString& find, const QString& replacement,
                                 int* count = nullptr);

} // namespace mItemBody
