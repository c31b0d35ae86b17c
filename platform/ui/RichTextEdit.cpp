#include "platform/ui/RichTextEdit.h"

#include "platform/DocumentLayout.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/PopupMenu.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <QThreadPool>
#include <QtGui/private/qtextdocumentlayout_p.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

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
// the program. With pages of this height the text runs on past that point. Qt's layout places
// text down to about 33.5 million pixels in all, two such pages; a paragraph that crosses the
// seam of two pages is laid out a second time, so the pages are as few as that allows.
constexpr qreal kPageHeight = 16'000'000;

// The document layout of every text area. QTextEdit gives its document the area's width and no
// page height whenever it takes a document or its width changes, and Qt lays the first
// paragraph out at once for it (a paragraph is laid out whole: some 0.2 s for a million
// characters in a narrow area). The pages are set here before anything is laid out, so that
// the text is laid out once, not once without pages and then again with them.
class PagedLayout final : public QTextDocumentLayout {
public:
    explicit PagedLayout(QTextDocument* doc) : QTextDocumentLayout(doc) {}

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        QTextDocument* const doc = document();
        const QSizeF page = doc->pageSize();
        if (page.height() < 0) {
            // Setting the pages lays the whole text out again, this change with it.
            doc->setPageSize(QSizeF(page.width(), kPageHeight));
            return;
        }
        QTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};

void usePages(QTextDocument* doc) {
    if (!dynamic_cast<const PagedLayout*>(existingLayout(*doc)))
        doc->setDocumentLayout(new PagedLayout(doc));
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
    bool dropped = false;
    std::unique_ptr<QTextDocument> doc;
    QByteArray rtf;
    RtfDefaults defaults;
    bool writes = true;
};

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    watchDocument();
}

RichTextEdit::~RichTextEdit() {
    dropReading();
}

void RichTextEdit::watchDocument() {
    disconnect(m_watch);
    m_rtfOf = nullptr;
    m_rtf.clear();
    ++m_textChanges;
    m_watch = connect(document(), &QTextDocument::contentsChange, this, [this] {
        ++m_textChanges;
        m_rtfOf = nullptr;
        m_rtf.clear();
    });
    usePages(document());
}

RtfDefaults RichTextEdit::rtfDefaults() const {
    RtfDefaults d = RtfDefaults::fromDocument(*document());
    d.colour = palette().color(QPalette::Text);
    return d;
}

QByteArray RichTextEdit::toRtf() const {
    const RtfDefaults defaults = rtfDefaults();
    if (m_rtfOf == document() && defaults == m_rtfDefaults)
        return m_rtf;
    m_rtf = writeRtf(*document(), defaults);
    m_rtfDefaults = defaults;
    m_rtfOf = document();
    return m_rtf;
}

QByteArray RichTextEdit::toRtfWaiting() const {
    const RtfDefaults defaults = rtfDefaults();
    if (m_rtfOf == document() && defaults == m_rtfDefaults)
        return m_rtf;
    if (document()->characterCount() < kLargeRtf)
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
    if (m_rtfOf != document())
        return std::nullopt;
    return WrittenRtf{m_rtf, m_rtfDefaults};
}

void RichTextEdit::setRtf(const QByteArray& rtf) {
    loadRtf(rtf);
    waitForReading();
}

void RichTextEdit::showPlainText(const QString& text, std::function<void(QTextDocument*)> style) {
    dropReading();
    auto fill = [text, style = std::move(style)](QTextDocument* doc) {
        doc->setPlainText(text);
        if (style)
            style(doc);
    };
    if (text.size() < kLargePlainText) {
        fill(document());
        sShown();
        return;
    }
    readOnWorker(std::move(fill));
    waitForReading();
}

void RichTextEdit::waitForReading() {
    const std::shared_ptr<RtfReading> reading = m_reading;
    if (!reading)
        return;
    for (;;) {
        {
            std::unique_lock lock(reading->mutex);
            if (reading->finished.wait_for(lock, std::chrono::milliseconds(5), [&] { return reading->done; }))
                break;
        }
        yieldNowWithoutUserInput();
        if (m_reading != reading)
            return; // a later text took this one's place while it was read
    }
    takeReading();
}

void RichTextEdit::loadRtf(const QByteArray& rtf) {
    loadRtf(rtf.size(), [rtf] { return rtf; });
}

void RichTextEdit::loadRtf(qsizetype size, std::function<QByteArray()> make) {
    dropReading();
    if (size < kLargeRtf) {
        readRtf(make(), document());
        sShown();
        return;
    }
    readOnWorker([make = std::move(make)](QTextDocument* doc) { readRtf(make(), doc); });
}

void RichTextEdit::loadPlainText(qsizetype size, std::function<QString()> make) {
    dropReading();
    if (size < kLargePlainText) {
        setPlainText(make());
        sShown();
        return;
    }
    readOnWorker([make = std::move(make)](QTextDocument* doc) { doc->setPlainText(make()); });
}

void RichTextEdit::loadOnWorker(std::function<void(QTextDocument*)> fill) {
    dropReading();
    readOnWorker(std::move(fill));
}

void RichTextEdit::readOnWorker(std::function<void(QTextDocument*)> fill) {
    // Reading into the editor's own document would lay out every paragraph as it comes and
    // hold the event loop for the whole reading: the worker reads into a document of its own
    // and, when asked, writes its RTF (what the caller asks for next to see whether the text
    // changed); the editor then lays the new document out a piece at a time.
    ++m_readingsOnWorker;
    auto reading = std::make_shared<RtfReading>();
    reading->defaults = rtfDefaults();
    reading->writes = m_writesReadRtf;
    m_reading = reading;
    const QFont font = document()->defaultFont();
    QThread* const gui = thread();
    workerPool()->start([this, reading, fill = std::move(fill), font, gui] {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font);
        fill(doc.get());
        QByteArray written;
        if (reading->writes)
            written = writeRtf(*doc, reading->defaults);
        const std::lock_guard lock(reading->mutex);
        if (reading->dropped)
            return;
        doc->moveToThread(gui);
        reading->doc = std::move(doc);
        reading->rtf = std::move(written);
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

void RichTextEdit::dropReading() {
    if (!m_reading)
        return;
    std::unique_ptr<QTextDocument> read;
    {
        const std::lock_guard lock(m_reading->mutex);
        m_reading->dropped = true;
        read = std::move(m_reading->doc);
    }
    m_reading.reset();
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
    replaceDocument(doc.release());
    if (reading->writes) {
        m_rtf = std::move(rtf);
        m_rtfDefaults = reading->defaults;
        m_rtfOf = document();
    }
    sShown(true);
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
    }
    document()->setModified(false);
    emit textShown();
}

void RichTextEdit::replaceDocument(QTextDocument* doc) {
    QTextDocument* const old = document();
    doc->setParent(this);
    doc->setDefaultFont(old->defaultFont());
    doc->setDocumentMargin(old->documentMargin());
    doc->setIndentWidth(old->indentWidth());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setDefaultStyleSheet(old->defaultStyleSheet());
    doc->setDefaultCursorMoveStyle(old->defaultCursorMoveStyle());
    doc->setMaximumBlockCount(old->maximumBlockCount());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    // No page size until the editor gives it its width: a layout made on the way would lay
    // every paragraph out as one unbounded line first.
    doc->setPageSize(QSizeF(0, 0));
    usePages(doc);
    // The first document belongs to the editor's text control, which deletes it.
    const bool ours = old->parent() == this;
    setDocument(doc);
    if (ours)
        delete old;
    watchDocument();
}

QByteArray RichTextEdit::reducedRtf(const QMimeData* source, const RtfDefaults& defaults) {
    if (!source)
        return {};
    QTextDocument rich;
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty())
        readRtf(rtf, &rich);
    else if (source->hasHtml())
        rich.setHtml(source->html());
    else
        return {};
    removeObjects(&rich);
    if (rich.isEmpty())
        return {};
    return writeRtf(rich, defaults);
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    if (!source)
        return false;
    if (!rtfOf(source).isEmpty() || source->hasHtml())
        return true;
    return source->hasText() && !source->text().isEmpty();
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly())
        return;
    const QByteArray rtf = reducedRtf(source, rtfDefaults());
    if (!rtf.isEmpty()) {
        QTextDocument clean;
        readRtf(rtf, &clean);
        textCursor().insertFragment(QTextDocumentFragment(&clean));
    } else if (source->hasText()) {
        // Plain text takes the style at the caret. Object characters have no text to give.
        QString text = source->text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            return;
        textCursor().insertText(text);
    } else {
        return;
    }
    ensureCursorVisible();
}

void RichTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is made for the place in the document under the mouse (its anchor, for one).
    const QPoint inDocument =
        event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(inDocument));
    if (menu)
        popUpMenu(*menu, event->globalPos());
    event->accept();
}

} // namespace platform
