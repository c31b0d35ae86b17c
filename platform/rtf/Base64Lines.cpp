#include "platform/rtf/Base64Lines.h"

#include <algorithm>

namespace platform {

QByteArray toBase64Lines(const QByteArray& data) {
    // Encoded straight into lines: 57 bytes of the data make one line of 76 characters.
    constexpr qsizetype kLine = 76;
    constexpr qsizetype kLineBytes = kLine / 4 * 3;
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype n = data.size();
    const qsizetype characters = (n + 2) / 3 * 4;
    const qsizetype lines = (characters + kLine - 1) / kLine;
    QByteArray out(characters + std::max<qsizetype>(lines - 1, 0) * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    char* o = out.data();
    for (qsizetype pos = 0; pos < n; pos += kLineBytes) {
        if (pos > 0) {
            *o++ = '\r';
            *o++ = '\n';
        }
        const qsizetype end = std::min(n, pos + kLineBytes);
        qsizetype i = pos;
        for (; end - i >= 3; i += 3) {
            const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | quint32(in[i + 2]);
            *o++ = kAlphabet[group >> 18];
            *o++ = kAlphabet[(group >> 12) & 63];
            *o++ = kAlphabet[(group >> 6) & 63];
            *o++ = kAlphabet[group & 63];
        }
        if (i < end) {
            const bool two = end - i == 2;
            const quint32 group = quint32(in[i]) << 16 | (two ? quint32(in[i + 1]) << 8 : 0u);
            *o++ = kAlphabet[group >> 18];
            *o++ = kAlphabet[(group >> 12) & 63];
            *o++ = two ? kAlphabet[(group >> 6) & 63] : '=';
            *o++ = '=';
        }
    }
    return out;
}

namespace {

// The value of each Base64 character; -1 for any other byte.
struct Base64Values {
    signed char value[256];
    constexpr Base64Values() : value() {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
};
constexpr Base64Values kBase64;

// One pass over clean Base64 in lines: every character of the alphabet, CR and LF skipped,
// at most two '=' at the very end and a length (without line ends) a multiple of four.
// False (and `out` undefined) for anything else.
bool decodeClean(const QByteArray& text, QByteArray& out) {
    out.resize(text.size() / 4 * 3 + 3);
    char* o = out.data();
    // Whole groups of four first, as most of a line is; line ends, padding and anything else
    // go through the loop below one character at a time.
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (end - p >= 4) {
        if (*p == '\r' || *p == '\n') {
            ++p;
            continue;
        }
        const int a = kBase64.value[static_cast<unsigned char>(p[0])];
        const int b = kBase64.value[static_cast<unsigned char>(p[1])];
        const int c = kBase64.value[static_cast<unsigned char>(p[2])];
        const int d = kBase64.value[static_cast<unsigned char>(p[3])];
        if ((a | b | c | d) < 0)
            break;
        const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        *o++ = static_cast<char>(group >> 16);
        *o++ = static_cast<char>(group >> 8);
        *o++ = static_cast<char>(group);
        p += 4;
    }
    quint32 bits = 0;
    int held = 0;
    int padding = 0;
    for (const char ch : QByteArrayView(p, end - p)) {
        if (ch == '\r' || ch == '\n')
            continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        const int v = kBase64.value[static_cast<unsigned char>(ch)];
        if (v < 0 || padding > 0)
            return false;
        bits = (bits << 6) | static_cast<quint32>(v);
        if (++held == 4) {
            *o++ = static_cast<char>(bits >> 16);
            *o++ = static_cast<char>(bits >> 8);
            *o++ = static_cast<char>(bits);
            bits = 0;
            held = 0;
        }
    }
    if (padding > 2 || (held + padding) % 4 != 0 || (padding > 0 && held + padding != 4))
        return false;
    if (held == 2) {
        *o++ = static_cast<char>(bits >> 4);
    } else if (held == 3) {
        *o++ = static_cast<char>(bits >> 10);
        *o++ = static_cast<char>(bits >> 2);
    }
    out.truncate(o - out.constData());
    return true;
}

} // namespace

QByteArray fromBase64Lines(const QByteArray& text, bool* ok) {
    QByteArray fast;
    if (decodeClean(text, fast)) {
        if (ok)
            *ok = true;
        return fast;
    }
    QByteArray clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n')
            clean.append(c);
    }
    auto strict = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = bool(strict);
    if (strict)
        return std::move(*strict);
    // Not clean Base64: decode what there is, skipping what does not belong.
    return QByteArray::fromBase64(clean);
}

} // namespace platform
