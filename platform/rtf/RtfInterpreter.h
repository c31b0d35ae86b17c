#pragma once

// The RTF interpreter shared by the reader and the visible-text view: it walks the source
// once, without recursion, keeps the group state on an explicit stack and hands the text of
// the runs to a sink. Internal to platform/rtf.

#include "platform/rtf/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace platform::rtfdetail {

enum class Align : quint8 { Left, Centre, Right };
// The line and paragraph separators (U+2028, U+2029): the writer writes each as \par, and
// the reader reads each as a paragraph break where it stands.
inline constexpr char16_t kLineSeparator = 0x2028;
inline constexpr char16_t kParagraphSeparator = 0x2029;
inline constexpr bool isSeparator(char16_t c) {
    return c == kLineSeparator || c == kParagraphSeparator;
}

enum class Dest : quint8 { Text, FontTable, ColourTable };

// The state that a group saves and restores.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Align align = Align::Left;
    Dest dest = Dest::Text;
    quint8 fallbackCount = 1; // \ucN
    int font = -1;            // font number, -1 none
    int size = -1;            // half points, -1 none
    int colour = -1;          // colour table index, -1 none
};

// What the font and colour tables declared.
struct Tables {
    QHash<int, QString> fonts;   // font number -> name
    std::vector<QColor> colours; // an invalid colour is an "auto" entry
    int defaultFont = -1;        // \deffN
};

// The character of byte `b` in Windows-1252 (undefined bytes as Latin-1).
char16_t windows1252(uchar b);

// The control words the interpreter acts on.
enum class Word : quint8 {
    Unknown,
    SkipDestination,
    FontTable,
    ColourTable,
    DefaultFont,
    FallbackCount,
    Unicode,
    Paragraph,
    Row,
    Tab,
    Plain,
    ParagraphDefault,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Font,
    FontSize,
    Colour,
    AlignLeft,
    AlignCentre,
    AlignRight,
    Binary,
    Red,
    Green,
    Blue,
    Symbol, // a word that stands for one character
};

struct WordInfo {
    Word word = Word::Unknown;
    char16_t symbol = 0;
};

WordInfo lookupWord(QStringView name);

// Sink interface (duck-typed):
//   void text(QStringView chunk, qsizetype sourcePos, const State&);   one source unit each
//   void character(char16_t c, qsizetype start, qsizetype end, const State&);
//   void paragraph(qsizetype start, qsizetype end, const State&);
//   void alignment(const State&);
template <class Sink> class Interpreter {
public:
    Interpreter(QStringView source, Sink& sink, Tables& tables)
        : src_(source), sink_(sink), tables_(tables) {}

    void run() {
        stack_.clear();
        stack_.reserve(64);
        stack_.push_back(State{});
        const qsizetype n = src_.size();
        qsizetype i = 0;
        while (i < n) {
            const char16_t c = src_[i].unicode();
            if (skipping_) {
                i = skipStep(i);
                continue;
            }
            if (c == u'{') {
                finishPendingUnicode(i);
                openGroup();
                ++i;
            } else if (c == u'}') {
                finishPendingUnicode(i);
                closeGroup();
                ++i;
            } else if (c == u'\r' || c == u'\n' || c == 0) {
                ++i;
            } else if (pendingSkip_ > 0) {
                i = tokenEnd(i);
                if (--pendingSkip_ == 0)
                    finishPendingUnicode(i);
            } else if (c == u'\\') {
                i = control(i);
            } else {
                i = plain(i);
            }
        }
        finishPendingUnicode(n);
        // The end of the input closes every open group.
        skipping_ = false;
        skipNest_ = 0;
        while (overflow_ > 0 || stack_.size() > 1)
            closeGroup();
    }

private:
    static bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    static int hexValue(char16_t c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    State& state() { return stack_.back(); }

    void openGroup() {
        if (skipping_) {
            ++skipNest_;
        } else if (overflow_ == 0 && stack_.size() < size_t(kRtfMaxDepth)) {
            stack_.push_back(stack_.back());
        } else {
            ++overflow_;
        }
    }

    void closeGroup() {
        if (skipping_) {
            if (skipNest_ > 0) {
                --skipNest_;
                return;
            }
            skipping_ = false;
        }
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 1)
            return; // an unbalanced "}": nothing to close
        if (state().dest == Dest::FontTable)
            commitFont();
        else if (state().dest == Dest::ColourTable && colourAny_)
            commitColour();
        stack_.pop_back();
    }

    // Skips the rest of the current group (a destination whose content is not text).
    void startSkipping() {
        if (stack_.size() <= 1 && overflow_ == 0)
            return; // outside every group there is nothing to skip to the end of
        finishPendingUnicode(-1);
        skipping_ = true;
        skipNest_ = 0;
    }

    void setDest(Dest d) {
        if (overflow_ > 0 || stack_.size() <= 1) {
            startSkipping();
            return;
        }
        state().dest = d;
        fontName_.clear();
        fontNumber_ = -1;
        colourAny_ = false;
        red_ = green_ = blue_ = 0;
    }

    // One step inside a skipped destination: only braces, escapes and \bin matter.
    qsizetype skipStep(qsizetype i) {
        const qsizetype n = src_.size();
        while (i < n) {
            const char16_t c = src_[i].unicode();
            if (c == u'{') {
                ++skipNest_;
                ++i;
            } else if (c == u'}') {
                closeGroup();
                return i + 1;
            } else if (c == u'\\') {
                if (i + 1 < n && isLetter(src_[i + 1].unicode())) {
                    WordToken t = readWord(i);
                    if (t.info.word == Word::Binary)
                        t.end = skipBinary(t);
                    i = t.end;
                } else {
                    i += 2;
                }
            } else {
                ++i;
            }
        }
        return n;
    }

    struct WordToken {
        qsizetype start = 0;
        qsizetype end = 0;
        WordInfo info;
        bool hasParam = false;
        int param = 0;
    };

    // Reads "\letters[-digits][ ]" at `i`.
    WordToken readWord(qsizetype i) const {
        const qsizetype n = src_.size();
        WordToken t;
        t.start = i;
        ++i;
        const qsizetype nameStart = i;
        while (i < n && isLetter(src_[i].unicode()))
            ++i;
        const qsizetype nameLen = i - nameStart;
        // RTF names are at most 32 letters; a longer one is no word we know.
        if (nameLen <= 32)
            t.info = lookupWord(src_.sliced(nameStart, nameLen));
        bool negative = false;
        if (i + 1 < n && src_[i] == u'-' && isDigit(src_[i + 1].unicode())) {
            negative = true;
            ++i;
        }
        if (i < n && isDigit(src_[i].unicode())) {
            t.hasParam = true;
            qint64 v = 0;
            while (i < n && isDigit(src_[i].unicode())) {
                if (v <= kRtfMaxNumber)
                    v = v * 10 + (src_[i].unicode() - u'0');
                ++i;
            }
            v = qMin<qint64>(v, kRtfMaxNumber);
            t.param = int(negative ? -v : v);
        }
        if (i < n && src_[i] == u' ')
            ++i;
        t.end = i;
        return t;
    }

    qsizetype skipBinary(const WordToken& t) const {
        const qsizetype rest = src_.size() - t.end;
        const qsizetype count = t.hasParam && t.param > 0 ? qMin<qsizetype>(t.param, rest) : 0;
        return t.end + count;
    }

    // The end of the token at `i` (used to pass over \uN fallback characters).
    qsizetype tokenEnd(qsizetype i) const {
        const qsizetype n = src_.size();
        if (src_[i] != u'\\')
            return i + 1;
        if (i + 1 >= n)
            return n;
        const char16_t c = src_[i + 1].unicode();
        if (isLetter(c))
            return readWord(i).end;
        if (c == u'\'' && i + 3 < n && hexValue(src_[i + 2].unicode()) >= 0 &&
            hexValue(src_[i + 3].unicode()) >= 0)
            return i + 4;
        return i + 2;
    }

    qsizetype control(qsizetype i) {
        const qsizetype n = src_.size();
        const qsizetype start = i;
        if (i + 1 >= n)
            return n; // a lone "\" at the end
        const char16_t c = src_[i + 1].unicode();
        if (isLetter(c)) {
            const WordToken t = readWord(i);
            return word(t);
        }
        if (c == u'\'') {
            if (i + 3 < n && hexValue(src_[i + 2].unicode()) >= 0 && hexValue(src_[i + 3].unicode()) >= 0) {
                const uchar b = uchar(hexValue(src_[i + 2].unicode()) * 16 + hexValue(src_[i + 3].unicode()));
                emitChar(windows1252(b), start, i + 4, true);
                return i + 4;
            }
            return i + 2;
        }
        const qsizetype end = i + 2;
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            emitChar(c, start, end, true);
            break;
        case u'~':
            emitChar(0x00A0, start, end, true);
            break;
        case u'_':
            emitChar(0x2011, start, end, true);
            break;
        case u'*':
            // "{\*\word ...}": a destination to skip unless known; elsewhere it means nothing.
            if (start > 0 && src_[start - 1] == u'{')
                startSkipping();
            break;
        case u'\r':
        case u'\n':
            paragraph(start, end);
            break;
        default:
            break; // optional hyphen, index entries and unknown symbols
        }
        return end;
    }

    qsizetype word(const WordToken& t) {
        State& st = state();
        const int p = t.param;
        const bool on = !t.hasParam || p != 0;
        switch (t.info.word) {
        case Word::Unknown:
            break;
        case Word::SkipDestination:
            startSkipping();
            break;
        case Word::FontTable:
            setDest(Dest::FontTable);
            break;
        case Word::ColourTable:
            setDest(Dest::ColourTable);
            break;
        case Word::DefaultFont:
            if (t.hasParam)
                tables_.defaultFont = p;
            break;
        case Word::FallbackCount:
            if (t.hasParam)
                st.fallbackCount = quint8(qBound(0, p, 16));
            break;
        case Word::Unicode:
            if (t.hasParam)
                unicode(p, t.start, t.end);
            break;
        case Word::Paragraph:
            paragraph(t.start, t.end);
            break;
        case Word::Row:
            break;
        case Word::Tab:
            emitChar(u'\t', t.start, t.end, true);
            break;
        case Word::Symbol:
            emitChar(t.info.symbol, t.start, t.end, true);
            break;
        case Word::Plain:
            st.bold = st.italic = st.underline = false;
            st.font = tables_.defaultFont;
            st.size = 24; // RTF's default size, 12 points
            st.colour = -1;
            break;
        case Word::ParagraphDefault:
            setAlign(Align::Left);
            break;
        case Word::Bold:
            st.bold = on;
            break;
        case Word::Italic:
            st.italic = on;
            break;
        case Word::Underline:
            st.underline = on;
            break;
        case Word::UnderlineNone:
            st.underline = false;
            break;
        case Word::Font:
            if (!t.hasParam)
                break;
            if (st.dest == Dest::FontTable) {
                commitFont();
                fontNumber_ = p;
            } else {
                st.font = p;
            }
            break;
        case Word::FontSize:
            if (t.hasParam)
                st.size = qBound(1, p, 3276);
            break;
        case Word::Colour:
            if (t.hasParam)
                st.colour = p;
            break;
        case Word::AlignLeft:
            setAlign(Align::Left);
            break;
        case Word::AlignCentre:
            setAlign(Align::Centre);
            break;
        case Word::AlignRight:
            setAlign(Align::Right);
            break;
        case Word::Binary:
            return skipBinary(t);
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (st.dest == Dest::ColourTable && t.hasParam) {
                const int v = qBound(0, p, 255);
                (t.info.word == Word::Red ? red_ : t.info.word == Word::Green ? green_ : blue_) = v;
                colourAny_ = true;
            }
            break;
        }
        return t.end;
    }

    void setAlign(Align a) {
        State& st = state();
        st.align = a;
        if (st.dest == Dest::Text)
            sink_.alignment(st);
    }

    void paragraph(qsizetype start, qsizetype end) {
        if (state().dest == Dest::Text)
            sink_.paragraph(start, end, state());
    }

    void unicode(int value, qsizetype start, qsizetype end) {
        int v = value < 0 ? value + 65536 : value;
        if (v < 0 || v > 0xFFFF)
            v = 0xFFFD;
        const quint8 skip = state().fallbackCount;
        if (skip == 0) {
            emitChar(char16_t(v), start, end, false);
            return;
        }
        pendingChar_ = char16_t(v);
        pendingStart_ = start;
        pendingSkip_ = skip;
        hasPending_ = true;
    }

    // Emits the character of a "\uN" whose fallback characters have been passed over (or
    // were cut short by a brace or the end of the input at `end`).
    void finishPendingUnicode(qsizetype end) {
        if (!hasPending_)
            return;
        hasPending_ = false;
        pendingSkip_ = 0;
        emitChar(pendingChar_, pendingStart_, end < 0 ? pendingStart_ : end, false);
    }

    void emitChar(char16_t c, qsizetype start, qsizetype end, bool literal) {
        State& st = state();
        switch (st.dest) {
        case Dest::Text:
            // A line or paragraph separator is a paragraph break where it stands: read as a
            // character it would be written as a \par that carries the attributes before it,
            // and move them across the break on the next reading.
            if (isSeparator(c))
                sink_.paragraph(start, end, st);
            else
                sink_.character(c, start, end, st);
            break;
        case Dest::FontTable:
            if (c == u';' && !literal)
                commitFont();
            else
                fontName_.append(QChar(c));
            break;
        case Dest::ColourTable:
            if (c == u';' && !literal)
                commitColour();
            break;
        }
    }

    qsizetype plain(qsizetype i) {
        const qsizetype n = src_.size();
        State& st = state();
        if (st.dest != Dest::Text) {
            const char16_t c = src_[i].unicode();
            emitChar(c, i, i + 1, false);
            return i + 1;
        }
        if (isSeparator(src_[i].unicode())) {
            paragraph(i, i + 1);
            return i + 1;
        }
        const qsizetype start = i;
        while (i < n) {
            const char16_t c = src_[i].unicode();
            if (c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n' || c == 0 || isSeparator(c))
                break;
            ++i;
        }
        sink_.text(src_.sliced(start, i - start), start, st);
        return i;
    }

    void commitFont() {
        const QString name = fontName_.remove(QChar(0)).trimmed();
        if (fontNumber_ >= 0 && !name.isEmpty() && !tables_.fonts.contains(fontNumber_))
            tables_.fonts.insert(fontNumber_, name);
        fontName_.clear();
    }

    void commitColour() {
        if (tables_.colours.size() < 65536)
            tables_.colours.push_back(colourAny_ ? QColor(red_, green_, blue_) : QColor());
        colourAny_ = false;
        red_ = green_ = blue_ = 0;
    }

    QStringView src_;
    Sink& sink_;
    Tables& tables_;
    std::vector<State> stack_;
    int overflow_ = 0; // groups opened beyond the depth limit
    bool skipping_ = false;
    int skipNest_ = 0; // groups opened inside the skipped destination
    // A "\uN" waiting for its fallback characters to be passed over.
    bool hasPending_ = false;
    char16_t pendingChar_ = 0;
    qsizetype pendingStart_ = 0;
    int pendingSkip_ = 0;
    // The font table entry and colour table entry being read.
    QString fontName_;
    int fontNumber_ = -1;
    bool colourAny_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;
};

} // namespace platform::rtfdetail
