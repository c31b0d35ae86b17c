#pragma once

// What the rich layout would make of a text, as far as it can be told without laying it out:
// its longest paragraph, and the least height its paragraphs take however wide the area. Qt lays
// a paragraph out in lines, each as high as its letters' ascent, descent and leading, rounded up
// to a whole pixel, and a paragraph has at least one: a line of the lowest letters it has. Counted
// the same way for a text read, for one shown, as it changes, and for one to be inserted.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextFormat>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace platform {

struct TextExtent {
    qsizetype longestParagraph = 0;
    qreal leastHeight = 0;
};

// The height Qt gives a line of letters of `font`.
qreal linePitch(const QFont& font);
// How many paragraphs have had their lowest letters counted so far, on any thread (a test seam).
qint64 paragraphsCounted();

// The height of the lowest letters of each paragraph of a document: one line of them.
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

// The extent of plain text as QTextDocument::setPlainText takes it, every line `lineHeight` high,
// in a document of the margin `margin`.
TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin);
// The height paragraphs of `height` (their lowest letters summed) make in a document of the
// margin `margin`.
qreal leastHeightOf(qreal height, qreal margin);

// The extent of a document kept as the document changes, so that asking for it walks nothing:
// every paragraph carries what it counts for (as its user data), and a paragraph that goes takes
// its count with it. The document's owner tells it of each change (changed, from
// QTextDocument::contentsChange); it lives as long as the document or its owner holds it.
class ExtentTally : public std::enable_shared_from_this<ExtentTally> {
public:
    // The tally of `doc`: the one its paragraphs carry already (counted on a worker), or a new
    // one that counts them all now.
    static std::shared_ptr<ExtentTally> of(QTextDocument& doc);

    // The text from `from` to `from + added` changed: its paragraphs are counted again.
    void changed(QTextDocument& doc, int from, int added);
    // The extent of the document as it stands (counted again whole, should the document have
    // changed in a way it was not told of, or its default font changed).
    TextExtent extent(QTextDocument& doc);
    // The paragraphs from `first` to `last` (walked, and no others): the sum of their lowest
    // letters, and the longest paragraph of the rest of the document and its paragraphs' height.
    struct Range {
        qreal height = 0;
        qreal heightOutside = 0;
        qsizetype longestOutside = 0;
    };
    Range range(QTextDocument& doc, const QTextBlock& first, const QTextBlock& last);
    // The height of one line of the lowest letters of `block`, as counted.
    qreal lowest(QTextDocument& doc, const QTextBlock& block);

private:
    class Mark;
    ExtentTally() = default;
    void count(const QTextBlock& block);
    void countAll(QTextDocument& doc);
    void add(int pitch, qsizetype length);
    void remove(int pitch, qsizetype length);
    int pitchOf(const QTextDocument& doc, const QTextBlock& block);

    QFont m_font;
    qreal m_defaultPitch = 0;
    QList<QTextFormat> m_formats;
    std::vector<qreal> m_pitches; // of each character format, -1 until asked
    qint64 m_height = 0;
    qsizetype m_paragraphs = 0;
    std::map<qsizetype, qsizetype> m_lengths; // how many paragraphs of each length
};

} // namespace platform
