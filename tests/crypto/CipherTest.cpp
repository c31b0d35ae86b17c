// The item text cipher and the file cipher, without windows.
//
// The known answers in fixtures/ were made with OpenSSL under the 16-byte secret
// "Kestova-16-bytes" (hex 4b6573746f76612d31362d6279746573):
//   openssl enc -bf-ofb -K <hex> -iv 0000000000000000 -provider legacy -provider default
// item-encrypted.txt is "***ENCRYPTED***", CR and the Base64 of item-plain.rtf's ciphertext;
// kat-source.v23Enc is the Base64 of kat-source.bin's ciphertext and the name padded with
// "*" to 100 characters.
#include "CryptoTestSupport.h"
#include "app/KestovaState.h"
#include "app/mCodebaseStd.h"
#include "common/TestSupport.h"
#include "crypto/mEncryptionINT.h"
#include "platform/Blowfish.h"
#include "platform/Folders.h"
#include "platform/Worker.h"
#include "store/mItemBody.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace cryptotest;

using namespace mEncryptionINT;

// The fixtures are read from the source tree through the build's source-folder macro, not copied
// beside the test binary.
const QString kFixtures = QStringLiteral(KESTOVA_SOURCE_DIR "/tests/crypto/fixtures/");
// This is the secret the fixtures were made with; 16 characters, each one UTF-8 byte.
const QString kKatSecret = QStringLiteral("Kestova-16-bytes");

// This is the folder fEncryptFile and fDecryptFile write their output into, as the tests read it.
QString desktop() {
    return platform::desktopFolder();
}

// A folder for source files, beside the Desktop.
QString sourceFolder() {
    // The folder lies under the test's temporary folder, apart from the Desktop. mkpath runs on
    // each call, so the folder exists again after a test has removed things.
    const QString dir = testsupport::tempDir() + QStringLiteral("/sources");
    QDir().mkpath(dir);
    return dir;
}

// Every path under the test's temporary folder, with its size (or "link").
QStringList tree() {
    // Hidden and system entries are included, and links are listed as "link" rather than by their
    // target's size. Together with sorting, two calls give equal lists exactly when nothing under
    // the temporary folder was added, removed, resized or turned into a link.
    QStringList entries;
    QDirIterator it(testsupport::tempDir(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + QLatin1Char(' ') +
                       (info.isSymLink() ? QStringLiteral("link") : QString::number(info.size()));
    }
    entries.sort();
    return entries;
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype n, quint32 seed) {
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char(gen.bounded(256));
    return bytes;
}

// Secrets of every length class the windows let through, and the ones they do not.
const QStringList kSecrets = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("abc"),
    QStringLiteral("abcd"),
    QStringLiteral("Weak key"),
    QStringLiteral("exactly 15 char"),
    QStringLiteral("0123456789abcdefX"),
    QString(32, QLatin1Char('k')),
    QString(56, QLatin1Char('Z')),
    QString(56, QChar(0x6771)), // 168 UTF-8 bytes: more than the 72 the cipher takes
};

class CipherTest : public testing::Test {
protected:
    // Each test starts with new user folders and an empty presenter, so boxTexts holds only the
    // messages that test raised.
    void SetUp() override {
        testsupport::freshUserFolders();
        testsupport::presenter().clear();
    }
};

} // namespace

// ---- item texts ----

TEST_F(CipherTest, ItemTextKnownAnswer) {
    // The plain text is read as UTF-8. The expected ciphertext is read as Latin-1 because the
    // marker and Base64 are ASCII.
    const QString plain = QString::fromUtf8(readAll(kFixtures + QStringLiteral("item-plain.rtf")));
    const QString expected = QString::fromLatin1(readAll(kFixtures + QStringLiteral("item-encrypted.txt")));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(fEncryptString(kKatSecret, plain), expected);
    EXPECT_EQ(fDecryptString(kKatSecret, expected), plain);
    // The checked form must agree with the plain decryption and report Decrypted.
    const ItemDecryption checked = fDecryptItemText(kKatSecret, expected);
    EXPECT_EQ(checked.outcome, ItemDecryption::Outcome::Decrypted);
    EXPECT_EQ(checked.text, plain);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, ItemTextsRoundTripForEverySecretLength) {
    const QStringList texts = {QString(),
                               QStringLiteral("x"),
                               QStringLiteral("xyz"),
                               QStringLiteral("wxyz"),
                               QStringLiteral("Grüße, 東京 🙂"),
                               QString(5000, QLatin1Char('L'))};
    for (const QString& secret : kSecrets) {
        for (const QString& text : texts) {
            const QString encrypted = fEncryptString(secret, text);
            const qsizetype n = text.toUtf8().size();
            // The 16 comes from the 15-character marker plus a CR. The rest is the Base64 of as
            // many cipher bytes as the text has UTF-8 bytes: 5 bytes give 4 × 2 = 8 characters, 24
            // in all, and the empty text gives 16.
            EXPECT_EQ(encrypted.size(), 16 + 4 * ((n + 2) / 3));
            EXPECT_TRUE(encrypted.startsWith(QStringLiteral("***ENCRYPTED***\r")));
            // One Base64 line, however long.
            EXPECT_FALSE(encrypted.mid(16).contains(QLatin1Char('\n')));
            EXPECT_FALSE(encrypted.mid(16).contains(QLatin1Char('\r')));
            EXPECT_EQ(encrypted, fEncryptString(secret, text)); // no salt, no random vector
            EXPECT_EQ(fDecryptString(secret, encrypted), text);
            // The form as the editor gives it back: the CR became a line feed.
            QString edited = encrypted;
            // Index 15 is the CR right after the 15-character marker.
            edited[15] = QLatin1Char('\n');
            EXPECT_EQ(fDecryptItemText(secret, edited).text, text);
        }
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, ItemTextEdges) {
    // The first 16 characters are skipped unseen; 16 or fewer leave nothing.
    EXPECT_EQ(fDecryptString(QStringLiteral("key1"), QStringLiteral("***encrypted***\r")), QString());
    EXPECT_EQ(fDecryptString(QStringLiteral("key1"), QStringLiteral("short")), QString());
    const QString encrypted = fEncryptString(QStringLiteral("key1"), QStringLiteral("{\\rtf1\\ansi hello}"));
    // The 16 leading characters are not checked: any text there, followed by the Base64, decrypts.
    EXPECT_EQ(fDecryptString(QStringLiteral("key1"), QStringLiteral("no marker here!!") + encrypted.mid(16)),
              QStringLiteral("{\\rtf1\\ansi hello}"));
    // A wrong secret: text of the right length that means nothing, no message; the checked
    // form refuses it.
    const QString rtf = QString::fromUtf8(readAll(kFixtures + QStringLiteral("item-plain.rtf")));
    const QString locked = fEncryptString(QStringLiteral("right secret"), rtf);
    // A wrong secret still gives text, just not the plain text, and raises no message. Only the
    // checked form sees that the result is wrong.
    EXPECT_NE(fDecryptString(QStringLiteral("wrong secret"), locked), rtf);
    EXPECT_EQ(fDecryptItemText(QStringLiteral("wrong secret"), locked).outcome,
              ItemDecryption::Outcome::WrongSecret);
    EXPECT_TRUE(boxTexts().isEmpty());
    // Not Base64 at all: the sentinel after its warning.
    EXPECT_EQ(fDecryptString(QStringLiteral("key1"), QStringLiteral("***ENCRYPTED***\r@@@@")),
              QStringLiteral("Fail"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("String Encryption Failed ...")});
    EXPECT_EQ(fDecryptItemText(QStringLiteral("key1"), QStringLiteral("***ENCRYPTED***\r@@@@")).outcome,
              ItemDecryption::Outcome::NotBase64);
}

// Decrypt Item decrypts exactly the texts the editors lock: the marker, a line end and the
// Base64 in any line breaks, blank lines included. Any other text is refused before the cipher.
TEST_F(CipherTest, DecryptItemTakesExactlyTheFormTheEditorsLock) {
    const QString secret = QStringLiteral("key of the lock");
    const QString text = QStringLiteral("{\\rtf1\\ansi the words of a note, long enough for lines}");
    const QString encrypted = fEncryptString(secret, text);
    const QString base64 = encrypted.mid(16);
    ASSERT_GT(base64.size(), 40);
    struct Case {
        const char* name;
        QString text;
        bool decrypted;
    } cases[] = {
        {"as encrypted", encrypted, true},
        {"two trailing blank lines", encrypted + QStringLiteral("\n\n"), true},
        {"the Base64 over two lines", "***ENCRYPTED***\n" + base64.left(20) + "\n" + base64.mid(20), true},
        {"CR LF, blank lines and a break inside a group",
         "***encrypted***\r\n\r\n" + base64.left(6) + "\r\n" + base64.mid(6) + "\r\n", true},
        {"paragraph and line separators",
         "***ENCRYPTED***" + QString(QChar::ParagraphSeparator) + base64.left(8) + QChar::LineSeparator +
             base64.mid(8),
         true},
        {"no line end after the marker", "***ENCRYPTED***" + base64, false},
        {"a blank inside the Base64", "***ENCRYPTED***\n" + base64.left(8) + " " + base64.mid(8), false},
        {"a typed line after it", encrypted + QStringLiteral("\nand a typed line"), false},
        {"a group cut short", encrypted.chopped(1), false},
        {"no Base64", QStringLiteral("***ENCRYPTED***\r"), false},
        {"the short marker", "***ENCRYPTED\r" + base64, false},
    };
    // For each case, fIsEncryptedForm and the checked decryption must agree. A refused form
    // reports NotBase64 with empty text, so the cipher never sees it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mItemBody::fIsEncryptedForm(c.text), c.decrypted);
        const ItemDecryption result = fDecryptItemText(secret, c.text);
        EXPECT_EQ(result.outcome,
                  c.decrypted ? ItemDecryption::Outcome::Decrypted : ItemDecryption::Outcome::NotBase64);
        EXPECT_EQ(result.text, c.decrypted ? text : QString());
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Encrypt Item's encipherment and Decrypt Item's decipherment of a long text, run as a reading on
// a worker, look at whether the reading was given up (Quit) between their steps: given up, they
// make nothing and say nothing; not given up, they work through the whole text, step after step,
// as one pass over it would.
TEST_F(CipherTest, AnEncipheringOrDecipheringGivenUpMakesNothing) {
    const QString secret = QStringLiteral("key of a long note");
    QString text;
    // The text grows past three million characters, so both operations take many steps and a
    // given-up reading can be seen between them.
    for (int i = 0; text.size() < 3 * 1024 * 1024 + 5; ++i)
        text += QStringLiteral("line %1 of a long note, Grüße\n").arg(i);
    const QString encrypted = fEncryptString(secret, text);
    // The payload is the Base64 part of the encrypted text; it is used below for the byte-level
    // functions.
    const QString base64 = *mItemBody::fEncryptedPayload(encrypted);
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "not given up");
        // Each loop turn runs its calls inside a reading whose given-up state is this flag, set
        // once for the whole turn.
        const std::atomic<bool> flag = givenUp;
        const platform::ReadingOnWorker reading(&flag);
        EXPECT_EQ(fEncryptString(secret, text), givenUp ? QString() : encrypted);
        // The zone function returns the Base64 alone, without the marker, so it is compared with
        // the payload.
        EXPECT_EQ(mCodebaseStd::fEncryptZoneBytes(text.toUtf8(), secret.toUtf8()),
                  givenUp ? QString() : base64);
        EXPECT_EQ(mItemBody::fEncryptedPayload(encrypted).has_value(), !givenUp);
        const ItemDecryption result = fDecryptItemText(secret, encrypted);
        EXPECT_EQ(result.outcome,
                  givenUp ? ItemDecryption::Outcome::GivenUp : ItemDecryption::Outcome::Decrypted);
        EXPECT_EQ(result.text, givenUp ? QString() : text);
        const std::optional<QByteArray> plain = mCodebaseStd::fDecryptZoneBytes(base64, secret.toUtf8());
        EXPECT_EQ(plain.has_value(), !givenUp);
        if (plain) {
            // Comparing with one whole-buffer pass of blowfishOfb64 shows that the stepwise
            // decryption gives the same bytes.
            EXPECT_EQ(*plain,
                      platform::blowfishOfb64(secret.toUtf8(), QByteArray::fromBase64(base64.toLatin1())));
        }
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ---- files ----

TEST_F(CipherTest, FileKnownAnswer) {
    const QString source = sourceFolder() + QStringLiteral("/kat-source.bin");
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("kat-source.bin"), source));
    // AppState().pfolFile is the file fEncryptFile and fDecryptFile work on.
    AppState().pfolFile = source;
    EXPECT_TRUE(fEncryptFile(kKatSecret));
    // The output is on the Desktop, under the source's name before its first "." followed by
    // .v23Enc.
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/kat-source.v23Enc")),
              readAll(kFixtures + QStringLiteral("kat-source.v23Enc")));

    // The fixture decrypts to the source bytes under the name it carries.
    QDir(desktop()).removeRecursively();
    const QString encrypted = sourceFolder() + QStringLiteral("/kat.v23Enc");
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("kat-source.v23Enc"), encrypted));
    // The encrypted copy has a different file name, yet the output takes the name kept in its
    // 100-character trailer.
    AppState().pfolFile = encrypted;
    fDecryptFile(kKatSecret);
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/kat-source.bin")),
              readAll(kFixtures + QStringLiteral("kat-source.bin")));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, FilesRoundTripForEverySecretLength) {
    struct Source {
        QString name;
        QByteArray bytes;
    };
    const std::vector<Source> sources = {
        {QStringLiteral("few.txt"), QByteArrayLiteral("abcde")},
        {QStringLiteral("binary.dat"), QByteArray("\xff\xfe\x00\xc3\x28\x80 not UTF-8", 16)},
        {QStringLiteral("empty"), QByteArray()},
        // Over one chunk, and not a multiple of 3.
        {QStringLiteral("large.bin"), randomBytes(kChunkBytes * 2 + 7, 7)},
    };
    for (const QString& secret : kSecrets) {
        // Three secrets (the empty one, "a" and "abc") are under 4 characters and are skipped
        // here.
        if (secret.size() < 4)
            continue; // the file functions refuse those (tested below)
        for (const Source& s : sources) {
            // Clearing the Desktop for each case keeps output names free, so they never get a "
            // (2)" suffix.
            QDir(desktop()).removeRecursively();
            const QString path = sourceFolder() + QLatin1Char('/') + s.name;
            ASSERT_TRUE(writeFile(path, s.bytes));
            AppState().pfolFile = path;
            ASSERT_TRUE(fEncryptFile(secret));
            const QString encrypted = desktop() + QLatin1Char('/') + fEncryptedFileName(s.name);
            const QByteArray stored = readAll(encrypted);
            // The stored size is the Base64 length plus the 100-character trailer. Five bytes give
            // 8 + 100 = 108, and the empty file gives 100. The names here are ASCII, so the 100
            // characters are 100 bytes.
            EXPECT_EQ(stored.size(), 4 * ((s.bytes.size() + 2) / 3) + 100);
            EXPECT_EQ(stored.right(100), fNameTrailer(s.name).toUtf8());
            // The whole-file form, byte for byte.
            EXPECT_EQ(stored.left(stored.size() - 100),
                      platform::blowfishOfb64(secret.toUtf8(), s.bytes).toBase64());
            QFile::remove(path);
            AppState().pfolFile = encrypted;
            fDecryptFile(secret);
            EXPECT_EQ(readAll(desktop() + QLatin1Char('/') + s.name), s.bytes) << s.name.toStdString();
        }
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, ALargeFileLetsTheEventLoopRunAndStaysByteIdentical) {
    // Four chunks and a bit: the other work of the program (here a zero timer) goes on while
    // the file is encrypted and decrypted, and the output is the whole-file form.
    const QByteArray bytes = randomBytes(kChunkBytes * 4 + 5, 11);
    const QString secret = QStringLiteral("large file secret");
    const QString path = sourceFolder() + QStringLiteral("/large.bin");
    ASSERT_TRUE(writeFile(path, bytes));
    int turns = 0;
    // A zero-interval timer counts event-loop turns. Any increase during a call shows that the
    // loop ran while the file was being processed.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&turns] { ++turns; });
    timer.start();

    // The At forms take the path directly and return the output path when they succeed.
    const auto encrypted = fEncryptFileAt(path, secret);
    ASSERT_TRUE(encrypted);
    EXPECT_GE(turns, 1);
    const QByteArray stored = readAll(*encrypted);
    EXPECT_EQ(stored.left(stored.size() - 100), platform::blowfishOfb64(secret.toUtf8(), bytes).toBase64());
    EXPECT_EQ(stored.right(100), fNameTrailer(QStringLiteral("large.bin")).toUtf8());

    QFile::remove(path);
    // The count is taken before decryption, so the increase below is due to decryption alone.
    const int beforeDecryption = turns;
    const auto decrypted = fDecryptFileAt(*encrypted, secret);
    ASSERT_TRUE(decrypted);
    EXPECT_GT(turns, beforeDecryption);
    EXPECT_EQ(readAll(*decrypted), bytes);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, TrailerAndOutputNames) {
    struct Case {
        QString name;
        QString encryptedName;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.v23Enc")},
        {QStringLiteral("archive.tar.gz"), QStringLiteral("archive.v23Enc")},
        {QStringLiteral("a.b.c.d"), QStringLiteral("a.v23Enc")},
        {QStringLiteral("notes"), QStringLiteral("notes.v23Enc")},
        {QStringLiteral(".profile"), QStringLiteral(".v23Enc")},
        {QString(99, QLatin1Char('n')), QString(99, QLatin1Char('n')) + QStringLiteral(".v23Enc")},
        {QStringLiteral("Grüße aus Köln.txt"), QStringLiteral("Grüße aus Köln.v23Enc")},
        {QStringLiteral("東京") + QString(97, QChar(0x00E9)),
         QStringLiteral("東京") + QString(97, QChar(0x00E9)) + QStringLiteral(".v23Enc")},
        // 99 code points that are 139 UTF-16 units (the name stays within 255 bytes).
        {QString::fromUcs4(std::u32string(40, U'\U0001F642').data(), 40) + QString(59, QLatin1Char('x')),
         QString::fromUcs4(std::u32string(40, U'\U0001F642').data(), 40) + QString(59, QLatin1Char('x')) +
             QStringLiteral(".v23Enc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(desktop()).removeRecursively();
        // Everything from the first "." is dropped: "archive.tar.gz" gives "archive.v23Enc", and
        // ".profile" gives ".v23Enc".
        EXPECT_EQ(fEncryptedFileName(c.name), c.encryptedName);
        const QString trailer = fNameTrailer(c.name);
        // The trailer always has 100 code points. The emoji case is 40 emoji of 2 UTF-16 units
        // each plus 59 x's: 99 code points and 139 units, so counting UTF-16 units would give the
        // wrong padding.
        EXPECT_EQ(fCodePointCount(trailer), 100);
        EXPECT_EQ(fNameFromTrailer(trailer), c.name);
        const QString path = sourceFolder() + QLatin1Char('/') + c.name;
        ASSERT_TRUE(writeFile(path, "payload"));
        AppState().pfolFile = path;
        ASSERT_TRUE(fEncryptFile(QStringLiteral("name test")));
        ASSERT_EQ(desktopNames(), QStringList{c.encryptedName});
        QFile::remove(path);
        // Decryption reads the file from the Desktop and must recreate the original name beside
        // it.
        AppState().pfolFile = desktop() + QLatin1Char('/') + c.encryptedName;
        fDecryptFile(QStringLiteral("name test"));
        EXPECT_EQ(readAll(desktop() + QLatin1Char('/') + c.name), QByteArray("payload"));
    }
    EXPECT_TRUE(boxTexts().isEmpty());

    // Every name decryption would refuse is refused by name before anything is written: 100
    // code points, a "*", a "\" (before or after the first ".").
    const QString tooLong =
        QStringLiteral("The File Name is Too Long to Encrypt (99 Characters at Most) ...");
    const QString star = QStringLiteral("A File Name Holding \"*\" Cannot be Encrypted ...");
    const QString backslash = QStringLiteral("A File Name Holding \"\\\" Cannot be Encrypted ...");
    const std::vector<std::pair<QString, QString>> refused = {
        {QString(100, QLatin1Char('n')), tooLong},
        {QStringLiteral("star*name.txt"), star},
        {QStringLiteral("back\\slash.txt"), backslash},
        {QStringLiteral("report.v1\\final.pdf"), backslash},
        {QStringLiteral("\\"), backslash},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name.toStdString());
        testsupport::presenter().clear();
        QDir(desktop()).removeRecursively();
        // Each refused name is refused up front, with a message of its text, a CR and the name,
        // and the Desktop is never created.
        EXPECT_FALSE(fIsEncryptableName(name));
        const QString path = sourceFolder() + QLatin1Char('/') + name;
        ASSERT_TRUE(writeFile(path, "payload"));
        AppState().pfolFile = path;
        EXPECT_FALSE(fEncryptFile(QStringLiteral("name test")));
        EXPECT_EQ(boxTexts(), QStringList{message + QLatin1Char('\r') + name});
        EXPECT_FALSE(QFileInfo::exists(desktop()));
    }
}

TEST_F(CipherTest, OneNameRuleForBothSides) {
    // A trailer name decryption writes is exactly a name encryption accepts (a "*" ends the
    // name in any trailer, so it has no case here).
    const QStringList names = {QStringLiteral("report.pdf"),
                               QStringLiteral(".v23Enc"),
                               QString(99, QLatin1Char('n')),
                               QString(100, QLatin1Char('n')),
                               QStringLiteral("a\\b"),
                               QStringLiteral("a/b"),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QString(),
                               QStringLiteral("nul") + QChar(0)};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        testsupport::presenter().clear();
        QDir(desktop()).removeRecursively();
        // The body is the same for every name. Only the trailer varies, so the name rule alone
        // decides the outcome.
        const QString body = QString::fromLatin1(platform::blowfishOfb64("rule", "payload").toBase64());
        // The name is padded with "*" to 100 code points. A 100-character name fills the trailer
        // with no "*" left, and the trailer is then cut to 100 characters when written.
        const QString trailer =
            name.left(100) + QString(std::max<qsizetype>(0, 100 - fCodePointCount(name)), QLatin1Char('*'));
        const QString path = sourceFolder() + QStringLiteral("/rule.v23Enc");
        ASSERT_TRUE(writeFile(path, (body + trailer.left(100)).toUtf8()));
        AppState().pfolFile = path;
        fDecryptFile(QStringLiteral("rule"));
        // For each name, decryption writes exactly that file if and only if encryption would
        // accept the name, and shows a message if and only if it would not.
        EXPECT_EQ(desktopNames() == QStringList{name}, fIsEncryptableName(name));
        EXPECT_EQ(boxTexts().isEmpty(), fIsEncryptableName(name));
    }
}

TEST_F(CipherTest, HostileOrDamagedTrailersWriteNothing) {
    const QString body = QString::fromLatin1(platform::blowfishOfb64("hostile", "payload").toBase64());
    const auto padded = [](const QString& name) {
        // Each name is padded with "*" to 100 code points, the same layout a real trailer has.
        return name + QString(100 - fCodePointCount(name), QLatin1Char('*'));
    };
    // The first eight files name a path outside the Desktop, a separator, a dot name, an empty
    // name or an embedded NUL. The last three damage the trailer's length or terminator or the
    // Base64 body.
    const QStringList files = {
        body + padded(QStringLiteral("../x")),
        body + padded(QStringLiteral("/abs/x")),
        body + padded(QStringLiteral("a/b")),
        body + padded(QStringLiteral("a\\b")),
        body + padded(QStringLiteral("..")),
        body + padded(QStringLiteral(".")),
        body + padded(QString()),
        body + padded(QStringLiteral("nul") + QChar(0) + QStringLiteral("name")),
        body + QString(100, QLatin1Char('n')),                       // no "*"
        QString(99, QLatin1Char('*')),                               // under 100 characters
        QStringLiteral("@@@@") + body + padded(QStringLiteral("x")), // body not Base64
    };
    for (const QString& content : files) {
        testsupport::presenter().clear();
        const QString path = sourceFolder() + QStringLiteral("/hostile.v23Enc");
        ASSERT_TRUE(writeFile(path, content.toUtf8()));
        // A snapshot of the whole temporary folder before each run shows that a refused file
        // leaves no trace anywhere, not just on the Desktop.
        const QStringList before = tree();
        AppState().pfolFile = path;
        fDecryptFile(QStringLiteral("hostile"));
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The File appears to be Corrupted ...")});
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(desktopNames().isEmpty());
    }
}

TEST_F(CipherTest, ExistingDesktopFilesAndLinksAreNeverReplaced) {
    const QString victim = sourceFolder() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(victim, "victim"));
    // The taken name report.v23Enc makes encryption write "report (2).v23Enc" instead, as the next
    // lines rely on.
    ASSERT_TRUE(writeFile(desktop() + QStringLiteral("/report.v23Enc"), "keep me"));
    // A link named report.pdf points at a file outside the Desktop. Decryption must not write
    // through it.
    ASSERT_TRUE(QFile::link(victim, desktop() + QStringLiteral("/report.pdf")));
    const QString source = sourceFolder() + QStringLiteral("/report.pdf");
    ASSERT_TRUE(writeFile(source, "the report"));

    AppState().pfolFile = source;
    ASSERT_TRUE(fEncryptFile(QStringLiteral("no replace")));
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/report.v23Enc")), QByteArray("keep me"));
    AppState().pfolFile = desktop() + QStringLiteral("/report (2).v23Enc");
    fDecryptFile(QStringLiteral("no replace"));
    // The link and its target are unchanged, and the output went to the next free name, "report
    // (2).pdf".
    EXPECT_TRUE(QFileInfo(desktop() + QStringLiteral("/report.pdf")).isSymLink());
    EXPECT_EQ(readAll(victim), QByteArray("victim"));
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/report (2).pdf")), QByteArray("the report"));
    // A dangling link is a taken name too.
    ASSERT_TRUE(QFile::link(sourceFolder() + QStringLiteral("/nowhere"),
                            desktop() + QStringLiteral("/report (3).pdf")));
    fDecryptFile(QStringLiteral("no replace"));
    EXPECT_FALSE(QFileInfo::exists(sourceFolder() + QStringLiteral("/nowhere")));
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/report (4).pdf")), QByteArray("the report"));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, CiphertextSpellingFailIsStoredEncrypted) {
    // Three plain bytes whose ciphertext is Base64 "fail" under this secret.
    const QByteArray secret = "sentinel";
    // The cipher is used as a stream: encrypting zero bytes yields the keystream itself, as the
    // plain bytes are XORed with it.
    const QByteArray stream = platform::blowfishOfb64(secret, QByteArray(3, '\0'));
    const QByteArray target = QByteArray::fromBase64("fail");
    QByteArray plain(3, '\0');
    for (int i = 0; i < 3; ++i)
        plain[i] = char(stream[i] ^ target[i]);
    const QString source = sourceFolder() + QStringLiteral("/tiny");
    ASSERT_TRUE(writeFile(source, plain));
    AppState().pfolFile = source;
    ASSERT_TRUE(fEncryptFile(QString::fromLatin1(secret)));
    const QByteArray stored = readAll(desktop() + QStringLiteral("/tiny.v23Enc"));
    EXPECT_EQ(stored.left(4), QByteArray("fail"));
    QFile::remove(source);
    AppState().pfolFile = desktop() + QStringLiteral("/tiny.v23Enc");
    fDecryptFile(QString::fromLatin1(secret));
    EXPECT_EQ(readAll(desktop() + QStringLiteral("/tiny")), plain);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CipherTest, RefusalsAndTheirMessages) {
    const QString encrypted = sourceFolder() + QStringLiteral("/kat.v23Enc");
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("kat-source.v23Enc"), encrypted));
    struct Case {
        std::function<void()> run;
        QString message;
    };
    const std::vector<Case> cases = {
        // Secrets under 4 characters, before the file is touched.
        {[&] {
             AppState().pfolFile = encrypted;
             fDecryptFile(QStringLiteral("abc"));
         },
         QStringLiteral("A Shared Secret of 4-56 Characters is Required ...")},
        {[&] {
             AppState().pfolFile = encrypted;
             fDecryptFile(QString());
         },
         QStringLiteral("A Shared Secret of 4-56 Characters is Required ...")},
        // Characters, not UTF-16 units: two emoji are two characters.
        {[&] {
             // The two emoji are four UTF-16 units but two characters, so they count as a
             // 2-character secret and are refused.
             AppState().pfolFile = encrypted;
             fDecryptFile(QStringLiteral("\U0001F511\U0001F512"));
         },
         QStringLiteral("A Shared Secret of 4-56 Characters is Required ...")},
        // No file in hand.
        {[&] {
             AppState().pfolFile.clear();
             fEncryptFile(QStringLiteral("abcd"));
         },
         QStringLiteral("Problem Opening File for READ ...")},
        {[&] {
             AppState().pfolFile.clear();
             fDecryptFile(QStringLiteral("abcd"));
         },
         QStringLiteral("Problem Opening File for READ ...")},
        // A source that cannot be read is named.
        {[&] {
             AppState().pfolFile = sourceFolder() + QStringLiteral("/gone.txt");
             fEncryptFile(QStringLiteral("abcd"));
         },
         QStringLiteral("Problem Opening File for READ ...\rgone.txt")},
        {[&] {
             // Decrypting a missing file takes the 1002 warning path, which names the file and
             // gives a cause, unlike encryption's read message.
             AppState().pfolFile = sourceFolder() + QStringLiteral("/gone.v23Enc");
             fDecryptFile(QStringLiteral("abcd"));
         },
         QStringLiteral("Decryption Warning: 1002\rYou Attempted an Unsupported Operation ...\rgone.v23Enc\r"
                        "Not a File that Can be Read ...")},
    };
    for (const Case& c : cases) {
        testsupport::presenter().clear();
        // Each refusal must leave the temporary folder exactly as it was, besides raising its
        // single message.
        const QStringList before = tree();
        c.run();
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(tree(), before);
    }
}

// A file that cannot be written (the disk full: here the process's file size limit, which
// the system enforces the same way; a read-only Desktop) is named in the warning with the
// cause, on both sides, and nothing is left on the Desktop.
TEST_F(CipherTest, AFileThatCannotBeWrittenIsNamedWithTheCause) {
    const QString source = sourceFolder() + QStringLiteral("/big.bin");
    ASSERT_TRUE(writeFile(source, randomBytes(256 * 1024, 3)));
    AppState().pfolFile = source;
    // The encrypted input is made first, while writing is unrestricted. It is then moved off the
    // Desktop so the Desktop is empty for the checks below.
    ASSERT_TRUE(fEncryptFile(QStringLiteral("abcd")));
    const QString encrypted = sourceFolder() + QStringLiteral("/big.v23Enc");
    ASSERT_TRUE(QFile::rename(desktop() + QStringLiteral("/big.v23Enc"), encrypted));

    rlimit unlimited{};
    // The current limits are saved so the unblock step can restore them exactly.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    struct Way {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
        QString cause;
    };
    std::vector<Way> ways = {
        {"no room for the file",
         [&] {
             // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large")
             // instead of ending the process.
             signal(SIGXFSZ, SIG_IGN);
             rlimit small = unlimited;
             // The 64 KiB limit is below the 256 KiB source, so both output files exceed it.
             small.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &unlimited);
             signal(SIGXFSZ, SIG_DFL);
         },
         QStringLiteral("File too large")},
    };
    // The read-only case is added only for a non-root user, since root can still write into the
    // folder.
    if (geteuid() != 0) // root writes into a read-only folder
        ways.push_back(
            {"read-only Desktop",
             [] { QFile::setPermissions(desktop(), QFile::ReadOwner | QFile::ExeOwner); },
             [] { QFile::setPermissions(desktop(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); },
             QStringLiteral("Permission denied")});
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::presenter().clear();
        way.block();
        AppState().pfolFile = source;
        const bool encryptedOk = fEncryptFile(QStringLiteral("abcd"));
        AppState().pfolFile = encrypted;
        fDecryptFile(QStringLiteral("abcd"));
        // The block is undone before any expectation is checked, so a failed expectation cannot
        // leave the limit or permissions in force.
        way.unblock();
        EXPECT_FALSE(encryptedOk);
        EXPECT_EQ(boxTexts(),
                  (QStringList{QStringLiteral("Encryption Warning: 1001\rYou Attempted an Unsupported "
                                              "Operation ...\rbig.bin\r") +
                                   way.cause,
                               QStringLiteral("Decryption Warning: 1002\rYou Attempted an Unsupported "
                                              "Operation ...\rbig.v23Enc\r") +
                                   way.cause}));
        // Nothing may remain on the Desktop after either failure, not even a partial file.
        EXPECT_TRUE(desktopNames().isEmpty()) << desktopNames().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(CipherTest, AMissingDesktopIsCreated) {
    // With the Desktop removed, encryption must create it before writing its output.
    QDir(desktop()).removeRecursively();
    const QString source = sourceFolder() + QStringLiteral("/first.txt");
    ASSERT_TRUE(writeFile(source, "first"));
    AppState().pfolFile = source;
    EXPECT_TRUE(fEncryptFile(QStringLiteral("abcd")));
    EXPECT_EQ(desktopNames(), QStringList{QStringLiteral("first.v23Enc")});
}
