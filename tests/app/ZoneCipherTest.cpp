#include "app/mCodebaseStd.h"
#include "common/TestSupport.h"
#include "platform/Blowfish.h"

#include <openssl/blowfish.h>

#include <gtest/gtest.h>

TEST(ZoneCipher, RoundTripsAndLengths) {
    const QString key = QStringLiteral("Shared Secret");
    struct Case {
        QString plain;
        int zoneLength;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("x"), 4},
        {QStringLiteral("0123456789"), 16},
        {QStringLiteral("Grüße, 東京 🙂"), -1},
        {QString(5000, QLatin1Char('L')), 4 * ((5000 + 2) / 3)},
    };
    for (const auto& c : cases) {
        const QString zone = mCodebaseStd::fEncryptZoneText(c.plain, key);
        if (c.zoneLength >= 0) {
            EXPECT_EQ(zone.size(), c.zoneLength);
        }
        EXPECT_FALSE(zone.contains(QLatin1Char('\n')));
        EXPECT_EQ(mCodebaseStd::fDecryptZoneText(zone, key), c.plain);
    }
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST(ZoneCipher, KnownAnswer) {
    // Base64 of the `openssl enc -bf-ofb` ciphertext of "hello world" under a 16-byte key.
    EXPECT_EQ(
        mCodebaseStd::fEncryptZoneText(QStringLiteral("hello world"), QStringLiteral("0123456789abcdef")),
        QString::fromLatin1(QByteArray::fromHex("9f763cd5bc4cca1ab91faa").toBase64()));
}

// The zone cipher works through its text a step at a time; its output is one OFB-64 stream over
// the whole text, as a single call of OpenSSL's cipher gives it, at every size around the
// megabyte steps.
TEST(ZoneCipher, TheCipherInStepsIsOneStreamOverTheWhole) {
    const QByteArray key = "Shared Secret";
    constexpr qsizetype kMb = 1024 * 1024;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(8), qsizetype(9),
                                 kMb - 2, kMb - 1, kMb, kMb + 1, 2 * kMb - 1, 2 * kMb + 5, 3 * kMb + 2}) {
        SCOPED_TRACE(size);
        QByteArray plain(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            plain[i] = char((i * 131) ^ (i >> 9));
        BF_KEY bf;
        BF_set_key(&bf, int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));
        unsigned char ivec[8] = {};
        int num = 0;
        QByteArray cipher(size, Qt::Uninitialized);
        BF_ofb64_encrypt(reinterpret_cast<const unsigned char*>(plain.constData()),
                         reinterpret_cast<unsigned char*>(cipher.data()), long(size), &bf, ivec, &num);
        const QString zone = mCodebaseStd::fEncryptZoneBytes(plain, key);
        EXPECT_TRUE(zone == QString::fromLatin1(cipher.toBase64()));
        const std::optional<QByteArray> back = mCodebaseStd::fDecryptZoneBytes(zone, key);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == plain);
    }
}

TEST(ZoneCipher, DecryptionWhosePlainTextIsFailReturnsTheZoneTextWithAWarning) {
    const QString key = QStringLiteral("k3y!");
    for (const char* fail : {"fail", "FAIL", "FaIl"}) {
        testsupport::presenter().clear();
        const QString zone = mCodebaseStd::fEncryptZoneText(QString::fromLatin1(fail), key);
        EXPECT_EQ(mCodebaseStd::fDecryptZoneText(zone, key), zone);
        ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
        EXPECT_EQ(testsupport::presenter().boxes()[0].text, QStringLiteral("Decryption Failed ..."));
        EXPECT_EQ(testsupport::presenter().beepCount(), 0);
    }
}

TEST(ZoneCipher, EncryptionWhoseBase64SpellsFailIsStillTheCiphertext) {
    // Find a three-byte plain text whose ciphertext is Base64 "fail" in some case mix:
    // the routine must hand back that ciphertext, never the plain text.
    const QByteArray key = "sentinel";
    const QByteArray target = QByteArray::fromBase64("fail");
    const QByteArray stream = platform::blowfishOfb64(key, QByteArray(3, '\0'));
    QByteArray plain(3, '\0');
    for (int i = 0; i < 3; ++i)
        plain[i] = char(stream[i] ^ target[i]);
    EXPECT_EQ(mCodebaseStd::fEncryptZoneBytes(plain, key), QStringLiteral("fail"));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST(ZoneCipher, MalformedBase64IsAFailure) {
    EXPECT_EQ(mCodebaseStd::fDecryptZoneText(QStringLiteral("not base64!"), QStringLiteral("k")),
              QStringLiteral("not base64!"));
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u);
}
