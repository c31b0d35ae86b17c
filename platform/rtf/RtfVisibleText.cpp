#include "platform/rtf/RtfVisibleText.h"

#include "platform/rtf/RtfEscape.h"
#include "platform/rtf/RtfInterpreter.h"

#include <algorithm>
#include <utility>

namespace platform {

using namespace rtfdetail;

namespace {

class VisibleTextSink {
public:
    explicit VisibleTextSink(RtfVisibleText& out) : out_(out) {}

    template <class Chunk> void text(Chunk chunk, qsizetype pos, const State& st) {
        out_.text.append(chunk);
        const size_t old = out_.start.size();
        const size_t n = size_t(chunk.size());
        out_.start.resize(old + n);
        out_.end.resize(old + n);
        out_.fallbackCount.resize(old + n, st.fallbackCount);
        for (size_t k = 0; k < n; ++k) {
            out_.start[old + k] = pos + qsizetype(k);
            out_.end[old + k] = pos + qsizetype(k) + 1;
        }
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

    template <class Chunk> void text(Chunk chunk, qsizetype, const State&) { out_.append(chunk); }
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
    // A unit of text comes from one character of the source at least (the pages of the
    // reservation that the text does not reach are never touched).
    out.reserve(rtf.size());
    Tables tables;
    TextOnlySink sink(out);
    Interpreter<TextOnlySink, Source> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

template <class Source> RtfVisibleText visibleText(Source rtf) {
    RtfVisibleText out;
    out.text.reserve(rtf.size());
    out.start.reserve(size_t(rtf.size()));
    out.end.reserve(size_t(rtf.size()));
    out.fallbackCount.reserve(size_t(rtf.size()));
    Tables tables;
    VisibleTextSink sink(out);
    Interpreter<VisibleTextSink, Source> interpreter(rtf, sink, tables);
    interpreter.run();
    return out;
}

// The reader's view of the last characters written: whether the next one could still be read
// as part of the token they begin. A control word's name is letters, its number an optional
// "-" and digits, and a blank after it belongs to it; "\'" takes two hex digits.
enum class Lex : quint8 {
    Other,     // the next character begins a token of its own
    Backslash, // "\"
    Name,      // "\letters"
    Minus,     // "\letters-": a digit would make the "-" the number's sign
    Number,    // "\letters[-]digits"
    Quote,     // "\'"
    QuoteHex,  // "\'" and one hex digit
    Brace,     // "{": a "\*" right after it makes the group a destination to skip
};

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHex(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

Lex lexStep(Lex state, char16_t c) {
    switch (state) {
    case Lex::Backslash:
        return isLetter(c) ? Lex::Name : c == u'\'' ? Lex::Quote : Lex::Other;
    case Lex::Name:
        if (isLetter(c))
            return Lex::Name;
        if (isDigit(c))
            return Lex::Number;
        if (c == u'-')
            return Lex::Minus;
        break;
    case Lex::Minus:
    case Lex::Number:
        if (isDigit(c))
            return Lex::Number;
        break;
    case Lex::Quote:
        if (isHex(c))
            return Lex::QuoteHex;
        break;
    case Lex::QuoteHex:
        if (isHex(c))
            return Lex::Other;
        break;
    case Lex::Brace:
    case Lex::Other:
        break;
    }
    // The token has ended (a blank after a control word with it): `c` begins the next one.
    if (c == u' ' && (state == Lex::Name || state == Lex::Number))
        return Lex::Other;
    return c == u'\\' ? Lex::Backslash : c == u'{' ? Lex::Brace : Lex::Other;
}

// True when `c0` (and `c1` after it) would be read as part of the token that `state` is in.
bool joins(Lex state, char16_t c0, char16_t c1) {
    switch (state) {
    case Lex::Name:
        return isLetter(c0) || isDigit(c0) || c0 == u' ' || (c0 == u'-' && isDigit(c1));
    case Lex::Number:
        return isDigit(c0) || c0 == u' ';
    case Lex::Minus:
        return isDigit(c0);
    case Lex::Quote:
        return isHex(c0) && isHex(c1);
    case Lex::QuoteHex:
        return isHex(c0);
    case Lex::Brace:
        return c0 == u'\\' && c1 == u'*';
    case Lex::Backslash:
    case Lex::Other:
        break;
    }
    return false;
}

// What parts a token from what follows it: the blank that ends a control word, else a line
// end, which the reader passes over between any two characters of the text.
char separatorFor(Lex state) {
    return state == Lex::Name || state == Lex::Number ? ' ' : '\n';
}

char16_t unitAt(QStringView s, qsizetype k) {
    return s[k].unicode();
}
char16_t unitAt(QByteArrayView s, qsizetype k) {
    return uchar(s[k]);
}

void appendUnit(QString& out, char c) {
    out.append(QLatin1Char(c));
}
void appendUnit(QByteArray& out, char c) {
    out.append(c);
}

// The replacement as the writer escapes it, in the form of the source.
QString inSourceForm(const QByteArray& escaped, QStringView) {
    return QString::fromLatin1(escaped);
}
QByteArray inSourceForm(const QByteArray& escaped, QByteArrayView) {
    return escaped;
}

// Where the units of a body's visible text come from, kept only for the units of the ranges
// asked for (the occurrences of a find text), with the "\binN" data the interpreter passed over
// and the bytes it held: what the replace needs, without a position map of the whole text.
class ReplaceViewSink {
public:
    // `needed`: ranges [from, to) of units of the visible text, in order and apart.
    ReplaceViewSink(const std::vector<std::pair<qsizetype, qsizetype>>& needed,
                    std::vector<std::pair<qsizetype, qsizetype>>& binary)
        : needed_(needed), binary_(binary) {
        offsets_.reserve(needed.size());
        qsizetype units = 0;
        for (const auto& [from, to] : needed) {
            offsets_.push_back(units);
            units += to - from;
        }
        sources_.reserve(size_t(units));
    }

    template <class Chunk> void text(Chunk chunk, qsizetype pos, const State& st) {
        add(
            chunk.size(), [pos](qsizetype k) { return std::pair(pos + k, pos + k + 1); }, st);
    }
    void character(char16_t c, qsizetype start, qsizetype end, const State& st) {
        if (c == 0)
            return; // as the reader: a NUL is no character of the text
        add(
            1, [start, end](qsizetype) { return std::pair(start, end); }, st);
    }
    void paragraph(qsizetype start, qsizetype end, const State& st) { character(u'\n', start, end, st); }
    void alignment(const State&) {}
    void binary(qsizetype start, qsizetype end) { binary_.emplace_back(start, end); }
    void heldBytes(qsizetype from, qsizetype to) { held_.emplace_back(from, to); }

    // Whether the reader holds bytes of a character of several at `pos`, the last of them
    // after `since`: what follows could still make a character with them.
    bool holdsBytesAt(qsizetype pos, qsizetype since) const {
        const auto it = std::lower_bound(
            held_.begin(), held_.end(), pos,
            [](const std::pair<qsizetype, qsizetype>& h, qsizetype p) { return h.second < p; });
        return it != held_.end() && it->first <= pos && it->first > since;
    }

    // The source range [start, end) of unit `k` (which lies in a range asked for), and the
    // "\ucN" in effect there. A unit the reader placed itself has an empty range.
    qsizetype start(qsizetype k) const { return source(k).start; }
    qsizetype end(qsizetype k) const { return source(k).end; }
    int fallbackCount(qsizetype k) const { return source(k).fallbackCount; }
    bool isPlaced(qsizetype k) const { return source(k).start == source(k).end; }

private:
    struct Source {
        qsizetype start;
        qsizetype end;
        quint8 fallbackCount;
    };

    // `n` units from the next one on, the source of the k-th given by `range(k)`.
    template <class Range> void add(qsizetype n, Range range, const State& st) {
        const qsizetype first = unit_;
        unit_ += n;
        while (next_ < needed_.size() && needed_[next_].first < unit_) {
            const auto [from, to] = needed_[next_];
            for (qsizetype k = std::max(from, first); k < std::min(to, unit_); ++k) {
                const auto [start, end] = range(k - first);
                sources_.push_back({start, end, st.fallbackCount});
            }
            if (to > unit_)
                break; // the range goes on in what comes next
            ++next_;
        }
    }
    const Source& source(qsizetype k) const {
        const auto it = std::upper_bound(
            needed_.begin(), needed_.end(), k,
            [](qsizetype unit, const std::pair<qsizetype, qsizetype>& range) { return unit < range.first; });
        const size_t range = size_t(it - needed_.begin()) - 1;
        return sources_[size_t(offsets_[range] + k - needed_[range].first)];
    }

    const std::vector<std::pair<qsizetype, qsizetype>>& needed_;
    std::vector<std::pair<qsizetype, qsizetype>>& binary_;
    std::vector<qsizetype> offsets_; // of each range's first unit in sources_
    std::vector<Source> sources_;
    qsizetype unit_ = 0;
    size_t next_ = 0;
    // Where bytes were held, in order: from the end of the last one to the token that
    // followed.
    std::vector<std::pair<qsizetype, qsizetype>> held_;
};

template <class Out, class Source>
int replaceIn(Source rtf, QStringView find, QStringView replacement, Out& out) {
    if (find.isEmpty())
        return 0;
    // Most bodies hold no match: their text is tested before any source is mapped.
    const QString text = visibleTextOnly(rtf);
    const qsizetype len = find.size();
    // Every occurrence, those that overlap others included, found once; the sources of their
    // units alone are mapped.
    std::vector<qsizetype> occurrences;
    std::vector<std::pair<qsizetype, qsizetype>> needed;
    for (qsizetype p = text.indexOf(find, 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(find, p + 1, Qt::CaseInsensitive)) {
        occurrences.push_back(p);
        if (!needed.empty() && p <= needed.back().second)
            needed.back().second = p + len;
        else
            needed.emplace_back(p, p + len);
    }
    // The first occurrence at or after `from` (-1 when none), as indexOf would find it.
    const auto occurrenceFrom = [&occurrences](qsizetype from) -> qsizetype {
        const auto it = std::lower_bound(occurrences.begin(), occurrences.end(), from);
        return it == occurrences.end() ? -1 : *it;
    };
    if (needed.empty())
        return 0;
    std::vector<std::pair<qsizetype, qsizetype>> binary;
    Tables tables;
    ReplaceViewSink sink(needed, binary);
    Interpreter<ReplaceViewSink, Source> interpreter(rtf, sink, tables);
    interpreter.run();
    std::sort(binary.begin(), binary.end());

    // The body in pieces: the source around the occurrences (from >= 0) and the replacements.
    struct Piece {
        Source text;
        qsizetype from;
    };
    std::vector<Piece> pieces;
    // Where the reader still holds a lead byte of a code page of several bytes a character at
    // the end of a piece: it was read alone, as what followed in the body made no character
    // with it, but what follows now could.
    const auto endsHoldingBytes = [&sink](const Piece& piece) {
        return piece.from >= 0 && sink.holdsBytesAt(piece.from + piece.text.size(), piece.from);
    };
    // The replacement escaped for each "\ucN" it is written under.
    std::vector<std::pair<int, decltype(inSourceForm(QByteArray(), rtf))>> escaped;
    const auto escapedFor = [&](int fallbackCount) -> Source {
        for (const auto& e : escaped) {
            if (e.first == fallbackCount)
                return Source(e.second);
        }
        QByteArray bytes;
        bool open = false;
        appendEscaped(bytes, replacement, open, fallbackCount);
        escaped.emplace_back(fallbackCount, inSourceForm(bytes, rtf));
        return Source(escaped.back().second);
    };
    escaped.reserve(17); // \ucN is at most 16: what escapedFor returns stays where it is
    const auto addSource = [&](qsizetype from, qsizetype to) {
        if (to > from)
            pieces.push_back({rtf.sliced(from, to - from), from});
    };
    int count = 0;
    qsizetype copied = 0;
    qsizetype next = 0;
    for (qsizetype p = occurrenceFrom(0); p >= 0; p = occurrenceFrom(next)) {
        // A match that holds a character the reader placed (a note's bracket) is no text of
        // the body: the replacement would go into the markup where it stands. Every match
        // that begins before the last such character holds it too.
        qsizetype placed = -1;
        for (qsizetype k = p; k < p + len; ++k) {
            if (sink.isPlaced(k))
                placed = k;
        }
        if (placed >= 0) {
            next = placed + 1;
            continue;
        }
        next = p + len;
        // The source up to the first character of the match, then the replacement there.
        addSource(copied, sink.start(p));
        const Source r = escapedFor(sink.fallbackCount(p));
        if (!r.isEmpty())
            pieces.push_back({r, -1});
        copied = sink.end(p);
        // The other characters of the match go; the markup between them stays.
        for (qsizetype k = p + 1; k < p + len; ++k) {
            addSource(copied, sink.start(k));
            copied = sink.end(k);
        }
        ++count;
    }
    if (count == 0)
        return 0;
    addSource(copied, rtf.size());

    // The pieces joined, with a separator only where the reader would otherwise read the
    // first characters of a piece as part of the token the one before ends with.
    const auto unitAfter = [&pieces](size_t piece, qsizetype k) -> int {
        for (; piece < pieces.size(); ++piece) {
            if (k < pieces[piece].text.size())
                return unitAt(pieces[piece].text, k);
            k -= pieces[piece].text.size();
        }
        return -1; // the end
    };
    // Whether the reader, holding bytes, would read them alone at what follows: a brace, a
    // control word or symbol (but "\'") and the end do; the line ends and NULs it passes over
    // do not decide.
    const auto endsHeldBytes = [&unitAfter](size_t piece) {
        qsizetype k = 0;
        int c = unitAfter(piece, k);
        while (c == u'\r' || c == u'\n' || c == 0)
            c = unitAfter(piece, ++k);
        return c == -1 || c == u'{' || c == u'}' || (c == u'\\' && unitAfter(piece, k + 1) != u'\'');
    };
    out.reserve(rtf.size() + 64);
    Lex lex = Lex::Other;
    size_t nextBinary = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (i > 0 && joins(lex, char16_t(unitAfter(i, 0)), char16_t(unitAfter(i, 1)))) {
            appendUnit(out, separatorFor(lex));
            lex = Lex::Other;
        }
        if (i > 0 && endsHoldingBytes(pieces[i - 1]) && !endsHeldBytes(i)) {
            appendUnit(out, '{');
            appendUnit(out, '}');
        }
        out.append(piece.text);
        const qsizetype n = piece.text.size();
        for (qsizetype k = 0; k < n; ++k) {
            if (piece.from >= 0) {
                // "\binN" data is bytes, not tokens.
                const qsizetype at = piece.from + k;
                while (nextBinary < binary.size() && binary[nextBinary].second <= at)
                    ++nextBinary;
                if (nextBinary < binary.size() && binary[nextBinary].first <= at) {
                    k = binary[nextBinary].second - piece.from - 1;
                    lex = Lex::Other;
                    continue;
                }
            }
            lex = lexStep(lex, unitAt(piece.text, k));
        }
    }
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
