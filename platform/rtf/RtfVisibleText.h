#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace platform {

// The visible text of an RTF body: the text of its runs, with the destinations (font and
// colour tables, "{\*...}" groups, pictures ...) left out, as the reader sees it. Each
// paragraph break is a '\n'. For every UTF-16 unit of `text`, [start[i], end[i]) is the
// range of the RTF source that produced it, a control word's delimiting blank included. A
// unit that the reader placed itself, with no source of its own (the brackets around a
// footnote or comment, the paragraph break around a header), has an empty range where it
// stands.
struct RtfVisibleText {
    QString text;
    std::vector<qsizetype> start;
    std::vector<qsizetype> end;
    // The "\ucN" in effect at each unit (how many fallback characters follow a "\uN").
    std::vector<quint8> fallbackCount;
};

RtfVisibleText rtfVisibleText(QStringView rtf);
// The same for the bytes of a body, read as readRtf reads bytes; the ranges are of bytes.
RtfVisibleText rtfVisibleText(QByteArrayView rtf);

struct RtfReplaceResult {
    QString rtf;   // the new RTF source (equal to the input when nothing matched)
    int count = 0; // the number of occurrences replaced
};

// Replaces every occurrence of `find` in the visible text of `rtf`, letter case ignored, by
// `replacement`, escaped as the writer escapes text. Markup is left byte for byte: where an
// occurrence spans several runs the replacement goes where its first character was and the
// other characters are taken out between the unchanged control words. A match that holds
// a character the reader placed is neither replaced nor counted: its place is markup. An
// empty `find` changes nothing.
RtfReplaceResult replaceRtfVisibleText(QStringView rtf, QStringView find, QStringView replacement);

struct RtfBytesReplaceResult {
    QByteArray rtf; // the new RTF bytes (equal to the input when nothing matched)
    int count = 0;
};

// The same on the bytes of a body: every byte of the markup, and of the text around the
// occurrences, stays as it was (bytes of any code page and "\bin" data included).
RtfBytesReplaceResult replaceRtfVisibleText(QByteArrayView rtf, QStringView find, QStringView replacement);

} // namespace platform
