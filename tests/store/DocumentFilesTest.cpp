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

void unlock(const QString& path) {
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
        QString folder;   // the folder looked in, for a name that stays in the folder
        QString standing; // what stands under the name instead of a file, if anything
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
        {"the sub-folder is a file",
         QStringLiteral("gone.txt"),
         [&] { return makeFile(sub); },
         FileState::Unreachable,
         sub,
         {}},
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
        mDocumentFiles::OutResult out;
        {
            const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
            out = mDocumentFiles::fTakeOut(document, QStringLiteral("report.txt"), desktop, c.copy,
                                           [&](const mDocumentFiles::FileLookup& lookup) {
                                               asked << lookup;
                                               return c.answer;
                                           });
            EXPECT_FALSE(watchdog.fired()) << "taking out waited on a pipe";
        }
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
