#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <memory>

class QLabel;
class QTextCharFormat;
class QTextBlock;
class QTextDocument;

namespace platform {

// The read-only form of a text too long for the rich layout of a text area (RichTextEdit):
// Qt's plain-text layout, which places paragraphs by their count of lines and lays out only
// what is shown, so every line of a text of millions of lines can be reached by scrolling.
// Qt lays a paragraph out whole, so a paragraph longer than kDisplayLength is broken into
// display blocks, each after the first marked as a continuation, and short paragraphs share
// display blocks: the breaks are for display only, and the text and a copy from it have the
// characters as stored (a line separator is a line end, as in QTextDocument::toPlainText). The characters
// keep the formats the plain layout draws (font, size, bold, italic, underline, colour); paragraph alignment
// is not kept. A line above the text says why it cannot be edited here: which bound of the rich
// form it passed.
class BoundedTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundedTextView(QWidget* parent = nullptr);

    // The longest display block, in characters (a few milliseconds to lay out).
    static constexpr int kDisplayLength = 10'000;
    // The bound of the rich form a text passed (RichTextEdit): its height, a paragraph's length,
    // or its runs without a line break opportunity.
    enum class Bound { Height, Paragraph, Runs };
    // What the line above a text past `bound` says.
    static QString noticeText(Bound bound);
    // The line above the text names `bound` (at first: the height).
    void setBound(Bound bound);

    // The most short paragraphs a display block holds, one line each (a line separator between
    // them): so few blocks that the view that takes the document and each width change, which go
    // through every block, take no time, and so few lines in each that the scroll range, counted
    // in lines of blocks laid out and blocks, stays close to the text's.
    static constexpr int kGroupLines = 32;
    // The bounded form's document of the text of `text`, made on a worker: its characters with
    // their formats, short paragraphs gathered into display blocks and long ones broken into
    // several, the plain-text layout set and a layout allocated for each block.
    static std::unique_ptr<QTextDocument> makeBounded(const QTextDocument& text);
    // The same of plain text, every character in `format`, as QTextDocument::setPlainText takes
    // it into a document of the default font `font` and margin `margin`, made into the bounded
    // form without a rich document on the way.
    static std::unique_ptr<QTextDocument> makeBounded(const QString& text, const QTextCharFormat& format,
                                                      const QFont& font, qreal margin);
    // Whether `block` goes on with the paragraph of the block before it (a display break).
    static bool isContinuation(const QTextBlock& block);
    // The characters of `doc`, a bounded form's document, as stored: a display break adds no
    // line end; paragraph and line separators are line ends and no-break spaces spaces, as in
    // QTextDocument::toPlainText.
    static QString storedText(const QTextDocument& doc);

    // The line above the text.
    QLabel* notice() const { return m_notice; }

protected:
    // A copy gives the selected characters as stored.
    QMimeData* createMimeDataFromSelection() const override;
    // Read-only but selectable, Qt's text control would commit input-method text into it.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNotice();
    QLabel* m_notice;
};

} // namespace platform
