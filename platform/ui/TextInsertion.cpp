#include "platform/ui/TextInsertion.h"

#include "platform/DiscardDocument.h"
#include "platform/DocumentLayout.h"
#include "platform/MessagePresenter.h"
#include "platform/ParagraphEnds.h"
#include "platform/TextExtent.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/RichTextEdit.h"

#include <QAbstractUndoItem>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

const QString kRtfFormats[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

QByteArray rtfOf(const QMimeData& source) {
    for (const QString& format : kRtfFormats) {
        if (source.hasFormat(format))
            return source.data(format);
    }
    return {};
}

// Takes out every object character (pictures and other embedded objects).
void removeObjects(QTextDocument* doc) {
    const QString object(QChar::ObjectReplacementCharacter);
    QTextCursor found = doc->find(object);
    while (!found.isNull()) {
        found.removeSelectedText();
        found = doc->find(object, found);
    }
}

// The rich content given as RTF (`rtf`, when not empty) or HTML reduced to what the stored RTF
// holds, in a document of the default font `font`: pictures and other objects taken out; nothing
// when it holds no text. RTF is read once by the program's own reader, which takes nothing else;
// HTML, which Qt reads with every attribute it knows, is reduced through the writer's RTF.
std::unique_ptr<QTextDocument> reducedDocument(const QByteArray& rtf, const QString& html, const QFont& font,
                                               const RtfDefaults& defaults) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(font);
    doc->setDocumentLayout(new NoLayout(doc.get()));
    if (!rtf.isEmpty()) {
        readRtf(rtf, doc.get());
        removeObjects(doc.get());
    } else {
        QTextDocument rich;
        rich.setDefaultFont(font);
        rich.setHtml(html);
        removeObjects(&rich);
        if (rich.isEmpty())
            return nullptr;
        readRtf(writeRtf(rich, defaults), doc.get());
    }
    if (doc->isEmpty())
        return nullptr;
    return doc;
}

} // namespace

// The paragraphs of a text to be inserted, as the bounds count them: the first joins the
// paragraph before the caret and the last the one after it (one paragraph: both), each at the
// lowest letters it has.
struct TextInsertion::Insertion {
    bool single = true;
    qsizetype firstLength = 0;
    qsizetype lastLength = 0;
    qsizetype longestBetween = 0;
    qreal firstLowest = 0;
    qreal lastLowest = 0;
    qreal heightBetween = 0;
    // The characters inserted.
    qsizetype size = 0;

    static Insertion of(const QTextDocument& doc) {
        LowestLetters letters(doc);
        Insertion in;
        const QTextBlock first = doc.begin();
        const QTextBlock last = doc.lastBlock();
        in.single = first == last;
        in.firstLength = first.length() - 1;
        in.firstLowest = letters.of(first);
        in.lastLength = last.length() - 1;
        in.lastLowest = letters.of(last);
        for (QTextBlock block = first.next(); block.isValid() && block != last; block = block.next()) {
            in.longestBetween = std::max<qsizetype>(in.longestBetween, block.length() - 1);
            in.heightBetween += letters.of(block);
        }
        in.size = doc.characterCount() - 1;
        return in;
    }

    // Plain text, every line `lineHeight` high, its paragraphs ended as QTextCursor::insertText
    // ends them.
    static Insertion of(const QString& text, qreal lineHeight) {
        Insertion in;
        qsizetype paragraphs = 0;
        forEachParagraph(text, [&](qsizetype, qsizetype length) {
            if (paragraphs == 0)
                in.firstLength = length;
            else if (paragraphs > 1)
                in.longestBetween = std::max(in.longestBetween, in.lastLength);
            in.lastLength = length;
            ++paragraphs;
        });
        in.single = paragraphs == 1;
        in.firstLowest = in.lastLowest = lineHeight;
        in.heightBetween = qreal(std::max<qsizetype>(paragraphs - 2, 0)) * lineHeight;
        in.size = text.size();
        return in;
    }
};

// The document a large insertion went into kept, with what the area held then, until Undo takes
// it back or a new text is given.
struct TextInsertion::BeforeInsertion {
    QTextDocument* before = nullptr;
    const QTextDocument* inserted = nullptr;
    int caret = 0;
    bool changedSinceShown = true;
};

// The first step of a large insertion's document: Undo there puts the document it was inserted
// into back in place (once the undo under way has returned).
class TextInsertion::InsertionUndo final : public QAbstractUndoItem {
public:
    InsertionUndo(TextInsertion* insertion, const QTextDocument* inserted)
        : m_area(&insertion->m_area), m_insertion(insertion), m_inserted(inserted) {}
    void undo() override {
        QMetaObject::invokeMethod(
            m_area.data(),
            [area = m_area, insertion = m_insertion, inserted = m_inserted] {
                if (area) // the area's insertions live as long as it does
                    insertion->takeBackInsertion(inserted);
            },
            Qt::QueuedConnection);
    }
    void redo() override {}

private:
    QPointer<RichTextEdit> m_area;
    TextInsertion* m_insertion;
    const QTextDocument* m_inserted;
};

TextInsertion::TextInsertion(RichTextEdit& area) : m_area(area) {}

TextInsertion::~TextInsertion() {
    dropKept();
}

bool TextInsertion::holdsText(const QMimeData& source) {
    if (!rtfOf(source).isEmpty() || source.hasHtml())
        return true;
    return source.hasText() && !source.text().isEmpty();
}

bool TextInsertion::fitsInBounds(const Insertion& in) const {
    // The note as it would stand: its paragraphs outside the selection, the inserted ones, and
    // the first and last joined to what stands before and after the selection. No layout: the
    // height is the least the paragraphs take, one line each of their lowest letters.
    const QTextDocument& doc = *m_area.document();
    const QTextCursor cursor = m_area.textCursor();
    const QTextBlock startBlock = doc.findBlock(cursor.selectionStart());
    const QTextBlock endBlock = doc.findBlock(cursor.selectionEnd());
    LowestLetters letters(doc);
    qreal height = 0;
    qsizetype longest = 0;
    bool selected = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block == startBlock)
            selected = true;
        if (!selected) {
            height += letters.of(block);
            longest = std::max<qsizetype>(longest, block.length() - 1);
        }
        if (block == endBlock)
            selected = false;
    }
    const qsizetype before = cursor.selectionStart() - startBlock.position();
    const qsizetype after = endBlock.position() + endBlock.length() - 1 - cursor.selectionEnd();
    const qreal startLowest = letters.of(startBlock);
    const qreal endLowest = letters.of(endBlock);
    if (in.single) {
        longest = std::max(longest, before + in.firstLength + after);
        height += std::min({startLowest, endLowest, in.firstLowest});
    } else {
        longest = std::max({longest, before + in.firstLength, in.lastLength + after, in.longestBetween});
        height +=
            std::min(startLowest, in.firstLowest) + in.heightBetween + std::min(endLowest, in.lastLowest);
    }
    TextExtent extent;
    extent.longestParagraph = longest;
    extent.leastHeight = leastHeightOf(height, doc.documentMargin());
    return !RichTextEdit::needsBoundedForm(extent);
}

void TextInsertion::insert(const QMimeData& source) {
    // Rich content is reduced to what the stored RTF holds; a large one is read, and its
    // paragraphs counted, on a worker while input waits, and handed over as a copy (a document
    // is read only on the thread that owns it). Content of nothing but pictures gives its plain
    // text, if any.
    std::unique_ptr<QTextDocument> rich;
    std::optional<DocumentCopy> richCopy;
    Insertion in;
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty() || source.hasHtml()) {
        const QString html = rtf.isEmpty() ? source.html() : QString();
        const QFont font = m_area.document()->defaultFont();
        const RtfDefaults defaults = m_area.rtfDefaults();
        if ((rtf.isEmpty() ? html.size() : rtf.size()) < kLargeText) {
            rich = reducedDocument(rtf, html, font, defaults);
            if (rich)
                in = Insertion::of(*rich);
        } else {
            auto reduced = waitForWorker([rtf, html, font, defaults] {
                std::optional<std::pair<DocumentCopy, Insertion>> made;
                if (const std::unique_ptr<QTextDocument> doc = reducedDocument(rtf, html, font, defaults))
                    made.emplace(copyOfDocument(*doc), Insertion::of(*doc));
                return made;
            });
            // The wait ran timers: the area may have been given another text meanwhile.
            if (m_area.isReadOnly() || m_area.m_isBounded)
                return;
            if (reduced) {
                richCopy = std::move(reduced->first);
                in = reduced->second;
            }
        }
    }
    QString text;
    if (!rich && !richCopy) {
        if (!source.hasText())
            return;
        // Plain text takes the style at the caret. Object characters have no text to give.
        text = source.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            return;
        const QFont caretFont =
            m_area.textCursor().charFormat().font().resolve(m_area.document()->defaultFont());
        in = Insertion::of(text, QFontMetricsF(caretFont).height());
    }
    if (!fitsInBounds(in)) {
        MessageBoxSpec box;
        box.caption = QStringLiteral("This Text Is Too Long to Be Put into a Note Here ...");
        box.text = RichTextEdit::tooLongText();
        box.icon = MessageIcon::Caution;
        showMessage(box);
        return;
    }
    if (in.size < kLargeText && !richCopy) {
        if (rich)
            m_area.textCursor().insertFragment(QTextDocumentFragment(rich.get()));
        else
            m_area.textCursor().insertText(text);
        m_area.ensureCursorVisible();
        return;
    }
    if (rich)
        richCopy = copyOfDocument(*rich);
    insertLarge(richCopy ? &*richCopy : nullptr, text);
}

void TextInsertion::insertLarge(const DocumentCopy* rich, const QString& text) {
    // Qt inserts into a shown document paragraph by paragraph, laying each out (seconds for some
    // hundred thousand lines): the note's new text, before the selection, the insertion and
    // after it, is made on a worker as a document of its own, the whole of it one step there,
    // and takes the place of the area's. It is a changed text, not one given: the height watch
    // leaves it alone.
    const QTextCursor cursor = m_area.textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextCharFormat format = cursor.charFormat();
    QThread* const gui = m_area.thread();
    const quint64 changes = m_area.m_textChanges;
    std::unique_ptr<QTextDocument> made =
        waitForWorker([copy = copyOfDocument(*m_area.document()), font = m_area.document()->defaultFont(),
                       start, end, format, rich, text, gui] {
            const auto noLayout = [&font] {
                auto doc = std::make_unique<QTextDocument>();
                doc->setDefaultFont(font);
                doc->setDocumentLayout(new NoLayout(doc.get()));
                doc->setUndoRedoEnabled(false);
                return doc;
            };
            std::unique_ptr<QTextDocument> doc = noLayout();
            makeDocument(copy, doc.get());
            QTextCursor at(doc.get());
            at.setPosition(start);
            at.setPosition(end, QTextCursor::KeepAnchor);
            if (rich) {
                const std::unique_ptr<QTextDocument> insertion = noLayout();
                makeDocument(*rich, insertion.get());
                at.insertFragment(QTextDocumentFragment(insertion.get()));
            } else {
                at.insertText(text, format);
            }
            doc->moveToThread(gui);
            return doc;
        });
    if (changes != m_area.m_textChanges || m_area.isReadOnly() || m_area.m_isBounded) {
        discardDocument(made.release()); // the text changed while the new one was made
        return;
    }
    QTextDocument* const doc = made.release();
    const bool changed = m_area.m_changedSinceShown;
    QTextDocument* const before = m_area.replaceDocument(doc, true);
    // Undo gives the note back as it was before the paste; what it had undone stays undone.
    before->clearUndoRedoStacks(QTextDocument::RedoStack);
    m_beforeInsertions.push_back({before, doc, start, changed});
    doc->setUndoRedoEnabled(before->isUndoRedoEnabled());
    doc->appendUndoItem(new InsertionUndo(this, doc));
    doc->setModified(true);
    m_area.m_changedSinceShown = true;
    // The caret at the start of the insertion: at its end, Qt would lay out all of it at once.
    QTextCursor caret(doc);
    caret.setPosition(start);
    m_area.setTextCursor(caret);
}

void TextInsertion::takeBackInsertion(const QTextDocument* inserted) {
    if (m_beforeInsertions.empty() || m_beforeInsertions.back().inserted != inserted ||
        m_area.document() != inserted || m_area.m_isBounded || m_area.m_reading)
        return;
    const BeforeInsertion kept = m_beforeInsertions.back();
    m_beforeInsertions.pop_back();
    discardShownDocument(m_area.replaceDocument(kept.before, true));
    m_area.m_changedSinceShown = kept.changedSinceShown;
    QTextCursor caret(kept.before);
    caret.setPosition(kept.caret);
    m_area.setTextCursor(caret);
}

void TextInsertion::dropKept() {
    for (const BeforeInsertion& kept : m_beforeInsertions)
        discardShownDocument(kept.before);
    m_beforeInsertions.clear();
}

} // namespace platform
