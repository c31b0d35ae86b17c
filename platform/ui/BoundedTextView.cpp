#include "platform/ui/BoundedTextView.h"

#include <QLabel>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The user state of a display block that goes on with the paragraph before it.
constexpr int kContinuation = 1;

// The characters as QTextDocument::toPlainText gives them.
void asPlainText(QString& text) {
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // the beginning and the end of a frame
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
}

// Where the display blocks of a paragraph of `text` after the first begin: at most
// kDisplayLength characters apart, after a space where one lies near the end, and never
// inside a surrogate pair.
std::vector<int> displayBreaks(const QString& text) {
    constexpr int kLength = BoundedTextView::kDisplayLength;
    std::vector<int> breaks;
    const int size = static_cast<int>(text.size());
    int start = 0;
    while (size - start > kLength) {
        int end = start + kLength;
        for (int k = end; k > end - kLength / 10; --k) {
            if (text.at(k - 1).isSpace()) {
                end = k;
                break;
            }
        }
        if (text.at(end - 1).isHighSurrogate())
            --end;
        breaks.push_back(end);
        start = end;
    }
    return breaks;
}

} // namespace

BoundedTextView::BoundedTextView(QWidget* parent) : QPlainTextEdit(parent), m_notice(new QLabel(this)) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setText(noticeText());
    m_notice->setContentsMargins(6, 3, 6, 3);
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setForegroundRole(QPalette::ToolTipText);
    setViewportMargins(0, m_notice->sizeHint().height(), 0, 0);
    placeNotice();
}

QString BoundedTextView::noticeText() {
    return QStringLiteral("This note is too long to be edited here and is shown read-only.");
}

std::unique_ptr<QTextDocument> BoundedTextView::makeBounded(const QTextDocument& text) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(text.defaultFont());
    doc->setDocumentMargin(text.documentMargin());
    QTextCursor cursor(doc.get());
    // Characters of one format gathered, to be put in at once.
    QString pending;
    int pendingFormat = -2;
    const QList<QTextFormat> formats = text.allFormats();
    const auto flush = [&] {
        if (!pending.isEmpty())
            cursor.insertText(pending, pendingFormat >= 0 && pendingFormat < formats.size()
                                           ? formats[pendingFormat].toCharFormat()
                                           : QTextCharFormat());
        pending.clear();
    };
    const auto add = [&](const QString& characters, int format) {
        if (format != pendingFormat)
            flush();
        pendingFormat = format;
        pending += characters;
    };
    // Where each display block after the first begins, and which go on with a paragraph.
    std::vector<bool> continues{false};
    int lines = 0;
    int length = 0;
    const auto newBlock = [&](bool continuation) {
        flush();
        cursor.insertBlock();
        continues.push_back(continuation);
        lines = 0;
        length = 0;
    };
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const int blockLength = block.length() - 1;
        if (block != text.begin()) {
            // Short paragraphs share a display block, one line each.
            if (lines < kGroupLines && length + blockLength < kDisplayLength) {
                add(QString(QChar::LineSeparator), pendingFormat);
                ++length;
            } else {
                newBlock(false);
            }
        }
        ++lines;
        if (blockLength <= kDisplayLength - length) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                add(it.fragment().text(), it.fragment().charFormatIndex());
            length += blockLength;
            continue;
        }
        // A long paragraph: display blocks of its own, broken where displayBreaks says.
        if (length > 0)
            newBlock(false);
        const std::vector<int> breaks = displayBreaks(block.text());
        size_t next = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString characters = fragment.text();
            int at = fragment.position() - block.position();
            int from = 0;
            while (next < breaks.size() && breaks[next] < at + characters.size()) {
                add(characters.mid(from, breaks[next] - at - from), fragment.charFormatIndex());
                from = breaks[next] - at;
                ++next;
                newBlock(true);
            }
            add(characters.mid(from), fragment.charFormatIndex());
        }
        lines = kGroupLines;
    }
    flush();
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    size_t k = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++k) {
        block.setUserState(k < continues.size() && continues[k] ? kContinuation : -1);
        block.layout();
    }
    return doc;
}

bool BoundedTextView::isContinuation(const QTextBlock& block) {
    return block.userState() == kContinuation;
}

QString BoundedTextView::storedText(const QTextDocument& doc) {
    QString text;
    text.reserve(doc.characterCount());
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin() && !isContinuation(block))
            text += u'\n';
        text += block.text();
    }
    asPlainText(text);
    return text;
}

QMimeData* BoundedTextView::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The separator before this block is selected: a line end unless it is a display break.
        if (block.position() > from && !isContinuation(block))
            text += u'\n';
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (end > start)
            text += block.text().mid(start - block.position(), end - start);
    }
    asPlainText(text);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void BoundedTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeNotice();
}

void BoundedTextView::placeNotice() {
    const int frame = frameWidth();
    m_notice->setGeometry(frame, frame, std::max(0, width() - 2 * frame), m_notice->sizeHint().height());
}

} // namespace platform
