#pragma once

#include "platform/rtf/RtfWriter.h"

#include <QByteArray>
#include <QTextEdit>

class QMimeData;

namespace platform {

// The styled text area of an item. Pasted or dropped content enters only as what the stored
// RTF holds: text with bold, italic, underline, font, size and colour per character and
// left, centre or right alignment per paragraph. Tables become their text (one paragraph
// per cell), pictures are taken out at once (a picture alone is refused), so what the
// editor shows is what the next save stores.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget* parent = nullptr);

    // The editor's effective font family, size and text colour.
    RtfDefaults rtfDefaults() const;
    // The RTF of the styled text, with the editor's effective font, size and text colour
    // for runs that do not name their own. It is kept until the text or those defaults change,
    // so asking again for an unchanged text costs nothing.
    QByteArray toRtf() const;
    // Replaces the styled text with the RTF `rtf`. RTF of kLargeRtf bytes or more is read on
    // a worker thread into a document of its own, which then takes the place of the editor's;
    // meanwhile timers and paints go on (user input waits), and the new text is laid out a
    // piece at a time after it is shown.
    void setRtf(const QByteArray& rtf);
    static constexpr qsizetype kLargeRtf = qsizetype(1) << 20;

    // The rich content of `source` (RTF or HTML) reduced to what the stored RTF holds, as
    // RTF written with `defaults`; empty when `source` holds no rich text.
    static QByteArray reducedRtf(const QMimeData* source, const RtfDefaults& defaults);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // The standard editing menu, popped up through the program's popup menus.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts `doc` (with the settings of the editor's document) in place of the editor's
    // document, which is deleted.
    void replaceDocument(QTextDocument* doc);
    void watchDocument();

    // The last RTF written of the text, with the defaults it was written with; dropped on any
    // change of the text.
    mutable QByteArray m_rtf;
    mutable RtfDefaults m_rtfDefaults;
    mutable const QTextDocument* m_rtfOf = nullptr;
    QMetaObject::Connection m_watch;
    int m_loads = 0;
};

} // namespace platform
