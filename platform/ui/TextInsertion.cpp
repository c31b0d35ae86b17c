#include "platform/ui/TextInsertion.h"

#include "platform/DocumentLayout.h"
#include "platform/MessagePresenter.h"
#include "platform/ParagraphEnds.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/TextExtent.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

const QString kRtfFormats[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

QByteArray rtfOf(const QMimeData& source) {
    for (const QString& format : kRtfFormats) {
        if (source.hasFormat(format))
            return source.data(format);
    }
    return {};
}

std::atomic<int> gPicturePasses = 0;

// Takes out every object character (pictures and other embedded objects) in one pass: their
// places are found in one walk over the text, and taken out from the last, runs of them at once.
void removeObjects(QTextDocument* doc) {
    std::vector<std::pair<int, int>> runs; // position, length
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            for (qsizetype i = text.indexOf(QChar::ObjectReplacementCharacter); i >= 0;
                 i = text.indexOf(QChar::ObjectReplacementCharacter, i + 1)) {
                const int at = fragment.position() + int(i);
                if (!runs.empty() && runs.back().first + runs.back().second == at)
                    ++runs.back().second;
                else
                    runs.emplace_back(at, 1);
            }
        }
    }
    ++gPicturePasses;
    if (runs.empty())
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->first);
        cursor.setPosition(run->first + run->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

// Reads the tags of HTML as Qt's reader (QTextHtmlParser) reads them, to find where each element
// begins and ends: a comment goes to its "-->", another declaration ("<!...") and a closing tag to
// their first '>'; an element's attributes are words, a value quoted only when a quote is its
// first character after the '=' and blanks, and the element ends at the first '>' after its
// last attribute.
class HtmlTags {
public:
    explicit HtmlTags(QStringView html) : m_html(html) {}

    // Reads the tag whose '<' stands at `at`; returns where the text after it begins, and gives
    // the element's name in `name` (lower case; empty for a comment or another declaration), and
    // in `closing` whether the tag closes it.
    qsizetype read(qsizetype at, QString& name, bool& closing) {
        name.clear();
        closing = false;
        m_pos = at + 1;
        eatSpace();
        if (hasPrefix(u'!')) {
            ++m_pos;
            if (hasPrefix(u'-') && m_pos + 1 < m_html.size() && m_html.at(m_pos + 1) == u'-') {
                const qsizetype end = m_html.indexOf(u"-->", m_pos + 2);
                return end >= 0 ? end + 3 : m_html.size();
            }
            return toAfter(u'>');
        }
        if (hasPrefix(u'/')) {
            ++m_pos;
            closing = true;
            word(&name);
            name = std::move(name).toLower();
            return toAfter(u'>');
        }
        word(&name);
        name = std::move(name).toLower();
        // Attributes only after a blank that follows the name.
        if (m_pos < m_html.size() && m_html.at(m_pos).isSpace()) {
            while (m_pos < m_html.size()) {
                eatSpace();
                if (hasPrefix(u'>') || hasPrefix(u'/'))
                    break;
                if (!word(nullptr))
                    break; // no key
                eatSpace();
                if (hasPrefix(u'=')) {
                    ++m_pos;
                    eatSpace();
                    word(nullptr);
                }
            }
        }
        return std::min(toAfter(u'>'), m_html.size());
    }

private:
    bool hasPrefix(QChar c) const { return m_pos < m_html.size() && m_html.at(m_pos) == c; }
    void eatSpace() {
        while (m_pos < m_html.size() && m_html.at(m_pos).isSpace() &&
               m_html.at(m_pos) != QChar::ParagraphSeparator)
            ++m_pos;
    }
    // Past the next `c` (or to the end).
    qsizetype toAfter(QChar c) {
        const qsizetype end = m_html.indexOf(c, m_pos);
        m_pos = end >= 0 ? end + 1 : m_html.size();
        return m_pos;
    }
    // Reads a word, quoted or not, into `into` when given (numeric character references read);
    // false when it is empty.
    bool word(QString* into) {
        const qsizetype n = m_html.size();
        if (hasPrefix(u'"')) {
            const qsizetype end = m_html.indexOf(u'"', m_pos + 1);
            const qsizetype from = m_pos + 1;
            m_pos = end >= 0 ? end + 1 : n;
            return append(into, from, end >= 0 ? end : n);
        }
        if (hasPrefix(u'\'')) {
            // A quote after a backslash does not end it.
            qsizetype end = m_pos + 1;
            while (end < n && !(m_html.at(end) == u'\'' && m_html.at(end - 1) != u'\\'))
                ++end;
            const qsizetype from = m_pos + 1;
            m_pos = std::min(end + 1, n);
            return append(into, from, end);
        }
        const qsizetype start = m_pos;
        while (m_pos < n) {
            const QChar c = m_html.at(m_pos);
            if (c == u'>' || (c == u'/' && m_pos + 1 < n && m_html.at(m_pos + 1) == u'>') || c == u'<' ||
                c == u'=' || c.isSpace())
                break;
            ++m_pos;
        }
        return append(into, start, m_pos);
    }
    bool append(QString* into, qsizetype from, qsizetype to) const {
        if (!into)
            return to > from;
        const QStringView text = m_html.sliced(from, to - from);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // "&#103;" or "&#x67;": a letter of the name.
            if (text.at(i) == u'&' && i + 2 < text.size() && text.at(i + 1) == u'#') {
                const qsizetype end = text.indexOf(u';', i + 2);
                if (end > i + 2 && end - i <= 9) {
                    QStringView number = text.sliced(i + 2, end - i - 2);
                    int base = 10;
                    if (number.front().toLower() == u'x') {
                        number = number.sliced(1);
                        base = 16;
                    }
                    bool ok = false;
                    const uint code = number.toUInt(&ok, base);
                    if (ok && code < 0x80) {
                        into->append(QChar(char16_t(code)));
                        i = end;
                        continue;
                    }
                }
            }
            into->append(text.at(i));
        }
        return to > from;
    }

    QStringView m_html;
    qsizetype m_pos = 0;
};

} // namespace

// HTML without its pictures (img elements), which the stored text does not hold: Qt makes each
// one an object in its document, and places its cursor past it through the layout of the whole
// paragraph, so that a paragraph of thousands of pictures took minutes to read. The elements are
// found as Qt's reader finds them, and each becomes an object character of the text (taken out
// with the other objects), which Qt reads as it reads a picture: its blanks around it are kept.
// A picture right after the end of a paragraph (or another block) is left out whole: Qt puts it
// at the end of that paragraph, where a character of the text would begin a paragraph.
QString withoutPictures(const QString& html) {
    static const QSet<QString> blocks = {
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("body"),
        QStringLiteral("caption"), QStringLiteral("center"),     QStringLiteral("dd"),
        QStringLiteral("div"),     QStringLiteral("dl"),         QStringLiteral("dt"),
        QStringLiteral("h1"),      QStringLiteral("h2"),         QStringLiteral("h3"),
        QStringLiteral("h4"),      QStringLiteral("h5"),         QStringLiteral("h6"),
        QStringLiteral("hr"),      QStringLiteral("html"),       QStringLiteral("li"),
        QStringLiteral("ol"),      QStringLiteral("p"),          QStringLiteral("pre"),
        QStringLiteral("td"),      QStringLiteral("th"),         QStringLiteral("tr"),
        QStringLiteral("ul")};
    QString kept;
    qsizetype from = 0;
    HtmlTags tags(html);
    QString name;
    bool closing = false;
    // Whether a block's end comes last before the tag read, blanks aside; and whether the last
    // tag opened a division that holds nothing yet (Qt makes no paragraph of one).
    bool afterBlock = false;
    bool emptyDivision = false;
    qsizetype textFrom = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0;) {
        for (qsizetype i = textFrom; i < at && afterBlock; ++i)
            afterBlock = html.at(i).isSpace();
        const qsizetype after = tags.read(at, name, closing);
        textFrom = after;
        if (name == QLatin1String("img") && !closing) {
            if (kept.isEmpty())
                kept.reserve(html.size());
            kept += QStringView(html).mid(from, at - from);
            if (!afterBlock)
                kept += QChar(QChar::ObjectReplacementCharacter);
            from = after;
        } else if (!name.isEmpty()) {
            afterBlock = closing && blocks.contains(name) && !(name == QLatin1String("div") && emptyDivision);
            emptyDivision = !closing && name == QLatin1String("div");
        }
        at = after < html.size() ? html.indexOf(u'<', after) : -1;
    }
    if (from == 0)
        return html;
    kept += QStringView(html).mid(from);
    return kept;
}

namespace {

// HTML without its pictures and other objects, as the writer's RTF in the default font `font`:
// Qt reads HTML with every attribute it knows, and the stored RTF holds only what the writer
// writes. Nothing when it holds no text, or when the work is given up.
QByteArray rtfOfHtml(const QString& html, const QFont& font, const RtfDefaults& defaults) {
    QTextDocument rich;
    rich.setDefaultFont(font);
    rich.setUndoRedoEnabled(false);
    rich.setHtml(withoutPictures(html));
    if (fWorkGivenUp())
        return {};
    removeObjects(&rich);
    if (rich.isEmpty())
        return {};
    return writeRtf(rich, defaults);
}

// The rich content given as RTF (`rtf`, when not empty) or HTML reduced to what the stored RTF
// holds, in a document of the default font `font`: pictures and other objects taken out; nothing
// when it holds no text. RTF is read once by the program's own reader, which takes nothing else;
// HTML is reduced through the writer's RTF.
std::unique_ptr<QTextDocument> reducedDocument(const QByteArray& rtf, const QString& html, const QFont& font,
                                               const RtfDefaults& defaults) {
    gPicturePasses = 0;
    const QByteArray read = rtf.isEmpty() ? rtfOfHtml(html, font, defaults) : rtf;
    if (read.isEmpty())
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(font);
    doc->setDocumentLayout(new NoLayout(doc.get()));
    doc->setUndoRedoEnabled(false);
    readRtf(read, doc.get());
    if (!rtf.isEmpty())
        removeObjects(doc.get());
    if (doc->isEmpty())
        return nullptr;
    return doc;
}

// The same as a copy of that document, made without the document (none is needed for a text
// that goes into another one).
std::optional<DocumentCopy> reducedCopy(const QByteArray& rtf, const QString& html, const QFont& font,
                                        const RtfDefaults& defaults) {
    gPicturePasses = 0;
    const QByteArray read = rtf.isEmpty() ? rtfOfHtml(html, font, defaults) : rtf;
    if (read.isEmpty())
        return std::nullopt;
    std::optional<DocumentCopy> copy = readRtfAsCopy(read, font);
    if (copy->runs.empty() && copy->blocks.size() <= 1)
        return std::nullopt;
    return copy;
}

// Inserts at `at` the paragraphs of `text` from `from` on, about `size` characters of them, whole
// (with their ends), in `format`; returns where the rest begins.
qsizetype insertLines(QTextCursor& at, const QString& text, qsizetype from, qsizetype size,
                      const QTextCharFormat& format) {
    qsizetype end = std::min(text.size(), from + size);
    while (end < text.size()) {
        if (const qsizetype ends = paragraphEndAt(text, end)) {
            end += ends;
            break;
        }
        ++end;
    }
    at.insertText(text.mid(from, end - from), format);
    return end;
}

// Inserts at `at` the paragraphs of `copy` from `from` on, in their formats, about `size`
// characters of them (each after the first from a paragraph end); returns where the rest begins.
// What goes in is what QTextCursor::insertFragment puts in of the document the copy stands for:
// the first paragraph takes the formats of the paragraph it goes into, but for one that is not
// empty inserted at the very start of the note, which gives that paragraph its own.
size_t insertParagraphs(QTextCursor& at, const DocumentCopy& copy, size_t from, qsizetype size) {
    qsizetype inserted = 0;
    size_t b = from;
    for (; b < copy.blocks.size() && (b == from || inserted < size); ++b) {
        const DocumentCopy::Block& block = copy.blocks[b];
        if (b > 0) {
            at.insertBlock(copy.formats.value(block.blockFormat).toBlockFormat(),
                           copy.formats.value(block.charFormat).toCharFormat());
            ++inserted;
        } else if (at.position() == 0 &&
                   size_t(block.firstRun) <
                       (copy.blocks.size() > 1 ? size_t(copy.blocks[1].firstRun) : copy.runs.size())) {
            at.setBlockFormat(copy.formats.value(block.blockFormat).toBlockFormat());
            at.setBlockCharFormat(copy.formats.value(block.charFormat).toCharFormat());
        }
        const size_t end =
            b + 1 < copy.blocks.size() ? size_t(copy.blocks[b + 1].firstRun) : copy.runs.size();
        for (size_t r = size_t(block.firstRun); r < end; ++r) {
            const DocumentCopy::Run& run = copy.runs[r];
            at.insertText(copy.text.mid(run.position, run.length),
                          copy.formats.value(run.charFormat).toCharFormat());
            inserted += run.length;
        }
    }
    return b;
}

// A piece of a long insertion is sized so that inserting and laying it out takes about this long
// (in ms): Qt lays out the paragraphs it inserted and moves those after it, as for a typed word.
constexpr qint64 kPieceMs = 60;
constexpr qsizetype kFirstPiece = 16 << 10;

} // namespace

// The paragraphs of a text to be inserted, as the bounds count them: the first joins the
// paragraph before the caret and the last the one after it (one paragraph: both), each at the
// tallest letters it has; the runs of the first and the last are weighed once joined.
struct TextInsertion::Insertion {
    bool single = true;
    qsizetype firstLength = 0;
    qsizetype lastLength = 0;
    qsizetype longestBetween = 0;
    qint64 heaviestBetween = 0;
    QString firstText;
    QString lastText;
    qreal firstTallest = 0;
    qreal lastTallest = 0;
    qreal heightBetween = 0;
    // The characters inserted.
    qsizetype size = 0;

    static Insertion of(const QTextDocument& doc) {
        TallestLetters letters(doc);
        Insertion in;
        const QTextBlock first = doc.begin();
        const QTextBlock last = doc.lastBlock();
        in.single = first == last;
        in.firstLength = first.length() - 1;
        in.firstText = first.text();
        in.firstTallest = letters.of(first);
        in.lastLength = last.length() - 1;
        in.lastText = last.text();
        in.lastTallest = letters.of(last);
        for (QTextBlock block = first.next(); block.isValid() && block != last; block = block.next()) {
            in.longestBetween = std::max<qsizetype>(in.longestBetween, block.length() - 1);
            if (block.length() - 1 > kLongestRun)
                in.heaviestBetween = std::max(in.heaviestBetween, runWeight(block.text()));
            in.heightBetween += letters.of(block);
        }
        in.size = doc.characterCount() - 1;
        return in;
    }

    // The same of a copy of a document.
    static Insertion of(const DocumentCopy& copy) {
        TallestLetters letters(copy.defaultFont, copy.formats);
        Insertion in;
        const size_t blocks = copy.blocks.size();
        in.single = blocks == 1;
        for (size_t b = 0; b < blocks; ++b) {
            const size_t first = size_t(copy.blocks[b].firstRun);
            const size_t end = b + 1 < blocks ? size_t(copy.blocks[b + 1].firstRun) : copy.runs.size();
            qsizetype length = 0;
            for (size_t r = first; r < end; ++r)
                length += copy.runs[r].length;
            // A paragraph's runs stand one after another in the text.
            const auto text = [&] {
                return first < end ? QStringView(copy.text).sliced(copy.runs[first].position, length)
                                   : QStringView();
            };
            const qreal tallest =
                letters.ofRuns(copy.blocks[b].charFormat, qsizetype(end - first),
                               [&](qsizetype i) { return copy.runs[first + size_t(i)].charFormat; });
            in.size += length + (b > 0 ? 1 : 0);
            if (b == 0) {
                in.firstLength = length;
                in.firstText = text().toString();
                in.firstTallest = tallest;
            }
            if (b + 1 == blocks) {
                in.lastLength = length;
                in.lastText = text().toString();
                in.lastTallest = tallest;
            }
            if (b > 0 && b + 1 < blocks) {
                in.longestBetween = std::max(in.longestBetween, length);
                if (length > kLongestRun)
                    in.heaviestBetween = std::max(in.heaviestBetween, runWeight(text()));
                in.heightBetween += tallest;
            }
        }
        return in;
    }

    // Plain text, every line `lineHeight` high, its paragraphs ended as QTextCursor::insertText
    // ends them.
    static Insertion of(const QString& text, qreal lineHeight) {
        Insertion in;
        qsizetype paragraphs = 0;
        qsizetype lastStart = 0;
        forEachParagraph(text, [&](qsizetype start, qsizetype length) {
            if (paragraphs == 0) {
                in.firstLength = length;
                in.firstText = text.sliced(start, length);
            } else if (paragraphs > 1) {
                in.longestBetween = std::max(in.longestBetween, in.lastLength);
                in.heaviestBetween = std::max(in.heaviestBetween,
                                              runWeight(QStringView(text).sliced(lastStart, in.lastLength)));
            }
            in.lastLength = length;
            lastStart = start;
            ++paragraphs;
        });
        in.lastText = text.sliced(lastStart, in.lastLength);
        in.single = paragraphs == 1;
        in.firstTallest = in.lastTallest = lineHeight;
        in.heightBetween = qreal(std::max<qsizetype>(paragraphs - 2, 0)) * lineHeight;
        in.size = text.size();
        return in;
    }
};

TextInsertion::TextInsertion(RichTextEdit& area) : m_area(area) {}

bool TextInsertion::holdsText(const QMimeData& source) {
    if (!rtfOf(source).isEmpty() || source.hasHtml())
        return true;
    return source.hasText() && !source.text().isEmpty();
}

int TextInsertion::TestSeams::picturePasses() {
    return gPicturePasses;
}

bool TextInsertion::fitsInBounds(const Insertion& in) const {
    // The note as it would stand: its paragraphs outside the selection, the inserted ones, and
    // the first and last joined to what stands before and after the selection. No layout, and no
    // walk of the note: the area keeps its count as it changes, and only the paragraphs of the
    // selection are walked here (each one line of its tallest letters).
    QTextDocument& doc = *m_area.document();
    ExtentTally& tally = *m_area.m_tally;
    const QTextCursor cursor = m_area.textCursor();
    const QTextBlock startBlock = doc.findBlock(cursor.selectionStart());
    const QTextBlock endBlock = doc.findBlock(cursor.selectionEnd());
    const ExtentTally::Range selected = tally.range(doc, startBlock, endBlock);
    qreal height = selected.heightOutside;
    qsizetype longest = selected.longestOutside;
    const qsizetype before = cursor.selectionStart() - startBlock.position();
    const qsizetype after = endBlock.position() + endBlock.length() - 1 - cursor.selectionEnd();
    // A joined paragraph is a line of the tallest letters of its parts: those left before and
    // after the selection, and the inserted ones (a part without characters has none).
    const qreal tallestBefore =
        tally.tallest(doc, startBlock, startBlock.position(), cursor.selectionStart());
    const qreal tallestAfter =
        tally.tallest(doc, endBlock, cursor.selectionEnd(), endBlock.position() + endBlock.length() - 1);
    const auto joined = [](qreal around, qsizetype inserted, qreal tallest) {
        return std::max(around, inserted > 0 ? tallest : 0);
    };
    // The paragraphs the insertion makes weigh their runs (the note's others, shown in the rich
    // form, stay as they are); one joined at the selection in its joined text: that of the
    // paragraphs at the selection's ends, and no more, is walked (only should it be long enough).
    qint64 heaviest = in.heaviestBetween;
    const auto weighJoined = [&](qsizetype length, const auto& text) {
        if (length > kLongestRun)
            heaviest = std::max(heaviest, runWeight(text()));
    };
    const auto textBefore = [&] { return startBlock.text().left(before); };
    const auto textAfter = [&] { return endBlock.text().right(after); };
    if (in.single) {
        longest = std::max(longest, before + in.firstLength + after);
        const qreal line = std::max(tallestBefore, joined(tallestAfter, in.firstLength, in.firstTallest));
        height += line > 0 ? line : in.firstTallest;
        weighJoined(before + in.firstLength + after,
                    [&] { return textBefore() + in.firstText + textAfter(); });
    } else {
        longest = std::max({longest, before + in.firstLength, in.lastLength + after, in.longestBetween});
        const qreal first = joined(tallestBefore, in.firstLength, in.firstTallest);
        const qreal last = joined(tallestAfter, in.lastLength, in.lastTallest);
        height +=
            (first > 0 ? first : in.firstTallest) + in.heightBetween + (last > 0 ? last : in.lastTallest);
        weighJoined(before + in.firstLength, [&] { return textBefore() + in.firstText; });
        weighJoined(in.lastLength + after, [&] { return in.lastText + textAfter(); });
    }
    TextExtent extent;
    extent.longestParagraph = longest;
    extent.leastHeight = leastHeightOf(height, doc.documentMargin());
    return !RichTextEdit::needsBoundedForm(extent) && heaviest <= kHeaviestRuns;
}

bool TextInsertion::insert(const QMimeData& source) {
    // Rich content is reduced to what the stored RTF holds: a large one is read, and its
    // paragraphs counted, on a worker while input waits, and handed over as a copy (a document
    // is read only on the thread that owns it). Content of nothing but pictures gives its plain
    // text, if any.
    std::unique_ptr<QTextDocument> rich;
    std::optional<DocumentCopy> richCopy;
    Insertion in;
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty() || source.hasHtml()) {
        const QString html = rtf.isEmpty() ? source.html() : QString();
        const QFont font = m_area.document()->defaultFont();
        const RtfDefaults defaults = m_area.rtfDefaults();
        if ((rtf.isEmpty() ? html.size() : rtf.size()) < kLargeText) {
            rich = reducedDocument(rtf, html, font, defaults);
            if (rich)
                in = Insertion::of(*rich);
        } else {
            // Given up when Quit is asked meanwhile: nothing is inserted. The reader and the writer
            // of RTF look at the give-up as they go, and each step here between them.
            auto reduced = waitForReadingOnWorker([rtf, html, font, defaults] {
                std::optional<std::pair<DocumentCopy, Insertion>> made;
                std::optional<DocumentCopy> copy = reducedCopy(rtf, html, font, defaults);
                if (!copy || fWorkGivenUp())
                    return made;
                const Insertion in = Insertion::of(*copy);
                made.emplace(std::move(*copy), in);
                return made;
            });
            // The wait ran timers: the area may have been given another text meanwhile.
            if (!reduced || m_area.isReadOnly() || m_area.m_isBounded)
                return false;
            if (*reduced) {
                richCopy = std::move((*reduced)->first);
                in = (*reduced)->second;
            }
        }
    }
    QString text;
    if (!rich && !richCopy) {
        if (!source.hasText())
            return false;
        // Plain text takes the style at the caret. Object characters have no text to give.
        text = source.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            return false;
        const QFont caretFont =
            m_area.textCursor().charFormat().font().resolve(m_area.document()->defaultFont());
        in = Insertion::of(text, linePitch(caretFont));
    }
    if (!fitsInBounds(in)) {
        MessageBoxSpec box;
        box.caption = QStringLiteral("This Text Is Too Long to Be Put into a Note Here ...");
        box.text = RichTextEdit::tooLongText();
        box.icon = MessageIcon::Caution;
        showMessage(box);
        return false;
    }
    // What is inserted decides, not the size of what it was read from: a few words read from
    // long RTF (a picture's) go in as any short text does.
    if (in.size >= kLargeText)
        return insertInPieces(richCopy ? &*richCopy : nullptr, text);
    if (richCopy) {
        rich = std::make_unique<QTextDocument>();
        rich->setDocumentLayout(new NoLayout(rich.get()));
        makeDocument(*richCopy, rich.get());
    }
    if (rich)
        m_area.textCursor().insertFragment(QTextDocumentFragment(rich.get()));
    else
        m_area.textCursor().insertText(text);
    m_area.ensureCursorVisible();
    return true;
}

TextInsertion::Dropped TextInsertion::insertAfterDrop(const QMimeData& source, const QTextCursor& moved) {
    // A move inside the note takes the dragged text out only once its copy is in, in the same
    // step of Qt's undo: a move refused, or given up for Quit, leaves the note as it was.
    const auto takeOutMoved = [](QTextCursor dragged, bool join) {
        if (!dragged.hasSelection())
            return;
        if (join)
            dragged.joinPreviousEditBlock();
        dragged.removeSelectedText();
        if (join)
            dragged.endEditBlock();
    };
    const QByteArray rtf = rtfOf(source);
    const qsizetype size = !rtf.isEmpty()     ? rtf.size()
                           : source.hasHtml() ? source.html().size()
                                              : source.text().size();
    if (size < kLargeText) {
        // Within the drop's own edit.
        if (!insert(source))
            return Dropped::NotMade;
        takeOutMoved(moved, false);
        return Dropped::AtOnce;
    }
    // The place dropped on, kept as the drop's own edit goes on.
    auto copy = std::make_shared<QMimeData>();
    for (const QString& format : source.formats())
        copy->setData(format, source.data(format));
    QPointer<QTextDocument> doc = m_area.document();
    const QTextCursor place = m_area.textCursor();
    QMetaObject::invokeMethod(
        &m_area,
        [this, copy, doc, place, moved, takeOutMoved] {
            if (doc != m_area.document() || m_area.isReadOnly() || m_area.m_isBounded)
                return;
            m_area.setTextCursor(place);
            if (insert(*copy) && moved.document() == doc)
                takeOutMoved(moved, true);
        },
        Qt::QueuedConnection);
    return Dropped::Later;
}

bool TextInsertion::insertInPieces(const DocumentCopy* rich, const QString& text) {
    // Qt lays out what an edit inserted in one go, once the edit ends (seconds for some hundred
    // thousand lines). A piece at a time, each one an edit of its own joined to the first for Qt's
    // undo, each piece is laid out as it goes in, with turns of the event loop between (input
    // waits), and the rest of the note is laid out already.
    QTextDocument* const doc = m_area.document();
    QTextCursor at = m_area.textCursor();
    const QTextCharFormat format = at.charFormat();
    qsizetype nextCharacter = 0;
    size_t nextParagraph = 0;
    qsizetype pieceSize = kFirstPiece;
    bool begun = false;
    bool stopped = false;
    // Where the insertion begins, and what it replaces (the selection, if any).
    int from = at.selectionStart();
    std::shared_ptr<const DocumentCopy> replaced;
    quint64 changes = m_area.m_textChanges;
    const auto finished = [&] {
        return rich ? nextParagraph >= rich->blocks.size() : nextCharacter >= text.size();
    };
    const auto piece = [&] {
        // A text given meanwhile (a timer's) ends the insertion where it stands.
        if (m_area.document() != doc || m_area.m_textChanges != changes || m_area.isReadOnly() ||
            m_area.m_isBounded) {
            stopped = true;
            return;
        }
        QElapsedTimer took;
        took.start();
        if (begun) {
            at.joinPreviousEditBlock();
        } else {
            at.beginEditBlock();
            from = at.selectionStart();
            replaced = std::make_shared<const DocumentCopy>(copyOfRange(*doc, from, at.selectionEnd()));
            at.removeSelectedText();
            begun = true;
        }
        if (rich)
            nextParagraph = insertParagraphs(at, *rich, nextParagraph, pieceSize);
        else
            nextCharacter = insertLines(at, text, nextCharacter, pieceSize, format);
        at.endEditBlock();
        changes = m_area.m_textChanges;
        const qint64 ms = std::max<qint64>(took.elapsed(), 1);
        pieceSize = std::clamp<qsizetype>(pieceSize * kPieceMs / ms, kFirstPiece / 4, pieceSize * 4);
    };
    piece();
    waitWithoutUserInputUntil([&] { return stopped || finished() || fQuitRequested(); }, [&] { piece(); });
    if (stopped)
        return false;
    if (!finished()) {
        // Quit was asked. Taking the pieces out is one undo of Qt's that costs with what went in:
        // they stay while the Quit goes on, which stores the note as it was before the paste, and
        // are taken out only if the Quit is refused.
        m_area.keepGivenUpInsertion(from, at.position(), std::move(replaced));
        return false;
    }
    // The caret after the insertion, as after any paste; its paragraph is laid out already.
    m_area.setTextCursor(at);
    return true;
}

} // namespace platform
