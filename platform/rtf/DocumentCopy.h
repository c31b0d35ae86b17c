#pragma once

// A copy of a text document's styled text for the RTF writer on a worker, made in two halves.
// The GUI thread takes from the shown document what the writer reads (its text, and where each
// paragraph and each run of one format begins, with the formats and the default font): one
// walk over the paragraphs that copies no text but the whole at once. QTextDocument::clone
// copies every paragraph twice, one at a time (some 0.15 s a megabyte of short paragraphs, 8.2
// times the writer's own time), which would hold the event loop longer than the writing it
// moves off it. The worker then makes a document of it that the writer writes to the same bytes.

#include <QFont>
#include <QString>
#include <QTextFormat>
#include <QVector>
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
// Puts the copied text into the empty document `doc` (on any thread: it is the caller's own).
void makeDocument(const DocumentCopy& copy, QTextDocument* doc);

} // namespace platform
