#pragma once

#include "platform/LargeText.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/BoundedTextView.h"

#include <QByteArray>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

class QDropEvent;
class QMimeData;
class QTimer;

namespace platform {

struct DocumentCopy;
struct RtfReading;
class ExtentTally;
struct TextExtent;
class TextInsertion;

// The styled text area of an item. Pasted or dropped content enters only as what the stored
// RTF holds: text with bold, italic, underline, font, size and colour per character and
// left, centre or right alignment per paragraph. Tables become their text (one paragraph
// per cell), pictures are taken out at once (a picture alone is refused), so what the
// editor shows is what the next save stores.
//
// A text that Qt's rich layout cannot lay out in bounded steps (one taller than kBoundedHeight
// at the area's width, with a paragraph longer than kBoundedParagraph characters, or with one
// whose runs without a line break opportunity weigh more than kHeaviestShownRuns, twice one run
// of kLongestRun characters: TextExtent.h) is shown in a bounded form instead (BoundedTextView, over the
// area): read-only, every line reachable, long lines broken for display only, with a line above
// it saying why. Which texts those are is told on the worker that reads a long text, from its
// longest paragraph, its heaviest runs and the least height its paragraphs can take; a text the rich layout
// holds at first but that grows past the height later (large letters, the area narrowed while its top is
// shown) moves to the bounded form as its layout passes it. A long text is wrapped at a fixed width (see
// kFixedWrapCharacters), so that a width change neither holds the event loop nor makes a text
// that was changed taller than the rich layout holds. The bounded form is never edited: the
// area keeps the text it was given beside it.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget* parent = nullptr);
    ~RichTextEdit() override;

    // The height from which a text is shown in the bounded form, and past which no insertion
    // takes a note: within Qt's reach, the 21,474,836 pixels past which QTextEdit's estimate of
    // a document's height (height * 100 / percent laid out, in an int) overflows and its scroll
    // range breaks, by a few hundred lines. A text's height is counted as Qt lays it out, each
    // paragraph at least one line of its tallest letters at the height Qt gives such a line
    // (TextExtent.h): a text of short lines counted within it is laid out within Qt's reach.
    // Past about 33.5 million pixels Qt's layout itself wraps round and starts over.
    static constexpr qreal kBoundedHeight = 21'470'000;
    // The height past which a text shown in the rich form moves to the bounded form as it is
    // laid out: kBoundedHeight, unless a test set another (TestSeams::setMoveHeight).
    static qreal moveHeight();
    // The longest paragraph shown in the rich form, in characters: Qt lays a paragraph out
    // whole, some 0.15-0.3 s for a million characters, and again at each key typed into it.
    static constexpr qsizetype kBoundedParagraph = qsizetype(1) << 20;
    // A text of this many characters or paragraphs or more is wrapped at a fixed width, the
    // area's when the text is given, instead of at the area's width: QTextEdit lays a text out
    // again at each change of its width, down to the place shown, on the event loop (seconds
    // at the end of a long note), and a changed text wrapped narrower could pass the bounded
    // height, past which its end cannot be reached. A narrower area then scrolls sideways.
    static constexpr qsizetype kFixedWrapCharacters = qsizetype(256) << 10;
    static constexpr int kFixedWrapParagraphs = 16'384;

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
    // kLargeText bytes or more is read as loadRtf reads it; meanwhile timers and paints go on
    // (no user input reaches a handler). Quit asked meanwhile gives the reading up: the area then
    // holds the text it held before, as it was (its document, changed or not, and the text
    // serial), and false is returned; true once the new text is in place. Given the RTF it last
    // wrote of the text it holds (a note saved and shown again as stored), the area keeps its
    // document, and the caret, the selection and the view where they were.
    bool setRtf(const QByteArray& rtf);
    // Replaces the styled text with plain text of about `size` characters that takes time to
    // make, and returns once it is shown: from kLargeText characters on, `make` runs on the worker
    // and the text is put into a document there, while timers and paints go on (user input
    // waits); a smaller one is set at once, in the style at the caret. A reading given up for
    // Quit leaves the area as setRtf does, and gives false.
    bool showPlainText(qsizetype size, std::function<QString()> make);
    // Replaces the styled text with plain text, `style` then applied to the document (the
    // caller's default style), and returns once it is shown, the caret at the start and the
    // text unmodified. From kLargeText characters the text is put into a document and
    // styled on the worker, as loadPlainText does; meanwhile timers and paints go on (user
    // input waits). A reading given up for Quit leaves the area as setRtf does, and gives false.
    bool showPlainText(const QString& text, std::function<void(QTextDocument*)> style);
    // Empties the area, as setPlainText of nothing does; a long text's document is freed on a
    // worker.
    void clearText();
    // The RTF last written of the text as it stands (by toRtf, or on the worker with a large
    // text read there) and the defaults it was written with; nothing when the text changed
    // since or none was written.
    struct WrittenRtf {
        QByteArray rtf;
        RtfDefaults defaults;
    };
    std::optional<WrittenRtf> writtenRtf() const;
    // Replaces the styled text with the RTF `rtf` without waiting for a large one. RTF below
    // kLargeText bytes is read at once. Larger RTF is read on a worker thread into a document of its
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
    // from kLargeText characters on it is made and put into a document on the worker.
    void loadPlainText(qsizetype size, std::function<QString()> make);
    // The same for a text whose size is not known before it is made (one still to be fetched):
    // `fill` makes it on the worker, whatever its size, into a new document in the editor's
    // default font.
    void loadOnWorker(std::function<void(QTextDocument*)> fill);
    // True while a large text is being read.
    bool isReadingText() const { return m_reading != nullptr; }
    // True while the text is shown in the bounded form (also while a text moving there is
    // read, which every reader of the text waits for): the area's own document is then empty
    // and read-only text is all there is.
    bool isBounded() const { return m_isBounded; }
    // The bounded form while the text is shown in it, else nullptr.
    BoundedTextView* boundedView() const;
    // The characters of the text in either form (toPlainText of the rich form).
    QString plainText() const;
    // A count that changes whenever the area is given a text, but not when the text it holds
    // moves to the bounded form: whether a bounded text is the one that was shown.
    quint64 textSerial() const { return m_textSerial; }
    // Whether a large text read is written as RTF on the worker, so that toRtf has it at once
    // (on by default). An area that never stores its text can spare that work.
    void setWritesReadRtf(bool writes) { m_writesReadRtf = writes; }

    // Whether a text of `extent` is shown in the bounded form.
    static bool needsBoundedForm(const TextExtent& extent);
    // What the box says of a text refused because it would take the note past the bounds of the
    // rich form.
    static QString tooLongText();

    // Test seams, for the tests alone: the program never calls them.
    struct TestSeams {
        // Sets another height past which a shown text moves to the bounded form (0 puts
        // kBoundedHeight back), so that a short text takes the way of a tall one.
        static void setMoveHeight(qreal height);
        // How many texts `area` has given to a worker to read.
        static int readingsOnWorker(const RichTextEdit& area) { return area.m_readingsOnWorker; }
    };

signals:
    // A text given to loadRtf, loadPlainText or setRtf is in place.
    void textShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // While the bounded form is shown the area takes no key, input-method text, paste or drop
    // of its own, whatever its read-only flag says (the editors' lock sets that flag after
    // every show): only a text the program gives it leaves the bounded form.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // The standard editing menu, popped up through the program's popup menus (the bounded
    // form's own, read-only, while it is shown).
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts `doc` (with the settings of the editor's document) in place of the editor's
    // document, which is deleted, or with `keep` returned (the area's child).
    QTextDocument* replaceDocument(QTextDocument* doc, bool keep = false);
    // The paste and drop, and the Undo of a large one, work on the area's document and caret.
    friend class TextInsertion;
    void watchDocument();
    // Before a short text is put into the area's own document: when that document holds a long
    // text, a new empty one takes its place and the long one is freed on a worker (clearing
    // it here would hold the event loop for every paragraph).
    void freshDocumentAfterLongText();
    // Reads a large text on a worker thread: `fill` puts it into a new document there, to be
    // shown in the bounded form when it needs it (or, with `bounded`, in any case).
    // `plain`, when given, makes on the worker the plain text `fill` puts there with `plainStyle`:
    // one too long for the rich layout is put into the bounded form without a rich document on
    // the way, its RTF written from the text itself with `plainWritten` (a text without a style
    // whose RTF is asked for next), else only when asked for.
    void readOnWorker(std::function<void(QTextDocument*)> fill, bool bounded = false,
                      std::function<QString()> plain = {},
                      std::function<void(QTextDocument*)> plainStyle = {}, bool plainWritten = false);
    // A new text is given, made by `fill`.
    void sGiven(std::function<void(QTextDocument*)> fill);
    // Shows `doc`, made for the bounded form on the worker, in the bounded form, its line naming
    // `bound`. The area's own document gives the text up for an empty one; with `keepOwn` it is
    // returned (the area's child), else deleted.
    QTextDocument* showBounded(QTextDocument* doc, BoundedTextView::Bound bound, bool keepOwn = false);
    // Hides the bounded form and lets its document go.
    void leaveBounded();
    // Watches the rich layout's height while it lays out the text given last: the text moves
    // to the bounded form when it passes kBoundedHeight.
    void watchHeight();
    // Reads the text shown again, into the bounded form, and waits for it as for a first read.
    // Quit asked meanwhile gives the move up: the text stays in the rich form, as it was.
    void moveToBounded();
    // Waits for a move to the bounded form under way, if any: what the text is meanwhile.
    void waitForMove() const;
    // Wraps a long text at a fixed width (the area's now), any other at the area's width; for
    // a text just given.
    void chooseWrap();
    // Whether the text is long enough to be wrapped at a fixed width.
    bool isLongText() const;
    // Wraps a text that grew long since it was given at a fixed width, the area's now.
    void keepWrapOfGrownText();
    // Wraps the text at a fixed width (the area's now) or as the area does.
    void useFixedWrap(bool fixed);
    // The width a long text is wrapped at in the area as it is now.
    int fixedWrapWidth() const;
    // Waits for the reading under way, if any, and puts its document in place; timers and
    // paints go on meanwhile, no user input reaches a handler (platform/Wait.h). Quit asked
    // meanwhile gives the reading up, and the area is put back as it was before the text read
    // was given (putBack). True when the text read is in place (or none was read); false when
    // it was given up, or another text took its place meanwhile.
    bool waitForReading();
    // Gives up the reading under way, if any, and lets go of what the area held before it.
    void dropReading();
    // Lets go of what the area held before the text under way (a moved text's rich document).
    void letGoBeforeReading();
    // What the area held before the text under way was given, kept until that text is in place.
    struct BeforeReading {
        quint64 serial = 0;
        std::function<void(QTextDocument*)> fill;
        qreal leastHeight = 0;
        // A text moving to the bounded form: the document it was shown in (the area's child, laid
        // out no further meanwhile), the caret, and the RTF written of it, if any.
        QTextDocument* rich = nullptr;
        QTextCursor caret;
        std::optional<WrittenRtf> written;
    };
    // The text the area holds now, as a BeforeReading (no document kept aside).
    BeforeReading heldNow() const;
    // A text given up is never taken for the area's: the area holds again what it held before
    // it was given, with its text serial, its fill and its changed state as they were. A text
    // that was moving to the bounded form is shown in its rich document again, laid out again
    // from its top.
    void putBack(BeforeReading before);
    // Puts the document of a finished reading in place.
    void takeReading();
    // The caret at the start and the text unmodified, as after setHtml; `tookDocument`: the
    // editor has just taken a new document (its caret is at the start already). With `place`,
    // the text is the one shown already (its document kept): the caret, the selection and the
    // view stay where they are.
    struct Place {
        QTextCursor caret;
        int top = 0;
        int left = 0;
    };
    void sShown(bool tookDocument = false, const Place* place = nullptr);

    // A long insertion given up for Quit, its pieces left in the text while the Quit goes on: what
    // the text is without them is what it gives as RTF (the Quit's save stores the note as it was
    // before the insertion), until they are taken out, should the Quit be refused, or the text
    // changes.
    struct GivenUpInsertion {
        const QTextDocument* doc = nullptr;
        quint64 changes = 0;
        int from = 0;
        int to = 0;
        // What the insertion replaced (DocumentCopy.h copyOfRange).
        std::shared_ptr<const DocumentCopy> replaced;
        // Shown since as the note stored without it: taken out, nothing is left to undo.
        bool shownAsStored = false;
    };
    void keepGivenUpInsertion(int from, int to, std::shared_ptr<const DocumentCopy> replaced);
    bool holdsGivenUpInsertion() const;
    // What the text is without the insertion given up, while it holds it.
    std::shared_ptr<const DocumentCopy> withoutGivenUpInsertion() const;
    void takeOutGivenUpInsertion();
    std::optional<GivenUpInsertion> m_givenUp;

    // The last RTF written of the text, with the defaults it was written with; dropped on any
    // change of the text.
    mutable QByteArray m_rtf;
    mutable RtfDefaults m_rtfDefaults;
    mutable const QTextDocument* m_rtfOf = nullptr;
    // Counts the texts put in place and the changes of each, so that a wait can tell whether
    // the text changed while it waited.
    quint64 m_textChanges = 0;
    QMetaObject::Connection m_watch;
    QTimer* m_heightCheck = nullptr;
    // The least height the text given last takes (as told on the worker; 0 for a small one).
    qreal m_leastHeight = 0;
    std::shared_ptr<RtfReading> m_reading;
    // While a text is read: what the area held before, put back should the reading be given up.
    std::optional<BeforeReading> m_beforeReading;
    // How the text given last was made, while the area shows it unchanged: what the text is
    // read from again when it moves to the bounded form.
    std::function<void(QTextDocument*)> m_fill;
    bool m_changedSinceShown = true;
    quint64 m_textSerial = 0;
    bool m_isBounded = false;
    BoundedTextView* m_bounded = nullptr;
    bool m_writesReadRtf = true;
    int m_readingsOnWorker = 0;
    std::unique_ptr<TextInsertion> m_insertion;
    // The extent of the text in the area's own document, kept as it changes.
    std::shared_ptr<ExtentTally> m_tally;
    bool m_wrapCheck = false;
    // True while a drop is delivered (Qt makes it one edit of its own); for a move inside the
    // note, the dragged text, and how the insertion went.
    bool m_dropping = false;
    QTextCursor m_movedByDrop;
    bool m_dropOnItself = false;
    std::optional<bool> m_dropMadeAtOnce;
    // Whether a drop carries the data of a drag started in this area.
    bool isDragFromHere(const QDropEvent& event) const;
    // Whether the text is wrapped at a fixed width, and the area's own wrapping and horizontal
    // scroll bar, which a text wrapped at a fixed width replaces while it is shown.
    bool m_fixedWrap = false;
    QTextEdit::LineWrapMode m_ownWrapMode = QTextEdit::WidgetWidth;
    Qt::ScrollBarPolicy m_ownHorizontalPolicy = Qt::ScrollBarAsNeeded;
};

} // namespace platform
