#include "platform/rtf/RtfVisibleText.h"

#include "platform/rtf/RtfEscape.h"
#include "platform/rtf/RtfInterpreter.h"

namespace platform {

using namespace rtfdetail;

namespace {

class VisibleTextSink {
public:
    explicit VisibleTextSink(RtfVisibleText& out) : out_(out) {}

    void text(QStringView chunk, qsizetype pos, const State& st) {
        out_.text.append(chunk);
        for (qsizetype k = 0; k < chunk.size(); ++k)
            add(pos + k, pos + k + 1, st);
    }
    void character(char16_t c, qsizetype start, qsizetype end, const State& st) {
        if (c == 0)
            return; // as the reader: a NUL is no character of the text
        out_.text.append(QChar(c));
        add(start, end, st);
    }
    void paragraph(qsizetype start, qsizetype end, const State& st) { character(u'\n', start, end, st); }
    void alignment(const State&) {}

private:
    void add(qsizetype start, qsizetype end, const State& st) {
        out_.start.push_back(start);
        out_.end.push_back(end);
        out_.fallbackCount.push_back(st.fallbackCount);
    }

    RtfVisibleText& out_;
};

// Only the text, for the test whether a body holds a match at all.
class TextOnlySink {
public:
    explicit TextOnlySink(QString& out) : out_(out) {}

    void text(QStringView chunk, qsizetype, const State&) { out_.append(chunk); }
    void character(char16_t c, qsizetype, qsizetype, const State&) {
        if (c != 0)
            out_.append(QChar(c));
    }
    void paragraph(qsizetype start, qsizetype end, const State& st) { character(u'\n', start, end, st); }
    void alignment(const State&) {}

private:
    QString& out_;
};

template <class Source> QString visibleTextOnly(Source rtf) {
    QString out;
    out.reserve(rtf.size() / 2);
    Tables tables;
    TextOnlySink sink(out);
    Interpreter<TextOnlySink, Source> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

template <class Source> RtfVisibleText visibleText(Source rtf) {
    RtfVisibleText out;
    Tables tables;
    VisibleTextSink sink(out);
    Interpreter<VisibleTextSink, Source> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

bool isWordChar(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
}

char16_t unitAt(const QString& s, qsizetype k) {
    return s.at(k).unicode();
}
char16_t unitAt(const QByteArray& s, qsizetype k) {
    return uchar(s.at(k));
}
char16_t firstUnit(QStringView s) {
    return s.front().unicode();
}
char16_t firstUnit(QByteArrayView s) {
    return uchar(s.front());
}
void appendBlank(QString& out) {
    out.append(u' ');
}
void appendBlank(QByteArray& out) {
    out.append(' ');
}

// True when `out` ends with a control word ("\letters[digits]") and no delimiter after it.
template <class Out> bool endsWithOpenControlWord(const Out& out) {
    // A control word has at most 32 letters and a number: a longer run is text.
    constexpr qsizetype kLongestWord = 64;
    qsizetype k = out.size();
    while (k > 0 && isWordChar(unitAt(out, k - 1)) && out.size() - k <= kLongestWord)
        --k;
    if (k == out.size() || k == 0 || unitAt(out, k - 1) != u'\\')
        return false;
    const char16_t first = unitAt(out, k);
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
        return false;
    // An even number of backslashes before the letters is an escaped backslash and text.
    qsizetype slashes = 0;
    for (qsizetype j = k - 1; j >= 0 && unitAt(out, j) == u'\\'; --j)
        ++slashes;
    return slashes % 2 == 1;
}

// Appends `piece`, putting the delimiting blank between a control word and text that would
// otherwise run into it.
template <class Out, class Source> void appendJoined(Out& out, Source piece) {
    if (piece.isEmpty())
        return;
    const char16_t c = firstUnit(piece);
    if ((isWordChar(c) || c == u' ') && endsWithOpenControlWord(out))
        appendBlank(out);
    out.append(piece);
}

template <class Source> Source slice(Source s, qsizetype from, qsizetype to) {
    return to > from ? s.sliced(from, to - from) : Source();
}

// The replacement as the writer escapes it, in the form of the output.
void appendText(QString& out, const QByteArray& escaped) {
    out.append(QString::fromLatin1(escaped));
}
void appendText(QByteArray& out, const QByteArray& escaped) {
    out.append(escaped);
}

template <class Out, class Source>
int replaceIn(Source rtf, QStringView find, QStringView replacement, Out& out) {
    if (find.isEmpty())
        return 0;
    // Most bodies hold no match: their text is tested before any position map is made.
    if (!visibleTextOnly(rtf).contains(find, Qt::CaseInsensitive))
        return 0;
    const RtfVisibleText view = visibleText(rtf);
    const qsizetype len = find.size();
    int count = 0;
    out.reserve(rtf.size() + 64);
    qsizetype copied = 0; // source copied to `out` so far
    qsizetype from = 0;
    while (true) {
        const qsizetype p = view.text.indexOf(find, from, Qt::CaseInsensitive);
        if (p < 0)
            break;
        // The source up to the first character of the match, then the replacement there.
        appendJoined(out, slice(rtf, copied, view.start[p]));
        QByteArray escaped;
        bool afterControlWord = endsWithOpenControlWord(out);
        appendEscaped(escaped, replacement, afterControlWord, view.fallbackCount[p]);
        appendText(out, escaped);
        copied = view.end[p];
        // The other characters of the match go; the markup between them stays.
        for (qsizetype k = p + 1; k < p + len; ++k) {
            appendJoined(out, slice(rtf, copied, view.start[k]));
            copied = view.end[k];
        }
        ++count;
        from = p + len;
    }
    if (count > 0)
        appendJoined(out, rtf.sliced(copied));
    return count;
}

} // namespace

RtfVisibleText rtfVisibleText(QStringView rtf) {
    return visibleText(rtf);
}

RtfVisibleText rtfVisibleText(QByteArrayView rtf) {
    return visibleText(rtf);
}

RtfReplaceResult replaceRtfVisibleText(QStringView rtf, QStringView find, QStringView replacement) {
    RtfReplaceResult result;
    result.count = replaceIn(rtf, find, replacement, result.rtf);
    if (result.count == 0)
        result.rtf = rtf.toString();
    return result;
}

RtfBytesReplaceResult replaceRtfVisibleText(QByteArrayView rtf, QStringView find, QStringView replacement) {
    RtfBytesReplaceResult result;
    result.count = replaceIn(rtf, find, replacement, result.rtf);
    if (result.count == 0)
        result.rtf = rtf.toByteArray();
    return result;
}

} // namespace platform
