#include "platform/ui/BoundedTextView.h"

#include "platform/ParagraphEnds.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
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
    m_notice->setText(noticeText(Bound::Height));
    // In a narrow area the line wraps, every word shown.
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(6, 3, 6, 3);
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setForegroundRole(QPalette::ToolTipText);
    placeNotice();
    // Qt's plain layout counts the lines that fit the view from the end of the text; where the
    // last line is taller than the view (a short area, the line above the text taking some of it),
    // none fits, and the range would run one past the last line, to nothing shown at all. The
    // range ends with the last line at the top of the view.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        const int last = std::max(0, document()->lineCount() - 1);
        if (maximum > last)
            verticalScrollBar()->setMaximum(last);
    });
}

QString BoundedTextView::noticeText(Bound bound) {
    switch (bound) {
    case Bound::Paragraph:
        return QStringLiteral("Too long to edit here (a paragraph over 1,048,576 characters): read-only.");
    case Bound::Runs:
        return QStringLiteral(
            "Too long to edit here (a line over 23,170 characters without a break): read-only.");
    case Bound::Height:
        break;
    }
    return QStringLiteral("Too long to edit here (over 21 million pixels tall): read-only.");
}

void BoundedTextView::setBound(Bound bound) {
    m_notice->setText(noticeText(bound));
    placeNotice();
}

namespace {

// A run of characters of one format (an index into `formats`; -1: none) in a paragraph.
struct Run {
    QString text;
    int format = -1;
};

// Puts paragraphs into a bounded form's document as its display blocks: short ones gathered,
// one line each, long ones broken.
class DisplayBlocks {
public:
    DisplayBlocks(QTextDocument* doc, QList<QTextFormat> formats)
        : m_cursor(doc), m_formats(std::move(formats)) {}

    void paragraph(const std::vector<Run>& runs) {
        int length = 0;
        for (const Run& run : runs)
            length += static_cast<int>(run.text.size());
        if (!m_first) {
            if (m_lines < BoundedTextView::kGroupLines &&
                m_length + length < BoundedTextView::kDisplayLength) {
                add(QString(QChar::LineSeparator), m_pendingFormat);
                ++m_length;
            } else {
                newBlock(false);
            }
        }
        m_first = false;
        ++m_lines;
        if (length <= BoundedTextView::kDisplayLength - m_length) {
            for (const Run& run : runs)
                add(run.text, run.format);
            m_length += length;
            return;
        }
        // A long paragraph: display blocks of its own, broken where displayBreaks says.
        if (m_length > 0)
            newBlock(false);
        QString whole;
        for (const Run& run : runs)
            whole += run.text;
        const std::vector<int> breaks = displayBreaks(whole);
        size_t next = 0;
        int at = 0;
        for (const Run& run : runs) {
            const int size = static_cast<int>(run.text.size());
            int from = 0;
            while (next < breaks.size() && breaks[next] < at + size) {
                add(run.text.mid(from, breaks[next] - at - from), run.format);
                from = breaks[next] - at;
                ++next;
                newBlock(true);
            }
            add(run.text.mid(from), run.format);
            at += size;
        }
        m_lines = BoundedTextView::kGroupLines;
    }

    // Ends the document: each display block marked, its layout allocated.
    void finish() {
        flush();
        QTextDocument* const doc = m_cursor.document();
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
        size_t k = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++k) {
            block.setUserState(k < m_continues.size() && m_continues[k] ? kContinuation : -1);
            block.layout();
        }
    }

private:
    void flush() {
        if (!m_pending.isEmpty())
            m_cursor.insertText(m_pending, m_pendingFormat >= 0 && m_pendingFormat < m_formats.size()
                                               ? m_formats[m_pendingFormat].toCharFormat()
                                               : QTextCharFormat());
        m_pending.clear();
    }
    void add(const QString& characters, int format) {
        if (format != m_pendingFormat)
            flush();
        m_pendingFormat = format;
        m_pending += characters;
    }
    void newBlock(bool continuation) {
        flush();
        m_cursor.insertBlock();
        m_continues.push_back(continuation);
        m_lines = 0;
        m_length = 0;
    }

    QTextCursor m_cursor;
    QList<QTextFormat> m_formats;
    QString m_pending;
    int m_pendingFormat = -2;
    // Whether each display block goes on with the paragraph before it.
    std::vector<bool> m_continues{false};
    bool m_first = true;
    int m_lines = 0;
    int m_length = 0;
};

std::unique_ptr<QTextDocument> emptyBounded(const QFont& font, qreal margin) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(margin);
    return doc;
}

} // namespace

std::unique_ptr<QTextDocument> BoundedTextView::makeBounded(const QTextDocument& text) {
    auto doc = emptyBounded(text.defaultFont(), text.documentMargin());
    DisplayBlocks blocks(doc.get(), text.allFormats());
    std::vector<Run> runs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        runs.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormatIndex()});
        blocks.paragraph(runs);
    }
    blocks.finish();
    return doc;
}

std::unique_ptr<QTextDocument> BoundedTextView::makeBounded(const QString& text,
                                                            const QTextCharFormat& format, const QFont& font,
                                                            qreal margin) {
    auto doc = emptyBounded(font, margin);
    DisplayBlocks blocks(doc.get(), {format});
    std::vector<Run> runs;
    forEachParagraph(text, [&](qsizetype start, qsizetype length) {
        runs.clear();
        if (length > 0)
            runs.push_back({text.mid(start, length), 0});
        blocks.paragraph(runs);
    });
    blocks.finish();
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

void BoundedTextView::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

void BoundedTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeNotice();
}

void BoundedTextView::placeNotice() {
    const int frame = frameWidth();
    const int width = std::max(0, this->width() - 2 * frame);
    const int height = std::max(m_notice->heightForWidth(width), m_notice->minimumSizeHint().height());
    m_notice->setGeometry(frame, frame, width, height);
    // The text begins below the line, however many rows it takes.
    if (viewportMargins().top() != height)
        setViewportMargins(0, height, 0, 0);
}

} // namespace platform
