/*
 * Checks the line-wrapped Base64 pair. toBase64Lines gives Qt's Base64 cut into lines of 76
 * characters, joined by CR LF with none after the last line. fromBase64Lines decodes while
 * skipping any line ends, and sets its flag to whether strict decoding succeeded.
 */
#include "platform/rtf/Base64Lines.h"

#include <QList>

#include <gtest/gtest.h>

TEST(Base64Lines, SeventySixCharactersPerLineJoinedByCrLf) {
    EXPECT_EQ(platform::toBase64Lines({}), QByteArray());
    // 57 bytes encode to exactly 76 characters, so 56, 57 and 58 sit around the end of the first
    // line, and 114 fills exactly two lines.
    for (int n : {1, 56, 57, 58, 114, 1000}) {
        QByteArray data(n, '\0');
        for (int i = 0; i < n; ++i)
            data[i] = char(i * 7 + 3);
        const QByteArray lines = platform::toBase64Lines(data);
        // Splitting on LF leaves a CR at the end of every part except the last.
        const QList<QByteArray> parts = lines.split('\n');
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const bool last = k + 1 == parts.size();
            EXPECT_EQ(parts[k].endsWith('\r'), !last) << n;
            const qsizetype length = parts[k].size() - (last ? 0 : 1);
            if (last)
                EXPECT_LE(length, 76) << n;
            else
                EXPECT_EQ(length, 76) << n;
        }
        EXPECT_EQ(QByteArray(lines).replace("\r\n", ""), data.toBase64()) << n;
        // The flag starts opposite to the expected result, here and in each later check, so the
        // test can see that the call wrote it.
        bool ok = false;
        EXPECT_EQ(platform::fromBase64Lines(lines, &ok), data) << n;
        EXPECT_TRUE(ok);
    }
}

TEST(Base64Lines, DecodingSkipsLineEndsOfAnyKind) {
    const QByteArray data = "The quick brown fox jumps over the lazy dog, twice over: the quick brown fox.";
    QByteArray flat = data.toBase64();
    for (const QByteArray& sep : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n\r\n")}) {
        QByteArray broken = flat;
        broken.insert(10, sep).insert(40, sep).append(sep);
        bool ok = false;
        EXPECT_EQ(platform::fromBase64Lines(broken, &ok), data);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    // '*' is outside the Base64 alphabet. The bytes around it still decode leniently, but the flag
    // reports the failure.
    EXPECT_EQ(platform::fromBase64Lines("aGVs*bG8=", &ok), QByteArray("hello"));
    EXPECT_FALSE(ok);
}

// Whatever the shape of the text, decoding gives what Qt's strict decoding gives after the line
// ends are taken out, and Qt's lenient decoding where the strict one refuses.
TEST(Base64Lines, DecodingAgreesWithQtForEveryShape) {
    const char* cases[] = {"",     "AA==",     "AAA=",     "AAAA",         "AA",          "AAA",       "A===",
                           "AA=A", "=AAA",     "AB==",     "aGVsbG8=\r\n", "aG\nVsbG8=",  "aGVs bG8=", "Zm9v",
                           "Zm9",  "Zm9vYg==", "Zm9vYmE=", "====",         "Zm9v\r\nYmFy"};
    for (const char* text : cases) {
        const QByteArray clean = QByteArray(text).replace("\r", "").replace("\n", "");
        const auto strict = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray expected = strict ? *strict : QByteArray::fromBase64(clean);
        bool ok = !strict;
        EXPECT_EQ(platform::fromBase64Lines(text, &ok), expected) << text;
        EXPECT_EQ(ok, bool(strict)) << text;
    }
}
