#pragma once

// A copy of a text document's styled text for the RTF writer on a worker, made in two halves.
// The GUI thread takes from the shown document what the writer reads (its text, and where each
// paragraph and each run of one format begins, with the formats and the default font): one
// walk over the paragraphs that copies no text but the whole at once. QTextDocument::clone
// copies every paragraph twice, one at a time (some 0.15 s a megabyte of short paragraphs, 8.2
// times the writer's own time), which would hold the event loop longer than the writing it
// moves off it. The writer writes the copy itself to the same bytes as the document
// (writeRtf(const DocumentCopy&, ...)); a document can also be made of it (makeDocument).

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextFormat>
#include <QVector>
#include <QtGlobal>
#include <vector>

class QTextDocument;

namespace platform {

struct DocumentCopy {
    struct Run {
        int position = 0; // in `text`
        int length = 0;
        int charFormat = 0; // index into `formats`
    };
    struct Block {
        int blockFormat = 0;
        int charFormat = 0;
        int firstRun = 0; // its runs: [firstRun, next block's firstRun)
    };
    QString text;
    QVector<QTextFormat> formats;
    std::vector<Block> blocks;
    std::vector<Run> runs;
    QFont defaultFont;
};

// What the writer reads of `doc`, taken on the thread that owns it.
DocumentCopy copyOfDocument(const QTextDocument& doc);

// The same copy taken a part at a time, so that the event loop can turn between the parts (the
// paragraphs of a million short lines take some 0.5-1.5 s to go through): the text and the
// formats at once, then the paragraphs in steps. The document must not change, nor go, until
// the copy is taken.
class DocumentCopying {
public:
    explicit DocumentCopying(const QTextDocument& doc);
    // Copies paragraphs for about `ms` milliseconds (at least one), or up to the last; true once
    // every paragraph is copied.
    bool step(qint64 ms);
    bool done() const { return !m_block.isValid(); }
    // The copy, once done.
    DocumentCopy take() { return std::move(m_copy); }

private:
    DocumentCopy m_copy;
    QTextBlock m_block;
};
// The copy of a new document of the default font `defaultFont` that setPlainText gave `text`,
// taken without making the document (on any thread): its paragraphs end where Qt's cursor ends
// them (a line feed, CR LF, a carriage return, the paragraph separator, a frame's marks), each in
// the formats such a document gives it. A long plain text (a cipher text of tens of MB) is
// written so without a document of a million characters to a paragraph.
DocumentCopy copyOfPlainText(const QString& text, const QFont& defaultFont);
// Puts the copied text into the empty document `doc` (on any thread: it is the caller's own).
void makeDocument(const DocumentCopy& copy, QTextDocument* doc);

// What the writer reads of the characters [from, to) of `doc`: the paragraphs they touch, with
// their formats, and the runs within them (one empty paragraph, of the formats of the one at
// `from`, when the range is empty).
DocumentCopy copyOfRange(const QTextDocument& doc, int from, int to);
// A copy of `doc` with its characters [from, to) replaced by `middle` (a copyOfRange, of this
// document or another): the paragraph at `from` takes the text of the middle's first paragraph,
// the one at `to` goes on its last, each in the middle's formats, as when the middle's range was
// there. The paragraphs in [from, to) are not gone through.
DocumentCopy copyReplacing(const QTextDocument& doc, int from, int to, const DocumentCopy& middle);

} // namespace platform
