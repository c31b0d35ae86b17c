#include "platform/rtf/RtfCodePage.h"

#include <QByteArray>
#include <cerrno>
#include <iconv.h>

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

int codePageOfCharset(int charset) {
    if (charset == 0)
        return kAnsiCharset;
    // The Windows and Mac character sets and their code pages (the Mac Hebrew, Arabic, Greek,
    // Turkish and Thai sets, 83 to 87, have no converter here and take the document's).
    static constexpr struct {
        int charset, codePage;
    } pages[] = {
        {77, 10000}, // Mac Roman
        {78, 10001}, // Mac Shift JIS
        {79, 10003}, // Mac Hangul
        {80, 10008}, // Mac GB2312
        {81, 10002}, // Mac Big5
        {82, 1361},  // Mac Johab
        {88, 10029}, // Mac Central European
        {89, 10007}, // Mac Cyrillic
        {128, 932},  // Shift JIS
        {129, 949},  // Hangul
        {130, 1361}, // Johab
        {134, 936},  // GB2312
        {136, 950},  // Big5
        {161, 1253}, // Greek
        {162, 1254}, // Turkish
        {163, 1258}, // Vietnamese
        {177, 1255}, // Hebrew
        {178, 1256}, // Arabic
        {186, 1257}, // Baltic
        {204, 1251}, // Cyrillic
        {222, 874},  // Thai
        {238, 1250}, // Central European
        {254, 437},  // PC 437
    };
    for (const auto& p : pages) {
        if (p.charset == charset)
            return p.codePage;
    }
    return 0;
}

bool isMultiByte(int codePage) {
    static constexpr int pages[] = {932,   936,   949,   950,   1361,  10001, 10002, 10003,
                                    10008, 20932, 51932, 51936, 51949, 52936, 54936, 65001};
    for (const int p : pages) {
        if (p == codePage)
            return true;
    }
    return false;
}

namespace {

// The iconv name of a Windows code page number.
QByteArray iconvName(int codePage) {
    // The code pages iconv knows by a name of their own; the others are "CPn". The Mac East
    // Asian code pages have no converter of their own: they are read by the nearest encoding
    // iconv has (the Mac single bytes 0x80, 0xA0 and 0xFD to 0xFF are not in it).
    static constexpr struct {
        int codePage;
        const char* name;
    } names[] = {
        {10000, "MACINTOSH"},
        {10001, "CP932"},
        {10002, "BIG5"},
        {10003, "UHC"},
        {10007, "MAC-CYRILLIC"},
        {10008, "GBK"},
        {10029, "MAC-CENTRALEUROPE"},
        {20866, "KOI8-R"},
        {21866, "KOI8-U"},
        {65001, "UTF-8"},
    };
    for (const auto& n : names) {
        if (n.codePage == codePage)
            return n.name;
    }
    return "CP" + QByteArray::number(codePage);
}

iconv_t handleOf(void* handle) {
    return static_cast<iconv_t>(handle);
}

} // namespace

std::unique_ptr<CodePageDecoder> CodePageDecoder::open(int codePage) {
    if (codePage <= 0 || codePage > 65535 || codePage == kWindows1252)
        return nullptr;
    const iconv_t handle = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (handle == iconv_t(-1))
        return nullptr;
    return std::unique_ptr<CodePageDecoder>(new CodePageDecoder(handle));
}

CodePageDecoder::CodePageDecoder(void* handle) : handle_(handle) {
    for (int& s : single_)
        s = kUnknown;
}

CodePageDecoder::~CodePageDecoder() {
    iconv_close(handleOf(handle_));
}

CodePageDecoder::Result CodePageDecoder::convert(const uchar* bytes, int n, char16_t* out, int& units) {
    const iconv_t cd = handleOf(handle_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // the initial shift state
    char buffer[kMaxUnits * 2];
    char* in = reinterpret_cast<char*>(const_cast<uchar*>(bytes));
    size_t inLeft = size_t(n);
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1))
        return errno == EINVAL ? Result::Incomplete : Result::Invalid;
    // A converter may hold a character back to join it with the next one: it is complete.
    if (iconv(cd, nullptr, nullptr, &o, &outLeft) == size_t(-1))
        return Result::Invalid;
    units = int(sizeof buffer - outLeft) / 2;
    if (units == 0)
        return Result::Invalid; // a byte that stands for no character
    for (int k = 0; k < units; ++k)
        out[k] = char16_t(uchar(buffer[2 * k]) | uchar(buffer[2 * k + 1]) << 8);
    return Result::Complete;
}

CodePageDecoder::Result CodePageDecoder::decodeFirst(const uchar* bytes, int n, int& used, char16_t* out,
                                                     int& units) {
    if (n <= 0)
        return Result::Incomplete;
    // One byte alone: remembered, as most bytes of a text are characters of their own.
    int& known = single_[bytes[0]];
    if (known == kUnknown) {
        const Result r = convert(bytes, 1, out, units);
        known = r == Result::Incomplete ? kIncomplete
                : r == Result::Invalid  ? kInvalid
                : units == 1            ? int(out[0])
                                        : kSeveral;
    }
    if (known == kInvalid)
        return Result::Invalid;
    if (known >= 0) {
        used = 1;
        units = 1;
        out[0] = char16_t(known);
        return Result::Complete;
    }
    if (known == kSeveral) {
        used = 1;
        return convert(bytes, 1, out, units);
    }
    for (int k = 2; k <= n; ++k) {
        const Result r = convert(bytes, k, out, units);
        if (r == Result::Complete)
            used = k;
        if (r != Result::Incomplete)
            return r;
    }
    return Result::Incomplete;
}

CodePageDecoder* CodePages::decoder(int codePage) {
    for (const Entry& e : opened_) {
        if (e.codePage == codePage)
            return e.decoder.get();
    }
    // A document names few code pages; one that names many reads the rest as Windows-1252.
    constexpr size_t kMostOpened = 32;
    if (opened_.size() >= kMostOpened)
        return nullptr;
    opened_.push_back({codePage, CodePageDecoder::open(codePage)});
    return opened_.back().decoder.get();
}

} // namespace platform::rtfdetail
