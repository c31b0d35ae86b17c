#include "platform/rtf/DocumentCopy.h"

#include <QElapsedTimer>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

QVector<QTextFormat> formatsOf(const QTextDocument& doc) {
    QVector<QTextFormat> formats = doc.allFormats();
    // A format naming an object of the document (a list's paragraphs name their list) would
    // name an object the made document does not have: the writer reads none of them (of a
    // paragraph, only its alignment), so the copy names none.
    for (QTextFormat& format : formats) {
        if (format.hasProperty(QTextFormat::ObjectIndex))
            format.clearProperty(QTextFormat::ObjectIndex);
    }
    return formats;
}

} // namespace

DocumentCopying::DocumentCopying(const QTextDocument& doc) : m_block(doc.begin()) {
    // The whole text at once; runs are found in it by their positions in the document.
    m_copy.text = doc.toRawText();
    m_copy.formats = formatsOf(doc);
    m_copy.defaultFont = doc.defaultFont();
    m_copy.blocks.reserve(size_t(doc.blockCount()));
}

bool DocumentCopying::step(qint64 ms) {
    QElapsedTimer since;
    since.start();
    for (qsizetype count = 1; m_block.isValid(); m_block = m_block.next(), ++count) {
        if (count % 1024 == 0 && since.elapsed() >= ms)
            return false;
        m_copy.blocks.push_back(
            {m_block.blockFormatIndex(), m_block.charFormatIndex(), int(m_copy.runs.size())});
        for (auto it = m_block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                m_copy.runs.push_back({fragment.position(), fragment.length(), fragment.charFormatIndex()});
        }
    }
    return true;
}

DocumentCopy copyOfDocument(const QTextDocument& doc) {
    DocumentCopying copying(doc);
    copying.step(std::numeric_limits<qint64>::max());
    return copying.take();
}

DocumentCopy copyOfPlainText(const QString& text, const QFont& defaultFont) {
    // The formats, and which of them a paragraph and its text take, are those of a document of
    // one letter given the same way.
    QTextDocument sample;
    sample.setDefaultFont(defaultFont);
    sample.setUndoRedoEnabled(false);
    sample.setPlainText(QStringLiteral("x"));
    DocumentCopy copy = copyOfDocument(sample);
    const DocumentCopy::Block formats = copy.blocks.front();
    const int runFormat = copy.runs.front().charFormat;
    copy.blocks.clear();
    copy.runs.clear();
    // Each paragraph's text, then its end (a paragraph separator stands in the text as it does in
    // the document's, so that a run's position is its position in the document).
    copy.text.clear();
    copy.text.reserve(text.size() + 1);
    qsizetype begins = 0;
    const auto paragraph = [&](qsizetype ends) {
        copy.blocks.push_back({formats.blockFormat, formats.charFormat, int(copy.runs.size())});
        if (ends > begins)
            copy.runs.push_back({int(copy.text.size()), int(ends - begins), runFormat});
        copy.text.append(QStringView(text).sliced(begins, ends - begins));
        copy.text.append(QChar::ParagraphSeparator);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype ends = i;
        QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            c = text[++i];
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
            c == QChar(0xfdd1)) {
            paragraph(ends);
            begins = i + 1;
        }
    }
    paragraph(text.size());
    return copy;
}

void makeDocument(const DocumentCopy& copy, QTextDocument* doc) {
    doc->setDefaultFont(copy.defaultFont);
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // One edit: outside an edit a cursor finds its place on the line after each insertion, which
    // gives every paragraph a text layout of its own (a million of them to make and to free for
    // a million short lines, some ten times the writer's own time).
    cursor.beginEditBlock();
    for (size_t b = 0; b < copy.blocks.size(); ++b) {
        const DocumentCopy::Block& block = copy.blocks[b];
        const QTextBlockFormat blockFormat = copy.formats.value(block.blockFormat).toBlockFormat();
        const QTextCharFormat blockCharFormat = copy.formats.value(block.charFormat).toCharFormat();
        if (b == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(blockCharFormat);
        } else {
            cursor.insertBlock(blockFormat, blockCharFormat);
        }
        const size_t end =
            b + 1 < copy.blocks.size() ? size_t(copy.blocks[b + 1].firstRun) : copy.runs.size();
        for (size_t r = size_t(block.firstRun); r < end; ++r) {
            const DocumentCopy::Run& run = copy.runs[r];
            cursor.insertText(copy.text.mid(run.position, run.length),
                              copy.formats.value(run.charFormat).toCharFormat());
        }
    }
    cursor.endEditBlock();
}

namespace {

// Appends the characters [from, to) of `doc`, whose whole text is `text`, to `copy`, which holds
// the document's formats: the paragraph at `from` one of its own, or with `joins` the rest of the
// last one held (in that one's formats).
void appendRange(DocumentCopy& copy, const QTextDocument& doc, const QString& text, int from, int to,
                 bool joins) {
    const int base = int(copy.text.size()) - from;
    copy.text += QStringView(text).mid(from, to - from);
    const QTextBlock last = doc.findBlock(to);
    for (QTextBlock block = doc.findBlock(from); block.isValid(); block = block.next()) {
        if (!joins || copy.blocks.empty())
            copy.blocks.push_back({block.blockFormatIndex(), block.charFormatIndex(), int(copy.runs.size())});
        joins = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                copy.runs.push_back({start + base, end - start, fragment.charFormatIndex()});
        }
        if (block == last)
            break;
    }
}

} // namespace

DocumentCopy copyOfRange(const QTextDocument& doc, int from, int to) {
    DocumentCopy copy;
    copy.formats = formatsOf(doc);
    copy.defaultFont = doc.defaultFont();
    appendRange(copy, doc, doc.toRawText(), from, to, false);
    return copy;
}

DocumentCopy copyReplacing(const QTextDocument& doc, int from, int to, const DocumentCopy& middle) {
    DocumentCopy copy;
    copy.formats = formatsOf(doc);
    copy.defaultFont = doc.defaultFont();
    const QString text = doc.toRawText();
    const int end = doc.characterCount() - 1;
    appendRange(copy, doc, text, 0, from, false);
    // The middle's formats after the document's, its text after the first part's.
    const int formats = int(copy.formats.size());
    const int base = int(copy.text.size());
    copy.formats += middle.formats;
    copy.text += middle.text;
    for (size_t b = 0; b < middle.blocks.size(); ++b) {
        const DocumentCopy::Block& block = middle.blocks[b];
        if (b > 0) {
            copy.blocks.push_back(
                {block.blockFormat + formats, block.charFormat + formats, int(copy.runs.size())});
        } else {
            // The paragraph at `from` was the middle's first.
            copy.blocks.back().blockFormat = block.blockFormat + formats;
            copy.blocks.back().charFormat = block.charFormat + formats;
        }
        const size_t stop =
            b + 1 < middle.blocks.size() ? size_t(middle.blocks[b + 1].firstRun) : middle.runs.size();
        for (size_t r = size_t(block.firstRun); r < stop; ++r) {
            const DocumentCopy::Run& run = middle.runs[r];
            copy.runs.push_back({run.position + base, run.length, run.charFormat + formats});
        }
    }
    appendRange(copy, doc, text, to, end, true);
    return copy;
}

} // namespace platform
