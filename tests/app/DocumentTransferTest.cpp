#include "app/mDocumentTransfer.h"
#include "common/TestSupport.h"
#include "mainwindow/FileFixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mDocumentTransfer;

using filefixtures::fileNames;
using filefixtures::readFile;
using filefixtures::withFileSizeLimit;
using filefixtures::writeFile;

namespace {

constexpr rlim_t kRoomLeft = 1024 * 1024;
const QByteArray kBig = QByteArray(3 * 1024 * 1024, 'b');

} // namespace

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

// A link is placed as the file it points to, by a move too: a regular file of its own with
// that file's bytes. A link that points nowhere places nothing.
TEST(DocumentTransfer, ALinkIsPlacedAsTheFileItPointsTo) {
    const QString dir = testsupport::tempDir();
    writeFile(dir + QStringLiteral("/real.txt"), "real");
    ASSERT_EQ(::symlink("real.txt", QFile::encodeName(dir + QStringLiteral("/link.txt")).constData()), 0);
    ASSERT_EQ(::symlink("none.txt", QFile::encodeName(dir + QStringLiteral("/dangling.txt")).constData()), 0);
    QDir().mkpath(dir + QStringLiteral("/placed"));
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const QString placed = dir + QStringLiteral("/placed/doc.txt");
        EXPECT_EQ(fPlace(dir + QStringLiteral("/link.txt"), placed, copy), kTransferOK);
        EXPECT_FALSE(QFileInfo(placed).isSymLink());
        EXPECT_EQ(readFile(placed), QByteArray("real"));
        EXPECT_FALSE(fIsSameFile(placed, dir + QStringLiteral("/real.txt")));
        EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/link.txt")).isSymLink());
        QFile::remove(placed);
        QString cause;
        EXPECT_EQ(fPlace(dir + QStringLiteral("/dangling.txt"), placed, copy, &cause), kFileNotFound);
        EXPECT_EQ(cause, QStringLiteral("No such file or directory"));
        EXPECT_EQ(fileNames(dir + QStringLiteral("/placed")), QStringList());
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
    writeFile(dir + QStringLiteral("/locked/out.txt"), "out");
    QFile::setPermissions(dir + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(dir + QStringLiteral("/locked")).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    QString cause;
    EXPECT_EQ(fTransfer(dir + QStringLiteral("/a.txt"), dir + QStringLiteral("/locked/b.txt"), true, &cause),
              kAccessDenied);
    EXPECT_EQ(cause, QStringLiteral("Permission denied"));
    // A move out of a folder that cannot be written: refused, with the cause.
    EXPECT_EQ(
        fTransfer(dir + QStringLiteral("/locked/out.txt"), dir + QStringLiteral("/b.txt"), false, &cause),
        kAccessDenied);
    EXPECT_EQ(cause, QStringLiteral("Permission denied"));
    QFile::setPermissions(dir + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(dir + QStringLiteral("/a.txt")), QByteArray("a"));
    EXPECT_EQ(readFile(dir + QStringLiteral("/locked/out.txt")), QByteArray("out"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/b.txt")));
}

// A copy that runs out of room (the file size limit refuses writes as a full disk does)
// leaves no part of the file at the destination, neither under its name nor under a
// temporary one; the source stays whole, and the cause comes back.
TEST(DocumentTransfer, ACopyThatRunsOutOfRoomLeavesNothingBehind) {
    const QString dir = testsupport::tempDir();
    const QString source = dir + QStringLiteral("/big doc.bin");
    ASSERT_TRUE(writeFile(source, kBig));
    const QString target = dir + QStringLiteral("/Full");
    QDir().mkpath(target);
    int32_t code = kTransferOK;
    QString cause;
    withFileSizeLimit(kRoomLeft,
                      [&] { code = fTransfer(source, target + QStringLiteral("/big.bin"), true, &cause); });
    EXPECT_EQ(code, kUnexpected);
    EXPECT_EQ(cause, QStringLiteral("File too large"));
    EXPECT_EQ(fileNames(target), QStringList());
    EXPECT_EQ(readFile(source), kBig);
    // With room again the same copy succeeds.
    EXPECT_EQ(fTransfer(source, target + QStringLiteral("/big.bin"), true, &cause), kTransferOK);
    EXPECT_EQ(readFile(target + QStringLiteral("/big.bin")), kBig);
    EXPECT_EQ(fileNames(target), QStringList{"big.bin"});
}

// A move to another file system cannot rename: the file is copied through a temporary name
// and the source goes only once the copy is complete. When the copy runs out of room, the
// source stays whole and nothing is left at the destination.
TEST(DocumentTransfer, AMoveToAnotherFileSystemRemovesTheSourceOnlyOnceTheCopyIsComplete) {
    const QString dir = testsupport::tempDir();
    const auto other = filefixtures::folderOnAnotherDevice(dir);
    if (!other)
        GTEST_SKIP() << "no second file system (/dev/shm) beside the temporary folder";
    const QString source = dir + QStringLiteral("/big doc.bin");
    ASSERT_TRUE(writeFile(source, kBig));
    const QDateTime modified = QFileInfo(source).lastModified().addSecs(-3600);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const QString target = other->path() + QStringLiteral("/big.bin");

    int32_t code = kTransferOK;
    QString cause;
    withFileSizeLimit(kRoomLeft, [&] { code = fTransfer(source, target, false, &cause); });
    EXPECT_EQ(code, kUnexpected);
    EXPECT_EQ(cause, QStringLiteral("File too large"));
    EXPECT_EQ(fileNames(other->path()), QStringList());
    EXPECT_EQ(readFile(source), kBig);

    // An existing file there is never replaced.
    writeFile(target, "there");
    EXPECT_EQ(fTransfer(source, target, false, &cause), kFileAlreadyExists);
    EXPECT_EQ(readFile(target), QByteArray("there"));
    QFile::remove(target);

    EXPECT_EQ(fTransfer(source, target, false, &cause), kTransferOK);
    EXPECT_TRUE(cause.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(target), kBig);
    EXPECT_EQ(fileNames(other->path()), QStringList{"big.bin"});
    EXPECT_EQ(QFileInfo(target).lastModified(), modified);
    // And back, into a folder that cannot be written: refused, the file stays where it is.
    const QString locked = dir + QStringLiteral("/locked");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_EQ(fTransfer(target, locked + QStringLiteral("/big.bin"), false, &cause), kAccessDenied);
        EXPECT_EQ(cause, QStringLiteral("Permission denied"));
        EXPECT_EQ(readFile(target), kBig);
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
        {107, "An Error Occured: 107 : Not a File ...", "An Error Occured: 107 - Not a File ..."},
        {108, "An Error Occured: 108 : Kestova's Own File ...",
         "An Error Occured: 108 - Kestova's Own File ..."},
        {-1407, "An Error Occured: -1407 : File Already Exists ...",
         "An Error Occured: -1407 - Unexpected Error ..."},
        {-1, "An Error Occured: -1 :  Unexpected Error ...", "An Error Occured: -1 - Unexpected Error ..."},
        {7, "An Error Occured: 7 :  Unexpected Error ...", "An Error Occured: 7 - Unexpected Error ..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fInErrorText(c.code), QString::fromUtf8(c.in));
        EXPECT_EQ(fOutErrorText(c.code), QString::fromUtf8(c.out));
    }
    // The document and the cause follow on lines of their own.
    EXPECT_EQ(
        fOutErrorText(103, QStringLiteral("big doc.bin"), QStringLiteral("No space left on device")),
        QStringLiteral("An Error Occured: 103 - Out of Memory ...\rbig doc.bin\rNo space left on device"));
    EXPECT_EQ(fInErrorText(-1407, QStringLiteral("a b.txt")),
              QStringLiteral("An Error Occured: -1407 : File Already Exists ...\ra b.txt"));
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

// A transfer into a folder removes the temporary files that transfers of ended runs of the
// program left there (its own pattern exactly, a process that is gone), and nothing else.
TEST(DocumentTransfer, LeftoverTemporariesOfEndedRunsGoAndEveryOtherFileStays) {
    const QString dir = testsupport::tempDir();
    const QString folder = dir + QStringLiteral("/Desktop");
    QDir().mkpath(folder);
    // A process id that is no longer running: a child that has ended.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QString ended = QString::number(child);
    const QString running = QString::number(QCoreApplication::applicationPid());
    const QStringList gone{QStringLiteral(".kestova-transfer-") + ended + QStringLiteral("-1"),
                           QStringLiteral(".kestova-transfer-") + ended + QStringLiteral("-12")};
    const QStringList kept{QStringLiteral(".kestova-transfer-") + running + QStringLiteral("-1"),
                           QStringLiteral(".kestova-transfer-1-1"),
                           QStringLiteral(".kestova-transfer-") + ended + QStringLiteral("-1.txt"),
                           QStringLiteral(".kestova-transfer-0") + ended + QStringLiteral("-1"),
                           QStringLiteral(".kestova-transfer-") + ended + QStringLiteral("-"),
                           QStringLiteral("kestova-transfer-") + ended + QStringLiteral("-1"),
                           QStringLiteral(".Kestova-transfer-") + ended + QStringLiteral("-1")};
    for (const QString& name : gone + kept)
        writeFile(folder + QLatin1Char('/') + name, "part");
    // A folder of the pattern is no temporary file.
    QDir().mkpath(folder + QStringLiteral("/.kestova-transfer-") + ended + QStringLiteral("-2"));

    writeFile(dir + QStringLiteral("/note.txt"), "note");
    ASSERT_EQ(fTransfer(dir + QStringLiteral("/note.txt"), folder + QStringLiteral("/note.txt"), true),
              kTransferOK);
    QStringList expected = kept;
    expected << QStringLiteral("note.txt");
    expected.sort();
    EXPECT_EQ(fileNames(folder), expected);
    EXPECT_TRUE(
        QFileInfo(folder + QStringLiteral("/.kestova-transfer-") + ended + QStringLiteral("-2")).isDir());
}

// The same bytes: one file under two names, two equal files, and files that differ in a byte
// or in length.
TEST(DocumentTransfer, SameContentIsToldByTheBytes) {
    const QString dir = testsupport::tempDir();
    writeFile(dir + QStringLiteral("/a"), kBig);
    writeFile(dir + QStringLiteral("/b"), kBig);
    QByteArray changed = kBig;
    changed[changed.size() - 1] = 'c';
    writeFile(dir + QStringLiteral("/c"), changed);
    writeFile(dir + QStringLiteral("/d"), kBig.left(10));
    ASSERT_EQ(::link(QFile::encodeName(dir + QStringLiteral("/a")).constData(),
                     QFile::encodeName(dir + QStringLiteral("/A")).constData()),
              0);
    EXPECT_TRUE(fIsSameFile(dir + QStringLiteral("/a"), dir + QStringLiteral("/A")));
    EXPECT_FALSE(fIsSameFile(dir + QStringLiteral("/a"), dir + QStringLiteral("/b")));
    EXPECT_TRUE(fHasSameContent(dir + QStringLiteral("/a"), dir + QStringLiteral("/A")));
    EXPECT_TRUE(fHasSameContent(dir + QStringLiteral("/a"), dir + QStringLiteral("/b")));
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/a"), dir + QStringLiteral("/c")));
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/a"), dir + QStringLiteral("/d")));
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/a"), dir + QStringLiteral("/none")));
}

// Only a regular file is placed, by a copy or a move: a named pipe, a socket, a device, a
// folder, or a link to one, is refused before it is opened or given a further name, and the
// call returns (a pipe no one writes cannot hold it). Nothing is left at the destination and
// the source is as it was. Comparing contents reads no pipe either.
TEST(DocumentTransfer, OnlyARegularFileIsPlacedAndNothingElseIsOpened) {
    const QString dir = testsupport::tempDir();
    QDir().mkpath(dir + QStringLiteral("/placed"));
    ASSERT_TRUE(filefixtures::makePipe(dir + QStringLiteral("/pipe")));
    ASSERT_TRUE(filefixtures::makeSocketEntry(dir + QStringLiteral("/socket")));
    ASSERT_EQ(::symlink("pipe", QFile::encodeName(dir + QStringLiteral("/pipe link")).constData()), 0);
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(dir + QStringLiteral("/device link")).constData()), 0);
    QDir().mkpath(dir + QStringLiteral("/folder"));
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("pipe"), QStringLiteral("a Named Pipe (FIFO)")},
        {QStringLiteral("socket"), QStringLiteral("a Socket")},
        {QStringLiteral("pipe link"), QStringLiteral("a Link to a Named Pipe (FIFO)")},
        {QStringLiteral("device link"), QStringLiteral("a Link to a Device")},
        {QStringLiteral("folder"), QStringLiteral("a Folder")},
    };
    const filefixtures::PipeWatchdog watchdog(dir);
    for (const auto& [name, what] : cases) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (copy ? ", copy" : ", move"));
            const QString source = dir + QLatin1Char('/') + name;
            const Entry before = fEntryAt(source);
            QString cause;
            EXPECT_EQ(fPlace(source, dir + QStringLiteral("/placed/doc"), copy, &cause), kNotAFile);
            EXPECT_EQ(cause, QStringLiteral("This Is ") + what +
                                 QStringLiteral(", Not a File: Only Files Can Be Attached ..."));
            EXPECT_EQ(QDir(dir + QStringLiteral("/placed"))
                          .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
            const Entry after = fEntryAt(source);
            EXPECT_EQ(after.kind, before.kind);
            EXPECT_EQ(after.inode, before.inode);
        }
    }
    writeFile(dir + QStringLiteral("/empty"), QByteArray());
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/pipe"), dir + QStringLiteral("/empty")));
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/empty"), dir + QStringLiteral("/pipe link")));
    EXPECT_FALSE(fHasSameContent(dir + QStringLiteral("/device link"), dir + QStringLiteral("/empty")));
    EXPECT_FALSE(watchdog.fired()) << "a transfer waited on a pipe";
}

// What stands at a path, as every transfer and lookup asks it: the entry itself, and for a
// link what it leads to.
TEST(DocumentTransfer, WhatStandsAtAPath) {
    const QString dir = testsupport::tempDir();
    writeFile(dir + QStringLiteral("/file"), "bytes");
    ASSERT_TRUE(filefixtures::makePipe(dir + QStringLiteral("/pipe")));
    ASSERT_EQ(::symlink("file", QFile::encodeName(dir + QStringLiteral("/file link")).constData()), 0);
    ASSERT_EQ(::symlink("none", QFile::encodeName(dir + QStringLiteral("/dangling")).constData()), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(dir + QStringLiteral("/loop")).constData()), 0);
    const std::string tooLong(300, 'n');
    ASSERT_EQ(::symlink(tooLong.c_str(), QFile::encodeName(dir + QStringLiteral("/long link")).constData()),
              0);
    struct Case {
        const char* name;
        EntryKind kind;
        EntryKind leadsTo;
        const char* text;
    };
    const Case cases[] = {
        {"file", EntryKind::File, EntryKind::File, "a File"},
        {"pipe", EntryKind::Pipe, EntryKind::Pipe, "a Named Pipe (FIFO)"},
        {"file link", EntryKind::Link, EntryKind::File, "a Link to a File"},
        {"dangling", EntryKind::Link, EntryKind::Missing, "a Link that Points Nowhere"},
        {"loop", EntryKind::Link, EntryKind::Loop, "a Loop of Links"},
        {"loop/below", EntryKind::Loop, EntryKind::Loop, "a Loop of Links"},
        {"long link", EntryKind::Link, EntryKind::TooLong, "a Link to a Path Too Long for the System"},
        {tooLong.c_str(), EntryKind::TooLong, EntryKind::TooLong, "a Path Too Long for the System"},
        {"none", EntryKind::Missing, EntryKind::Missing, "Nothing"},
        {"file/below", EntryKind::Missing, EntryKind::Missing, "Nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        const Entry entry = fEntryAt(path);
        // Nothing can be reached at a path that leads round in a loop or is too long.
        EXPECT_EQ(fIsPresent(path),
                  c.kind != EntryKind::Missing && c.kind != EntryKind::Loop && c.kind != EntryKind::TooLong);
        EXPECT_EQ(int(entry.kind), int(c.kind));
        EXPECT_EQ(int(entry.leadsTo), int(c.leadsTo));
        EXPECT_EQ(fEntryText(entry), QLatin1String(c.text));
    }
    EXPECT_EQ(fEntryAt(QStringLiteral("/dev/null")).kind, EntryKind::Device);
    EXPECT_EQ(fEntryAt(dir).kind, EntryKind::Folder);
}
