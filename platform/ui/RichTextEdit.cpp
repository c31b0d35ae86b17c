#include "platform/ui/RichTextEdit.h"

#include "platform/DiscardDocument.h"
#include "platform/DocumentLayout.h"
#include "platform/Seam.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/PagedLayout.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextExtent.h"
#include "platform/ui/TextInsertion.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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

// The longest step of a copy of a long text taken for its writer on a worker: the event loop
// turns between two.
constexpr qint64 kCopyStepMs = 50;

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

// Whether a text below the size of a long one, made by `fill`, holds a paragraph whose runs
// weigh more than the rich form is given (TextExtent.h): it is then read as a long text is, on a
// worker, into the bounded form. Told without a layout, in a document of its own; a text of
// `size` (characters or RTF bytes) no longer than the longest run cannot hold one.
bool holdsHeavyRuns(qsizetype size, const std::function<void(QTextDocument*)>& fill, const QFont& font) {
    if (size <= kLongestRun)
        return false;
    QTextDocument doc;
    doc.setDocumentLayout(new NoLayout(&doc));
    doc.setDefaultFont(font);
    doc.setUndoRedoEnabled(false);
    fill(&doc);
    return ExtentTally::of(doc)->extent(doc).heaviestRuns > kHeaviestShownRuns;
}

bool holdsHeavyRuns(const QString& text) {
    return text.size() > kLongestRun && extentOf(text, 0, 0).heaviestRuns > kHeaviestShownRuns;
}

// The bound a text of `extent` passed, one that needs the bounded form.
BoundedTextView::Bound boundPassed(const TextExtent& extent) {
    if (extent.longestParagraph > RichTextEdit::kBoundedParagraph)
        return BoundedTextView::Bound::Paragraph;
    if (extent.heaviestRuns > kHeaviestShownRuns)
        return BoundedTextView::Bound::Runs;
    return BoundedTextView::Bound::Height;
}

Seam<qreal>& moveHeightSeam() {
    static Seam<qreal> seam([] { return RichTextEdit::kBoundedHeight; });
    return seam;
}

} // namespace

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
    // The bound it passed, which the bounded form names (a text moved there passed the height).
    BoundedTextView::Bound bound = BoundedTextView::Bound::Height;
    qreal leastHeight = 0;
};

qreal RichTextEdit::moveHeight() {
    return moveHeightSeam().get();
}

void RichTextEdit::TestSeams::setMoveHeight(qreal height) {
    moveHeightSeam().install(height);
}

RichTextEdit::RichTextEdit(QWidget* parent)
    : QTextEdit(parent), m_insertion(std::make_unique<TextInsertion>(*this)) {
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

bool RichTextEdit::needsBoundedForm(const TextExtent& extent) {
    return extent.longestParagraph > kBoundedParagraph || extent.heaviestRuns > kHeaviestShownRuns ||
           extent.leastHeight > kBoundedHeight;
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
    // A long text's document takes a while to free: it goes on a worker, as when another text
    // takes its place. Nothing outside hears of the swap (whoever listened may be going too).
    QTextDocument* const doc = document();
    if (doc->parent() == this && !m_isBounded && isLongText()) {
        const QSignalBlocker quiet(this);
        disconnect(m_watch);
        m_tally.reset();
        setDocument(new QTextDocument(this));
        discardShownDocument(doc);
    }
}

void RichTextEdit::watchDocument() {
    disconnect(m_watch);
    m_rtfOf = nullptr;
    m_rtf.clear();
    ++m_textChanges;
    m_tally = ExtentTally::of(*document());
    m_watch =
        connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
            m_tally->changed(*document(), from, added);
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
            if (!m_fixedWrap && !m_wrapCheck && isLongText()) {
                // Grown long: wrapped at a fixed width from now on (not inside the change itself).
                m_wrapCheck = true;
                QMetaObject::invokeMethod(
                    this, [this] { keepWrapOfGrownText(); }, Qt::QueuedConnection);
            }
        });
    usePages(document());
}

void RichTextEdit::keepWrapOfGrownText() {
    m_wrapCheck = false;
    // A text grown long by typing or pasting is laid out once again, at the area's width now, which
    // at this size still costs little; later width changes then lay nothing out again.
    if (!m_fixedWrap && !m_isBounded && isLongText())
        useFixedWrap(true);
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
            // (Laid out, a text is no lower than its least height, but for rounding.)
            if (height > moveHeight() || height < 0 || (laidOut && height < 0.98 * m_leastHeight)) {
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
    before.rich = showBounded(BoundedTextView::makeBounded(QTextDocument()).release(),
                              BoundedTextView::Bound::Height, true);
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
    if (holdsGivenUpInsertion())
        return writeRtf(*withoutGivenUpInsertion(), defaults);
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
    if (holdsGivenUpInsertion()) {
        // Kept for the text as it stands: a save shows what it stored without reading it again.
        m_rtf =
            waitForWorker([copy = withoutGivenUpInsertion(), defaults] { return writeRtf(*copy, defaults); });
        m_rtfDefaults = defaults;
        m_rtfOf = document();
        return m_rtf;
    }
    if (document()->characterCount() < kLargeText)
        return toRtf();
    // The worker must not read the document the GUI thread paints: it writes a copy, taken here
    // in steps, the event loop turning between them (user input waits meanwhile, and the layout
    // of the rest of the text with it). Should something the wait runs change the text, the copy
    // of the text then is taken at once.
    const quint64 changes = m_textChanges;
    std::optional<DocumentCopy> copy;
    {
        const PausedLayout paused(*document());
        DocumentCopying copying(*document());
        waitWithoutUserInputUntil([&] { return copying.done() || changes != m_textChanges; },
                                  [&] { copying.step(kCopyStepMs); });
        if (changes == m_textChanges)
            copy = copying.take();
    }
    if (!copy)
        copy = copyOfDocument(*document());
    QByteArray written =
        waitForWorker([copy = std::move(*copy), defaults] { return writeRtf(copy, defaults); });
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
    // Given the RTF it last wrote of the text it holds, unchanged since (a note saved and shown
    // again as stored), the area keeps its document: read again, the text would be the same and
    // its RTF the same bytes, at the cost of a reading and a layout (seconds for a long note). It
    // is shown as a text given is, unmodified and nothing to undo, but the user keeps their place:
    // the caret, the selection and the view stay where they were.
    if (!m_isBounded && !m_reading && !rtf.isEmpty() && m_rtfOf == document() && m_rtf == rtf &&
        m_rtfDefaults == rtfDefaults()) {
        const Place place{textCursor(), verticalScrollBar()->value(), horizontalScrollBar()->value()};
        sGiven([rtf](QTextDocument* doc) { readRtf(rtf, doc); });
        // An insertion given up for Quit, left in, is not stored: should the Quit be refused, its
        // undo takes it out.
        if (holdsGivenUpInsertion())
            m_givenUp->shownAsStored = true;
        else
            document()->clearUndoRedoStacks();
        sShown(false, &place);
        return true;
    }
    loadRtf(rtf);
    return waitForReading();
}

void RichTextEdit::keepGivenUpInsertion(int from, int to, std::shared_ptr<const DocumentCopy> replaced) {
    m_givenUp = GivenUpInsertion{document(), m_textChanges, from, to, std::move(replaced)};
    sUndoIfQuitRefused(this, [this] { takeOutGivenUpInsertion(); });
}

bool RichTextEdit::holdsGivenUpInsertion() const {
    return m_givenUp && m_givenUp->doc == document() && m_givenUp->changes == m_textChanges;
}

std::shared_ptr<const DocumentCopy> RichTextEdit::withoutGivenUpInsertion() const {
    return std::make_shared<const DocumentCopy>(
        copyReplacing(*document(), m_givenUp->from, m_givenUp->to, *m_givenUp->replaced));
}

void RichTextEdit::takeOutGivenUpInsertion() {
    const bool holds = holdsGivenUpInsertion();
    const bool stored = holds && m_givenUp->shownAsStored;
    m_givenUp.reset();
    if (!holds)
        return;
    // The insertion was one step of Qt's undo, the last: the note as it was before it.
    document()->undo();
    document()->clearUndoRedoStacks(stored ? QTextDocument::UndoAndRedoStacks : QTextDocument::RedoStack);
    if (stored)
        document()->setModified(false);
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
    if (text.size() < kLargeText && !holdsHeavyRuns(text)) {
        fill(document());
        sShown();
        return true;
    }
    readOnWorker(
        std::move(fill), false, [text] { return text; }, style);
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
    if (size < kLargeText && !holdsHeavyRuns(size, fill, document()->defaultFont())) {
        freshDocumentAfterLongText();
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
        auto fill = [text](QTextDocument* doc) { doc->setPlainText(text); };
        sGiven(fill);
        if (holdsHeavyRuns(text)) {
            readOnWorker(std::move(fill));
            return;
        }
        freshDocumentAfterLongText();
        setPlainText(text);
        sShown();
        return;
    }
    auto made = std::make_shared<MadeOnce<QString>>(std::move(make));
    auto fill = [made](QTextDocument* doc) {
        const QString text = made->text();
        // Given up while it was made (a cipher text of tens of MB), it goes no further.
        if (!fWorkGivenUp())
            doc->setPlainText(text);
    };
    sGiven(fill);
    // Encrypt and Decrypt Item give their texts so, and ask for the RTF at once.
    readOnWorker(
        std::move(fill), false, [made] { return made->text(); }, {}, true);
}

void RichTextEdit::loadOnWorker(std::function<void(QTextDocument*)> fill) {
    dropReading();
    sGiven(fill);
    readOnWorker(std::move(fill));
}

void RichTextEdit::readOnWorker(std::function<void(QTextDocument*)> fill, bool bounded,
                                std::function<QString()> plain,
                                std::function<void(QTextDocument*)> plainStyle, bool plainWritten) {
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
    workerPool()->start([this, reading, fill = std::move(fill), font, gui, plain, plainStyle, plainWritten] {
        const ReadingOnWorker marked(&reading->dropped);
        if (fWorkGivenUp())
            return;
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font);
        QByteArray written;
        TextExtent extent;
        bool toBounded = false;
        if (plain) {
            // Plain text too long for the rich layout goes straight into the bounded form, in
            // the format the style gives it; its RTF is written from the text, or when asked for.
            const QString text = plain();
            if (fWorkGivenUp())
                return;
            QTextDocument sample;
            sample.setDefaultFont(font);
            sample.setPlainText(QStringLiteral("x"));
            if (plainStyle)
                plainStyle(&sample);
            const QTextCharFormat format = sample.begin().begin().fragment().charFormat();
            extent = extentOf(text, linePitch(format.font().resolve(font)), doc->documentMargin());
            toBounded = needsBoundedForm(extent);
            if (toBounded) {
                doc = BoundedTextView::makeBounded(text, format, font, doc->documentMargin());
                if (fWorkGivenUp())
                    return;
                if (plainWritten && reading->writes)
                    written = writeRtf(copyOfPlainText(text, font), reading->defaults);
            }
        }
        if (!toBounded) {
            fill(doc.get());
            if (fWorkGivenUp())
                return; // what was read so far goes with the worker's document
            if (reading->writes)
                written = writeRtf(*doc, reading->defaults);
            // A text the rich layout cannot hold is made the bounded form's document here.
            // Its paragraphs counted here, once: the area keeps the count as the text changes.
            extent = ExtentTally::of(*doc)->extent(*doc);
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
        if (needsBoundedForm(extent))
            reading->bound = boundPassed(extent);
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
        discardShownDocument(rich);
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
        showBounded(doc.release(), reading->bound);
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

QTextDocument* RichTextEdit::showBounded(QTextDocument* doc, BoundedTextView::Bound bound, bool keepOwn) {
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
    // The line above the text is placed before the text is: the view's lines fit below it.
    m_bounded->setBound(bound);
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

void RichTextEdit::sShown(bool tookDocument, const Place* place) {
    if (place) {
        // The wrap is chosen again as for any text given; the view stays where it was unless
        // that wraps the text otherwise, when it goes to the caret.
        const LineWrapMode mode = lineWrapMode();
        const int width = lineWrapColumnOrWidth();
        chooseWrap();
        setTextCursor(place->caret);
        if (mode == lineWrapMode() && width == lineWrapColumnOrWidth()) {
            verticalScrollBar()->setValue(place->top);
            horizontalScrollBar()->setValue(place->left);
        }
    } else if (tookDocument) {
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

void RichTextEdit::clearText() {
    freshDocumentAfterLongText();
    setPlainText(QString());
}

void RichTextEdit::freshDocumentAfterLongText() {
    if (!m_isBounded && isLongText())
        replaceDocument(new QTextDocument);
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
    // `keep` the area swaps documents it holds (the rich document of a text whose move to the
    // bounded form was given up), which keep their history.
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
    // A long text's document takes a while to free (its paragraphs and their layouts): it goes on
    // a worker.
    if (ours)
        discardShownDocument(old);
    return nullptr;
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && !m_isBounded && TextInsertion::holdsText(*source);
}

QString RichTextEdit::tooLongText() {
    return QStringLiteral("A note holds at most some 21 million pixels of lines, each paragraph counted as "
                          "one line of its tallest letters (about 1,130,000 lines of 12-point text), no "
                          "paragraph longer than 1,048,576 characters, and no paragraph with a run of more "
                          "than 16,384 characters without a space or another place to break a line (one "
                          "with several long runs holds less: four of 8,192 characters). The note is left "
                          "as it was.");
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly() || m_isBounded)
        return;
    if (m_dropping && m_dropOnItself)
        return;
    if (m_dropping) {
        const TextInsertion::Dropped dropped = m_insertion->insertAfterDrop(*source, m_movedByDrop);
        if (dropped != TextInsertion::Dropped::Later)
            m_dropMadeAtOnce = dropped == TextInsertion::Dropped::AtOnce;
    } else
        m_insertion->insert(*source);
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
    // A move inside the note: Qt takes the dragged text out before it inserts it, so that an
    // insertion refused, or given up for Quit, would lose it. It is inserted as a copy instead, and
    // the dragged text taken out once the copy is in (TextInsertion::insertAfterDrop). Dropped on
    // itself, it stays where it is.
    const bool moveHere = event->dropAction() == Qt::MoveAction && isDragFromHere(*event);
    QTextCursor dragged;
    bool onItself = false;
    if (moveHere) {
        dragged = textCursor();
        const int at = cursorForPosition(event->position().toPoint()).position();
        onItself = at >= dragged.selectionStart() && at <= dragged.selectionEnd();
        event->setDropAction(Qt::CopyAction);
    }
    m_dropMadeAtOnce.reset();
    {
        const QScopedValueRollback<bool> dropping(m_dropping, true);
        const QScopedValueRollback<QTextCursor> moved(m_movedByDrop, dragged);
        const QScopedValueRollback<bool> itself(m_dropOnItself, onItself);
        QTextEdit::dropEvent(event);
    }
    // A move refused leaves the dragged text selected, as before the drag.
    if (moveHere && m_dropMadeAtOnce == false)
        setTextCursor(dragged);
    if (moveHere || !event->isAccepted() || event->dropAction() != Qt::MoveAction)
        return;
    // From another window or program, whose source takes its text out on a Move: only an
    // insertion made at once is one. One refused is no drop; one made later is a copy, as it may
    // yet be refused or given up.
    if (m_dropMadeAtOnce == false) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else if (!m_dropMadeAtOnce) {
        event->setDropAction(Qt::CopyAction);
    }
}

bool RichTextEdit::isDragFromHere(const QDropEvent& event) const {
    if (event.source() == viewport())
        return true;
    // The drag's own object, which Qt makes a child of the area it starts from.
    const QList<QDrag*> drags = viewport()->findChildren<QDrag*>(Qt::FindDirectChildrenOnly);
    return std::any_of(drags.begin(), drags.end(),
                       [&](const QDrag* drag) { return drag->mimeData() == event.mimeData(); });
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
