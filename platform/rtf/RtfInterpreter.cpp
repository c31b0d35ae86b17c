/*
 * Builds the table of the RTF control words the interpreter acts on and checks and decodes UTF-8
 * for a body of bytes. Each control word maps to its action and, for symbols and character sets, a
 * value. lookupWord builds the table on its first call and answers every later name from it,
 * unknown names as Word::Unknown. isValidUtf8 and utf8SequenceLength share one check of each
 * sequence; utf8CodePoint then decodes only a sequence that check has passed.
 */
#include "platform/rtf/RtfInterpreter.h"

#include <unordered_map>

namespace platform::rtfdetail {

namespace {

using Map = std::unordered_map<std::u16string_view, WordInfo>;

// The keys are views into string literals, which live for the whole program, so the map never
// holds a dangling key.
Map buildWords() {
    Map m;
    // Destinations whose content is not text of the item.
    static const std::u16string_view skipped =
        u"stylesheet info pict object fldinst listtable listoverridetable revtbl rsidtbl generator filetbl "
        u"themedata colorschememapping latentstyles datastore xmlnstbl pgdsctbl private nonshppict "
        u"sp sn sv userprops docvar bkmkstart bkmkend xe tc template atnid atnauthor atndate "
        u"atnref atrfstart atrfend pntxta pntxtb author title subject keywords comment company doccomm "
        u"operator hlinkbase buptim creatim printim revtim txe objdata ftnsep ftnsepc ftncn aftnsep "
        u"aftnsepc aftncn fchars lchars background shppict shprslt mmathPr category manager";
    // Splits a list on single blanks and gives every name the same action. With "footnote
    // annotation" (19 characters) the first find gives 8 and "footnote", the second gives npos and
    // "annotation", and pos becomes 20, which ends the loop.
    const auto add = [&m](std::u16string_view names, Word word) {
        for (size_t pos = 0; pos < names.size();) {
            size_t end = names.find(u' ', pos);
            if (end == std::u16string_view::npos)
                end = names.size();
            m[names.substr(pos, end - pos)] = {word, 0};
            pos = end + 1;
        }
    };
    add(skipped, Word::SkipDestination);
    // Text the item has no place for, kept: notes in brackets, blocks as paragraphs. A shape
    // is read through to its text box (its drawing result, a copy of it, is skipped).
    add(u"footnote annotation", Word::Note);
    add(u"header headerl headerr headerf footer footerl footerr footerf shptxt dptxbxtext", Word::Block);
    add(u"shp shpinst do dptxbx", Word::Container);
    m[u"upr"] = {Word::UnicodePair, 0};
    m[u"ud"] = {Word::UnicodeCopy, 0};
    // For a CharacterSet the value field carries the code page, which word() stores as the
    // document's character-set code page.
    m[u"ansi"] = {Word::CharacterSet, 1252};
    m[u"mac"] = {Word::CharacterSet, 10000};
    m[u"pc"] = {Word::CharacterSet, 437};
    m[u"pca"] = {Word::CharacterSet, 850};
    m[u"ansicpg"] = {Word::AnsiCodePage, 0};
    m[u"fcharset"] = {Word::FontCharset, 0};
    m[u"cpg"] = {Word::FontCodePage, 0};
    m[u"fonttbl"] = {Word::FontTable, 0};
    m[u"colortbl"] = {Word::ColourTable, 0};
    m[u"deff"] = {Word::DefaultFont, 0};
    m[u"uc"] = {Word::FallbackCount, 0};
    m[u"u"] = {Word::Unicode, 0};
    // Line, section, page and cell breaks are all read as paragraph breaks.
    for (const char16_t* w : {u"par", u"line", u"sect", u"page", u"cell", u"nestcell"})
        m[w] = {Word::Paragraph, 0};
    m[u"row"] = {Word::Row, 0};
    m[u"nestrow"] = {Word::Row, 0};
    m[u"tab"] = {Word::Tab, 0};
    m[u"plain"] = {Word::Plain, 0};
    m[u"pard"] = {Word::ParagraphDefault, 0};
    m[u"b"] = {Word::Bold, 0};
    m[u"i"] = {Word::Italic, 0};
    for (const char16_t* w :
         {u"ul", u"uld", u"uldash", u"uldashd", u"uldashdd", u"uldb", u"ulhwave", u"ulldash", u"ulth",
          u"ulthd", u"ulthdash", u"ulthdashd", u"ulthdashdd", u"ulthldash", u"ululdbwave", u"ulw", u"ulwave"})
        m[w] = {Word::Underline, 0};
    m[u"ulnone"] = {Word::UnderlineNone, 0};
    m[u"f"] = {Word::Font, 0};
    m[u"fs"] = {Word::FontSize, 0};
    m[u"cf"] = {Word::Colour, 0};
    // Align has only left, centre and right, so justified and distributed paragraphs are read as
    // left-aligned.
    m[u"ql"] = {Word::AlignLeft, 0};
    m[u"qj"] = {Word::AlignLeft, 0};
    m[u"qd"] = {Word::AlignLeft, 0};
    m[u"qc"] = {Word::AlignCentre, 0};
    m[u"qr"] = {Word::AlignRight, 0};
    m[u"bin"] = {Word::Binary, 0};
    m[u"red"] = {Word::Red, 0};
    m[u"green"] = {Word::Green, 0};
    m[u"blue"] = {Word::Blue, 0};
    const struct {
        const char16_t* name;
        char16_t c;
    } symbols[] = {
        {u"emdash", 0x2014},  {u"endash", 0x2013},    {u"bullet", 0x2022},    {u"lquote", 0x2018},
        {u"rquote", 0x2019},  {u"ldblquote", 0x201C}, {u"rdblquote", 0x201D}, {u"emspace", 0x2003},
        {u"enspace", 0x2002}, {u"qmspace", 0x2005},   {u"zwj", 0x200D},       {u"zwnj", 0x200C},
        {u"ltrmark", 0x200E}, {u"rtlmark", 0x200F},
    };
    for (const auto& s : symbols)
        m[s.name] = {Word::Symbol, s.c};
    return m;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    // ASCII bytes pass one at a time; any other byte must begin a whole valid sequence, or the
    // source is not UTF-8. An empty source counts as valid.
    for (qsizetype i = 0; i < bytes.size();) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

int utf8SequenceLength(QByteArrayView bytes, qsizetype i) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    const uchar b = p[i];
    if (b < 0x80)
        return 1;
    int len = 0;
    char32_t cp = 0;
    // The lead byte gives the length and its payload bits; a continuation byte or a 0xF8-and-above
    // byte as lead begins no sequence.
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is rejected.
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Indexed by length, so an overlong form fails: C0 80 decodes to 0, below minimum[2] = 0x80.
    static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Expects a length that utf8SequenceLength returned, as it checks nothing itself. For E2 82 AC:
// 0x02, then 0x82, then 0x20AC.
char32_t utf8CodePoint(QByteArrayView bytes, qsizetype i, int length) {
    static constexpr uchar lead[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = uchar(bytes[i]) & lead[length];
    for (int k = 1; k < length; ++k)
        cp = (cp << 6) | (uchar(bytes[i + k]) & 0x3F);
    return cp;
}

WordInfo lookupWord(QStringView name) {
    // Built once, on the first lookup; initialising a function-local static is thread-safe in
    // C++11 and later.
    static const Map words = buildWords();
    const auto it =
        words.find(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), name.size()));
    return it == words.end() ? WordInfo{} : it->second;
}

} // namespace platform::rtfdetail
