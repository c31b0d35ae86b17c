#include "platform/ui/RichTextEdit.h"

#include "platform/DocumentLayout.h"
#include "platform/MessagePresenter.h"
#include "platform/ParagraphEnds.h"
#include "platform/Seam.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/PopupMenu.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtGui/private/qtextdocumentlayout_p.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

namespace {

const QString kRtfFormats[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

QByteArray rtfOf(const QMimeData* source) {
    for (const QString& format : kRtfFormats) {
        if (source->hasFormat(format))
            return source->data(format);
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

// Qt lays out a text with no page height as one page of 8,388,607 pixels (INT_MAX / 256) and,
// at the line that would pass its end, loops for ever moving to a next page it never makes: a
// note of a few hundred thousand lines (fewer in a narrow area, where its paragraphs wrap) hung
// the program. With pages of this height the text runs on past that point, up to the height
// from which a text is shown in the bounded form instead (RichTextEdit::kBoundedHeight, some
// 20 million pixels: a rich layout never gets further, so a text has at most one seam); a
// paragraph that crosses the seam of two pages is laid out a second time, so the pages are as
// few as that allows.
constexpr qreal kPageHeight = 16'000'000;

// The document layout of every text area. QTextEdit gives its document the area's width and no
// page height whenever it takes a document or its width changes, and Qt lays the first
// paragraph out at once for it (a paragraph is laid out whole: some 0.2 s for a million
// characters in a narrow area). The pages are set here before anything is laid out, so that
// the text is laid out once, not once without pages and then again with them.
class PagedLayout final : public QTextDocumentLayout {
public:
    explicit PagedLayout(QTextDocument* doc) : QTextDocumentLayout(doc) {}

    // While held, nothing is laid out: the area gives a text just taken its width and its
    // wrapping, each of which would lay the text's first paragraph out again (a million
    // characters take some 0.2 s). Released, the text is laid out once, from its top.
    void hold() { m_held = true; }
    void release() {
        m_held = false;
        if (!std::exchange(m_changed, false))
            return;
        QTextDocument* const doc = document();
        const QSizeF page = doc->pageSize();
        if (page != QSizeF(0, 0))
            doc->setPageSize(QSizeF(page.width(), kPageHeight));
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (m_held) {
            m_changed = true;
            return;
        }
        QTextDocument* const doc = document();
        const QSizeF page = doc->pageSize();
        if (page.height() < 0) {
            // Setting the pages lays the whole text out again, this change with it.
            doc->setPageSize(QSizeF(page.width(), kPageHeight));
            return;
        }
        QTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    bool m_held = false;
    bool m_changed = false;
};

// Holds the paged layout of a document for as long as it lives (PagedLayout::hold).
class HeldLayout {
public:
    explicit HeldLayout(const QTextDocument& doc)
        : m_layout(dynamic_cast<PagedLayout*>(existingLayout(doc))) {
        if (m_layout)
            m_layout->hold();
    }
    ~HeldLayout() {
        if (m_layout)
            m_layout->release();
    }
    HeldLayout(const HeldLayout&) = delete;
    HeldLayout& operator=(const HeldLayout&) = delete;

private:
    PagedLayout* const m_layout;
};

// Gives `doc` the paged layout, drawn for `device` (the area's viewport, which QTextEdit gives
// only the layout of its first document; nothing: the device of the layout it replaces).
void usePages(QTextDocument* doc, QPaintDevice* device = nullptr) {
    const QAbstractTextDocumentLayout* layout = existingLayout(*doc);
    if (!device && layout)
        device = layout->paintDevice();
    if (!dynamic_cast<const PagedLayout*>(layout))
        doc->setDocumentLayout(new PagedLayout(doc));
    if (device)
        doc->documentLayout()->setPaintDevice(device);
}

// What the rich layout would make of a text, as far as it can be told without laying it out.
struct TextExtent {
    qsizetype longestParagraph = 0;
    // The least height its paragraphs take however wide the area: each at least one line of
    // the lowest letters it has (a line is no lower than its letters' ascent and descent).
    qreal leastHeight = 0;
};

TextExtent extentOf(const QTextDocument& doc) {
    const QList<QTextFormat> formats = doc.allFormats();
    // The height of the letters of each character format, found when first met.
    std::vector<qreal> heights(static_cast<size_t>(formats.size()), -1);
    const auto heightOf = [&](int index) {
        if (index < 0 || index >= formats.size())
            return QFontMetricsF(doc.defaultFont()).height();
        qreal& height = heights[static_cast<size_t>(index)];
        if (height < 0)
            height = QFontMetricsF(formats[index].toCharFormat().font().resolve(doc.defaultFont())).height();
        return height;
    };
    TextExtent extent;
    qreal least = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        extent.longestParagraph = std::max<qsizetype>(extent.longestParagraph, block.length() - 1);
        qreal lowest = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const qreal height = heightOf(it.fragment().charFormatIndex());
            lowest = lowest < 0 ? height : std::min(lowest, height);
        }
        least += lowest < 0 ? heightOf(block.charFormatIndex()) : lowest;
    }
    // A little below, for the rounding of each line's place.
    extent.leastHeight = 2 * doc.documentMargin() + least * 0.98;
    return extent;
}

// The same of plain text as QTextDocument::setPlainText takes it, every line `lineHeight` high.
TextExtent extentOf(const QString& text, qreal lineHeight, qreal margin) {
    TextExtent extent;
    qsizetype paragraphs = 1;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const qsizetype end = paragraphEndAt(text, at);
        if (end == 0)
            continue;
        extent.longestParagraph = std::max(extent.longestParagraph, at - start);
        at += end - 1;
        start = at + 1;
        ++paragraphs;
    }
    extent.longestParagraph = std::max(extent.longestParagraph, text.size() - start);
    extent.leastHeight = 2 * margin + qreal(paragraphs) * lineHeight * 0.98;
    return extent;
}

bool needsBoundedForm(const TextExtent& extent) {
    return extent.longestParagraph > RichTextEdit::kBoundedParagraph ||
           extent.leastHeight > RichTextEdit::kBoundedHeight;
}

// The text a function makes, made once, on whichever thread first asks for it. The area reads a
// text it was given again (into the bounded form, or to write the RTF of a bounded text), and
// the function may be costly (a cipher text of tens of MB) or hold what must not be kept (a
// Shared Secret): it is let go once it has made its text, and the text is kept instead.
template <typename Text> class MadeOnce {
public:
    explicit MadeOnce(std::function<Text()> make) : m_make(std::move(make)) {}
    Text text() {
        const std::lock_guard lock(m_mutex);
        if (m_make) {
            m_text = m_make();
            m_make = nullptr;
        }
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::function<Text()> m_make;
    Text m_text;
};

// A document of the default font `font` that `fill` filled.
std::unique_ptr<QTextDocument> filledDocument(const std::function<void(QTextDocument*)>& fill,
                                              const QFont& font) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(font);
    fill(doc.get());
    return doc;
}

// Lets a bounded form's document go on a worker: its millions of blocks take a while to free.
void discardDocument(QTextDocument* doc) {
    if (!doc)
        return;
    doc->disconnect();
    doc->setParent(nullptr);
    doc->moveToThread(nullptr);
    workerPool()->start([doc] {
        doc->moveToThread(QThread::currentThread());
        delete doc;
    });
}

// A layout that lays out nothing, for a document made on a worker: with it, nothing done to the
// document there makes Qt's own (whose timers would belong to the worker); the text area that
// takes the document gives it its own.
class NoLayout final : public QAbstractTextDocumentLayout {
public:
    explicit NoLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 0; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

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

// The height of the lowest letters of each paragraph of a document, as extentOf counts them.
class LowestLetters {
public:
    explicit LowestLetters(const QTextDocument& doc)
        : m_font(doc.defaultFont()), m_formats(doc.allFormats()), m_heights(size_t(m_formats.size()), -1) {}

    qreal of(const QTextBlock& block) {
        qreal lowest = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const qreal height = heightOf(it.fragment().charFormatIndex());
            lowest = lowest < 0 ? height : std::min(lowest, height);
        }
        return lowest < 0 ? heightOf(block.charFormatIndex()) : lowest;
    }

private:
    qreal heightOf(int index) {
        if (index < 0 || index >= m_formats.size())
            return QFontMetricsF(m_font).height();
        qreal& height = m_heights[size_t(index)];
        if (height < 0)
            height = QFontMetricsF(m_formats[index].toCharFormat().font().resolve(m_font)).height();
        return height;
    }

    QFont m_font;
    QList<QTextFormat> m_formats;
    std::vector<qreal> m_heights;
};

Seam<qreal>& moveHeightSeam() {
    static Seam<qreal> seam([] { return RichTextEdit::kBoundedHeight; });
    return seam;
}

// Lets a document that was shown go on a worker: its layout, whose timers belong to this
// thread, goes here first.
void discardShown(QTextDocument* doc) {
    doc->setDocumentLayout(new NoLayout(doc));
    discardDocument(doc);
}

} // namespace

// The paragraphs of a text to be inserted, as the bounds count them: the first joins the
// paragraph before the caret and the last the one after it (one paragraph: both), each at the
// lowest letters it has.
struct RichTextEdit::Insertion {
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
        qsizetype start = 0;
        qsizetype between = 0;
        for (qsizetype at = 0; at < text.size(); ++at) {
            const qsizetype end = paragraphEndAt(text, at);
            if (end == 0)
                continue;
            const qsizetype length = at - start;
            if (in.single) {
                in.firstLength = length;
                in.single = false;
            } else {
                in.longestBetween = std::max(in.longestBetween, length);
                ++between;
            }
            at += end - 1;
            start = at + 1;
        }
        in.lastLength = text.size() - start;
        if (in.single)
            in.firstLength = in.lastLength;
        in.firstLowest = in.lastLowest = lineHeight;
        in.heightBetween = qreal(between) * lineHeight;
        in.size = text.size();
        return in;
    }
};

// The document a large insertion went into kept, with what the area held then, until Undo takes
// it back or a new text is given.
struct RichTextEdit::BeforeInsertion {
    QTextDocument* before = nullptr;
    const QTextDocument* inserted = nullptr;
    int caret = 0;
    bool changedSinceShown = true;
};

// The first step of a large insertion's document: Undo there puts the document it was inserted
// into back in place (once the undo under way has returned).
class RichTextEdit::InsertionUndo final : public QAbstractUndoItem {
public:
    InsertionUndo(RichTextEdit* area, const QTextDocument* inserted) : m_area(area), m_inserted(inserted) {}
    void undo() override {
        QMetaObject::invokeMethod(
            m_area.data(),
            [area = m_area, inserted = m_inserted] {
                if (area)
                    area->takeBackInsertion(inserted);
            },
            Qt::QueuedConnection);
    }
    void redo() override {}

private:
    QPointer<RichTextEdit> m_area;
    const QTextDocument* m_inserted;
};

// A large text read on a worker thread into a document of its own, and its RTF as the editor
// would write it (when asked for). The editor that started it takes the document once it is
// done, or gives the reading up at any time; a reading given up before it is done deletes
// its document on the worker that made it.
struct RtfReading {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Also what gives the worker's reading up (fWorkGivenUp).
    std::atomic<bool> dropped = false;
    std::unique_ptr<QTextDocument> doc;
    QByteArray rtf;
    RtfDefaults defaults;
    bool writes = true;
    // The text goes to the bounded form: asked for (`toBounded`, the text shown moving there),
    // or found on the worker (`bounded`).
    bool toBounded = false;
    bool bounded = false;
    qreal leastHeight = 0;
};

qreal RichTextEdit::moveHeight() {
    return moveHeightSeam().get();
}

void RichTextEdit::setMoveHeight(qreal height) {
    moveHeightSeam().install(height);
}

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    watchDocument();
}

BoundedTextView* RichTextEdit::boundedView() const {
    return m_isBounded ? m_bounded : nullptr;
}

QString RichTextEdit::plainText() const {
    waitForMove();
    if (m_isBounded)
        return BoundedTextView::storedText(*m_bounded->document());
    return toPlainText();
}

void RichTextEdit::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (m_bounded)
        m_bounded->setGeometry(rect());
    // A long text keeps the width it is wrapped at (QTextEdit lays nothing out again), unless
    // the area shows its top with the caret there, where the new width costs only the lines
    // shown: wider, or while unchanged (the height watch moves it to the bounded form should it
    // pass the bound), never a changed text made taller out of sight. A text made short since
    // (emptied for a new one) wraps at the area's width again.
    if (m_fixedWrap && !isLongText()) {
        useFixedWrap(false);
    } else if (m_fixedWrap) {
        const int width = fixedWrapWidth();
        const QTextCursor caret = textCursor();
        if (width != lineWrapColumnOrWidth() && verticalScrollBar()->value() == 0 &&
            std::max(caret.position(), caret.anchor()) < kLargeText &&
            (width > lineWrapColumnOrWidth() || !m_changedSinceShown))
            setLineWrapColumnOrWidth(width);
    }
    // Narrower, the text is taller: laid out again, it may pass the bound now.
    watchHeight();
}

bool RichTextEdit::isLongText() const {
    const QTextDocument* const doc = document();
    return doc->characterCount() >= kFixedWrapCharacters || doc->blockCount() >= kFixedWrapParagraphs;
}

int RichTextEdit::fixedWrapWidth() const {
    int width = viewport()->width();
    // A long text shows the vertical scroll bar, if it is not there yet.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !verticalScrollBar()->isVisibleTo(this))
        width -= verticalScrollBar()->sizeHint().width();
    return std::max(width, 1);
}

void RichTextEdit::useFixedWrap(bool fixed) {
    if (fixed == m_fixedWrap)
        return;
    if (fixed) {
        m_ownWrapMode = lineWrapMode();
        m_ownHorizontalPolicy = horizontalScrollBarPolicy();
        setLineWrapColumnOrWidth(fixedWrapWidth());
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setLineWrapMode(m_ownWrapMode);
        setHorizontalScrollBarPolicy(m_ownHorizontalPolicy);
    }
    m_fixedWrap = fixed;
}

void RichTextEdit::chooseWrap() {
    const bool fixed = isLongText();
    if (fixed == m_fixedWrap && (!fixed || lineWrapColumnOrWidth() == fixedWrapWidth()))
        return;
    // The text was just given: laid out again from its top, it costs the lines shown there.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (fixed == m_fixedWrap)
        setLineWrapColumnOrWidth(fixedWrapWidth()); // a new long text takes the area's width now
    else
        useFixedWrap(fixed);
}

RichTextEdit::~RichTextEdit() {
    dropReading();
    dropInsertions();
}

void RichTextEdit::watchDocument() {
    disconnect(m_watch);
    m_rtfOf = nullptr;
    m_rtf.clear();
    ++m_textChanges;
    m_watch = connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (m_isBounded) {
            // A text put into the area's own document by other means (setPlainText, clear, a
            // small text) takes the bounded form's place; a format given to its empty document
            // (the format bar's alignment) changes nothing of the bounded text.
            if (m_reading || (removed == added && document()->isEmpty()))
                return;
            leaveBounded();
            ++m_textSerial;
        }
        ++m_textChanges;
        m_rtfOf = nullptr;
        m_rtf.clear();
        m_changedSinceShown = true;
    });
    usePages(document());
}

void RichTextEdit::watchHeight() {
    // The layout runs in steps on the event loop and does not always say how far it got, and a
    // text laid out past Qt's reach shows a height wrapped round (below zero, or below the
    // least its paragraphs take): its height is looked at while it is laid out.
    if (m_isBounded || m_changedSinceShown || !m_fill)
        return;
    if (!m_heightCheck) {
        m_heightCheck = new QTimer(this);
        m_heightCheck->setInterval(50);
        connect(m_heightCheck, &QTimer::timeout, this, [this] {
            const auto* layout = qobject_cast<const QTextDocumentLayout*>(document()->documentLayout());
            if (!layout || m_isBounded || m_reading || m_changedSinceShown || !m_fill) {
                m_heightCheck->stop();
                return;
            }
            const qreal height = layout->dynamicDocumentSize().height();
            const bool laidOut = layout->layoutStatus() >= 100;
            if (height > moveHeight() || height < 0 || (laidOut && height + 1 < m_leastHeight)) {
                m_heightCheck->stop();
                moveToBounded();
            } else if (laidOut) {
                m_heightCheck->stop();
            }
        });
    }
    m_heightCheck->start();
}

void RichTextEdit::moveToBounded() {
    // Asked for Quit (during another wait), a move would be given up at once: the text stays as
    // it is shown.
    if (m_isBounded || m_reading || m_changedSinceShown || !m_fill || fQuitRequested())
        return;
    // The RTF written of the text, if any, is the bounded text's too.
    const std::optional<WrittenRtf> written = writtenRtf();
    BeforeReading before = heldNow();
    before.caret = textCursor();
    before.written = written;
    // The rich layout stops at once: the text is read again into the bounded form, which is
    // empty until then. As for a first read, user input waits for it, and so does every
    // reader of the text. The rich document is kept aside, laid out no further, until the
    // bounded form has the text.
    readOnWorker(m_fill, true);
    before.rich = showBounded(BoundedTextView::makeBounded(QTextDocument()).release(), true);
    before.rich->setDocumentLayout(new NoLayout(before.rich));
    m_beforeReading = std::move(before);
    if (written) {
        m_rtf = written->rtf;
        m_rtfDefaults = written->defaults;
        m_rtfOf = document();
    }
    waitForReading();
}

void RichTextEdit::waitForMove() const {
    if (m_isBounded && m_reading && m_reading->toBounded)
        const_cast<RichTextEdit*>(this)->waitForReading();
}

void RichTextEdit::sGiven(std::function<void(QTextDocument*)> fill) {
    // Should the text be read, and its reading given up, the area goes back to what it holds.
    m_beforeReading = heldNow();
    dropInsertions();
    ++m_textSerial;
    m_fill = std::move(fill);
    m_leastHeight = 0;
}

RtfDefaults RichTextEdit::rtfDefaults() const {
    RtfDefaults d = RtfDefaults::fromDocument(*document());
    d.colour = palette().color(QPalette::Text);
    return d;
}

QByteArray RichTextEdit::toRtf() const {
    waitForMove();
    // The bounded form is never written: its RTF is the one written of the text it was given,
    // or, when none was, written of that text now.
    if (m_isBounded) {
        if (m_rtf.isEmpty() && m_fill && !m_reading)
            m_rtf = writeRtf(*filledDocument(m_fill, document()->defaultFont()), rtfDefaults());
        return m_rtf;
    }
    const RtfDefaults defaults = rtfDefaults();
    if (m_rtfOf == document() && defaults == m_rtfDefaults)
        return m_rtf;
    m_rtf = writeRtf(*document(), defaults);
    m_rtfDefaults = defaults;
    m_rtfOf = document();
    return m_rtf;
}

QByteArray RichTextEdit::toRtfWaiting() const {
    waitForMove();
    if (m_isBounded) {
        if (m_rtf.isEmpty() && m_fill && !m_reading)
            m_rtf =
                waitForWorker([fill = m_fill, font = document()->defaultFont(), defaults = rtfDefaults()] {
                    return writeRtf(*filledDocument(fill, font), defaults);
                });
        return m_rtf;
    }
    const RtfDefaults defaults = rtfDefaults();
    if (m_rtfOf == document() && defaults == m_rtfDefaults)
        return m_rtf;
    if (document()->characterCount() < kLargeText)
        return toRtf();
    // The worker must not read the document the GUI thread paints: it writes a copy, taken
    // here and made into a document of its own there.
    const quint64 changes = m_textChanges;
    QByteArray written = waitForWorker([copy = copyOfDocument(*document()), defaults] {
        QTextDocument own;
        makeDocument(copy, &own);
        return writeRtf(own, defaults);
    });
    if (changes != m_textChanges)
        return written; // something the wait ran changed the text: nothing to keep
    m_rtf = std::move(written);
    m_rtfDefaults = defaults;
    m_rtfOf = document();
    return m_rtf;
}

std::optional<RichTextEdit::WrittenRtf> RichTextEdit::writtenRtf() const {
    waitForMove();
    if (m_rtfOf != document())
        return std::nullopt;
    return WrittenRtf{m_rtf, m_rtfDefaults};
}

bool RichTextEdit::setRtf(const QByteArray& rtf) {
    loadRtf(rtf);
    return waitForReading();
}

bool RichTextEdit::showPlainText(qsizetype size, std::function<QString()> make) {
    loadPlainText(size, std::move(make));
    return waitForReading();
}

bool RichTextEdit::showPlainText(const QString& text, std::function<void(QTextDocument*)> style) {
    dropReading();
    auto fill = [text, style = std::move(style)](QTextDocument* doc) {
        doc->setPlainText(text);
        if (style)
            style(doc);
    };
    sGiven(fill);
    if (text.size() < kLargeText) {
        fill(document());
        sShown();
        return true;
    }
    readOnWorker(std::move(fill), false, text, style);
    return waitForReading();
}

bool RichTextEdit::waitForReading() {
    const std::shared_ptr<RtfReading> reading = m_reading;
    if (!reading)
        return true;
    const auto done = [&] {
        const std::lock_guard lock(reading->mutex);
        return reading->done;
    };
    waitWithoutUserInputUntil([&] { return m_reading != reading || done() || fQuitRequested(); },
                              [&] {
                                  std::unique_lock lock(reading->mutex);
                                  reading->finished.wait_for(lock, std::chrono::milliseconds(5),
                                                             [&] { return reading->done; });
                              });
    // Taken meanwhile (by the worker's call), or a later text took its place while it was read.
    if (m_reading != reading)
        return !reading->dropped;
    if (done()) {
        takeReading();
        return true;
    }
    // Quit was asked: the reading is given up, and nothing of it is taken for the area's text.
    std::optional<BeforeReading> before = std::exchange(m_beforeReading, std::nullopt);
    dropReading();
    if (before)
        putBack(std::move(*before));
    return false;
}

RichTextEdit::BeforeReading RichTextEdit::heldNow() const {
    BeforeReading held;
    held.serial = m_textSerial;
    held.fill = m_fill;
    held.leastHeight = m_leastHeight;
    return held;
}

void RichTextEdit::putBack(BeforeReading before) {
    m_textSerial = before.serial;
    m_fill = std::move(before.fill);
    m_leastHeight = before.leastHeight;
    // A text given kept the area's document as it was while it was read.
    if (!before.rich)
        return;
    // A text moving to the bounded form: its rich document back, with the RTF written of it.
    // Its watch is not started again: it would move the text at the next turn of a window's
    // closing.
    leaveBounded();
    delete replaceDocument(before.rich, true);
    if (before.written) {
        m_rtf = before.written->rtf;
        m_rtfDefaults = before.written->defaults;
        m_rtfOf = document();
    }
    if (before.caret.position() != 0 || before.caret.anchor() != 0)
        setTextCursor(before.caret);
}

void RichTextEdit::loadRtf(const QByteArray& rtf) {
    loadRtf(rtf.size(), [rtf] { return rtf; });
}

void RichTextEdit::loadRtf(qsizetype size, std::function<QByteArray()> make) {
    dropReading();
    auto fill = [made = std::make_shared<MadeOnce<QByteArray>>(std::move(make))](QTextDocument* doc) {
        readRtf(made->text(), doc);
    };
    sGiven(fill);
    if (size < kLargeText) {
        fill(document());
        sShown();
        return;
    }
    readOnWorker(std::move(fill));
}

void RichTextEdit::loadPlainText(qsizetype size, std::function<QString()> make) {
    dropReading();
    if (size < kLargeText) {
        const QString text = make();
        sGiven([text](QTextDocument* doc) { doc->setPlainText(text); });
        setPlainText(text);
        sShown();
        return;
    }
    auto fill = [made = std::make_shared<MadeOnce<QString>>(std::move(make))](QTextDocument* doc) {
        doc->setPlainText(made->text());
    };
    sGiven(fill);
    readOnWorker(std::move(fill));
}

void RichTextEdit::loadOnWorker(std::function<void(QTextDocument*)> fill) {
    dropReading();
    sGiven(fill);
    readOnWorker(std::move(fill));
}

void RichTextEdit::readOnWorker(std::function<void(QTextDocument*)> fill, bool bounded, const QString& plain,
                                std::function<void(QTextDocument*)> plainStyle) {
    // Reading into the editor's own document would lay out every paragraph as it comes and
    // hold the event loop for the whole reading: the worker reads into a document of its own
    // and, when asked, writes its RTF (what the caller asks for next to see whether the text
    // changed); the editor then lays the new document out a piece at a time.
    ++m_readingsOnWorker;
    auto reading = std::make_shared<RtfReading>();
    reading->defaults = rtfDefaults();
    reading->writes = m_writesReadRtf;
    reading->toBounded = bounded;
    m_reading = reading;
    const QFont font = document()->defaultFont();
    QThread* const gui = thread();
    workerPool()->start([this, reading, fill = std::move(fill), font, gui, plain, plainStyle] {
        const ReadingOnWorker marked(&reading->dropped);
        if (fWorkGivenUp())
            return;
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font);
        QByteArray written;
        TextExtent extent;
        bool toBounded = false;
        if (!plain.isNull()) {
            // Plain text too long for the rich layout goes straight into the bounded form, in
            // the format the style gives it; its RTF is written only when asked for.
            QTextDocument sample;
            sample.setDefaultFont(font);
            sample.setPlainText(QStringLiteral("x"));
            if (plainStyle)
                plainStyle(&sample);
            const QTextCharFormat format = sample.begin().begin().fragment().charFormat();
            extent =
                extentOf(plain, QFontMetricsF(format.font().resolve(font)).height(), doc->documentMargin());
            toBounded = needsBoundedForm(extent);
            if (toBounded)
                doc = BoundedTextView::makeBounded(plain, format, font, doc->documentMargin());
        }
        if (!toBounded) {
            fill(doc.get());
            if (fWorkGivenUp())
                return; // what was read so far goes with the worker's document
            if (reading->writes)
                written = writeRtf(*doc, reading->defaults);
            // A text the rich layout cannot hold is made the bounded form's document here.
            extent = extentOf(*doc);
            toBounded = reading->toBounded || needsBoundedForm(extent);
            if (toBounded)
                doc = BoundedTextView::makeBounded(*doc);
        }
        const std::lock_guard lock(reading->mutex);
        if (reading->dropped)
            return;
        doc->moveToThread(gui);
        reading->doc = std::move(doc);
        reading->rtf = std::move(written);
        reading->bounded = toBounded;
        reading->leastHeight = extent.leastHeight;
        reading->done = true;
        reading->finished.notify_all();
        // The editor is still there: it gives up its reading, under this lock, before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, reading] {
                if (m_reading == reading)
                    takeReading();
            },
            Qt::QueuedConnection);
    });
}

void RichTextEdit::letGoBeforeReading() {
    QTextDocument* const rich = m_beforeReading ? m_beforeReading->rich : nullptr;
    // Its caret goes first, on this thread, while the document it stands in is still here.
    m_beforeReading.reset();
    if (rich)
        discardShown(rich);
}

void RichTextEdit::dropReading() {
    letGoBeforeReading();
    if (!m_reading)
        return;
    std::unique_ptr<QTextDocument> read;
    {
        const std::lock_guard lock(m_reading->mutex);
        m_reading->dropped = true;
        read = std::move(m_reading->doc);
    }
    m_reading.reset();
    discardDocument(read.release());
}

void RichTextEdit::takeReading() {
    const std::shared_ptr<RtfReading> reading = std::move(m_reading);
    std::unique_ptr<QTextDocument> doc;
    QByteArray rtf;
    {
        const std::lock_guard lock(reading->mutex);
        doc = std::move(reading->doc);
        rtf = std::move(reading->rtf);
    }
    m_leastHeight = reading->leastHeight;
    // The text is in place: what the area held before goes (a moved text's rich document).
    letGoBeforeReading();
    if (reading->bounded) {
        showBounded(doc.release());
    } else {
        leaveBounded();
        replaceDocument(doc.release());
    }
    if (reading->writes) {
        m_rtf = std::move(rtf);
        m_rtfDefaults = reading->defaults;
        m_rtfOf = document();
    }
    // A text moved to the bounded form is the one shown before: nothing new to tell.
    if (!reading->toBounded)
        sShown(true);
}

QTextDocument* RichTextEdit::showBounded(QTextDocument* doc, bool keepOwn) {
    if (!m_bounded) {
        m_bounded = new BoundedTextView(this);
        m_bounded->setGeometry(rect());
        m_bounded->hide();
    }
    QTextDocument* kept = nullptr;
    if (!m_isBounded) {
        // The area's own document gives the text up: an empty one, laid out at once.
        kept = replaceDocument(new QTextDocument, keepOwn);
        m_isBounded = true;
    }
    // It looks as the area does (with its own wrapping, which the empty document has).
    m_bounded->setPalette(palette());
    m_bounded->setFrameShape(frameShape());
    m_bounded->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    m_bounded->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
    m_bounded->setTabChangesFocus(tabChangesFocus());
    // A document of the view's own is deleted as it takes another.
    QTextDocument* const old = m_bounded->document();
    const bool ours = old->parent() == m_bounded;
    doc->setParent(m_bounded);
    m_bounded->setDocument(doc);
    if (ours)
        discardDocument(old);
    const bool focused = hasFocus();
    setFocusProxy(m_bounded);
    m_bounded->show();
    m_bounded->raise();
    // A text is shown from its start, as the rich form shows one: the view's first placing of
    // the line above it must not leave it scrolled a few lines down.
    m_bounded->verticalScrollBar()->setValue(0);
    m_bounded->horizontalScrollBar()->setValue(0);
    if (focused)
        m_bounded->setFocus(Qt::OtherFocusReason);
    return kept;
}

void RichTextEdit::leaveBounded() {
    if (!m_isBounded)
        return;
    m_isBounded = false;
    const bool focused = m_bounded->hasFocus();
    setFocusProxy(nullptr);
    m_bounded->hide();
    QTextDocument* const old = m_bounded->document();
    const bool ours = old->parent() == m_bounded;
    // An empty document of the view's own in its place.
    m_bounded->setDocument(nullptr);
    if (ours)
        discardDocument(old);
    if (focused)
        setFocus(Qt::OtherFocusReason);
}

void RichTextEdit::sShown(bool tookDocument) {
    if (tookDocument) {
        // The editor put its caret at the start of the document it took. Setting it again
        // would have Qt go through the whole first paragraph once more (about 0.1 s for a
        // million characters): only the view goes back to the top.
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else {
        setTextCursor(QTextCursor(document()));
        chooseWrap();
    }
    document()->setModified(false);
    m_changedSinceShown = false;
    letGoBeforeReading();
    watchHeight();
    emit textShown();
}

QTextDocument* RichTextEdit::replaceDocument(QTextDocument* doc, bool keep) {
    QTextDocument* const old = document();
    doc->setParent(this);
    doc->setDefaultFont(old->defaultFont());
    doc->setDocumentMargin(old->documentMargin());
    doc->setIndentWidth(old->indentWidth());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setDefaultStyleSheet(old->defaultStyleSheet());
    doc->setDefaultCursorMoveStyle(old->defaultCursorMoveStyle());
    // Setting it turns the undo history off: a text taken from a reading has none to undo. With
    // `keep` the area swaps documents it holds (a large insertion, and its Undo), which keep
    // their history.
    if (!keep || doc->maximumBlockCount() != old->maximumBlockCount())
        doc->setMaximumBlockCount(old->maximumBlockCount());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    // No page size until the editor gives it its width: a layout made on the way would lay
    // every paragraph out as one unbounded line first.
    doc->setPageSize(QSizeF(0, 0));
    usePages(doc, old->documentLayout()->paintDevice());
    // The first document belongs to the editor's text control, which deletes it (unless kept).
    const bool ours = old->parent() == this;
    if (keep)
        old->setParent(this);
    {
        // The text is laid out once, at the width and with the wrapping it takes here.
        const HeldLayout held(*doc);
        setDocument(doc);
        chooseWrap();
    }
    watchDocument();
    if (keep)
        return old;
    if (ours)
        delete old;
    return nullptr;
}

QByteArray RichTextEdit::reducedRtf(const QMimeData* source, const RtfDefaults& defaults) {
    if (!source)
        return {};
    const QByteArray rtf = rtfOf(source);
    if (rtf.isEmpty() && !source->hasHtml())
        return {};
    const std::unique_ptr<QTextDocument> doc =
        reducedDocument(rtf, rtf.isEmpty() ? source->html() : QString(), QFont(), defaults);
    return doc ? writeRtf(*doc, defaults) : QByteArray();
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    if (!source || m_isBounded)
        return false;
    if (!rtfOf(source).isEmpty() || source->hasHtml())
        return true;
    return source->hasText() && !source->text().isEmpty();
}

QString RichTextEdit::tooLongText() {
    return QStringLiteral("A note holds at most some 20 million pixels of lines, each counted at its "
                          "smallest letters (about a million lines of 12-point text), and no paragraph "
                          "longer than 1,048,576 characters. The note is left as it was.");
}

bool RichTextEdit::fitsInBounds(const Insertion& in) const {
    // The note as it would stand: its paragraphs outside the selection, the inserted ones, and
    // the first and last joined to what stands before and after the selection. No layout: the
    // height is the least the paragraphs take, one line each of their lowest letters.
    const QTextDocument& doc = *document();
    const QTextCursor cursor = textCursor();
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
    extent.leastHeight = 2 * doc.documentMargin() + height * 0.98;
    return !needsBoundedForm(extent);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly() || m_isBounded)
        return;
    // Rich content is reduced to what the stored RTF holds; a large one is read, and its
    // paragraphs counted, on a worker while input waits, and handed over as a copy (a document
    // is read only on the thread that owns it). Content of nothing but pictures gives its plain
    // text, if any.
    std::unique_ptr<QTextDocument> rich;
    std::optional<DocumentCopy> richCopy;
    Insertion in;
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty() || source->hasHtml()) {
        const QString html = rtf.isEmpty() ? source->html() : QString();
        const QFont font = document()->defaultFont();
        const RtfDefaults defaults = rtfDefaults();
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
            if (isReadOnly() || m_isBounded)
                return;
            if (reduced) {
                richCopy = std::move(reduced->first);
                in = reduced->second;
            }
        }
    }
    QString text;
    if (!rich && !richCopy) {
        if (!source->hasText())
            return;
        // Plain text takes the style at the caret. Object characters have no text to give.
        text = source->text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            return;
        const QFont caretFont = textCursor().charFormat().font().resolve(document()->defaultFont());
        in = Insertion::of(text, QFontMetricsF(caretFont).height());
    }
    if (!fitsInBounds(in)) {
        MessageBoxSpec box;
        box.caption = QStringLiteral("This Text Is Too Long to Be Put into a Note Here ...");
        box.text = tooLongText();
        box.icon = MessageIcon::Caution;
        showMessage(box);
        return;
    }
    if (in.size < kLargeText && !richCopy) {
        if (rich)
            textCursor().insertFragment(QTextDocumentFragment(rich.get()));
        else
            textCursor().insertText(text);
        ensureCursorVisible();
        return;
    }
    if (rich)
        richCopy = copyOfDocument(*rich);
    insertLarge(richCopy ? &*richCopy : nullptr, text);
}

void RichTextEdit::insertLarge(const DocumentCopy* rich, const QString& text) {
    // Qt inserts into a shown document paragraph by paragraph, laying each out (seconds for some
    // hundred thousand lines): the note's new text, before the selection, the insertion and
    // after it, is made on a worker as a document of its own, the whole of it one step there,
    // and takes the place of the area's. It is a changed text, not one given: the height watch
    // leaves it alone.
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextCharFormat format = cursor.charFormat();
    QThread* const gui = thread();
    const quint64 changes = m_textChanges;
    std::unique_ptr<QTextDocument> made =
        waitForWorker([copy = copyOfDocument(*document()), font = document()->defaultFont(), start, end,
                       format, rich, text, gui] {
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
    if (changes != m_textChanges || isReadOnly() || m_isBounded) {
        discardDocument(made.release()); // the text changed while the new one was made
        return;
    }
    QTextDocument* const doc = made.release();
    const bool changed = m_changedSinceShown;
    QTextDocument* const before = replaceDocument(doc, true);
    // Undo gives the note back as it was before the paste; what it had undone stays undone.
    before->clearUndoRedoStacks(QTextDocument::RedoStack);
    m_beforeInsertions.push_back({before, doc, start, changed});
    doc->setUndoRedoEnabled(before->isUndoRedoEnabled());
    doc->appendUndoItem(new InsertionUndo(this, doc));
    doc->setModified(true);
    m_changedSinceShown = true;
    // The caret at the start of the insertion: at its end, Qt would lay out all of it at once.
    QTextCursor caret(doc);
    caret.setPosition(start);
    setTextCursor(caret);
}

void RichTextEdit::takeBackInsertion(const QTextDocument* inserted) {
    if (m_beforeInsertions.empty() || m_beforeInsertions.back().inserted != inserted ||
        document() != inserted || m_isBounded || m_reading)
        return;
    const BeforeInsertion kept = m_beforeInsertions.back();
    m_beforeInsertions.pop_back();
    discardShown(replaceDocument(kept.before, true));
    m_changedSinceShown = kept.changedSinceShown;
    QTextCursor caret(kept.before);
    caret.setPosition(kept.caret);
    setTextCursor(caret);
}

void RichTextEdit::dropInsertions() {
    for (const BeforeInsertion& kept : m_beforeInsertions)
        discardShown(kept.before);
    m_beforeInsertions.clear();
}

void RichTextEdit::keyPressEvent(QKeyEvent* event) {
    // A key the bounded form leaves (a letter, Return, Backspace, Ctrl+V: it is read-only) comes
    // on to the area under it, which would type it into its own empty document.
    if (m_isBounded) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (m_isBounded) {
        event->ignore();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void RichTextEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (m_isBounded) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void RichTextEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (m_isBounded) {
        event->ignore();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void RichTextEdit::dropEvent(QDropEvent* event) {
    if (m_isBounded) {
        event->ignore();
        return;
    }
    QTextEdit::dropEvent(event);
}

void RichTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (m_isBounded) {
        // The bounded form's own menu: it copies and selects, nothing else.
        const std::unique_ptr<QMenu> menu(m_bounded->createStandardContextMenu());
        if (menu)
            popUpMenu(*menu, event->globalPos());
        event->accept();
        return;
    }
    // The menu is made for the place in the document under the mouse (its anchor, for one).
    const QPoint inDocument =
        event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(inDocument));
    if (menu)
        popUpMenu(*menu, event->globalPos());
    event->accept();
}

} // namespace platform
