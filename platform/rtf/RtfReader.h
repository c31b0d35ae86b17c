#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

class QFont;
class QTextDocument;

namespace platform {

struct DocumentCopy;

// Limits of the RTF reader. Groups nested deeper than kRtfMaxDepth share the state of the
// deepest tracked group; numeric parameters are clamped to +-kRtfMaxNumber.
inline constexpr int kRtfMaxDepth = 256;
inline constexpr int kRtfMaxNumber = 1'000'000'000;

// The UTF-8 byte order mark (U+FEFF), which some writers put before the header. The reader
// passes over one at the start of its input, in bytes or as the character U+FEFF.
inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// Replaces the contents of `doc` with the styled text of `rtf`. It reads the dialect that
// writeRtf writes exactly (per character bold, italic, underline, font, size and colour, and
// per paragraph left, centre or right alignment) and other programs' RTF gracefully:
// unknown control words and "{\*...}" destinations are skipped, "\ucN" and "\uN" (with
// surrogate pairs) are understood, "\'hh" bytes are characters of the current font's code
// page ("\cpgN" or "\fcharsetN"), else of the document's ("\ansicpgN", else "\ansi",
// "\mac", "\pc" or "\pca"), converted by the C library (a run of them makes the characters
// of a double-byte code page; a code page it cannot convert is read as Windows-1252). Text
// it cannot place is kept as text: footnotes and annotations in brackets where their mark
// stands, headers, footers and text boxes as paragraphs of their own where they stand;
// hidden text is shown, of a field only its result. It works without recursion, caps group
// depth and numbers, treats the end of input as closing every open group and never throws
// on malformed input. Every "\par" begins a paragraph, so a "\par" at the very end leaves an
// empty last paragraph (the writer never ends with one unless the text does). Undo history
// is cleared, as setHtml clears it.
void readRtf(QStringView rtf, QTextDocument* doc);

// The same for the bytes of a body or of the clipboard: "\binN" passes over N bytes, raw
// bytes above 127 are UTF-8 when the whole input is valid UTF-8, otherwise bytes of the code
// page as "\'hh" are.
void readRtf(const QByteArray& rtf, QTextDocument* doc);

// What readRtf(rtf, doc) puts into an empty document `doc` of the default font `font`, as a
// copy of that document (copyOfDocument), made without the document, less its object characters
// (U+FFFC, places of pictures and objects the stored text does not hold): a few times quicker
// than making the document, for a text that goes into another one.
DocumentCopy readRtfAsCopy(const QByteArray& rtf, const QFont& font);

// Text for readRtf(QStringView, ...): valid UTF-8 as UTF-8, anything else byte by byte as
// Windows-1252 (but for a byte order mark at the start, which stays one).
QString decodeRtfBytes(const QByteArray& rtf);

} // namespace platform
