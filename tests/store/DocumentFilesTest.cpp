// Where a document's file stands, as Out asks before it takes a file out or lets a record go:
// real folders, files and links in the test's temporary folder.
#include "common/TestSupport.h"
#include "common/VaultFixture.h"

#include "app/mGeneralSettings.h"
#include "store/mDataBase.h"
#include "store/mDocumentFiles.h"

#include "mainwindow/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using mDocumentFiles::FileState;

namespace {

bool makeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("bytes") == 5;
}

bool makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Takes every right to `path` away; false when the test runs with rights that ignore them.
bool lockOut(const QString& path) {
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    return ::access(QFile::encodeName(path).constData(), R_OK) != 0;
}

// Gives the rights back to a folder the test made; a link there is left alone (the rights would
// go to what it leads to: a device such as /dev/null, for one).
void unlock(const QString& path) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

const char* stateName(FileState state) {
    switch (state) {
    case FileState::Present:
        return "present";
    case FileState::NotInFolder:
        return "not in the folder";
    case FileState::Unreachable:
        return "unreachable";
    }
    return "?";
}

} // namespace

// Only a documents folder that can be listed, with the document's sub-folder missing or
// listed without the name, says "not in the folder"; every other doubt is "unreachable".
TEST(DocumentFiles, AFileIsNotInTheFolderOnlyWhenAListableFolderLacksIt) {
    const QString root = testsupport::tempDir();
    const QString docs = root + QStringLiteral("/Documents");
    const QString sub = docs + QStringLiteral("/g");
    struct Case {
        const char* name;
        QString diskName;
        std::function<bool()> arrange; // false: the case cannot be made here
        FileState state;
        QString folder;           // the folder looked in, for a name that stays in the folder
        QString standing;         // what stands under the name instead of a file, if anything
        bool atSubFolder = false; // ... or at the sub-folder's place instead of a folder
    };
    const QList<Case> cases{
        {"the file is there",
         QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/gone.txt")); },
         FileState::Present,
         sub,
         {}},
        {"a link to a file",
         QStringLiteral("gone.txt"),
         [&] {
             return makeFile(root + QStringLiteral("/elsewhere.txt")) &&
                    makeLink(root + QStringLiteral("/elsewhere.txt"), sub + QStringLiteral("/gone.txt"));
         },
         FileState::Present,
         sub,
         {}},
        {"the sub-folder lacks the name",
         QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/other.txt")); },
         FileState::NotInFolder,
         sub,
         {}},
        {"no sub-folder (a new, empty documents folder)",
         QStringLiteral("gone.txt"),
         [] { return true; },
         FileState::NotInFolder,
         sub,
         {}},
        {"the name in another letter case",
         QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/Gone.txt")); },
         FileState::NotInFolder,
         sub,
         {}},
        {"the sub-folder in another letter case",
         QStringLiteral("gone.txt"),
         [&] { return makeFile(docs + QStringLiteral("/G/gone.txt")); },
         FileState::NotInFolder,
         sub,
         {}},
        {"a dot-file lies in the documents folder itself",
         QStringLiteral(".hidden"),
         [] { return true; },
         FileState::NotInFolder,
         docs,
         {}},
        {"no documents folder",
         QStringLiteral("gone.txt"),
         [&] { return QDir(docs).removeRecursively(); },
         FileState::Unreachable,
         sub,
         {}},
        {"the documents folder cannot be listed",
         QStringLiteral("gone.txt"),
         [&] { return lockOut(docs); },
         FileState::Unreachable,
         sub,
         {}},
        {"the sub-folder cannot be listed",
         QStringLiteral("gone.txt"),
         [&] { return QDir().mkpath(sub) && lockOut(sub); },
         FileState::Unreachable,
         sub,
         {}},
        {"the sub-folder is a link that leads nowhere",
         QStringLiteral("gone.txt"),
         [&] { return makeLink(root + QStringLiteral("/unmounted/g"), sub); },
         FileState::Unreachable,
         sub,
         {}},
        // Anything but a folder at the sub-folder's place proves the file is not there.
        {"the sub-folder is a file", QStringLiteral("gone.txt"), [&] { return makeFile(sub); },
         FileState::NotInFolder, sub, QStringLiteral("a File"), true},
        {"the sub-folder is a named pipe", QStringLiteral("gone.txt"),
         [&] { return filefixtures::makePipe(sub); }, FileState::NotInFolder, sub,
         QStringLiteral("a Named Pipe (FIFO)"), true},
        {"the sub-folder is a socket", QStringLiteral("gone.txt"),
         [&] { return filefixtures::makeSocketEntry(sub); }, FileState::NotInFolder, sub,
         QStringLiteral("a Socket"), true},
        {"the sub-folder is a link to a device", QStringLiteral("gone.txt"),
         [&] { return makeLink(QStringLiteral("/dev/null"), sub); }, FileState::NotInFolder, sub,
         QStringLiteral("a Link to a Device"), true},
        {"a link that leads nowhere under the name", QStringLiteral("gone.txt"),
         [&] {
             return QDir().mkpath(sub) &&
                    makeLink(root + QStringLiteral("/nowhere"), sub + QStringLiteral("/gone.txt"));
         },
         FileState::NotInFolder, sub, QStringLiteral("a Link that Points Nowhere")},
        {"a folder under the name", QStringLiteral("gone.txt"),
         [&] { return QDir().mkpath(sub + QStringLiteral("/gone.txt")); }, FileState::NotInFolder, sub,
         QStringLiteral("a Folder")},
        {"a named pipe under the name", QStringLiteral("gone.txt"),
         [&] { return QDir().mkpath(sub) && filefixtures::makePipe(sub + QStringLiteral("/gone.txt")); },
         FileState::NotInFolder, sub, QStringLiteral("a Named Pipe (FIFO)")},
        {"a socket under the name", QStringLiteral("gone.txt"),
         [&] {
             return QDir().mkpath(sub) && filefixtures::makeSocketEntry(sub + QStringLiteral("/gone.txt"));
         },
         FileState::NotInFolder, sub, QStringLiteral("a Socket")},
        {"a link to a named pipe under the name", QStringLiteral("gone.txt"),
         [&] {
             return QDir().mkpath(sub) && filefixtures::makePipe(root + QStringLiteral("/pipe")) &&
                    makeLink(root + QStringLiteral("/pipe"), sub + QStringLiteral("/gone.txt"));
         },
         FileState::NotInFolder, sub, QStringLiteral("a Link to a Named Pipe (FIFO)")},
        {"a name that would leave the folder",
         QStringLiteral("../gone.txt"),
         [] { return true; },
         FileState::Unreachable,
         QString(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(docs));
        if (!c.arrange()) {
            unlock(docs);
            unlock(sub);
            continue; // rights that ignore permissions: this case cannot be made
        }
        const mDocumentFiles::FileLookup lookup =
            mDocumentFiles::fLookUp(c.diskName, storetest::urlOf(docs + QStringLiteral("/")));
        unlock(docs);
        unlock(sub);
        EXPECT_STREQ(stateName(lookup.state), stateName(c.state));
        EXPECT_EQ(lookup.folder, c.folder);
        EXPECT_EQ(lookup.file, c.folder.isEmpty() ? QString() : c.folder + QLatin1Char('/') + c.diskName);
        EXPECT_EQ(lookup.standing.kind == mDocumentTransfer::EntryKind::Missing
                      ? QString()
                      : mDocumentTransfer::fEntryText(lookup.standing),
                  c.standing);
        EXPECT_EQ(lookup.standingAt, c.standing.isEmpty() ? QString() : c.atSubFolder ? sub : lookup.file);
    }
    // Without a documents folder set, nothing can be said.
    EXPECT_EQ(mDocumentFiles::fLookUp(QStringLiteral("gone.txt"), QString()).state, FileState::Unreachable);
}

class DocumentFilesVault : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        docs = testsupport::tempDir() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
        mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
    }
    void TearDown() override { mGeneralSettings::SETpDocumentsPath(QString()); }
    // Takes the document "report.txt" out to `desktop` as both windows do, answering the
    // question with `removeRecord` and keeping what it asked about in `asked`; a pipe it
    // waited on fails the test.
    static mDocumentFiles::OutResult takeOut(int32_t document, const QString& desktop, bool copy,
                                             bool removeRecord, QList<mDocumentFiles::FileLookup>& asked) {
        const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
        const mDocumentFiles::OutResult out =
            mDocumentFiles::fTakeOut(document, QStringLiteral("report.txt"), desktop, copy,
                                     [&](const mDocumentFiles::FileLookup& lookup) {
                                         asked << lookup;
                                         return removeRecord;
                                     });
        EXPECT_FALSE(watchdog.fired()) << "taking out waited on a pipe";
        return out;
    }
    static bool recordExists(int32_t documentPk) {
        return storetest::scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main WHERE doc_pk = ?"),
                                 {documentPk})
                   .toInt() == 1;
    }
    QString docs;
};

// The record goes only while the file is still not in the folder when the user has answered:
// a file that came back, or a folder that went, keeps it.
TEST_F(DocumentFilesVault, ARecordGoesOnlyWhileItsFileIsStillNotInTheFolder) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        FileState state;
    };
    const QString entry = docs + QStringLiteral("/g/gone.txt");
    const QList<Case> cases{
        {"still not there", [] {}, FileState::NotInFolder},
        {"the disk came back", [&] { makeFile(entry); }, FileState::Present},
        {"the folder went", [&] { QDir(docs).removeRecursively(); }, FileState::Unreachable},
        // What stands under the name instead of a file counts as no file, and stays.
        {"a link that points nowhere",
         [&] {
             QDir().mkpath(docs + QStringLiteral("/g"));
             makeLink(QStringLiteral("../nowhere"), entry);
         },
         FileState::NotInFolder},
        {"a named pipe",
         [&] {
             QDir().mkpath(docs + QStringLiteral("/g"));
             filefixtures::makePipe(entry);
         },
         FileState::NotInFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(docs);
        const int32_t document =
            storetest::addDocument(7, QStringLiteral("gone.txt"), QStringLiteral("gone.txt"));
        ASSERT_EQ(mDocumentFiles::fLookUp(QStringLiteral("gone.txt")).state, FileState::NotInFolder);
        c.meanwhile();
        bool removed = true;
        const mDocumentFiles::FileLookup lookup =
            mDocumentFiles::fRemoveRecordOfMissingFile(document, QStringLiteral("gone.txt"), removed);
        EXPECT_STREQ(stateName(lookup.state), stateName(c.state));
        EXPECT_EQ(removed, c.state == FileState::NotInFolder);
        EXPECT_EQ(recordExists(document), c.state != FileState::NotInFolder);
        EXPECT_TRUE(storetest::boxTexts().isEmpty());
        if (c.state == FileState::NotInFolder) {
            EXPECT_EQ(mDocumentTransfer::fEntryAt(entry).kind, lookup.standing.kind);
        }
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
        QDir(docs).removeRecursively();
    }
}

// Taking a document out, as both windows do it: a file is placed on the Desktop, and with a
// move its record goes before the file leaves the documents folder. With a move, no file under
// the name (nothing there, or an entry that is no file) is put to the user, and only their
// answer lets the record go, after which the item can be deleted; what stands there stays.
// With a copy, or where nothing can be said, nothing is asked and nothing changes.
TEST_F(DocumentFilesVault, TakingOutPlacesTheFileAndLetsARecordGoOnlyAsTheUserSays) {
    const QString desktop = testsupport::tempDir() + QStringLiteral("/Desktop");
    const QString entry = docs + QStringLiteral("/r/report.txt");
    using mDocumentFiles::OutOutcome;
    using mDocumentTransfer::EntryKind;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool copy;
        bool answer; // Remove Record
        bool asked;
        OutOutcome outcome;
        EntryKind left; // what stands under the name afterwards
    };
    const auto file = [&] { makeFile(entry); };
    const auto dangling = [&] {
        QDir().mkpath(docs + QStringLiteral("/r"));
        makeLink(QStringLiteral("../older/report.txt"), entry);
    };
    const auto pipe = [&] {
        QDir().mkpath(docs + QStringLiteral("/r"));
        filefixtures::makePipe(entry);
    };
    const QList<Case> cases{
        {"a file, move", file, false, false, false, OutOutcome::TakenOut, EntryKind::Missing},
        {"a file, copy", file, true, false, false, OutOutcome::TakenOut, EntryKind::File},
        {"nothing there, move, Remove Record", [] {}, false, true, true, OutOutcome::RecordRemoved,
         EntryKind::Missing},
        {"a link that points nowhere, move, Keep Record", dangling, false, false, true,
         OutOutcome::RecordKept, EntryKind::Link},
        {"a link that points nowhere, move, Remove Record", dangling, false, true, true,
         OutOutcome::RecordRemoved, EntryKind::Link},
        {"a named pipe, move, Remove Record", pipe, false, true, true, OutOutcome::RecordRemoved,
         EntryKind::Pipe},
        {"a named pipe, copy", pipe, true, true, false, OutOutcome::NotFound, EntryKind::Pipe},
        {"a link that points nowhere, copy", dangling, true, true, false, OutOutcome::NotFound,
         EntryKind::Link},
        {"no documents folder, move", [&] { QDir(docs).removeRecursively(); }, false, true, false,
         OutOutcome::NotFound, EntryKind::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(docs).removeRecursively();
        QDir(desktop).removeRecursively();
        QDir().mkpath(docs);
        QDir().mkpath(desktop);
        const int32_t item = storetest::addItem(storetest::categoryKey(QStringLiteral("Work")),
                                                QStringLiteral("item"), QStringLiteral("text"));
        const int32_t document =
            storetest::addDocument(item, QStringLiteral("report.txt"), QStringLiteral("report.txt"));
        c.arrange();
        QList<mDocumentFiles::FileLookup> asked;
        const mDocumentFiles::OutResult out = takeOut(document, desktop, c.copy, c.answer, asked);
        EXPECT_EQ(int(out.outcome), int(c.outcome));
        ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(asked[0].folder, docs + QStringLiteral("/r"));
            EXPECT_EQ(int(asked[0].standing.kind), int(c.left));
        }
        const bool recordGoes =
            !c.copy && (c.outcome == OutOutcome::TakenOut || c.outcome == OutOutcome::RecordRemoved);
        EXPECT_EQ(out.recordRemoved, recordGoes);
        EXPECT_EQ(recordExists(document), !recordGoes);
        EXPECT_EQ(int(mDocumentTransfer::fEntryAt(entry).kind), int(c.left));
        if (c.outcome == OutOutcome::TakenOut) {
            EXPECT_EQ(out.placedAt, desktop + QStringLiteral("/report.txt"));
            EXPECT_EQ(filefixtures::readFile(out.placedAt), QByteArray("bytes"));
        } else {
            EXPECT_TRUE(filefixtures::fileNames(desktop).isEmpty());
        }
        // "-" deletes the item once no record pins it.
        bool documentsExist = false;
        EXPECT_EQ(mDataBase::fDeleteItemByPk(item, &documentsExist), recordGoes);
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
        storetest::exec(QStringLiteral("DELETE FROM bas_vau_main"));
    }
    EXPECT_TRUE(storetest::boxTexts().isEmpty());
}

// Anything but a folder where a document's sub-folder should be (a file, a named pipe, a
// socket) proves its file is not there as well as a missing sub-folder does: Out with Move
// asks, naming what stands there, and once the user lets the record go the item can be
// deleted; what stands there stays. Only a link that points nowhere may be a disk that is
// away: nothing is asked, and the record stays.
TEST_F(DocumentFilesVault, WhatStandsWhereASubFolderShouldBeLetsTheRecordGoAsTheUserSays) {
    const QString desktop = testsupport::tempDir() + QStringLiteral("/Desktop");
    const QString sub = docs + QStringLiteral("/r");
    using mDocumentFiles::OutOutcome;
    using mDocumentTransfer::EntryKind;
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        bool copy;
        OutOutcome outcome;
        EntryKind standing; // what the question names (Missing: not asked)
    };
    const auto file = [&] { return makeFile(sub); };
    const auto pipe = [&] { return filefixtures::makePipe(sub); };
    const QList<Case> cases{
        {"a file, move", file, false, OutOutcome::RecordRemoved, EntryKind::File},
        {"a named pipe, move", pipe, false, OutOutcome::RecordRemoved, EntryKind::Pipe},
        {"a socket, move", [&] { return filefixtures::makeSocketEntry(sub); }, false,
         OutOutcome::RecordRemoved, EntryKind::Socket},
        {"a file, copy", file, true, OutOutcome::NotFound, EntryKind::Missing},
        {"a named pipe, copy", pipe, true, OutOutcome::NotFound, EntryKind::Missing},
        {"a link that points nowhere, move",
         [&] { return makeLink(testsupport::tempDir() + QStringLiteral("/unmounted/r"), sub); }, false,
         OutOutcome::NotFound, EntryKind::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(docs).removeRecursively();
        QDir(desktop).removeRecursively();
        QDir().mkpath(docs);
        QDir().mkpath(desktop);
        ASSERT_TRUE(c.arrange());
        const mDocumentTransfer::Entry before = mDocumentTransfer::fEntryAt(sub);
        const int32_t item = storetest::addItem(storetest::categoryKey(QStringLiteral("Work")),
                                                QStringLiteral("item"), QStringLiteral("text"));
        const int32_t document =
            storetest::addDocument(item, QStringLiteral("report.txt"), QStringLiteral("report.txt"));
        QList<mDocumentFiles::FileLookup> asked;
        const mDocumentFiles::OutResult out =
            takeOut(document, desktop, c.copy, true, asked); // Remove Record
        EXPECT_EQ(int(out.outcome), int(c.outcome));
        const bool isAsked = c.standing != EntryKind::Missing;
        ASSERT_EQ(asked.size(), isAsked ? 1 : 0);
        if (isAsked) {
            EXPECT_EQ(int(asked[0].standing.kind), int(c.standing));
            EXPECT_EQ(asked[0].standingAt, sub);
            EXPECT_EQ(asked[0].folder, sub);
        }
        EXPECT_EQ(recordExists(document), !isAsked);
        EXPECT_TRUE(filefixtures::fileNames(desktop).isEmpty());
        // What stands there stays.
        const mDocumentTransfer::Entry after = mDocumentTransfer::fEntryAt(sub);
        EXPECT_EQ(int(after.kind), int(before.kind));
        EXPECT_EQ(after.inode, before.inode);
        // "-" deletes the item once no record pins it.
        bool documentsExist = false;
        EXPECT_EQ(mDataBase::fDeleteItemByPk(item, &documentsExist), isAsked);
        EXPECT_EQ(documentsExist, !isAsked);
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
        storetest::exec(QStringLiteral("DELETE FROM bas_vau_main"));
        QFile::remove(sub);
    }
}

// The datafile in use, where a document record names it (a further name of it, or the file
// the preferences were pointed at by hand, or a link of the chain of links from the
// datafile's or the preferences' place to its file), never leaves with Out with Move: the
// program would lose its vault or its preferences. It is refused with the program's own words,
// and nothing changes; a copy of it is taken out.
TEST_F(DocumentFilesVault, OutWithMoveOfTheDatafileInUseIsRefusedAndACopyGoes) {
    const QString desktop = testsupport::tempDir() + QStringLiteral("/Desktop");
    const QString entry = docs + QStringLiteral("/K/Kestova_DB");
    const QString realPlace = testsupport::tempDir() + QStringLiteral("/RealPlace");
    struct Case {
        const char* name;
        std::function<bool()> arrange;
    };
    const QList<Case> cases{
        {"a further name of the datafile in use",
         [&] {
             return QDir().mkpath(docs + QStringLiteral("/K")) &&
                    ::link(QFile::encodeName(m_datafile).constData(), QFile::encodeName(entry).constData()) ==
                        0;
         }},
        {"the datafile the preferences name",
         [&] {
             mGeneralSettings::SETpDBPath(storetest::urlOf(entry));
             return makeFile(entry);
         }},
        // The preferences name a link that leads to this link, which leads to the vault.
        {"a link of the chain from the datafile the preferences name",
         [&] {
             const QString named = testsupport::tempDir() + QStringLiteral("/Database/Kestova_DB");
             mGeneralSettings::SETpDBPath(storetest::urlOf(named));
             return makeFile(realPlace + QStringLiteral("/Kestova_DB")) &&
                    QDir().mkpath(docs + QStringLiteral("/K")) &&
                    makeLink(realPlace + QStringLiteral("/Kestova_DB"), entry) &&
                    QDir().mkpath(QFileInfo(named).absolutePath()) && makeLink(entry, named);
         }},
        {"a link of the chain from the preferences' place",
         [&] {
             mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
             const QString prefs = mGeneralSettings::fPreferencesFile();
             return QDir().mkpath(docs + QStringLiteral("/K")) && QDir().mkpath(realPlace) &&
                    QFile::rename(prefs, realPlace + QStringLiteral("/Kestova_DB")) &&
                    makeLink(realPlace + QStringLiteral("/Kestova_DB"), entry) && makeLink(entry, prefs);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mGeneralSettings::SETpDBPath(QString());
        QDir(docs).removeRecursively();
        QDir(realPlace).removeRecursively();
        QDir(desktop).removeRecursively();
        QDir().mkpath(desktop);
        ASSERT_TRUE(c.arrange());
        // The entry itself (a link stays a link).
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &before), 0);
        const int32_t document =
            storetest::addDocument(7, QStringLiteral("Kestova_DB"), QStringLiteral("Kestova_DB"));
        int asked = 0;
        const auto ask = [&](const mDocumentFiles::FileLookup&) {
            ++asked;
            return true;
        };
        const mDocumentFiles::OutResult moved =
            mDocumentFiles::fTakeOut(document, QStringLiteral("Kestova_DB"), desktop, false, ask);
        EXPECT_EQ(int(moved.outcome), int(mDocumentFiles::OutOutcome::Failed));
        EXPECT_EQ(
            mDocumentTransfer::fOutErrorText(moved.code, QStringLiteral("Kestova_DB"), moved.cause),
            QStringLiteral("An Error Occured: 108 - Kestova's Own File ...\rKestova_DB\rKestova Keeps this "
                           "File Itself (its Vault Datafile, Preferences, Window Cache or Support Files): "
                           "Only a Copy of It Can Be Taken Out ..."));
        EXPECT_FALSE(moved.recordRemoved);
        EXPECT_TRUE(recordExists(document));
        EXPECT_TRUE(filefixtures::fileNames(desktop).isEmpty());
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(QFileInfo(entry).isFile()); // what it leads to is still there

        const mDocumentFiles::OutResult copied =
            mDocumentFiles::fTakeOut(document, QStringLiteral("Kestova_DB"), desktop, true, ask);
        EXPECT_EQ(int(copied.outcome), int(mDocumentFiles::OutOutcome::TakenOut));
        EXPECT_EQ(filefixtures::readFile(desktop + QStringLiteral("/Kestova_DB")),
                  filefixtures::readFile(entry));
        EXPECT_TRUE(recordExists(document));
        EXPECT_EQ(asked, 0);
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
    }
    mGeneralSettings::SETpDBPath(QString());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6); // the vault in use is whole
    EXPECT_TRUE(storetest::boxTexts().isEmpty());
}
