#pragma once

// What the rich layout would make of a text, as far as it can be told without laying it out:
// its longest paragraph, the weight of its heaviest paragraph's unbroken runs (below), and the
// least height its paragraphs take however wide the area. Qt lays a paragraph out in lines, each
// as high as its tallest letters' ascent, descent and leading, rounded up to a whole pixel, and a
// paragraph has at least one, which holds its tallest letter: a line of them. Counted the same way
// for a text read, for one shown, as it changes, and for one to be inserted.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextFormat>
#include <QtGlobal>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace platform {

struct TextExtent {
    qsizetype longestParagraph = 0;
    qint64 heaviestRuns = 0;
    qreal leastHeight = 0;
};

// Qt breaks the lines of a paragraph at its line break opportunities (after a space, a hyphen,
// between ideographs ...). Inside a run without one (a hex dump, a long line of letters and
// digits alone) it looks for the run's end again at every line it breaks there, so a run costs
// in the order of the square of its length at each layout of its paragraph: 0.2 s for 16 K
// characters of hex at 300 px, 0.8 s for 32 K, 4 s for 100 K at 800 px, minutes for a million,
// where a million characters of words take a few seconds. A paragraph's runs weigh the sum of the
// squares of their lengths (as Qt's text layout finds its break opportunities, by its own
// character attributes: Korean broken at spaces, not between its syllables as
// QTextBoundaryFinder breaks it; the spaces before a break left out, and runs of a few lines, as
// cheap as words, left out too).
//
// A paste or drop makes no paragraph whose runs weigh more than one run of kLongestRun
// characters (kHeaviestRuns); a text is shown in the rich form while none of its paragraphs
// weighs more than twice that (kHeaviestShownRuns, one run of some 23,170 characters), so that
// keys typed into a run a paste made leave the note editable once saved and shown again.
inline constexpr qsizetype kLongestRun = qsizetype(16) << 10;
inline constexpr qint64 kHeaviestRuns = qint64(kLongestRun) * kLongestRun;
inline constexpr qint64 kHeaviestShownRuns = 2 * kHeaviestRuns;
// The weight of the runs of `paragraph` (no paragraph end in it); 0 for a paragraph of
// kLongestRun characters or fewer, which cannot pass the bound (its characters not walked).
qint64 runWeight(QStringView paragraph);

// The height Qt gives a line of letters of `font`.
qreal linePitch(const QFont& font);
// Test seams, for the tests alone: the program never calls them.
namespace testSeams {
// How many paragraphs have had their tallest letters counted so far, on any thread.
qint64 paragraphsCounted();
} // namespace testSeams

// The height of the tallest letters of each paragraph of a document: one line of them.
class TallestLetters {
public:
    explicit TallestLetters(const QTextDocument& doc);
    // Of a copy of a document: its default font and its formats.
    TallestLetters(const QFont& font, QList<QTextFormat> formats);

    qreal of(const QTextBlock& block);
    // Of a paragraph given by its own character format and the formats of its `runs` runs
    // (`formatOf(i)`: that of the i-th), as indexes into the formats.
    template <class FormatOf> qreal ofRuns(int ownFormat, qsizetype runs, FormatOf&& formatOf) {
        countParagraph();
        qreal tallest = -1;
        for (qsizetype i = 0; i < runs; ++i)
            tallest = std::max(tallest, heightOf(formatOf(i)));
        return tallest < 0 ? heightOf(ownFormat) : tallest;
    }

private:
    static void countParagraph();
    qreal heightOf(int index);

    QFont m_font;
    QList<QTextFormat> m_formats;
    std::vector<qreal> m_heights;
};

// The extent of plain text as QTextDocument::setPlainText takes it, every line `lineHeight` high,
// in a document of the margin `margin`.
TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin);
// The height paragraphs of `height` (their tallest letters summed) make in a document of the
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
    // The paragraphs from `first` to `last` (walked, and no others): the sum of their tallest
    // letters, and the longest paragraph of the rest of the document and its paragraphs' height.
    struct Range {
        qreal height = 0;
        qreal heightOutside = 0;
        qsizetype longestOutside = 0;
    };
    Range range(QTextDocument& doc, const QTextBlock& first, const QTextBlock& last);
    // The height of one line of the tallest letters of `block`, as counted.
    qreal tallest(QTextDocument& doc, const QTextBlock& block);
    // The same of its characters from the document's position `from` to `to` alone (0: none).
    qreal tallest(const QTextDocument& doc, const QTextBlock& block, int from, int to);

private:
    class Mark;
    ExtentTally() = default;
    void count(const QTextBlock& block);
    void countAll(QTextDocument& doc);
    void add(int pitch, qsizetype length, qint64 runs);
    void remove(int pitch, qsizetype length, qint64 runs);
    int pitchOf(const QTextDocument& doc, const QTextBlock& block);
    qreal pitchOfFormat(const QTextDocument& doc, int index);

    // The height of a line of a character format's letters, and the format it was measured for:
    // a document numbers its formats afresh as it is cleared (QTextDocument::clear, setPlainText).
    struct Pitch {
        QTextFormat format;
        qreal pitch = -1;
    };
    QFont m_font;
    qreal m_defaultPitch = 0;
    std::vector<Pitch> m_pitches; // by the formats' numbers
    qint64 m_height = 0;
    qsizetype m_paragraphs = 0;
    std::map<qsizetype, qsizetype> m_lengths; // how many paragraphs of each length
    std::map<qint64, qsizetype> m_runWeights; // how many of each weight of runs, 0 left out
};

} // namespace platform
