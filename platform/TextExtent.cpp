#include "platform/TextExtent.h"

#include "platform/ParagraphEnds.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace platform {

LowestLetters::LowestLetters(const QTextDocument& doc)
    : m_font(doc.defaultFont()), m_formats(doc.allFormats()), m_heights(size_t(m_formats.size()), -1) {}

qreal LowestLetters::of(const QTextBlock& block) {
    qreal lowest = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const qreal height = heightOf(it.fragment().charFormatIndex());
        lowest = lowest < 0 ? height : std::min(lowest, height);
    }
    return lowest < 0 ? heightOf(block.charFormatIndex()) : lowest;
}

qreal LowestLetters::heightOf(int index) {
    if (index < 0 || index >= m_formats.size())
        return QFontMetricsF(m_font).height();
    qreal& height = m_heights[size_t(index)];
    if (height < 0)
        height = QFontMetricsF(m_formats[index].toCharFormat().font().resolve(m_font)).height();
    return height;
}

qreal leastHeightOf(qreal height, qreal margin) {
    return 2 * margin + height * 0.98;
}

TextExtent extentOf(const QTextDocument& doc) {
    LowestLetters letters(doc);
    TextExtent extent;
    qreal least = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        extent.longestParagraph = std::max<qsizetype>(extent.longestParagraph, block.length() - 1);
        least += letters.of(block);
    }
    extent.leastHeight = leastHeightOf(least, doc.documentMargin());
    return extent;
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

} // namespace platform
