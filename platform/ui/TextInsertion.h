#pragma once

// The paste and drop of a text area (RichTextEdit). Rich content goes in as what the stored RTF
// holds; an insertion that would take the note past the bounds of the rich layout is refused with
// a box, the note left as it was. A long insertion goes into the shown document a piece at a time
// while input waits (Qt lays out what each piece inserted, as it would a typed word), as one step
// of Qt's own undo; the caret ends after it, as after any paste.

#include <QtGlobal>

class QMimeData;
class QString;
class QTextCursor;

namespace platform {

class RichTextEdit;
struct DocumentCopy;

// HTML without its pictures (img elements, found as Qt's reader finds them), the rest as given.
QString withoutPictures(const QString& html);

class TextInsertion {
public:
    explicit TextInsertion(RichTextEdit& area);
    TextInsertion(const TextInsertion&) = delete;
    TextInsertion& operator=(const TextInsertion&) = delete;

    // Whether `source` holds something to insert: rich text, or plain text that is not empty.
    static bool holdsText(const QMimeData& source);
    // Inserts the content of `source` in place of the area's selection, or says why it cannot;
    // true when it went in whole.
    bool insert(const QMimeData& source);
    // How a drop went: made at once, to be made once the drop has ended, or not made.
    enum class Dropped { AtOnce, Later, NotMade };
    // Inserts it once the drop under way has ended (Qt makes a drop one edit of its own, which
    // lays out what it inserted in one go), at the place dropped on; a short one at once. For a
    // move inside the note, `moved` selects the dragged text: it is taken out once the insertion
    // is made, in the same step of Qt's undo, and stays when the insertion is refused or given up.
    Dropped insertAfterDrop(const QMimeData& source, const QTextCursor& moved);

    // Test seams, for the tests alone: the program never calls them.
    struct TestSeams {
        // How many passes over its text the last reduction of rich content made to take out
        // its pictures.
        static int picturePasses();
    };

private:
    struct Insertion;
    // Whether inserting `in` in place of the selection leaves the note within the bounds of the
    // rich form (RichTextEdit::kBoundedHeight, kBoundedParagraph), and makes no paragraph whose
    // runs weigh more than kHeaviestRuns (TextExtent.h).
    bool fitsInBounds(const Insertion& in) const;
    // Inserts a long text (the copy `rich` of a reduced rich one, or else the plain `text`) in
    // place of the selection, a piece at a time while input waits.
    // True when it went in whole.
    bool insertInPieces(const DocumentCopy* rich, const QString& text);

    RichTextEdit& m_area;
};

} // namespace platform
