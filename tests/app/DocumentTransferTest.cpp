#include "app/mDocumentTransfer.h"
#include "common/TestSupport.h"
#include "mainwindow/FileFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace mDocumentTransfer;

using filefixtures::readFile;
using filefixtures::writeFile;

namespace {} // namespace

TEST(DocumentTransfer, NeverReplacesAnExistingFile) {
    const QString dir = testsupport::tempDir();
    for (const bool copy : {true, false}) {
        const QString source = dir + QStringLiteral("/src.txt");
        const QString target = dir + QStringLiteral("/dst.txt");
        writeFile(source, "new");
        writeFile(target, "old");
        EXPECT_EQ(fTransfer(source, target, copy), kFileAlreadyExists);
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_EQ(readFile(source), QByteArray("new"));
        QFile::remove(target);
        EXPECT_EQ(fTransfer(source, target, copy), kTransferOK);
        EXPECT_EQ(readFile(target), QByteArray("new"));
        EXPECT_EQ(QFileInfo::exists(source), copy);
        QFile::remove(source);
        QFile::remove(target);
    }
}

TEST(DocumentTransfer, ResultCodesOfFailures) {
    const QString dir = testsupport::tempDir();
    writeFile(dir + QStringLiteral("/a.txt"), "a");
    EXPECT_EQ(fTransfer(dir + QStringLiteral("/none.txt"), dir + QStringLiteral("/b.txt"), true),
              kFileNotFound);
    EXPECT_EQ(fTransfer(dir + QStringLiteral("/a.txt"), dir + QStringLiteral("/no/such/b.txt"), false),
              kDestinationMissing);
    QDir().mkpath(dir + QStringLiteral("/locked"));
    QFile::setPermissions(dir + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(dir + QStringLiteral("/locked")).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(fTransfer(dir + QStringLiteral("/a.txt"), dir + QStringLiteral("/locked/b.txt"), true),
              kAccessDenied);
    QFile::setPermissions(dir + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(dir + QStringLiteral("/a.txt")), QByteArray("a"));
}

TEST(DocumentTransfer, FreeNameOnTheDesktop) {
    const QString dir = testsupport::tempDir();
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral("r.pdf")), QStringLiteral("r.pdf"));
    writeFile(dir + QStringLiteral("/r.pdf"), "1");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral("r.pdf")), QStringLiteral("r (2).pdf"));
    writeFile(dir + QStringLiteral("/r (2).pdf"), "2");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral("r.pdf")), QStringLiteral("r (3).pdf"));
    // A name that is only an extension keeps it, with an empty stem.
    writeFile(dir + QStringLiteral("/.v23Enc"), "3");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral(".v23Enc")), QStringLiteral(" (2).v23Enc"));
    writeFile(dir + QStringLiteral("/ (2).v23Enc"), "3");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral(".v23Enc")), QStringLiteral(" (3).v23Enc"));
    writeFile(dir + QStringLiteral("/.profile"), "3");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral(".profile")), QStringLiteral(" (2).profile"));
    writeFile(dir + QStringLiteral("/README"), "4");
    EXPECT_EQ(fFreeFileName(dir, QStringLiteral("README")), QStringLiteral("README (2)"));
}

TEST(DocumentTransfer, ErrorTexts) {
    struct Case {
        int32_t code;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {100, "An Error Occured: 100 : Destination Does Not Exist ...",
         "An Error Occured: 100 - Destination Does Not Exist ..."},
        {101, "An Error Occured: 101 : File Not Found ...", "An Error Occured: 101 - File Not Found ..."},
        {102, "An Error Occured: 102 : Access Denied ...", "An Error Occured: 102 - Access Denied ..."},
        {103, "An Error Occured: 103 : Out of Memory ...", "An Error Occured: 103 - Out of Memory ..."},
        {104, "An Error Occured: 104 : File in Use ...", "An Error Occured: 104 - File in Use ..."},
        {105, "An Error Occured: 105 : Invalid Name ...", "An Error Occured: 105 - Invalid Name ..."},
        {-1407, "An Error Occured: -1407 : File Already Exists ...",
         "An Error Occured: -1407 - Unexpected Error ..."},
        {-1, "An Error Occured: -1 :  Unexpected Error ...", "An Error Occured: -1 - Unexpected Error ..."},
        {7, "An Error Occured: 7 :  Unexpected Error ...", "An Error Occured: 7 - Unexpected Error ..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fInErrorText(c.code), QString::fromUtf8(c.in));
        EXPECT_EQ(fOutErrorText(c.code), QString::fromUtf8(c.out));
    }
}

TEST(DocumentTransfer, PauseLetsOtherWorkRun) {
    int timersRun = 0;
    QObject context; // the timers end with this test
    QTimer::singleShot(0, &context, [&timersRun] { ++timersRun; });
    QElapsedTimer clock;
    clock.start();
    sPauseWithoutUserInput(0.05);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_EQ(timersRun, 1);
    QTimer::singleShot(0, &context, [&timersRun] { ++timersRun; });
    sPauseWithoutUserInput(0); // no pause at all ...
    EXPECT_EQ(timersRun, 1);
    sYieldWithoutUserInput(); // ... but the yield lets waiting work run
    EXPECT_EQ(timersRun, 2);
}
