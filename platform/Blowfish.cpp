/*
 * Wraps OpenSSL's Blowfish OFB-64 routine. The stream object keeps the key schedule, the 8-byte
 * feedback vector and the position within it across calls. The one-shot function is a stream fed a
 * single chunk.
 */
#include "platform/Blowfish.h"

#include <openssl/blowfish.h>

#include <cstring>

namespace platform {

struct BlowfishOfb64Stream::Impl {
    BF_KEY key;
    unsigned char ivec[8];
    int num = 0;
};

BlowfishOfb64Stream::BlowfishOfb64Stream(const QByteArray& key) : d(new Impl) {
    std::memset(d->ivec, 0, sizeof d->ivec);
    if (key.isEmpty()) {
        const unsigned char zero = 0;
        BF_set_key(&d->key, 1, &zero);
    } else {
        const int len = key.size() > 72 ? 72 : int(key.size());
        BF_set_key(&d->key, len, reinterpret_cast<const unsigned char*>(key.constData()));
    }
}

BlowfishOfb64Stream::~BlowfishOfb64Stream() {
    // The key schedule is wiped before the state is freed.
    std::memset(&d->key, 0, sizeof d->key);
    delete d;
}

QByteArray BlowfishOfb64Stream::process(const QByteArray& chunk) {
    QByteArray out(chunk.size(), Qt::Uninitialized);
    // Because ivec and num persist, chunks of 5 and then 3 bytes use the first and last bytes of
    // one 8-byte keystream block, just as one 8-byte call would; an empty chunk leaves the state
    // untouched.
    if (!chunk.isEmpty())
        BF_ofb64_encrypt(reinterpret_cast<const unsigned char*>(chunk.constData()),
                         reinterpret_cast<unsigned char*>(out.data()), long(chunk.size()), &d->key, d->ivec,
                         &d->num);
    return out;
}

QByteArray blowfishOfb64(const QByteArray& key, const QByteArray& data) {
    BlowfishOfb64Stream s(key);
    return s.process(data);
}

} // namespace platform
