#pragma once

#include <QByteArray>
#include <QStringView>

class QTextDocument;

namespace platform {

// Limits of the RTF reader. Groups nested deeper than kRtfMaxDepth share the state of the
// deepest tracked group; numeric parameters are clamped to +-kRtfMaxNumber.
inline constexpr int kRtfMaxDepth = 256;
inline constexpr int kRtfMaxNumber = 1'000'000'000;

// Replaces the contents of `doc` with the styled text of `rtf`. It reads the dialect that
// writeRtf writes exactly (per character bold, italic, underline, font, size and colour, and
// per paragraph left, centre or right alignment) and other programs' RTF gracefully:
// unknown control words and "{\*...}" destinations are skipped, "\'hh", "\ucN" and "\uN"
// (with surrogate pairs) are understood, text it cannot place is kept as text. It works
// without recursion, caps group depth and numbers, treats the end of input as closing
// every open group and never throws on malformed input. Every "\par" begins a paragraph, so
// a "\par" at the very end leaves an empty last paragraph (the writer never ends with one
// unless the text does). Undo history is cleared, as setHtml clears it.
void readRtf(QStringView rtf, QTextDocument* doc);

// The same for bytes: valid UTF-8 is taken as UTF-8, anything else byte by byte as
// Windows-1252.
void readRtf(const QByteArray& rtf, QTextDocument* doc);

// Decodes RTF bytes as readRtf(QByteArray, ...) does.
QString decodeRtfBytes(const QByteArray& rtf);

} // namespace platform
