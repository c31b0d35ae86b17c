#include "platform/ui/RichTextEdit.h"

#include "platform/rtf/RtfReader.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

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

} // namespace

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
}

RtfDefaults RichTextEdit::rtfDefaults() const {
    RtfDefaults d = RtfDefaults::fromDocument(*document());
    d.colour = palette().color(QPalette::Text);
    return d;
}

QByteArray RichTextEdit::toRtf() const {
    return writeRtf(*document(), rtfDefaults());
}

void RichTextEdit::setRtf(const QByteArray& rtf) {
    readRtf(rtf, document());
    // As after setHtml: the caret at the start and the text unmodified.
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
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

} // namespace platform
