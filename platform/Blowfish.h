#pragma once

#include <QByteArray>

namespace platform {

// Blowfish in 64-bit output-feedback mode (OFB-64), as OpenSSL's BF_ofb64_encrypt does it.
// Every call starts afresh: an all-zero 8-byte vector and position 0. Encryption and
// decryption are the same operation. The key is used as given (OpenSSL takes at most its
// first 72 bytes); an empty key is keyed as the single byte 0.
QByteArray blowfishOfb64(const QByteArray& key, const QByteArray& data);

// Streaming form for large data: feed chunks in order; the output is byte-identical to
// one call of blowfishOfb64 over the whole data.
class BlowfishOfb64Stream {
public:
    explicit BlowfishOfb64Stream(const QByteArray& key);
    ~BlowfishOfb64Stream();
    BlowfishOfb64Stream(const BlowfishOfb64Stream&) = delete;
    BlowfishOfb64Stream& operator=(const BlowfishOfb64Stream&) = delete;

    QByteArray process(const QByteArray& chunk);

private:
    struct Impl;
    Impl* d;
};

} // namespace platform
