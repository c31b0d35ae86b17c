#pragma once

#include "platform/rtf/RtfWriter.h"

#include <QByteArray>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace platform {

struct RtfReading;

// The styled text area of an item. Pasted or dropped content enters only as what the stored
// RTF holds: text with bold, italic, underline, font, size and colour per character and
// left, centre or right alignment per paragraph. Tables become their text (one paragraph
// per cell), pictures are taken out at once (a picture alone is refused), so what the
// editor shows is what the next save stores.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget* parent = nullptr);
    ~RichTextEdit() override;

    // The editor's effective font family, size and text colour.
    RtfDefaults rtfDefaults() const;
    // The RTF of the styled text, with the editor's effective font, size and text colour
    // for runs that do not name their own. It is kept until the text or those defaults change,
    // so asking again for an unchanged text costs nothing.
    QByteArray toRtf() const;
    // The same, without holding the event loop on a long text: the RTF already written when
    // the text is unchanged since it was read or written, otherwise written on a worker from a
    // copy of the document made here, while timers and paints go on (user input waits).
    QByteArray toRtfWaiting() const;
    // Replaces the styled text with the RTF `rtf` and returns once it is shown. RTF of
    // kLargeRtf bytes or more is read as loadRtf reads it; meanwhile timers and paints go on
    // (user input waits).
    void setRtf(const QByteArray& rtf);
    // Replaces the styled text with plain text, `style` then applied to the document (the
    // caller's default style), and returns once it is shown, the caret at the start and the
    // text unmodified. From kLargePlainText characters the text is put into a document and
    // styled on the worker, as loadPlainText does; meanwhile timers and paints go on (user
    // input waits).
    void showPlainText(const QString& text, std::function<void(QTextDocument*)> style);
    // The RTF last written of the text as it stands (by toRtf, or on the worker with a large
    // text read there) and the defaults it was written with; nothing when the text changed
    // since or none was written.
    struct WrittenRtf {
        QByteArray rtf;
        RtfDefaults defaults;
    };
    std::optional<WrittenRtf> writtenRtf() const;
    // The size from which a text is read on a worker thread: a long note, and a dense one (a
    // pasted table of a few hundred KB makes tens of thousands of paragraphs, which take as
    // long to read as megabytes of prose). Below it even the densest RTF reads in a few ms.
    static constexpr qsizetype kLargeRtf = qsizetype(64) << 10;
    // The same for plain text, in characters.
    static constexpr qsizetype kLargePlainText = kLargeRtf;

    // Replaces the styled text with the RTF `rtf` without waiting for a large one. RTF below
    // kLargeRtf is read at once. Larger RTF is read on a worker thread into a document of its
    // own while the event loop goes on, user input included; that document then takes the
    // place of the editor's and is laid out at the editor's width a piece at a time. Either
    // way textShown follows once the text is in place (at once for a small one), the caret at
    // the start and the text unmodified. A later text given to the editor (setRtf, loadRtf,
    // loadPlainText) or the editor's end gives up a reading under way.
    void loadRtf(const QByteArray& rtf);
    // The same for RTF of about `size` bytes that takes time to make (a stored form to
    // decode): `make` runs on the worker with the reading when the RTF is large, at once
    // otherwise.
    void loadRtf(qsizetype size, std::function<QByteArray()> make);
    // The same for plain text of about `size` characters, shown in the editor's default style:
    // from kLargePlainText on it is made and put into a document on the worker.
    void loadPlainText(qsizetype size, std::function<QString()> make);
    // The same for a text whose size is not known before it is made (one still to be fetched):
    // `fill` makes it on the worker, whatever its size, into a new document in the editor's
    // default font.
    void loadOnWorker(std::function<void(QTextDocument*)> fill);
    // True while a large text is being read.
    bool isReadingText() const { return m_reading != nullptr; }
    // How many texts were given to a worker to read (a test seam).
    int readingsOnWorker() const { return m_readingsOnWorker; }
    // Whether a large text read is written as RTF on the worker, so that toRtf has it at once
    // (on by default). An area that never stores its text can spare that work.
    void setWritesReadRtf(bool writes) { m_writesReadRtf = writes; }

    // The rich content of `source` (RTF or HTML) reduced to what the stored RTF holds, as
    // RTF written with `defaults`; empty when `source` holds no rich text.
    static QByteArray reducedRtf(const QMimeData* source, const RtfDefaults& defaults);

signals:
    // A text given to loadRtf, loadPlainText or setRtf is in place.
    void textShown();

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
    // Reads a large text on a worker thread: `fill` puts it into a new document there.
    void readOnWorker(std::function<void(QTextDocument*)> fill);
    // Waits for the reading under way, if any, and puts its document in place; timers and
    // paints go on meanwhile, user input waits.
    void waitForReading();
    // Gives up the reading under way, if any.
    void dropReading();
    // Puts the document of a finished reading in place.
    void takeReading();
    // The caret at the start and the text unmodified, as after setHtml; `tookDocument`: the
    // editor has just taken a new document (its caret is at the start already).
    void sShown(bool tookDocument = false);

    // The last RTF written of the text, with the defaults it was written with; dropped on any
    // change of the text.
    mutable QByteArray m_rtf;
    mutable RtfDefaults m_rtfDefaults;
    mutable const QTextDocument* m_rtfOf = nullptr;
    // Counts the texts put in place and the changes of each, so that a wait can tell whether
    // the text changed while it waited.
    quint64 m_textChanges = 0;
    QMetaObject::Connection m_watch;
    std::shared_ptr<RtfReading> m_reading;
    bool m_writesReadRtf = true;
    int m_readingsOnWorker = 0;
};

} // namespace platform
