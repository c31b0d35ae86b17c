#include "platform/rtf/RtfReader.h"

#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfInterpreter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <optional>
#include <tuple>

namespace platform {

using namespace rtfdetail;

namespace {

// Where the reader's text goes: a document, through a cursor.
class CursorTarget {
public:
    explicit CursorTarget(QTextCursor& cursor) : cursor_(cursor) {}

    void insertText(const QString& text, const QTextCharFormat& format, int) {
        cursor_.insertText(text, format);
    }
    void insertBlock(const QTextCharFormat& format, int) { cursor_.insertBlock(QTextBlockFormat(), format); }
    void mergeAlignment(Qt::Alignment alignment) {
        QTextBlockFormat f;
        f.setAlignment(alignment);
        cursor_.mergeBlockFormat(f);
    }

private:
    QTextCursor& cursor_;
};

// Or a copy of the document the cursor would make (DocumentCopy), made without one: its text,
// runs and paragraphs as Qt would hold them, each character format once. Object characters are
// left out.
class CopyTarget {
public:
    explicit CopyTarget(DocumentCopy& copy) : copy_(copy) {
        // The first paragraph has the formats of an empty document's.
        copy_.formats.append(QTextBlockFormat());
        copy_.formats.append(QTextCharFormat());
        copy_.blocks.push_back({0, 1, 0});
    }

    void insertText(const QString& text, const QTextCharFormat& format, int id) {
        const int formatIndex = indexOf(format, id);
        // As QTextCursor::insertText: a line or paragraph end in the text (a "\r\n" as one) begins
        // a paragraph of the current one's format, in the run's character format.
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c == QChar::ObjectReplacementCharacter) {
                append(text, start, i, formatIndex);
                start = i + 1;
                continue;
            }
            if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1)
                continue;
            append(text, start, i, formatIndex);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            newBlock(copy_.blocks.back().blockFormat, formatIndex);
            start = i + 1;
        }
        append(text, start, text.size(), formatIndex);
    }
    void insertBlock(const QTextCharFormat& format, int id) { newBlock(0, indexOf(format, id)); }
    void mergeAlignment(Qt::Alignment alignment) {
        QTextBlockFormat f = copy_.formats.value(copy_.blocks.back().blockFormat).toBlockFormat();
        f.setAlignment(alignment);
        const auto known = blockFormats_.constFind(int(alignment));
        if (known != blockFormats_.constEnd() && copy_.formats.value(*known) == f) {
            copy_.blocks.back().blockFormat = *known;
            return;
        }
        copy_.formats.append(f);
        copy_.blocks.back().blockFormat = int(copy_.formats.size() - 1);
        blockFormats_.insert(int(alignment), copy_.blocks.back().blockFormat);
    }

private:
    int indexOf(const QTextCharFormat& format, int id) {
        auto known = charFormats_.find(id);
        if (known == charFormats_.end()) {
            copy_.formats.append(format);
            known = charFormats_.emplace(id, int(copy_.formats.size() - 1)).first;
        }
        return known->second;
    }
    void append(const QString& text, qsizetype from, qsizetype to, int formatIndex) {
        if (to <= from)
            return;
        const int position = int(copy_.text.size());
        copy_.text.append(QStringView(text).sliced(from, to - from));
        DocumentCopy::Run* last = copy_.runs.empty() ? nullptr : &copy_.runs.back();
        if (last && size_t(copy_.blocks.back().firstRun) < copy_.runs.size() &&
            last->charFormat == formatIndex && last->position + last->length == position)
            last->length += int(to - from);
        else
            copy_.runs.push_back({position, int(to - from), formatIndex});
    }
    void newBlock(int blockFormat, int charFormat) {
        copy_.text.append(QChar::ParagraphSeparator);
        copy_.blocks.push_back({blockFormat, charFormat, int(copy_.runs.size())});
    }

    DocumentCopy& copy_;
    std::map<int, int> charFormats_; // the builder's format id: its index
    QHash<int, int> blockFormats_;   // an alignment: its index
};

// Builds the text from the interpreter's runs: text with equal attributes is gathered and
// inserted at once, each paragraph gets the alignment in effect at its end.
template <class Target> class DocumentBuilder {
public:
    DocumentBuilder(Target& target, const Tables& tables) : target_(target), tables_(tables) {}

    template <class Chunk> void text(Chunk chunk, qsizetype, const State& st) {
        use(st);
        buffer_.append(chunk);
    }
    void character(char16_t c, qsizetype, qsizetype, const State& st) {
        if (c == 0)
            return; // a NUL is no character of the text
        use(st);
        buffer_.append(QChar(c));
    }
    void paragraph(qsizetype, qsizetype, const State& st) {
        // A reading on a worker given up ends here, every so many paragraphs.
        if (++paragraphs_ % kParagraphsBetweenLooks == 0 && fWorkGivenUp())
            throw GivenUp();
        blockAlign_ = st.align;
        flush();
        applyAlign();
        // The format of the run in effect when it is the same (one format the fewer to make).
        if (!hasRun_ || keyOf(st) != runKey_)
            setRun(st);
        target_.insertBlock(runFormat_, runId_);
        currentAlign_ = Align::Left;
    }
    void alignment(const State& st) { blockAlign_ = st.align; }

    void finish() {
        flush();
        applyAlign();
    }

private:
    struct Key {
        bool bold, italic, underline;
        int font, size, colour;
        bool operator==(const Key&) const = default;
        auto operator<=>(const Key&) const = default;
    };

    // A run's attributes as its format holds them: the font's family and the colour themselves.
    struct Resolved {
        bool bold, italic, underline;
        std::optional<QString> family;
        int size;
        std::optional<quint64> colour; // QRgba64
        bool operator<(const Resolved& o) const {
            return std::tie(bold, italic, underline, family, size, colour) <
                   std::tie(o.bold, o.italic, o.underline, o.family, o.size, o.colour);
        }
    };

    static Key keyOf(const State& st) {
        return {st.bold, st.italic, st.underline, st.font, st.size, st.colour};
    }

    void use(const State& st) {
        blockAlign_ = st.align;
        if (hasRun_ && keyOf(st) == runKey_)
            return;
        flush();
        setRun(st);
    }

    void setRun(const State& st) {
        runKey_ = keyOf(st);
        runFormat_ = formatOf(st);
        // Numbered by what the run's font and colour stand for when it is met: a font or colour
        // table may come after text that names its entries (a font number then stands for none).
        const auto font = tables_.fonts.constFind(st.font);
        const QColor colour = colourOf(st);
        Resolved resolved{runKey_.bold, runKey_.italic, runKey_.underline, {}, runKey_.size, {}};
        if (font != tables_.fonts.constEnd())
            resolved.family = font.value();
        if (colour.isValid())
            resolved.colour = quint64(colour.rgba64());
        runId_ = ids_.try_emplace(resolved, int(ids_.size())).first->second;
        hasRun_ = true;
    }

    QColor colourOf(const State& st) const {
        if (st.colour >= 0 && size_t(st.colour) < tables_.colours.size())
            return tables_.colours[st.colour];
        return {};
    }

    QTextCharFormat formatOf(const State& st) const {
        QTextCharFormat f;
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        const auto font = tables_.fonts.constFind(st.font);
        if (font != tables_.fonts.constEnd())
            f.setFontFamilies({font.value()});
        if (st.size > 0)
            f.setFontPointSize(st.size / 2.0);
        if (const QColor colour = colourOf(st); colour.isValid())
            f.setForeground(colour);
        return f;
    }

    void flush() {
        if (buffer_.isEmpty())
            return;
        // A surrogate without its partner cannot stand in the text: it becomes U+FFFD.
        const qsizetype n = buffer_.size();
        for (qsizetype k = 0; k < n; ++k) {
            const QChar c = buffer_.at(k);
            if (c.isHighSurrogate() && k + 1 < n && buffer_.at(k + 1).isLowSurrogate()) {
                ++k;
            } else if (c.isSurrogate()) {
                buffer_[k] = QChar(QChar::ReplacementCharacter);
            }
        }
        target_.insertText(buffer_, runFormat_, runId_);
        buffer_.clear();
    }

    void applyAlign() {
        if (blockAlign_ == currentAlign_)
            return;
        target_.mergeAlignment(blockAlign_ == Align::Centre  ? Qt::AlignHCenter
                               : blockAlign_ == Align::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft);
        currentAlign_ = blockAlign_;
    }

    struct GivenUp {};
    static constexpr qsizetype kParagraphsBetweenLooks = 1024;

    Target& target_;
    const Tables& tables_;
    qsizetype paragraphs_ = 0;
    QString buffer_;
    bool hasRun_ = false;
    Key runKey_{};
    QTextCharFormat runFormat_;
    // Each run's number, in the order met.
    std::map<Resolved, int> ids_;
    int runId_ = 0;
    Align blockAlign_ = Align::Left;
    Align currentAlign_ = Align::Left;
};

// Runs the interpreter over `rtf` into `target`. Out of memory on a monstrous input, or a reading
// given up, keeps what was read.
template <class Source, class Target> void build(Source rtf, Target& target) {
    try {
        Tables tables;
        DocumentBuilder<Target> builder(target, tables);
        Interpreter<DocumentBuilder<Target>, Source> interpreter(rtf, builder, tables);
        interpreter.run();
        builder.finish();
    } catch (...) {
    }
}

} // namespace

QString decodeRtfBytes(const QByteArray& rtf) {
    if (isValidUtf8(rtf))
        return QString::fromUtf8(rtf);
    const qsizetype mark = rtf.startsWith(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    QString out(rtf.size() - mark + (mark > 0 ? 1 : 0), Qt::Uninitialized);
    qsizetype o = 0;
    if (mark > 0)
        out[o++] = QChar(QChar::ByteOrderMark);
    for (qsizetype k = mark; k < rtf.size(); ++k)
        out[o++] = QChar(windows1252(uchar(rtf[k])));
    return out;
}

namespace {

template <class Source> void read(Source rtf, QTextDocument* doc) {
    if (!doc)
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    CursorTarget target(cursor);
    build(rtf, target);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

} // namespace

void readRtf(QStringView rtf, QTextDocument* doc) {
    read(rtf, doc);
}

void readRtf(const QByteArray& rtf, QTextDocument* doc) {
    read(QByteArrayView(rtf), doc);
}

DocumentCopy readRtfAsCopy(const QByteArray& rtf, const QFont& font) {
    DocumentCopy copy;
    copy.defaultFont = font;
    CopyTarget target(copy);
    build(QByteArrayView(rtf), target);
    return copy;
}

} // namespace platform
