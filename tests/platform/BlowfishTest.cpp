/*
 * Checks the Blowfish stream cipher in 64-bit OFB mode: stored key, text and cipher triples; a
 * call applied to its own output giving the input back at the same length; a stream object fed in
 * chunks matching one call; and how an empty key is keyed.
 */
#include "platform/Blowfish.h"

#include <gtest/gtest.h>

// Known answers computed once with `openssl enc -bf-ofb` (16-byte key, zero vector).
TEST(Blowfish, KnownAnswers) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"0123456789abcdef", "hello world", "9f763cd5bc4cca1ab91faa"},
        {"0123456789abcdef", "Kestova notes vault, 2026",
         "bc7623cdbc1adc55a51cbafbc38275fa6459bb85981630d701"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::blowfishOfb64(c.key, c.plain).toHex(), QByteArray(c.cipherHex)) << c.key;
}

TEST(Blowfish, EncryptionIsItsOwnInverseAndLengthPreserving) {
    const QByteArray key = "Shared Secret";
    // Sizes 0, 7, 8 and 9 lie around the cipher's 8-byte block, so partial last blocks are
    // covered.
    for (int n : {0, 1, 7, 8, 9, 1000}) {
        QByteArray plain(n, 'x');
        for (int i = 0; i < n; ++i)
            plain[i] = char(i * 31);
        const QByteArray c = platform::blowfishOfb64(key, plain);
        EXPECT_EQ(c.size(), plain.size());
        EXPECT_EQ(platform::blowfishOfb64(key, c), plain);
    }
}

TEST(Blowfish, StreamingInChunksMatchesOneCall) {
    QByteArray plain;
    for (int i = 0; i < 100003; ++i)
        plain.append(char(i % 251));
    const QByteArray whole = platform::blowfishOfb64("k", plain);
    platform::BlowfishOfb64Stream s("k");
    QByteArray chunked;
    // 4093 is not a multiple of 8, so chunk ends fall inside blocks and the stream must carry
    // leftover keystream from one call to the next.
    for (qsizetype pos = 0; pos < plain.size(); pos += 4093)
        chunked += s.process(plain.mid(pos, 4093));
    EXPECT_EQ(chunked, whole);
}

TEST(Blowfish, EmptyKeyIsKeyedAsOneZeroByte) {
    EXPECT_EQ(platform::blowfishOfb64("", "data"), platform::blowfishOfb64(QByteArray(1, '\0'), "data"));
}
