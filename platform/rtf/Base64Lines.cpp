#include "platform/rtf/Base64Lines.h"

namespace platform {

QByteArray toBase64Lines(const QByteArray& data) {
    constexpr qsizetype kLine = 76;
    const QByteArray flat = data.toBase64();
    QByteArray out;
    out.reserve(flat.size() + (flat.size() / kLine) * 2);
    for (qsizetype pos = 0; pos < flat.size(); pos += kLine) {
        if (pos > 0)
            out.append("\r\n", 2);
        out.append(flat.constData() + pos, qMin(kLine, flat.size() - pos));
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
