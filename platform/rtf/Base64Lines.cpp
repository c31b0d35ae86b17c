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

QByteArray fromBase64Lines(const QByteArray& text, bool* ok) {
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
