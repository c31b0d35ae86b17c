#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringView>

class QTextDocument;

namespace platform {

struct DocumentCopy;

// What a run without an explicit font, size or colour is written with: the editor's
// effective font family, point size and text colour.
struct RtfDefaults {
    QString fontFamily;
    qreal pointSize = 12;
    QColor colour = Qt::black;

    // The document's default font (its requested family, not a substitute) and black.
    static RtfDefaults fromDocument(const QTextDocument& doc);

    // The same defaults: the same family, size and colour (written RTF kept with one set of
    // defaults is the RTF of the same text with another only when they are equal).
    bool operator==(const RtfDefaults&) const = default;
};

// Writes the styled text of `doc` as the RTF of a stored item body. The output is ASCII
// and deterministic: the same document always gives the same bytes.
//
// Form: "{\rtf1\ansi\ansicpg256", a font table "{\fonttbl{\f0\fnil Name;}...}" and a colour
// table "{\colortbl\red0\green0\blue0;...}" holding only what the runs use, numbered from 0
// in order of first use, then "\uc0 ", then the runs, then "}". The first run writes its
// alignment word and all six attribute words; later runs write only what changed, in the
// order alignment, \b, \i, \ul, \f, \cf, \fs, followed by one blank. Paragraphs are joined
// by one "\par"; an empty paragraph writes only an alignment word, and only when its
// alignment differs from the one before (left counts as the start). A line end inside a
// paragraph (CR, LF, CR LF, U+2028, U+2029) is a "\par" too: where it begins a run it is
// written before the run's words, as a paragraph end is, so that writing what the reader
// gives back gives the same bytes. A NUL is no text. An empty document is
// "{\rtf1\ansi\ansicpg256{\fonttbl}{\colortbl}\uc0 }".
QByteArray writeRtf(const QTextDocument& doc, const RtfDefaults& defaults);
QByteArray writeRtf(const QTextDocument& doc);
// The same of a copy of a document (platform/rtf/DocumentCopy.h), on any thread: the same bytes
// as the document it was taken of, without making a document of it.
QByteArray writeRtf(const DocumentCopy& copy, const RtfDefaults& defaults);

// Test seams, for the tests alone: the program never calls them.
namespace testSeams {
// How many documents writeRtf has written on the calling thread: what showing or leaving a
// text costs the thread that shows it.
quint64 rtfWritesOnThisThread();
} // namespace testSeams

// Appends `text` escaped as the writer escapes run text: a line end as "\par", a UTF-16
// code unit above 127 as "\uN" (negative above 32767), "\", "{" and "}" preceded by "\",
// and a blank between a control word and plain text that follows it. `afterControlWord`
// says whether `out` ends with a control word that still needs that blank; it is updated.
void appendRtfEscapedText(QByteArray& out, QStringView text, bool& afterControlWord);

} // namespace platform
