#pragma once

// The RTF interpreter shared by the reader and the visible-text view: it walks the source
// once, without recursion, keeps the group state on an explicit stack and hands the text of
// the runs to a sink. The source is text (QStringView) or the bytes of a body
// (QByteArrayView), where "\binN" passes over N bytes and raw bytes above 127 are characters
// of the document's code page. Internal to platform/rtf.

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfReader.h"

#include <QByteArrayView>
#include <type_traits>

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <algorithm>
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

// AnsiCopy: the ANSI part of a "{\upr{ansi}{\*\ud{unicode}}}" group, which the Unicode part
// stands in for.
enum class Dest : quint8 { Text, FontTable, ColourTable, AnsiCopy };

// Where text that has no place in the item's flow goes: footnotes and annotations in
// brackets where their mark stands (their paragraphs joined by blanks); headers, footers and
// text boxes as paragraphs of their own where their group stands.
enum class Place : quint8 { Flow, Note, Block };

// The state that a group saves and restores.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Align align = Align::Left;
    Dest dest = Dest::Text;
    Place place = Place::Flow;
    bool opensPlace = false;  // this group began the note or block it is in
    quint8 fallbackCount = 1; // \ucN
    int font = -1;            // font number, -1 none
    int size = -1;            // half points, -1 none
    int colour = -1;          // colour table index, -1 none
};

// What the font and colour tables declared.
struct Tables {
    QHash<int, QString> fonts;     // font number -> name
    std::vector<QColor> colours;   // an invalid colour is an "auto" entry
    int defaultFont = -1;          // \deffN
    QHash<int, int> fontCodePages; // font number -> code page (\fcharsetN or \cpgN)
    int ansiCodePage = 0;          // \ansicpgN
    int charsetCodePage = 0;       // \ansi, \mac, \pc or \pca
};

// True when `bytes` are valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);
// The length of the valid UTF-8 sequence that begins at `i`, 0 when none does.
int utf8SequenceLength(QByteArrayView bytes, qsizetype i);
// The character of the valid UTF-8 sequence of `length` bytes that begins at `i`.
char32_t utf8CodePoint(QByteArrayView bytes, qsizetype i, int length);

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
    Symbol,       // a word that stands for one character
    CharacterSet, // \ansi, \mac, \pc, \pca: the code page in `value`
    AnsiCodePage, // \ansicpgN
    FontCharset,  // \fcharsetN
    FontCodePage, // \cpgN
    Note,         // footnotes and annotations
    Block,        // headers, footers and text boxes
    Container,    // a group that holds a text box among other things
    UnicodePair,  // \upr: an ANSI text and its Unicode copy
    UnicodeCopy,  // \ud: the Unicode copy, shown in place of the ANSI text
};

struct WordInfo {
    Word word = Word::Unknown;
    char16_t symbol = 0; // the character of a Symbol, the code page of a CharacterSet
};

WordInfo lookupWord(QStringView name);

// Sink interface (duck-typed):
//   void text(Chunk chunk, qsizetype sourcePos, const State&);   one source unit each, the
//       chunk a QStringView, or a QLatin1StringView of a body's bytes
//   void character(char16_t c, qsizetype start, qsizetype end, const State&);
//   void paragraph(qsizetype start, qsizetype end, const State&);
//   void alignment(const State&);
//   void binary(qsizetype start, qsizetype end);   optional: the data of a "\binN"
//   void heldBytes(qsizetype from, qsizetype to);   optional: bytes that begin a character of
//       several were held, not yet read, from `from` (the end of the last of them) until the
//       token at `to` was read, which made a character with them or had them read alone
// A character or paragraph break that no source stands for (the brackets around a note, the
// break around a block) has an empty range where it is placed; every other one has a range
// of the source of its own. A byte order mark before the header is passed over.
template <class Sink, class Source = QStringView> class Interpreter {
    static constexpr bool kBytes = std::is_same_v<Source, QByteArrayView>;
    static_assert(kBytes || std::is_same_v<Source, QStringView>);

public:
    Interpreter(Source source, Sink& sink, Tables& tables) : src_(source), sink_(sink), tables_(tables) {}

    void run() {
        stack_.clear();
        stack_.reserve(64);
        stack_.push_back(State{});
        const qsizetype n = src_.size();
        qsizetype i = byteOrderMarkSize();
        while (i < n) {
            const char16_t c = at(i);
            if (skipping_) {
                i = skipStep(i);
                continue;
            }
            token_ = i;
            if (c == u'{') {
                flushBytes();
                finishPendingUnicode(i);
                openGroup();
                ++i;
                groupOpenEnd_ = i;
            } else if (c == u'}') {
                flushBytes();
                finishPendingUnicode(i);
                closeGroup(i);
                ++i;
            } else if (c == u'\r' || c == u'\n' || c == 0) {
                ++i; // a line end between the two bytes of a character does not part them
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
        token_ = n;
        flushBytes();
        finishPendingUnicode(n);
        // The end of the input closes every open group.
        skipping_ = false;
        skipNest_ = 0;
        while (overflow_ > 0 || stack_.size() > 1)
            closeGroup(n);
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

    char16_t at(qsizetype i) const {
        if constexpr (kBytes)
            return uchar(src_[i]);
        else
            return src_[i].unicode();
    }

    // The byte order mark that some writers put before the header: no text of the item.
    qsizetype byteOrderMarkSize() const {
        if constexpr (kBytes)
            return src_.startsWith(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
        else
            return src_.startsWith(QChar(QChar::ByteOrderMark)) ? 1 : 0;
    }

    WordInfo lookup(qsizetype start, qsizetype length) const {
        if constexpr (kBytes) {
            char16_t name[32];
            for (qsizetype k = 0; k < length; ++k)
                name[k] = at(start + k);
            return lookupWord(QStringView(name, length));
        } else {
            return lookupWord(src_.sliced(start, length));
        }
    }

    State& state() { return stack_.back(); }

    void openGroup() {
        if (skipping_) {
            ++skipNest_;
        } else if (overflow_ == 0 && stack_.size() < size_t(kRtfMaxDepth)) {
            stack_.push_back(stack_.back());
            stack_.back().opensPlace = false;
        } else {
            ++overflow_;
        }
    }

    void closeGroup(qsizetype pos) {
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
        if (state().opensPlace && state().dest == Dest::Text) {
            if (state().place == Place::Note) {
                emitChar(u']', pos, pos, true);
            } else if (!blockEmpty_) {
                breakParagraph(pos);
            }
            blockEmpty_ = false;
        }
        stack_.pop_back();
    }

    // Skips the rest of the current group (a destination whose content is not text).
    void startSkipping() {
        if (stack_.size() <= 1 && overflow_ == 0)
            return; // outside every group there is nothing to skip to the end of
        flushBytes();
        finishPendingUnicode(token_);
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

    // Text that has no place in the flow: kept in the group that begins at this word.
    void startPlace(Place place, qsizetype pos) {
        State& st = state();
        if (overflow_ > 0 || stack_.size() <= 1 || st.dest != Dest::Text) {
            startSkipping();
            return;
        }
        if (st.place != Place::Flow)
            return; // a note or block inside another is part of it
        st.place = place;
        st.opensPlace = true;
        if (place == Place::Note)
            emitChar(u'[', pos, pos, true);
        else
            blockEmpty_ = true; // its paragraph begins with its first text
    }

    // Before text in the text destination: a block's first text begins a paragraph.
    void beforeText(qsizetype pos) {
        if (blockEmpty_ && state().place == Place::Block) {
            blockEmpty_ = false;
            breakParagraph(pos);
        }
    }

    // One step inside a skipped destination: only braces, escapes and \bin matter.
    qsizetype skipStep(qsizetype i) {
        const qsizetype n = src_.size();
        while (i < n) {
            const char16_t c = at(i);
            if (c == u'{') {
                ++skipNest_;
                ++i;
            } else if (c == u'}') {
                closeGroup(i);
                return i + 1;
            } else if (c == u'\\') {
                if (i + 1 < n && isLetter(at(i + 1))) {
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
        while (i < n && isLetter(at(i)))
            ++i;
        const qsizetype nameLen = i - nameStart;
        // RTF names are at most 32 letters; a longer one is no word we know.
        if (nameLen <= 32)
            t.info = lookup(nameStart, nameLen);
        bool negative = false;
        if (i + 1 < n && at(i) == u'-' && isDigit(at(i + 1))) {
            negative = true;
            ++i;
        }
        if (i < n && isDigit(at(i))) {
            t.hasParam = true;
            qint64 v = 0;
            while (i < n && isDigit(at(i))) {
                if (v <= kRtfMaxNumber)
                    v = v * 10 + (at(i) - u'0');
                ++i;
            }
            v = qMin<qint64>(v, kRtfMaxNumber);
            t.param = int(negative ? -v : v);
        }
        if (i < n && at(i) == u' ')
            ++i;
        t.end = i;
        return t;
    }

    qsizetype skipBinary(const WordToken& t) {
        const qsizetype rest = src_.size() - t.end;
        const qsizetype count = t.hasParam && t.param > 0 ? qMin<qsizetype>(t.param, rest) : 0;
        if constexpr (requires { sink_.binary(t.end, t.end); }) {
            if (count > 0)
                sink_.binary(t.end, t.end + count);
        }
        return t.end + count;
    }

    // The end of the token at `i` (used to pass over \uN fallback characters).
    qsizetype tokenEnd(qsizetype i) const {
        const qsizetype n = src_.size();
        if (at(i) != u'\\')
            return i + 1;
        if (i + 1 >= n)
            return n;
        const char16_t c = at(i + 1);
        if (isLetter(c))
            return readWord(i).end;
        if (c == u'\'' && i + 3 < n && hexValue(at(i + 2)) >= 0 && hexValue(at(i + 3)) >= 0)
            return i + 4;
        return i + 2;
    }

    // True when the word at `i` is a destination whose text is kept even after "\*".
    bool keptDestinationAt(qsizetype i) const {
        if (i + 1 >= src_.size() || at(i) != u'\\' || !isLetter(at(i + 1)))
            return false;
        const Word w = readWord(i).info.word;
        return w == Word::Note || w == Word::Block || w == Word::Container || w == Word::UnicodeCopy;
    }

    qsizetype control(qsizetype i) {
        const qsizetype n = src_.size();
        const qsizetype start = i;
        if (i + 1 >= n)
            return n; // a lone "\" at the end
        const char16_t c = at(i + 1);
        if (c == u'\'') {
            if (i + 3 < n && hexValue(at(i + 2)) >= 0 && hexValue(at(i + 3)) >= 0) {
                const uchar b = uchar(hexValue(at(i + 2)) * 16 + hexValue(at(i + 3)));
                addByte(b, start, i + 4);
                return i + 4;
            }
            return i + 2;
        }
        flushBytes();
        if (isLetter(c)) {
            const WordToken t = readWord(i);
            return word(t);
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
            // "{\*\word ...}": a destination to skip unless known; elsewhere it means nothing,
            // also after a "{" that opens no group (an escaped brace, a byte of "\bin" data).
            if (start == groupOpenEnd_ && !keptDestinationAt(end))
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
        case Word::CharacterSet:
            tables_.charsetCodePage = t.info.symbol;
            break;
        case Word::AnsiCodePage:
            if (t.hasParam && p > 0)
                tables_.ansiCodePage = p;
            break;
        case Word::FontCharset:
            if (t.hasParam)
                setFontCodePage(codePageOfCharset(p), false);
            break;
        case Word::FontCodePage:
            if (t.hasParam)
                setFontCodePage(p, true);
            break;
        case Word::Note:
            startPlace(Place::Note, t.start);
            break;
        case Word::Block:
            startPlace(Place::Block, t.start);
            break;
        case Word::Container:
            break; // read through: the text box inside is kept, the rest is skipped
        case Word::UnicodePair:
            if (st.dest == Dest::Text)
                st.dest = Dest::AnsiCopy;
            break;
        case Word::UnicodeCopy:
            if (st.dest == Dest::AnsiCopy)
                st.dest = Dest::Text;
            break;
        }
        return t.end;
    }

    // A font's code page: "\cpgN" names it outright, "\fcharsetN" unless "\cpgN" did.
    void setFontCodePage(int codePage, bool named) {
        if (state().dest != Dest::FontTable || fontNumber_ < 0 || (named ? codePage <= 0 : codePage == 0))
            return;
        if (named || !namedCodePage_.contains(fontNumber_))
            tables_.fontCodePages.insert(fontNumber_, codePage);
        if (named)
            namedCodePage_.insert(fontNumber_);
    }

    void setAlign(Align a) {
        State& st = state();
        if (st.place == Place::Note)
            return; // a note's paragraphs are not the paragraph it stands in
        st.align = a;
        if (st.dest == Dest::Text)
            sink_.alignment(st);
    }

    void paragraph(qsizetype start, qsizetype end) {
        State& st = state();
        if (st.dest != Dest::Text)
            return;
        if (st.place == Place::Note) {
            emitChar(u' ', start, end, true);
            return;
        }
        // A block makes no empty paragraphs: writers give every header and footer one,
        // mostly with nothing in it.
        if (st.place == Place::Block && (blockEmpty_ || atParagraphStart_))
            return;
        sink_.paragraph(start, end, st);
        atParagraphStart_ = true;
    }

    // A paragraph break of a block's own, unless one has just been made.
    void breakParagraph(qsizetype pos) {
        if (!atParagraphStart_)
            paragraph(pos, pos);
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
    // were cut short at `end` by a brace, a destination skipped or the end of the input).
    void finishPendingUnicode(qsizetype end) {
        if (!hasPending_)
            return;
        hasPending_ = false;
        pendingSkip_ = 0;
        emitChar(pendingChar_, pendingStart_, end, false);
    }

    void emitChar(char16_t c, qsizetype start, qsizetype end, bool literal) {
        State& st = state();
        switch (st.dest) {
        case Dest::Text:
            // A line or paragraph separator is a paragraph break where it stands: read as a
            // character it would be written as a \par that carries the attributes before it,
            // and move them across the break on the next reading.
            if (isSeparator(c)) {
                paragraph(start, end);
            } else {
                if (c != 0)
                    beforeText(start);
                sink_.character(c, start, end, st);
                if (c != 0)
                    atParagraphStart_ = false;
            }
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
        case Dest::AnsiCopy:
            break;
        }
    }

    // The code page of the text at the current state: the current font's, else the
    // document's, else Windows-1252.
    int codePage() {
        const State& st = state();
        const int font = st.dest == Dest::FontTable ? fontNumber_
                         : st.font >= 0             ? st.font
                                                    : tables_.defaultFont;
        const auto it = tables_.fontCodePages.constFind(font);
        const int document = tables_.ansiCodePage > 0      ? tables_.ansiCodePage
                             : tables_.charsetCodePage > 0 ? tables_.charsetCodePage
                                                           : kWindows1252;
        if (it == tables_.fontCodePages.constEnd())
            return document;
        if (it.value() != kAnsiCharset)
            return it.value();
        // An ANSI font in a document of a double-byte code page is not of that code page.
        if (!isMultiByte(document))
            return document;
        return tables_.charsetCodePage == kMacRoman ? kMacRoman : kWindows1252;
    }

    // One byte of text ("\'hh" or a raw byte): bytes that begin a character of several are
    // held until it is whole, so "\'82\'a0" is one character of a double-byte code page.
    void addByte(uchar b, qsizetype start, qsizetype end) {
        const int cp = codePage();
        if (byteCount_ > 0 && cp != bytesCodePage_)
            flushBytes();
        if (byteCount_ == 0 && b < 0x80) {
            emitChar(b, start, end, true);
            return;
        }
        CodePageDecoder* decoder = codePages_.decoder(cp);
        if (!decoder) {
            emitChar(windows1252(b), start, end, true);
            return;
        }
        bytesCodePage_ = cp;
        if (byteCount_ > 0)
            reportHeld(start);
        bytes_[byteCount_] = {b, start, end};
        ++byteCount_;
        decodeBytes(decoder, false);
    }

    // Tells the sink that the bytes held were held until the token at `to`.
    void reportHeld(qsizetype to) {
        if constexpr (requires { sink_.heldBytes(qsizetype(0), qsizetype(0)); })
            sink_.heldBytes(bytes_[byteCount_ - 1].end, to);
    }

    // Emits the characters the held bytes make; with `final`, a character left incomplete
    // gives its bytes as Windows-1252.
    void decodeBytes(CodePageDecoder* decoder, bool final) {
        while (byteCount_ > 0) {
            uchar raw[kHeldBytes];
            for (int k = 0; k < byteCount_; ++k)
                raw[k] = bytes_[k].byte;
            char16_t out[CodePageDecoder::kMaxUnits];
            int used = 0;
            int units = 0;
            const CodePageDecoder::Result r = decoder
                                                  ? decoder->decodeFirst(raw, byteCount_, used, out, units)
                                                  : CodePageDecoder::Result::Invalid;
            if (r == CodePageDecoder::Result::Incomplete && !final && byteCount_ < kHeldBytes)
                return;
            if (r != CodePageDecoder::Result::Complete) {
                used = 1;
                units = 1;
                out[0] = windows1252(raw[0]);
            }
            const qsizetype start = bytes_[0].start;
            const qsizetype end = bytes_[used - 1].end;
            for (int k = 0; k < units; ++k)
                emitChar(out[k], start, end, true);
            std::copy(bytes_ + used, bytes_ + byteCount_, bytes_);
            byteCount_ -= used;
        }
    }

    void flushBytes() {
        if (byteCount_ == 0)
            return;
        reportHeld(token_);
        decodeBytes(codePages_.decoder(bytesCodePage_), true);
    }

    // A raw byte above 127: a character of UTF-8 when the whole source is UTF-8, otherwise a
    // byte of the code page.
    qsizetype rawByte(qsizetype i) {
        if constexpr (kBytes) {
            if (utf8_ < 0)
                utf8_ = isValidUtf8(src_) ? 1 : 0;
            const int length = utf8_ ? utf8SequenceLength(src_, i) : 0;
            if (length > 0) {
                flushBytes();
                // Decoded as it stands: a byte order mark here is a character of the text.
                const char32_t c = utf8CodePoint(src_, i, length);
                if (QChar::requiresSurrogates(c)) {
                    emitChar(QChar::highSurrogate(c), i, i + length, true);
                    emitChar(QChar::lowSurrogate(c), i, i + length, true);
                } else {
                    emitChar(char16_t(c), i, i + length, true);
                }
                return i + length;
            }
            addByte(uchar(src_[i]), i, i + 1);
        }
        return i + 1;
    }

    qsizetype plain(qsizetype i) {
        const qsizetype n = src_.size();
        const char16_t first = at(i);
        if (kBytes && first >= 0x80)
            return rawByte(i);
        if (byteCount_ > 0) {
            // A double-byte character may give its second byte as itself ("\'81@").
            if (first < 0x80) {
                addByte(uchar(first), i, i + 1);
                return i + 1;
            }
            flushBytes();
        }
        State& st = state();
        if (st.dest != Dest::Text) {
            emitChar(first, i, i + 1, false);
            return i + 1;
        }
        if (isSeparator(first)) {
            paragraph(i, i + 1);
            return i + 1;
        }
        const qsizetype start = i;
        while (i < n) {
            const char16_t c = at(i);
            if (c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n' || c == 0 ||
                isSeparator(c) || (kBytes && c >= 0x80))
                break;
            ++i;
        }
        beforeText(start);
        if constexpr (kBytes) {
            sink_.text(QLatin1StringView(src_.sliced(start, i - start)), start, st);
        } else {
            sink_.text(src_.sliced(start, i - start), start, st);
        }
        atParagraphStart_ = false;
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

    Source src_;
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
    QSet<int> namedCodePage_; // fonts whose code page a \cpg named
    bool colourAny_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Whether the text so far ends with a paragraph break (or there is none yet).
    bool atParagraphStart_ = true;
    // A header, footer or text box is open and has no text yet.
    bool blockEmpty_ = false;
    // Bytes of a character of several, held until it is whole.
    struct HeldByte {
        uchar byte;
        qsizetype start, end;
    };
    static constexpr int kHeldBytes = 4;
    HeldByte bytes_[kHeldBytes] = {};
    int byteCount_ = 0;
    qsizetype token_ = 0;         // where the token being read begins
    qsizetype groupOpenEnd_ = -1; // just after the "{" that opened a group last
    int bytesCodePage_ = 0;
    CodePages codePages_;
    int utf8_ = -1; // whether the whole source is UTF-8, -1 not yet known
};

} // namespace platform::rtfdetail
