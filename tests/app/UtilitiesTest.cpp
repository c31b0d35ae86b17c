/*
 * Checks the shared text and key helpers against fixed tables. Date text and the update token are
 * computed from a clock replaced through platform::setClock, so each case sets the clock before
 * calling. The string, key-code, decode and picture-extension helpers are pure. Message boxes and
 * beeps go to the test presenter, which is cleared before each key case so its beep count belongs
 * to that case alone.
 */
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "common/TestSupport.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

// Every field has a fixed width: a four-digit year, then two-digit month, day, hour, minute and
// second, with date and time split by two spaces, so a year below 1000 gets a leading zero.
TEST(DateText, EveryFieldWithLeadingZeros) {
    struct Case {
        QDateTime at;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2013, 3, 2), QTime(9, 5, 3)), "2013/03/02  09:05:03"},
        {QDateTime(QDate(2013, 1, 13), QTime(9, 15, 7)), "2013/01/13  09:15:07"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "2026/12/31  23:59:59"},
        {QDateTime(QDate(987, 7, 4), QTime(0, 0, 0)), "0987/07/04  00:00:00"},
    };
    for (const auto& c : cases) {
        // The lambda captures c by reference and is replaced before the loop moves on, so each
        // call sees that case's time.
        platform::setClock([&] { return c.at; });
        EXPECT_EQ(mCodebaseStd::fGetLongDateDisplay(), QString::fromLatin1(c.text));
    }
}

// fCreateGUID counts whole seconds from its starting moment, the second case, and keeps the low 32
// bits as a signed number. 2147483647 seconds is the largest positive token and one second more
// wraps to -2147483648. 4294967295 seconds gives -1 and 4294967296 gives 0 again.
TEST(UpdateToken, SecondsSince1904CutTo32Bits) {
    struct Case {
        QDateTime at;
        int32_t token;
    } cases[] = {
        {QDateTime(QDate(1904, 1, 1), QTime(0, 0, 1)), 1},
        {QDateTime(QDate(1904, 1, 1), QTime(0, 0, 0)), 0},
        {QDateTime(QDate(1972, 1, 19), QTime(3, 14, 7)), 2147483647},
        {QDateTime(QDate(1972, 1, 19), QTime(3, 14, 8)), -2147483647 - 1},
        {QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15)), -1},
        {QDateTime(QDate(2040, 2, 6), QTime(6, 28, 16)), 0},
    };
    for (const auto& c : cases) {
        platform::setClock([&] { return c.at; });
        EXPECT_EQ(mCodeBaseExt::fCreateGUID(), c.token) << c.at.toString().toStdString();
    }
    platform::setClock([] { return QDateTime(QDate(2013, 1, 13), QTime(9, 15, 7)); });
    // Times after the first wrap and before the second give negative tokens.
    EXPECT_LT(mCodeBaseExt::fCreateGUID(), 0) << "tokens made in 2013 are negative";
}

// The text is cut to the length or padded with the fill string; an empty fill leaves short text as
// it is.
TEST(FixStringLength, CutsFillsAndKeeps) {
    const QString seven = QStringLiteral("abcdefg");
    EXPECT_EQ(mCodebaseStd::fFixStringLength(seven, 100, QStringLiteral("*")),
              seven + QString(93, QLatin1Char('*')));
    const QString hundred(100, QLatin1Char('n'));
    EXPECT_EQ(mCodebaseStd::fFixStringLength(hundred, 100, QStringLiteral("*")), hundred);
    const QString long120 = QString(100, QLatin1Char('a')) + QString(20, QLatin1Char('b'));
    EXPECT_EQ(mCodebaseStd::fFixStringLength(long120, 100, QStringLiteral("*")),
              QString(100, QLatin1Char('a')));
    EXPECT_EQ(mCodebaseStd::fFixStringLength(seven, 100, QString()), seven);
    EXPECT_EQ(mCodebaseStd::fFixStringLength(QStringLiteral("ab"), 4, QStringLiteral("xy")),
              QStringLiteral("abxyxy"));
    EXPECT_EQ(mCodebaseStd::fFixStringLength(QStringLiteral("é€"), 3, QStringLiteral("*")),
              QStringLiteral("é€*"))
        << "counts characters, not bytes";
}

TEST(LeadingZeros, ToSixCharacters) {
    // Pads with zeros to six characters; longer text is kept whole, and empty text stays empty
    // rather than becoming six zeros.
    EXPECT_EQ(mCodeBaseExt::fMakeStringNumber_6(QStringLiteral("42")), QStringLiteral("000042"));
    EXPECT_EQ(mCodeBaseExt::fMakeStringNumber_6(QStringLiteral("7")), QStringLiteral("000007"));
    EXPECT_EQ(mCodeBaseExt::fMakeStringNumber_6(QStringLiteral("12345")), QStringLiteral("012345"));
    EXPECT_EQ(mCodeBaseExt::fMakeStringNumber_6(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(mCodeBaseExt::fMakeStringNumber_6(QString()), QString());
}

// Codes are as fKeyCodeFromQt produces them, and a true result means rejected. The editing and
// navigation codes 8, 9, 13, 28, 29 and 127 pass, as do the digits. A point passes once; a second
// one is refused with one beep. A minus passes only into empty text. Up, down, Enter as code 3,
// letters and space are refused without a beep.
TEST(NumericKeyFilter, TableOfKeys) {
    struct Case {
        int key;
        const char* text;
        bool reject;
        int beeps;
    } cases[] = {
        {8, "12", false, 0}, {9, "", false, 0},    {13, "1", false, 0}, {28, "", false, 0},
        {29, "", false, 0},  {127, "", false, 0},  {48, "", false, 0},  {57, "9", false, 0},
        {46, "3", false, 0}, {46, "3.1", true, 1}, {45, "", false, 0},  {45, "5", true, 0},
        {30, "", true, 0},   {31, "", true, 0},    {3, "", true, 0},    {'a', "", true, 0},
        {' ', "1", true, 0},
    };
    for (const auto& c : cases) {
        testsupport::presenter().clear();
        EXPECT_EQ(mCodeBaseExt::fAllowNumbersOnly(c.key, QString::fromLatin1(c.text)), c.reject)
            << c.key << " into " << c.text;
        EXPECT_EQ(testsupport::presenter().beepCount(), c.beeps) << c.key << " into " << c.text;
    }
}

// Enter and Return map to different codes, 3 and 13, and a printable key gives its character code,
// such as 53 for "5".
TEST(NumericKeyFilter, QtKeysMapToTheFilterCodes) {
    struct Case {
        int qtKey;
        const char* text;
        int code;
    } cases[] = {
        {Qt::Key_Backspace, "", 8}, {Qt::Key_Tab, "\t", 9},    {Qt::Key_Return, "\r", 13},
        {Qt::Key_Enter, "\r", 3},   {Qt::Key_Left, "", 28},    {Qt::Key_Right, "", 29},
        {Qt::Key_Up, "", 30},       {Qt::Key_Down, "", 31},    {Qt::Key_Delete, "", 127},
        {Qt::Key_5, "5", 53},       {Qt::Key_Period, ".", 46}, {Qt::Key_A, "a", 97},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mCodeBaseExt::fKeyCodeFromQt(c.qtKey, QString::fromLatin1(c.text)), c.code) << c.qtKey;
}

// Markers in any letter case turn back into characters such as a quote, a semicolon or a double
// quote.
TEST(SQLFriendlyDecode, ReplacementsInOrderIgnoringCase) {
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QStringLiteral("OhEx27Brien")), QStringLiteral("O'Brien"));
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QStringLiteral("aHEX3Bb")), QStringLiteral("a;b"));
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QStringLiteral("say hex22hi\"")),
              QStringLiteral("say \"hi\""));
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QStringLiteral("hEEx27x")), QStringLiteral("'x"));
    // "hEx2" + "7" only forms after an earlier replacement: decoding runs once per sequence.
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QStringLiteral("hEhEx22x27")), QStringLiteral("hE\"x27"));
    // Empty input returns empty.
    EXPECT_EQ(mCodeBaseExt::fSQLFriendlyDecode(QString()), QString());
}

// Extensions are given without the point and match whole and without regard to case.
TEST(PictureTest, Extensions) {
    for (const char* yes : {"jpg", "JPG", "jpeg", "png", "Bmp", "gif"})
        EXPECT_TRUE(mCodeBaseExt::fIsAPicture(QString::fromLatin1(yes))) << yes;
    for (const char* no : {".jpg", "tiff", "", "pdf", "jpgx"})
        EXPECT_FALSE(mCodeBaseExt::fIsAPicture(QString::fromLatin1(no))) << no;
}

TEST(FirstTimeMessage, ByteForByte) {
    // The message goes to the test presenter as one box and one beep, with lines separated by
    // carriage returns.
    mCodebaseStd::sFirstTimeInstallMessage();
    const auto& rec = testsupport::presenter();
    ASSERT_EQ(rec.boxes().size(), 1u);
    EXPECT_EQ(rec.beepCount(), 1);
    EXPECT_EQ(rec.boxes()[0].caption, QStringLiteral("INFORMATION:"));
    EXPECT_EQ(
        rec.boxes()[0].text,
        QStringLiteral("FIRST TIME SETUP ...\r\rThank-you for choosing Kestova\r\rYour Software has been "
                       "Configured to use the Starter Datafile that has been setup in the Kestova Folder "
                       "within your Documents Folder.\r\rPlease Note the Following:\r\rAlways Implement a "
                       "Backup Strategy.\r\rSupport Forum:  https://forum.kestova.app"));
}
