#include "platform/rtf/DocumentCopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

DocumentCopy copyOfDocument(const QTextDocument& doc) {
    DocumentCopy copy;
    // The whole text at once; runs are found in it by their positions in the document.
    copy.text = doc.toRawText();
    copy.formats = doc.allFormats();
    // A format naming an object of the document (a list's paragraphs name their list) would
    // name an object the made document does not have: the writer reads none of them (of a
    // paragraph, only its alignment), so the copy names none.
    for (QTextFormat& format : copy.formats) {
        if (format.hasProperty(QTextFormat::ObjectIndex))
            format.clearProperty(QTextFormat::ObjectIndex);
    }
    copy.defaultFont = doc.defaultFont();
    copy.blocks.reserve(size_t(doc.blockCount()));
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        copy.blocks.push_back({block.blockFormatIndex(), block.charFormatIndex(), int(copy.runs.size())});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                copy.runs.push_back({fragment.position(), fragment.length(), fragment.charFormatIndex()});
        }
    }
    return copy;
}

void makeDocument(const DocumentCopy& copy, QTextDocument* doc) {
    doc->setDefaultFont(copy.defaultFont);
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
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
}

} // namespace platform
