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

QString visibleTextOnly(QStringView rtf) {
    QString out;
    out.reserve(rtf.size() / 2);
    Tables tables;
    TextOnlySink sink(out);
    Interpreter<TextOnlySink> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
}

// True when `out` ends with a control word ("\letters[digits]") and no delimiter after it.
bool endsWithOpenControlWord(const QString& out) {
    // A control word has at most 32 letters and a number: a longer run is text.
    constexpr qsizetype kLongestWord = 64;
    qsizetype k = out.size();
    while (k > 0 && isWordChar(out.at(k - 1)) && out.size() - k <= kLongestWord)
        --k;
    if (k == out.size() || k == 0 || out.at(k - 1) != u'\\')
        return false;
    const char16_t first = out.at(k).unicode();
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
        return false;
    // An even number of backslashes before the letters is an escaped backslash and text.
    qsizetype slashes = 0;
    for (qsizetype j = k - 1; j >= 0 && out.at(j) == u'\\'; --j)
        ++slashes;
    return slashes % 2 == 1;
}

// Appends `piece`, putting the delimiting blank between a control word and text that would
// otherwise run into it.
void appendJoined(QString& out, QStringView piece) {
    if (piece.isEmpty())
        return;
    const QChar c = piece.front();
    if ((isWordChar(c) || c == u' ') && endsWithOpenControlWord(out))
        out.append(u' ');
    out.append(piece);
}

QStringView slice(QStringView s, qsizetype from, qsizetype to) {
    return to > from ? s.sliced(from, to - from) : QStringView();
}

} // namespace

RtfVisibleText rtfVisibleText(QStringView rtf) {
    RtfVisibleText out;
    Tables tables;
    VisibleTextSink sink(out);
    Interpreter<VisibleTextSink> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

RtfReplaceResult replaceRtfVisibleText(QStringView rtf, QStringView find, QStringView replacement) {
    RtfReplaceResult result;
    if (find.isEmpty()) {
        result.rtf = rtf.toString();
        return result;
    }
    // Most bodies hold no match: their text is tested before any position map is made.
    if (!visibleTextOnly(rtf).contains(find, Qt::CaseInsensitive)) {
        result.rtf = rtf.toString();
        return result;
    }
    const RtfVisibleText view = rtfVisibleText(rtf);
    const qsizetype len = find.size();
    QString out;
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
        out.append(QString::fromLatin1(escaped));
        copied = view.end[p];
        // The other characters of the match go; the markup between them stays.
        for (qsizetype k = p + 1; k < p + len; ++k) {
            appendJoined(out, slice(rtf, copied, view.start[k]));
            copied = view.end[k];
        }
        ++result.count;
        from = p + len;
    }
    if (result.count == 0) {
        result.rtf = rtf.toString();
        return result;
    }
    appendJoined(out, rtf.sliced(copied));
    result.rtf = out;
    return result;
}

} // namespace platform
