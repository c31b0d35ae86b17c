#include "platform/ui/TextExtent.h"

#include "platform/ParagraphEnds.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtextengine_p.h>
#include <QtGui/private/qtextformat_p.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The height of a line of `format`'s letters in a document of the default font `font`.
qreal letterPitch(const QTextFormat& format, const QFont& font) {
    return linePitch(format.toCharFormat().font().resolve(font));
}

std::atomic<qint64> gParagraphsCounted = 0;

// A run of a few lines at most, even in a narrow area, whose end Qt looks for no more than a few
// times: as cheap as words are, it weighs nothing.
constexpr qsizetype kShortRun = 256;

// The height of one line of the tallest letters of `block`, `heightOf` giving that of a character
// format's letters by its index in the document.
template <class HeightOf> qreal tallestOf(const QTextBlock& block, HeightOf&& heightOf) {
    gParagraphsCounted.fetch_add(1, std::memory_order_relaxed);
    qreal tallest = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        tallest = std::max(tallest, heightOf(it.fragment().charFormatIndex()));
    // An empty paragraph is as high as its own format's letters.
    return tallest < 0 ? heightOf(block.charFormatIndex()) : tallest;
}

// Takes one count of `key` out of `counts`.
template <class Key> void takeOne(std::map<Key, qsizetype>& counts, Key key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0)
        counts.erase(it);
}

// The largest key of `counts` once those of `inside` are taken out (0 when none is left).
template <class Key>
Key largestOutside(const std::map<Key, qsizetype>& counts, const std::map<Key, qsizetype>& inside) {
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
        const auto in = inside.find(it->first);
        if (it->second > (in == inside.end() ? 0 : in->second))
            return it->first;
    }
    return 0;
}

} // namespace

qint64 testSeams::paragraphsCounted() {
    return gParagraphsCounted.load();
}

qreal linePitch(const QFont& font) {
    // As QTextDocumentLayout places each line (its leading counted only when above zero for the
    // line's bottom, which is where a paragraph of one line ends).
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() + metrics.descent() + std::max<qreal>(metrics.leading(), 0));
}

TallestLetters::TallestLetters(const QTextDocument& doc)
    : TallestLetters(doc.defaultFont(), doc.allFormats()) {}

TallestLetters::TallestLetters(const QFont& font, QList<QTextFormat> formats)
    : m_font(font), m_formats(std::move(formats)), m_heights(size_t(m_formats.size()), -1) {}

void TallestLetters::countParagraph() {
    gParagraphsCounted.fetch_add(1, std::memory_order_relaxed);
}

qreal TallestLetters::of(const QTextBlock& block) {
    return tallestOf(block, [this](int index) { return heightOf(index); });
}

qreal TallestLetters::heightOf(int index) {
    if (index < 0 || index >= m_formats.size())
        return linePitch(m_font);
    qreal& height = m_heights[size_t(index)];
    if (height < 0)
        height = letterPitch(m_formats[index], m_font);
    return height;
}

qint64 runWeight(QStringView paragraph) {
    if (paragraph.size() <= kLongestRun)
        return 0;
    // The break opportunities the layout of the paragraph uses: its text engine's (no shaping,
    // no font needed).
    const QTextEngine engine(paragraph.toString(), QFont());
    const QCharAttributes* const attributes = engine.attributes();
    if (!attributes)
        return 0;
    const qsizetype size = paragraph.size();
    qint64 weight = 0;
    qsizetype start = 0;
    for (qsizetype at = 1; at <= size; ++at) {
        if (at < size && !attributes[at].lineBreak)
            continue;
        // The spaces before a break opportunity are not laid out as part of the run.
        qsizetype end = at;
        while (end > start && paragraph[end - 1].isSpace())
            --end;
        if (end - start > kShortRun)
            weight += qint64(end - start) * (end - start);
        start = at;
    }
    return weight;
}

qreal leastHeightOf(qreal height, qreal margin) {
    return 2 * margin + height;
}

TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin) {
    TextExtent extent;
    qsizetype paragraphs = 0;
    forEachParagraph(text, [&](qsizetype start, qsizetype length) {
        extent.longestParagraph = std::max(extent.longestParagraph, length);
        extent.heaviestRuns =
            std::max(extent.heaviestRuns, runWeight(QStringView(text).sliced(start, length)));
        ++paragraphs;
    });
    extent.leastHeight = leastHeightOf(qreal(paragraphs) * lineHeight, margin);
    return extent;
}

// What a paragraph counts for, carried as its user data: it takes its count from the tally when
// the paragraph goes.
class ExtentTally::Mark final : public QTextBlockUserData {
public:
    Mark(std::shared_ptr<ExtentTally> tally, int pitch, qsizetype length, qint64 runs)
        : m_tally(std::move(tally)), m_pitch(pitch), m_length(length), m_runs(runs) {
        m_tally->add(m_pitch, m_length, m_runs);
    }
    ~Mark() override { m_tally->remove(m_pitch, m_length, m_runs); }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    const ExtentTally* tally() const { return m_tally.get(); }
    std::shared_ptr<ExtentTally> sharedTally() const { return m_tally; }
    int pitch() const { return m_pitch; }
    qsizetype length() const { return m_length; }
    qint64 runs() const { return m_runs; }
    void set(int pitch, qsizetype length, qint64 runs) {
        m_tally->remove(m_pitch, m_length, m_runs);
        m_pitch = pitch;
        m_length = length;
        m_runs = runs;
        m_tally->add(m_pitch, m_length, m_runs);
    }

private:
    std::shared_ptr<ExtentTally> m_tally;
    int m_pitch;
    qsizetype m_length;
    qint64 m_runs;
};

std::shared_ptr<ExtentTally> ExtentTally::of(QTextDocument& doc) {
    if (const auto* mark = dynamic_cast<const Mark*>(doc.begin().userData()))
        return mark->sharedTally();
    std::shared_ptr<ExtentTally> tally(new ExtentTally);
    tally->countAll(doc);
    return tally;
}

void ExtentTally::add(int pitch, qsizetype length, qint64 runs) {
    m_height += pitch;
    ++m_paragraphs;
    ++m_lengths[length];
    if (runs > 0)
        ++m_runWeights[runs];
}

void ExtentTally::remove(int pitch, qsizetype length, qint64 runs) {
    m_height -= pitch;
    --m_paragraphs;
    takeOne(m_lengths, length);
    if (runs > 0)
        takeOne(m_runWeights, runs);
}

qreal ExtentTally::pitchOfFormat(const QTextDocument& doc, int index) {
    const QTextFormatCollection::FormatVector& formats =
        QTextDocumentPrivate::get(&doc)->formatCollection()->formats;
    if (index < 0 || index >= formats.size())
        return m_defaultPitch;
    if (size_t(index) >= m_pitches.size())
        m_pitches.resize(size_t(formats.size()));
    // A format of that number measured before the document was cleared may be another one now
    // (most often it is the same, its data shared: told at once).
    Pitch& known = m_pitches[size_t(index)];
    const QTextFormat& format = formats.at(index);
    if (known.pitch < 0 || known.format != format) {
        known.format = format;
        known.pitch = letterPitch(format, m_font);
    }
    return known.pitch;
}

int ExtentTally::pitchOf(const QTextDocument& doc, const QTextBlock& block) {
    return int(tallestOf(block, [&](int index) { return pitchOfFormat(doc, index); }));
}

void ExtentTally::count(const QTextBlock& block) {
    const QTextDocument& doc = *block.document();
    const int pitch = pitchOf(doc, block);
    const qsizetype length = block.length() - 1;
    const qint64 runs = length > kLongestRun ? runWeight(block.text()) : 0;
    if (auto* mark = dynamic_cast<Mark*>(block.userData()); mark && mark->tally() == this) {
        if (mark->pitch() != pitch || mark->length() != length || mark->runs() != runs)
            mark->set(pitch, length, runs);
        return;
    }
    QTextBlock(block).setUserData(new Mark(shared_from_this(), pitch, length, runs));
}

void ExtentTally::countAll(QTextDocument& doc) {
    m_font = doc.defaultFont();
    m_defaultPitch = linePitch(m_font);
    m_pitches.clear();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        count(block);
}

void ExtentTally::changed(QTextDocument& doc, int from, int added) {
    if (doc.defaultFont() != m_font) {
        countAll(doc);
        return;
    }
    const QTextBlock last = doc.findBlock(from + added);
    for (QTextBlock block = doc.findBlock(from); block.isValid(); block = block.next()) {
        count(block);
        if (block == last)
            break;
    }
}

TextExtent ExtentTally::extent(QTextDocument& doc) {
    if (doc.defaultFont() != m_font || m_paragraphs != doc.blockCount())
        countAll(doc);
    TextExtent extent;
    extent.longestParagraph = m_lengths.empty() ? 0 : m_lengths.rbegin()->first;
    extent.heaviestRuns = m_runWeights.empty() ? 0 : m_runWeights.rbegin()->first;
    extent.leastHeight = leastHeightOf(qreal(m_height), doc.documentMargin());
    return extent;
}

ExtentTally::Range ExtentTally::range(QTextDocument& doc, const QTextBlock& first, const QTextBlock& last) {
    if (doc.defaultFont() != m_font || m_paragraphs != doc.blockCount())
        countAll(doc);
    Range range;
    std::map<qsizetype, qsizetype> inside;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const qsizetype length = block.length() - 1;
        range.height += tallest(doc, block);
        ++inside[length];
        if (block == last)
            break;
    }
    range.longestOutside = largestOutside(m_lengths, inside);
    range.heightOutside = qreal(m_height) - range.height;
    return range;
}

qreal ExtentTally::tallest(QTextDocument& doc, const QTextBlock& block) {
    if (const auto* mark = dynamic_cast<const Mark*>(block.userData()); mark && mark->tally() == this)
        return mark->pitch();
    return pitchOf(doc, block);
}

qreal ExtentTally::tallest(const QTextDocument& doc, const QTextBlock& block, int from, int to) {
    qreal tallest = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() < to && fragment.position() + fragment.length() > from)
            tallest = std::max(tallest, pitchOfFormat(doc, fragment.charFormatIndex()));
    }
    return tallest;
}

} // namespace platform
