#include "platform/ui/BoundedTextView.h"

#include <QLabel>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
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

void BoundedTextView::makeBounded(QTextDocument* doc) {
    doc->setUndoRedoEnabled(false);
    // Where a paragraph is broken for display, in the text as it is.
    std::vector<int> breaks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 <= kDisplayLength)
            continue;
        for (const int at : displayBreaks(block.text()))
            breaks.push_back(block.position() + at);
    }
    // Broken from the end, so that the places before each break hold.
    QTextCursor cursor(doc);
    for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
        cursor.setPosition(*at);
        cursor.insertBlock();
    }
    // Each break put one block separator before the places after it.
    std::vector<int> continuations(breaks.size());
    for (size_t k = 0; k < breaks.size(); ++k)
        continuations[k] = breaks[k] + static_cast<int>(k) + 1;
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    size_t next = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const bool continues = next < continuations.size() && block.position() == continuations[next];
        if (continues)
            ++next;
        block.setUserState(continues ? kContinuation : -1);
        block.layout();
    }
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
