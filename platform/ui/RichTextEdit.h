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
    // for runs that do not name their own.
    QByteArray toRtf() const;
    // Replaces the styled text with the RTF `rtf`.
    void setRtf(const QByteArray& rtf);

    // The rich content of `source` (RTF or HTML) reduced to what the stored RTF holds, as
    // RTF written with `defaults`; empty when `source` holds no rich text.
    static QByteArray reducedRtf(const QMimeData* source, const RtfDefaults& defaults);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
