#pragma once

// Where the paragraphs of a plain text end, as QTextDocument::setPlainText and
// QTextCursor::insertText take them: at a line feed, a carriage return, a paragraph separator
// and the frame marks Qt keeps in a document's text (U+FDD0, U+FDD1), a CR LF being one end.
// A line separator (U+2028) breaks a line within its paragraph.

#include <QString>
#include <utility>

namespace platform {

// The length of the paragraph end at text[at]: 0 when text[at] ends no paragraph, 2 for a CR LF,
// else 1.
inline qsizetype paragraphEndAt(const QString& text, qsizetype at) {
    switch (text.at(at).unicode()) {
    case u'\r':
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
    case u'\n':
    case QChar::ParagraphSeparator:
    case 0xfdd0:
    case 0xfdd1:
        return 1;
    default:
        return 0;
    }
}

// Calls `paragraph(start, length)` for each paragraph of `text` in turn, its end left out; the
// text's end ends the last one (an empty text is one empty paragraph).
template <class Paragraph> void forEachParagraph(const QString& text, Paragraph&& paragraph) {
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const qsizetype end = paragraphEndAt(text, at);
        if (end == 0)
            continue;
        paragraph(start, at - start);
        at += end - 1;
        start = at + 1;
    }
    std::forward<Paragraph>(paragraph)(start, text.size() - start);
}

} // namespace platform
