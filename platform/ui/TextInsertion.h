#pragma once

// The paste and drop of a text area (RichTextEdit). Rich content goes in as what the stored RTF
// holds; an insertion that would take the note past the bounds of the rich layout is refused with
// a box, the note left as it was. A long insertion goes into the shown document a piece at a time
// while input waits (Qt lays out what each piece inserted, as it would a typed word), as one step
// of Qt's own undo; the caret ends after it, as after any paste.

#include <QtGlobal>

class QMimeData;
class QString;

namespace platform {

class RichTextEdit;
struct DocumentCopy;

class TextInsertion {
public:
    explicit TextInsertion(RichTextEdit& area);
    TextInsertion(const TextInsertion&) = delete;
    TextInsertion& operator=(const TextInsertion&) = delete;

    // Whether `source` holds something to insert: rich text, or plain text that is not empty.
    static bool holdsText(const QMimeData& source);
    // Inserts the content of `source` in place of the area's selection, or says why it cannot.
    void insert(const QMimeData& source);
    // Inserts it once the drop under way has ended (Qt makes a drop one edit of its own, which
    // lays out what it inserted in one go), at the place dropped on; a short one at once.
    void insertAfterDrop(const QMimeData& source);

    // How many passes over its text the last reduction of rich content made to take out its
    // pictures (a test seam).
    static int picturePasses();

private:
    struct Insertion;
    // Whether inserting `in` in place of the selection leaves the note within the bounds of the
    // rich form (RichTextEdit::kBoundedHeight, kBoundedParagraph), and makes no paragraph whose
    // runs weigh more than kHeaviestRuns (TextExtent.h).
    bool fitsInBounds(const Insertion& in) const;
    // Inserts a long text (the copy `rich` of a reduced rich one, or else the plain `text`) in
    // place of the selection, a piece at a time while input waits.
    void insertInPieces(const DocumentCopy* rich, const QString& text);

    RichTextEdit& m_area;
};

} // namespace platform
