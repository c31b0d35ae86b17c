#pragma once

// The paste and drop of a text area (RichTextEdit), and the Undo of a large one. Rich content
// goes in as what the stored RTF holds; an insertion that would take the note past the bounds
// of the rich layout is refused with a box, the note left as it was; a large one is made on a
// worker while input waits.

#include <QtGlobal>
#include <vector>

class QMimeData;
class QString;
class QTextDocument;

namespace platform {

class RichTextEdit;
struct DocumentCopy;

class TextInsertion {
public:
    explicit TextInsertion(RichTextEdit& area);
    ~TextInsertion();
    TextInsertion(const TextInsertion&) = delete;
    TextInsertion& operator=(const TextInsertion&) = delete;

    // Whether `source` holds something to insert: rich text, or plain text that is not empty.
    static bool holdsText(const QMimeData& source);
    // Inserts the content of `source` in place of the area's selection, or says why it cannot.
    void insert(const QMimeData& source);
    // Lets the documents kept for Undo of large insertions go.
    void dropKept();

private:
    struct Insertion;
    struct BeforeInsertion;
    class InsertionUndo;
    // Whether inserting `in` in place of the selection leaves the note within the bounds of the
    // rich form (RichTextEdit::kBoundedHeight, kBoundedParagraph).
    bool fitsInBounds(const Insertion& in) const;
    // Inserts a large text (the copy `rich` of a reduced rich one, or else the plain `text`) in
    // place of the selection: the note's new text is made on a worker while input waits. Undo
    // right after it puts the note back as it was, with its own history.
    void insertLarge(const DocumentCopy* rich, const QString& text);
    // Undo of the large insertion that made `inserted`: the document it was made from back.
    void takeBackInsertion(const QTextDocument* inserted);

    RichTextEdit& m_area;
    std::vector<BeforeInsertion> m_beforeInsertions;
};

} // namespace platform
