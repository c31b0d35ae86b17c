#pragma once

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

    // The RTF of the styled text, with the editor's effective font, size and text colour
    // for runs that do not name their own.
    QByteArray toRtf() const;
    // Replaces the styled text with the RTF `rtf`.
    void setRtf(const QByteArray& rtf);

    // The rich content of `source` reduced to what the stored RTF holds, as RTF; empty when
    // `source` holds no rich text (only plain text or nothing usable).
    static QByteArray reducedRtf(const QMimeData* source);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace platform
