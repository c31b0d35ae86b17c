#pragma once

// Internal to platform/rtf: the code pages of RTF text ("\'hh" and raw 8-bit bytes),
// converted by the C library's iconv.

#include <QtGlobal>
#include <memory>
#include <vector>

namespace platform::rtfdetail {

inline constexpr int kWindows1252 = 1252;
inline constexpr int kMacRoman = 10000;

// The character of byte `b` in Windows-1252 (undefined bytes as Latin-1): the reader's code
// page when none is named and for every byte no named code page converts.
char16_t windows1252(uchar b);

// What a font's "\fcharset0" (ANSI) stands for: the document's code page when that is
// single-byte, otherwise Windows-1252 (Mac Roman in a "\mac" document).
inline constexpr int kAnsiCharset = -1;

// The code page a font's "\fcharsetN" names: kAnsiCharset for the ANSI character set, 0 when
// it names none of its own (the default and symbol character sets, and unknown ones, take the
// document's code page).
int codePageOfCharset(int charset);

// True for the code pages whose characters may take more than one byte.
bool isMultiByte(int codePage);

// One code page opened for conversion.
class CodePageDecoder {
public:
    enum class Result : quint8 { Complete, Incomplete, Invalid };
    static constexpr int kMaxUnits = 8;

    // Null when the library cannot convert `codePage`.
    static std::unique_ptr<CodePageDecoder> open(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Decodes the character that begins `bytes` (n of them): Complete with the bytes it
    // takes in `used` and its UTF-16 units in `out`/`units`; Incomplete when all n bytes
    // are the start of a character that needs more; Invalid when the first byte begins no
    // character of the code page.
    Result decodeFirst(const uchar* bytes, int n, int& used, char16_t* out, int& units);

private:
    explicit CodePageDecoder(void* handle);
    Result convert(const uchar* bytes, int n, char16_t* out, int& units);

    void* handle_;
    // What each byte alone gives: a character, or kIncomplete / kInvalid / kUnknown.
    static constexpr int kUnknown = -1, kIncomplete = -2, kInvalid = -3, kSeveral = -4;
    int single_[256];
};

// The decoders one reading opened, by code page; null for Windows-1252 and for a code page
// that cannot be converted (its bytes are read as Windows-1252).
class CodePages {
public:
    CodePageDecoder* decoder(int codePage);

private:
    struct Entry {
        int codePage;
        std::unique_ptr<CodePageDecoder> decoder;
    };
    std::vector<Entry> opened_;
};

} // namespace platform::rtfdetail
