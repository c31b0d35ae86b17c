#include "platform/rtf/RtfReader.h"

#include "platform/Worker.h"
#include "platform/rtf/RtfInterpreter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

using namespace rtfdetail;

namespace {

// Builds the document from the interpreter's runs: text with equal attributes is gathered
// and inserted at once, each paragraph gets the alignment in effect at its end.
class DocumentBuilder {
public:
    DocumentBuilder(QTextCursor& cursor, const Tables& tables) : cursor_(cursor), tables_(tables) {}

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
        if (!hasRun_ || keyOf(st) != runKey_) {
            runKey_ = keyOf(st);
            runFormat_ = formatOf(st);
            hasRun_ = true;
        }
        cursor_.insertBlock(QTextBlockFormat(), runFormat_);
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
    };

    static Key keyOf(const State& st) {
        return {st.bold, st.italic, st.underline, st.font, st.size, st.colour};
    }

    void use(const State& st) {
        blockAlign_ = st.align;
        const Key k = keyOf(st);
        if (hasRun_ && k == runKey_)
            return;
        flush();
        runKey_ = k;
        runFormat_ = formatOf(st);
        hasRun_ = true;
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
        if (st.colour >= 0 && size_t(st.colour) < tables_.colours.size() &&
            tables_.colours[st.colour].isValid())
            f.setForeground(tables_.colours[st.colour]);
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
        cursor_.insertText(buffer_, runFormat_);
        buffer_.clear();
    }

    void applyAlign() {
        if (blockAlign_ == currentAlign_)
            return;
        QTextBlockFormat f;
        f.setAlignment(blockAlign_ == Align::Centre  ? Qt::AlignHCenter
                       : blockAlign_ == Align::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft);
        cursor_.mergeBlockFormat(f);
        currentAlign_ = blockAlign_;
    }

    struct GivenUp {};
    static constexpr qsizetype kParagraphsBetweenLooks = 1024;

    QTextCursor& cursor_;
    const Tables& tables_;
    qsizetype paragraphs_ = 0;
    QString buffer_;
    bool hasRun_ = false;
    Key runKey_{};
    QTextCharFormat runFormat_;
    Align blockAlign_ = Align::Left;
    Align currentAlign_ = Align::Left;
};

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
    try {
        Tables tables;
        DocumentBuilder builder(cursor, tables);
        Interpreter<DocumentBuilder, Source> interpreter(rtf, builder, tables);
        interpreter.run();
        builder.finish();
    } catch (...) {
        // Out of memory on a monstrous input, or a reading given up: keep what was read.
    }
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

} // namespace platform
