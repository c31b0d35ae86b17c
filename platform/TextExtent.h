#pragma once

// What the rich layout would make of a text, as far as it can be told without laying it out:
// its longest paragraph, and the least height its paragraphs take however wide the area (each
// at least one line of the lowest letters it has: a line is no lower than its letters' ascent
// and descent). Counted the same way for a text read, for one shown and for one to be inserted.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextFormat>
#include <QtGlobal>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace platform {

struct TextExtent {
    qsizetype longestParagraph = 0;
    qreal leastHeight = 0;
};

// The height of the lowest letters of each paragraph of a document.
class LowestLetters {
public:
    explicit LowestLetters(const QTextDocument& doc);

    qreal of(const QTextBlock& block);

private:
    qreal heightOf(int index);

    QFont m_font;
    QList<QTextFormat> m_formats;
    std::vector<qreal> m_heights;
};

// The extent of a document.
TextExtent extentOf(const QTextDocument& doc);
// The same of plain text as QTextDocument::setPlainText takes it, every line `lineHeight` high,
// in a document of the margin `margin`.
TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin);
// The height the paragraphs of `height` (their lowest letters summed) make in a document of the
// margin `margin`: a little below their sum, for the rounding of each line's place.
qreal leastHeightOf(qreal height, qreal margin);

} // namespace platform
