#include "platform/ui/RichTextEdit.h"

#include "platform/Wait.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <chrono>
#include <future>
#include <memory>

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

bool sameDefaults(const RtfDefaults& a, const RtfDefaults& b) {
    return a.fontFamily == b.fontFamily && a.pointSize == b.pointSize && a.colour == b.colour;
}

// A document read away from the editor, and its RTF as the editor would write it.
struct ReadDocument {
    std::unique_ptr<QTextDocument> doc;
    QByteArray rtf;
};

} // namespace

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    watchDocument();
}

void RichTextEdit::watchDocument() {
    disconnect(m_watch);
    m_rtfOf = nullptr;
    m_rtf.clear();
    m_watch = connect(document(), &QTextDocument::contentsChange, this, [this] {
        m_rtfOf = nullptr;
        m_rtf.clear();
    });
}

RtfDefaults RichTextEdit::rtfDefaults() const {
    RtfDefaults d = RtfDefaults::fromDocument(*document());
    d.colour = palette().color(QPalette::Text);
    return d;
}

QByteArray RichTextEdit::toRtf() const {
    const RtfDefaults defaults = rtfDefaults();
    if (m_rtfOf == document() && sameDefaults(defaults, m_rtfDefaults))
        return m_rtf;
    m_rtf = writeRtf(*document(), defaults);
    m_rtfDefaults = defaults;
    m_rtfOf = document();
    return m_rtf;
}

void RichTextEdit::setRtf(const QByteArray& rtf) {
    const int load = ++m_loads;
    if (rtf.size() < kLargeRtf) {
        readRtf(rtf, document());
    } else {
        // Reading into the editor's own document would lay out every paragraph as it comes
        // and hold the event loop for the whole reading: the worker reads into a document of
        // its own and writes its RTF (what the caller asks for next to see whether the text
        // changed), and the editor lays the new document out a piece at a time.
        const RtfDefaults defaults = rtfDefaults();
        const QFont font = document()->defaultFont();
        QThread* const gui = thread();
        std::future<ReadDocument> reading = std::async(std::launch::async, [&rtf, defaults, font, gui] {
            ReadDocument read{std::make_unique<QTextDocument>(), {}};
            read.doc->setDefaultFont(font);
            readRtf(rtf, read.doc.get());
            read.rtf = writeRtf(*read.doc, defaults);
            read.doc->moveToThread(gui);
            return read;
        });
        while (reading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            yieldNowWithoutUserInput();
        ReadDocument read = reading.get();
        if (load != m_loads)
            return; // a later text took this one's place while it was read
        replaceDocument(read.doc.release());
        m_rtf = std::move(read.rtf);
        m_rtfDefaults = defaults;
        m_rtfOf = document();
    }
    // As after setHtml: the caret at the start and the text unmodified.
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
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
