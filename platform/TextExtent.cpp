/*
 * Estimates a rich text's longest paragraph and the least height its paragraphs take, without
 * laying it out. Each paragraph counts as one line as high as its lowest letters. LowestLetters
 * caches those heights per character format for one walk, and extentOf does the same for plain
 * text of a fixed line height. ExtentTally keeps running totals: it attaches a Mark to each block
 * that adds its count when made and removes it when Qt deletes the block. Its owner calls changed
 * after each contents change, and extent or range count everything again when the block count or
 * default font no longer agree.
 */
#include "platform/TextExtent.h"

#include "platform/ParagraphEnds.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

// The height of a line of `format`'s letters in a document of the default font `font`.
qreal pitchOfFormat(const QTextFormat& format, const QFont& font) {
    // resolve fills whatever the format's font leaves unset from the document's default font, so a
    // format with only bold set still measures at the default family and size.
    return linePitch(format.toCharFormat().font().resolve(font));
}

// A relaxed counter is enough here, since it only tallies and orders nothing.
std::atomic<qint64> gParagraphsCounted = 0;

// The height of one line of the lowest letters of `block`, `heightOf` giving that of a character
// format's letters by its index in the document.
template <class HeightOf> qreal lowestOf(const QTextBlock& block, HeightOf&& heightOf) {
    gParagraphsCounted.fetch_add(1, std::memory_order_relaxed);
    // -1 marks that no fragment has been seen yet, since a real pitch is never negative. The
    // minimum is kept: fragments of 20 and 17 pixels give 17.
    qreal lowest = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const qreal height = heightOf(it.fragment().charFormatIndex());
        lowest = lowest < 0 ? height : std::min(lowest, height);
    }
    // An empty paragraph is as high as its own format's letters.
    return lowest < 0 ? heightOf(block.charFormatIndex()) : lowest;
}

} // namespace

qint64 paragraphsCounted() {
    return gParagraphsCounted.load();
}

qreal linePitch(const QFont& font) {
    // As QTextDocumentLayout places each line (its leading counted only when above zero for the
    // line's bottom, which is where a paragraph of one line ends).
    const QFontMetricsF metrics(font);
    // Example: ascent 12.3, descent 3.1 and leading -0.5 give 15.4, rounded up to 16; with a
    // leading of 1 the sum is 16.4, giving 17.
    return std::ceil(metrics.ascent() + metrics.descent() + std::max<qreal>(metrics.leading(), 0));
}

LowestLetters::LowestLetters(const QTextDocument& doc)
    : m_font(doc.defaultFont()), m_formats(doc.allFormats()), m_heights(size_t(m_formats.size()), -1) {}

qreal LowestLetters::of(const QTextBlock& block) {
    return lowestOf(block, [this](int index) { return heightOf(index); });
}

qreal LowestLetters::heightOf(int index) {
    if (index < 0 || index >= m_formats.size())
        return linePitch(m_font);
    qreal& height = m_heights[size_t(index)];
    if (height < 0)
        height = pitchOfFormat(m_formats[index], m_font);
    return height;
}

qreal leastHeightOf(qreal height, qreal margin) {
    // The document margin lies both above and below the text.
    return 2 * margin + height;
}

TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin) {
    TextExtent extent;
    qsizetype paragraphs = 0;
    forEachParagraph(text, [&](qsizetype, qsizetype length) {
        extent.longestParagraph = std::max(extent.longestParagraph, length);
        ++paragraphs;
    });
    extent.leastHeight = leastHeightOf(qreal(paragraphs) * lineHeight, margin);
    return extent;
}

// What a paragraph counts for, carried as its user data: it takes its count from the tally when
// the paragraph goes.
class ExtentTally::Mark final : public QTextBlockUserData {
public:
    // Making a mark adds its paragraph to the tally and destroying one removes it. Qt deletes a
    // block's user data with the block, so a paragraph that goes takes its count along. Each mark
    // also holds the tally alive through its shared pointer.
    Mark(std::shared_ptr<ExtentTally> tally, int pitch, qsizetype length)
        : m_tally(std::move(tally)), m_pitch(pitch), m_length(length) {
        m_tally->add(m_pitch, m_length);
    }
    ~Mark() override { m_tally->remove(m_pitch, m_length); }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    const ExtentTally* tally() const { return m_tally.get(); }
    std::shared_ptr<ExtentTally> sharedTally() const { return m_tally; }
    int pitch() const { return m_pitch; }
    qsizetype length() const { return m_length; }
    void set(int pitch, qsizetype length) {
        m_tally->remove(m_pitch, m_length);
        m_pitch = pitch;
        m_length = length;
        m_tally->add(m_pitch, m_length);
    }

private:
    std::shared_ptr<ExtentTally> m_tally;
    int m_pitch;
    qsizetype m_length;
};

std::shared_ptr<ExtentTally> ExtentTally::of(QTextDocument& doc) {
    // A tally already attached to the first block is shared rather than counted again.
    if (const auto* mark = dynamic_cast<const Mark*>(doc.begin().userData()))
        return mark->sharedTally();
    // new is used rather than make_shared because the constructor is private.
    std::shared_ptr<ExtentTally> tally(new ExtentTally);
    tally->countAll(doc);
    return tally;
}

void ExtentTally::add(int pitch, qsizetype length) {
    m_height += pitch;
    ++m_paragraphs;
    ++m_lengths[length];
}

void ExtentTally::remove(int pitch, qsizetype length) {
    m_height -= pitch;
    --m_paragraphs;
    const auto it = m_lengths.find(length);
    // A length is erased once its count reaches zero, so the map's last key is always the longest
    // paragraph still present.
    if (it != m_lengths.end() && --it->second == 0)
        m_lengths.erase(it);
}

int ExtentTally::pitchOf(const QTextDocument& doc, const QTextBlock& block) {
    return int(lowestOf(block, [&](int index) {
        if (index < 0)
            return m_defaultPitch;
        // Formats are only appended, so the earlier indices stay as measured and only the new
        // slots start at -1.
        if (index >= m_formats.size()) {
            // Formats are only ever added to a document: the new ones are measured as met.
            m_formats = doc.allFormats();
            m_pitches.resize(size_t(m_formats.size()), -1);
            if (index >= m_formats.size())
                return m_defaultPitch;
        }
        qreal& pitch = m_pitches[size_t(index)];
        if (pitch < 0)
            pitch = pitchOfFormat(m_formats[index], m_font);
        return pitch;
    }));
}

void ExtentTally::count(const QTextBlock& block) {
    const QTextDocument& doc = *block.document();
    const int pitch = pitchOf(doc, block);
    // A block's length includes its paragraph separator, which is not counted.
    const qsizetype length = block.length() - 1;
    // A mark of this tally is updated in place. Any other user data is replaced, and setUserData
    // deletes the old mark, which removes its count from its own tally.
    if (auto* mark = dynamic_cast<Mark*>(block.userData()); mark && mark->tally() == this) {
        if (mark->pitch() != pitch || mark->length() != length)
            mark->set(pitch, length);
        return;
    }
    QTextBlock(block).setUserData(new Mark(shared_from_this(), pitch, length));
}

// m_height and m_lengths are not cleared: each block already marked for this tally moves its own
// count through set, and unmarked blocks add theirs, so the totals end up consistent.
void ExtentTally::countAll(QTextDocument& doc) {
    m_font = doc.defaultFont();
    m_defaultPitch = linePitch(m_font);
    m_formats = doc.allFormats();
    m_pitches.assign(size_t(m_formats.size()), -1);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        count(block);
}

void ExtentTally::changed(QTextDocument& doc, int from, int added) {
    // A new default font changes every pitch, so everything is counted again.
    if (doc.defaultFont() != m_font) {
        countAll(doc);
        return;
    }
    // Example: a change at 10 adding 30 counts every block from the one holding position 10 to the
    // one holding 40, both included.
    const QTextBlock last = doc.findBlock(from + added);
    for (QTextBlock block = doc.findBlock(from); block.isValid(); block = block.next()) {
        count(block);
        if (block == last)
            break;
    }
}

TextExtent ExtentTally::extent(QTextDocument& doc) {
    // Unequal paragraph counts mean a change was not reported, so the totals are rebuilt before
    // use.
    if (doc.defaultFont() != m_font || m_paragraphs != doc.blockCount())
        countAll(doc);
    TextExtent extent;
    extent.longestParagraph = m_lengths.empty() ? 0 : m_lengths.rbegin()->first;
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
        range.height += lowest(doc, block);
        ++inside[length];
        if (block == last)
            break;
    }
    // A length still longest outside the range must have more paragraphs in the whole document
    // than inside it. Example: tally {80:1, 40:3}, inside {80:1, 40:1}: 80 lies wholly inside, so
    // 40 is the answer.
    for (auto it = m_lengths.rbegin(); it != m_lengths.rend(); ++it) {
        const auto in = inside.find(it->first);
        if (it->second > (in == inside.end() ? 0 : in->second)) {
            range.longestOutside = it->first;
            break;
        }
    }
    range.heightOutside = qreal(m_height) - range.height;
    return range;
}

qreal ExtentTally::lowest(QTextDocument& doc, const QTextBlock& block) {
    // A pitch already recorded in this tally's mark is reused; otherwise the block is measured,
    // and it is not added to the tally.
    if (const auto* mark = dynamic_cast<const Mark*>(block.userData()); mark && mark->tally() == this)
        return mark->pitch();
    return pitchOf(doc, block);
}

} // namespace platform
