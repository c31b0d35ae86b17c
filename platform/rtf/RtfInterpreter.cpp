#include "platform/rtf/RtfInterpreter.h"

#include <unordered_map>

namespace platform::rtfdetail {

char16_t windows1252(uchar b) {
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (b >= 0x80 && b < 0xA0)
        return high[b - 0x80];
    return char16_t(b);
}

namespace {

using Map = std::unordered_map<std::u16string_view, WordInfo>;

Map buildWords() {
    Map m;
    // Destinations whose content is not text of the item.
    static const std::u16string_view skipped =
        u"stylesheet info pict object header headerl headerr headerf footer footerl footerr footerf "
        u"footnote annotation fldinst listtable listoverridetable revtbl rsidtbl generator filetbl "
        u"themedata colorschememapping latentstyles datastore xmlnstbl pgdsctbl private nonshppict shp "
        u"shpinst sp sn sv userprops docvar bkmkstart bkmkend xe tc template atnid atnauthor atndate "
        u"atnref atrfstart atrfend pntxta pntxtb author title subject keywords comment company doccomm "
        u"operator hlinkbase buptim creatim printim revtim txe objdata do ftnsep ftnsepc ftncn aftnsep "
        u"aftnsepc aftncn fchars lchars background shppict mmathPr category manager";
    for (size_t pos = 0; pos < skipped.size();) {
        size_t end = skipped.find(u' ', pos);
        if (end == std::u16string_view::npos)
            end = skipped.size();
        m[skipped.substr(pos, end - pos)] = {Word::SkipDestination, 0};
        pos = end + 1;
    }
    m[u"fonttbl"] = {Word::FontTable, 0};
    m[u"colortbl"] = {Word::ColourTable, 0};
    m[u"deff"] = {Word::DefaultFont, 0};
    m[u"uc"] = {Word::FallbackCount, 0};
    m[u"u"] = {Word::Unicode, 0};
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

WordInfo lookupWord(QStringView name) {
    static const Map words = buildWords();
    const auto it =
        words.find(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), name.size()));
    return it == words.end() ? WordInfo{} : it->second;
}

} // namespace platform::rtfdetail
