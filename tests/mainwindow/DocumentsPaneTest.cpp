#include "FileFixtures.h"
#include "app/KestovaState.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "common/VaultFixture.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "platform/Folders.h"
#include "platform/SqlStatement.h"
#include "platform/SystemOpener.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using filefixtures::readFile;
using filefixtures::writeFile;

namespace {

struct DocRow {
    int32_t pk;
    int32_t item;
    QString view;
    QString disk;
};

// The document rows of the vault, all of them or an item's.
QList<DocRow> vaultDocuments(int32_t item = -1) {
    const std::optional<RecordSet> rs =
        item < 0 ? mDataBase::fFetchAllDocuments() : mDataBase::fFetchDocumentsByItem(item);
    QList<DocRow> rows;
    if (!rs)
        return rows;
    for (RecordSet r = *rs; !r.atEnd(); r.moveNext())
        rows.append({r.integer(1), r.integer(3), r.text(5), r.text(6)});
    return rows;
}

QStringList boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes())
        texts << box.text;
    return texts;
}

// A real vault and a real documents list; the documents folder and the Desktop in the
// test's own temporary folder.
class DocumentsPane : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        testsupport::freshUserFolders();
        docs = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/Documents");
        QDir().mkpath(docs);
        downloads = testsupport::tempDir() + QStringLiteral("/Downloads");
        QDir().mkpath(downloads);
        desktop = platform::desktopFolder();
        mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
        platform::setSystemOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        list.setSelectionType(1);
        cDocumentsPane::Host host;
        host.itemKey = [this] { return itemKey; };
        host.buildDocuments = [this](const QString& key) { build(key); };
        host.showStatistics = [this] { ++statistics; };
        host.setDocCountText = [this](const QString& text) { countLabel = text; };
        pane = std::make_unique<cDocumentsPane>(host, list);
        pane->sConnectList();
        list.open();
        pane->SETpDelay(0);
    }
    void TearDown() override {
        mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptFile, {});
        mGeneralSettings::SETpDocumentsPath(QString());
    }

    // The list filled from the vault, as the window's rebuild does.
    void build(const QString& key) {
        ++builds;
        list.DeleteAllRows();
        for (const DocRow& r : vaultDocuments(key.toInt())) {
            list.AddRow(r.view);
            list.setCellTag(list.LastIndex(), 0, r.disk);
            list.setRowTag(list.LastIndex(), QString::number(r.pk));
        }
    }
    void select(const QStringList& viewNames) {
        for (int i = 0; i < list.ListCount(); ++i)
            list.setSelected(i, viewNames.contains(list.List(i)));
    }
    QString bringIn(const QString& fileName, const QByteArray& content, const QString& folder = {}) {
        const QString path = (folder.isEmpty() ? downloads : folder) + QLatin1Char('/') + fileName;
        writeFile(path, content);
        testsupport::fileDialogs().answerNext(path);
        pane->pilIn_ButtonAction();
        return path;
    }

    platform::ListBase list;
    std::unique_ptr<cDocumentsPane> pane;
    QString docs, downloads, desktop, countLabel;
    QString itemKey = QStringLiteral("7");
    QList<QUrl> opened;
    int statistics = 0;
    int builds = 0;
};

} // namespace

TEST_F(DocumentsPane, InMovesTheFileUnderItsDiskName) {
    const QString source = bringIn(QStringLiteral("Year's End Report.pdf"), "report");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/Years_End_Report.pdf")));
    EXPECT_EQ(readFile(docs + QStringLiteral("/Y/Years_End_Report.pdf")), QByteArray("report"));
    const QList<DocRow> stored = vaultDocuments();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].view, QStringLiteral("Years End Report.pdf"));
    EXPECT_EQ(stored[0].disk, QStringLiteral("Years_End_Report.pdf"));
    EXPECT_EQ(stored[0].item, 7);
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), QStringLiteral("Years End Report.pdf"));
    EXPECT_EQ(statistics, 1);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(DocumentsPane, InCopyKeepsTheSourceAndOutFindsTheFileAgain) {
    pane->rbCopyMove_Action(true);
    EXPECT_EQ(pane->GETpDropAction(), QStringLiteral("COPY"));
    const QString source = bringIn(QStringLiteral("my_notes.txt"), "notes");
    EXPECT_EQ(readFile(source), QByteArray("notes"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/m/my_notes.txt")), QByteArray("notes"));
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), QStringLiteral("my notes.txt"));

    select({QStringLiteral("my notes.txt")});
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(desktop + QStringLiteral("/my_notes.txt")), QByteArray("notes"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/m/my_notes.txt")), QByteArray("notes"));
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")});
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);
}

// The refused file is named, and gets back the name it had before the transfer.
TEST_F(DocumentsPane, ASecondFileOfTheSameNameIsRefusedInBothModes) {
    for (const bool copy : {false, true}) {
        pane->rbCopyMove_Action(copy);
        const QString name = copy ? QStringLiteral("same copy.txt") : QStringLiteral("same move.txt");
        const QString disk = copy ? QStringLiteral("same_copy.txt") : QStringLiteral("same_move.txt");
        bringIn(name, "first");
        const QString other = testsupport::tempDir() + QStringLiteral("/Other");
        QDir().mkpath(other);
        testsupport::presenter().clear();
        bringIn(name, "second", other);
        EXPECT_EQ(boxTexts(),
                  QStringList{QStringLiteral("An Error Occured: -1407 : File Already Exists ...\r") + name});
        // The first stays intact; the second stays where it was, under its own name.
        EXPECT_EQ(readFile(docs + QStringLiteral("/s/") + disk), QByteArray("first"));
        EXPECT_FALSE(QFileInfo::exists(other + QLatin1Char('/') + disk));
        EXPECT_EQ(readFile(other + QLatin1Char('/') + name), QByteArray("second"));
    }
    EXPECT_EQ(vaultDocuments().size(), 2);
    EXPECT_EQ(statistics, 4); // after successes and failures alike
}

TEST_F(DocumentsPane, GuardsAndCancelTouchNothing) {
    itemKey.clear();
    pane->pilIn_ButtonAction();
    pane->lstDocuments_DropObject({downloads + QStringLiteral("/x.txt")});
    itemKey = QStringLiteral("7");
    mGeneralSettings::SETpDocumentsPath(QString());
    pane->pilIn_ButtonAction();
    EXPECT_EQ(
        boxTexts(),
        (QStringList{QStringLiteral("Please Select an Item First ..."),
                     QStringLiteral("Please Select an Item First ..."),
                     QStringLiteral("Please Setup the Documents Folder from the Preferences Window ...")}));
    EXPECT_TRUE(testsupport::fileDialogs().requests().empty());
    EXPECT_EQ(testsupport::presenter().beepCount(), 0);

    mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
    testsupport::presenter().clear();
    pane->pilIn_ButtonAction(); // the dialog is cancelled
    EXPECT_EQ(testsupport::fileDialogs().requests().size(), 1u);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    EXPECT_EQ(statistics, 0);
    EXPECT_EQ(builds, 0);
}

TEST_F(DocumentsPane, ThreeDroppedFilesWithOneFailing) {
    // The second file's name is another item's document already.
    writeFile(docs + QStringLiteral("/c/clash.txt"), "already here");
    storetest::addDocument(8, QStringLiteral("clash.txt"), QStringLiteral("clash.txt"));
    QStringList dropped;
    for (const char* name : {"first.txt", "clash.txt", "third.txt"}) {
        writeFile(downloads + QLatin1Char('/') + QLatin1String(name), name);
        dropped << downloads + QLatin1Char('/') + QLatin1String(name);
    }
    pane->lstDocuments_DropObject(dropped);

    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("An Error Occured: -1407 : File Already Exists ...\rclash.txt")});
    EXPECT_EQ(readFile(docs + QStringLiteral("/f/first.txt")), QByteArray("first.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/t/third.txt")), QByteArray("third.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/c/clash.txt")), QByteArray("already here"));
    EXPECT_EQ(readFile(downloads + QStringLiteral("/clash.txt")), QByteArray("clash.txt"));
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(0), QStringLiteral("first.txt"));
    EXPECT_EQ(list.List(1), QStringLiteral("third.txt"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(statistics, 1);
}

TEST_F(DocumentsPane, ARefusedRecordPutsTheFileBack) {
    storetest::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON bas_doc_main "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        pane->rbCopyMove_Action(copy);
        testsupport::presenter().clear();
        // The file goes back under its own name, not the disk name it took for the transfer.
        const QString source = bringIn(QStringLiteral("kept one.txt"), "kept");
        EXPECT_EQ(QDir(downloads).entryList(QDir::Files | QDir::Hidden), QStringList{"kept one.txt"});
        EXPECT_EQ(readFile(source), QByteArray("kept"));
        EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/k/kept_one.txt")));
        EXPECT_TRUE(vaultDocuments().isEmpty());
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_EQ(boxTexts().last(),
                  QStringLiteral("An Error Occured: -1 :  Unexpected Error ...\rkept one.txt"));
        EXPECT_TRUE(list.ListCount() == 0);
        QFile::remove(source);
    }
}

TEST_F(DocumentsPane, OutMovesSelectedFilesAndThenDeletesTheirRecords) {
    for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
        bringIn(QLatin1String(name), name);
    writeFile(desktop + QStringLiteral("/beta.txt"), "on the desktop before");
    testsupport::presenter().clear();

    pane->pilOut_ButtonAction(); // nothing selected yet in this window
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Please Select a Document ...")});
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);
    testsupport::presenter().clear();

    select({QStringLiteral("alpha.txt"), QStringLiteral("beta.txt")});
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(desktop + QStringLiteral("/alpha.txt")), QByteArray("alpha.txt"));
    EXPECT_EQ(readFile(desktop + QStringLiteral("/beta.txt")), QByteArray("on the desktop before"));
    EXPECT_EQ(readFile(desktop + QStringLiteral("/beta (2).txt")), QByteArray("beta.txt"));
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/a/alpha.txt")));
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/b/beta.txt")));
    const QList<DocRow> left = vaultDocuments();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].view, QStringLiteral("gamma.txt"));
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "The Selected File(s) have been Removed and Placed on Your Desktop ...")});

    // With nothing selected no file moves, and no closing message claims one did.
    testsupport::presenter().clear();
    list.setListIndex(-1);
    pane->pilOut_ButtonAction();
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
}

// An account without a Desktop folder: it is made before the first file goes there.
TEST_F(DocumentsPane, OutMakesAMissingDesktopFolder) {
    bringIn(QStringLiteral("alpha.txt"), "alpha");
    ASSERT_TRUE(QDir(desktop).removeRecursively());
    pane->rbCopyMove_Action(true);
    testsupport::presenter().clear();
    select({QStringLiteral("alpha.txt")});
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(desktop + QStringLiteral("/alpha.txt")), QByteArray("alpha"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")});
}

TEST_F(DocumentsPane, AFailedMoveKeepsTheRecord) {
    bringIn(QStringLiteral("stay.txt"), "stay");
    select({QStringLiteral("stay.txt")});
    // A Desktop that cannot be made: a file stands at its path.
    writeFile(testsupport::tempDir() + QStringLiteral("/NoDesktop"), "a file");
    platform::setDesktopFolder(testsupport::tempDir() + QStringLiteral("/NoDesktop"));
    pane->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "An Error Occured: 100 - Destination Does Not Exist ...\rstay.txt")});
    EXPECT_EQ(readFile(docs + QStringLiteral("/s/stay.txt")), QByteArray("stay"));
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
}

// A moved file whose record the vault does not delete stays, and the document is named.
TEST_F(DocumentsPane, OutWithMoveFromAVaultThatCannotBeWrittenPutsTheFileBack) {
    bringIn(QStringLiteral("alpha.txt"), "alpha");
    if (!storetest::logOnReadOnly())
        GTEST_SKIP() << "running as root, which writes into read-only files";
    testsupport::presenter().clear();
    select({QStringLiteral("alpha.txt")});
    pane->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(),
              (QStringList{storetest::readOnlyWarning(QStringLiteral("Delete Failed:")),
                           QStringLiteral("This Document Was Not Removed from Kestova ...\ralpha.txt")}));
    EXPECT_EQ(readFile(docs + QStringLiteral("/a/alpha.txt")), QByteArray("alpha"));
    EXPECT_FALSE(QFileInfo::exists(desktop + QStringLiteral("/alpha.txt")));
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
}

// When the copy on the Desktop cannot go again either, the warning says where it is.
TEST_F(DocumentsPane, OutWithMoveNamesTheCopysPlaceWhenItCannotGo) {
    bringIn(QStringLiteral("alpha.txt"), "alpha");
    // The delete is refused after a folder has taken the place of the Desktop's copy.
    const auto occupy = [](sqlite3_context* context, int, sqlite3_value** args) {
        const QString place = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[0])));
        QFile::remove(place);
        writeFile(place + QStringLiteral("/inside.txt"), "taken");
        sqlite3_result_null(context);
    };
    ASSERT_EQ(sqlite3_create_function_v2(platform::fHandleOf(AppState().pDB), "occupy", 1, SQLITE_UTF8,
                                         nullptr, occupy, nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString onDesktop = desktop + QStringLiteral("/alpha.txt");
    storetest::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON bas_doc_main BEGIN SELECT "
                                   "occupy('%1'); SELECT RAISE(ABORT, 'refused'); END")
                        .arg(onDesktop));
    testsupport::presenter().clear();
    select({QStringLiteral("alpha.txt")});
    pane->pilOut_ButtonAction();
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Delete Failed:\nError Code: ")))
        << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts()[1],
              QStringLiteral("This Document Was Not Removed from Kestova ...\ralpha.txt\rA Copy "
                             "of its File Is Also Here:\r") +
                  onDesktop);
    EXPECT_EQ(readFile(docs + QStringLiteral("/a/alpha.txt")), QByteArray("alpha"));
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
}

// A document moved onto a full disk on another file system (a Desktop there, or a documents
// folder there): the copy is refused part way and leaves nothing, the file stays whole where
// it was (with its record, or under its own name), and the message names the document and
// the cause. With room again the same moves succeed.
TEST_F(DocumentsPane, AMoveOntoAFullDiskLeavesNothingAndNamesTheDocument) {
    const auto other = filefixtures::folderOnAnotherDevice(docs);
    if (!other)
        GTEST_SKIP() << "no second file system (/dev/shm) beside the temporary folder";
    const QByteArray big(3 * 1024 * 1024, 'b');
    constexpr rlim_t roomLeft = 1024 * 1024;
    bringIn(QStringLiteral("big doc.bin"), big);
    ASSERT_EQ(list.ListCount(), 1);
    const QString otherDesktop = other->path() + QStringLiteral("/Desktop");
    platform::setDesktopFolder(otherDesktop);

    testsupport::presenter().clear();
    select({QStringLiteral("big doc.bin")});
    filefixtures::withFileSizeLimit(roomLeft, [this] { pane->pilOut_ButtonAction(); });
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "An Error Occured: -1 - Unexpected Error ...\rbig doc.bin\rFile too large")});
    EXPECT_EQ(filefixtures::fileNames(otherDesktop), QStringList());
    EXPECT_EQ(readFile(docs + QStringLiteral("/b/big_doc.bin")), big);
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
    testsupport::presenter().clear();
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(otherDesktop + QStringLiteral("/big_doc.bin")), big);
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/b/big_doc.bin")));
    EXPECT_TRUE(vaultDocuments().isEmpty());

    // In from the other file system onto a full documents folder.
    const QString source = other->path() + QStringLiteral("/big doc.bin");
    ASSERT_TRUE(writeFile(source, big));
    testsupport::presenter().clear();
    testsupport::fileDialogs().answerNext(source);
    filefixtures::withFileSizeLimit(roomLeft, [this] { pane->pilIn_ButtonAction(); });
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "An Error Occured: -1 :  Unexpected Error ...\rbig doc.bin\rFile too large")});
    EXPECT_EQ(filefixtures::fileNames(docs + QStringLiteral("/b")), QStringList());
    EXPECT_EQ(readFile(source), big);
    EXPECT_TRUE(vaultDocuments().isEmpty());
    testsupport::presenter().clear();
    testsupport::fileDialogs().answerNext(source);
    pane->pilIn_ButtonAction();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(readFile(docs + QStringLiteral("/b/big_doc.bin")), big);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(vaultDocuments().size(), 1);
}

// A move refused for any other reason (a documents folder or a Desktop that cannot be
// written) names the document that stayed and the cause.
TEST_F(DocumentsPane, AnOutThatFailsNamesTheDocumentAndTheCause) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which ignores folder permissions";
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        bringIn(QLatin1String(name), name);
    const auto lock = [](const QString& folder, bool locked) {
        QFile::setPermissions(folder, locked ? QFile::ReadOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    lock(docs + QStringLiteral("/o"), true);
    testsupport::presenter().clear();
    select({QStringLiteral("one.txt"), QStringLiteral("two.txt")});
    pane->pilOut_ButtonAction();
    lock(docs + QStringLiteral("/o"), false);
    EXPECT_EQ(
        boxTexts(),
        (QStringList{QStringLiteral("An Error Occured: 102 - Access Denied ...\rone.txt\rPermission denied"),
                     QStringLiteral("The Selected File(s) have been Removed and Placed on Your Desktop "
                                    "...\rtwo.txt")}));
    EXPECT_EQ(readFile(docs + QStringLiteral("/o/one.txt")), QByteArray("one.txt"));

    lock(desktop, true);
    testsupport::presenter().clear();
    select({QStringLiteral("three.txt")});
    pane->pilOut_ButtonAction();
    lock(desktop, false);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "An Error Occured: 102 - Access Denied ...\rthree.txt\rPermission denied")});
    EXPECT_EQ(readFile(docs + QStringLiteral("/t/three.txt")), QByteArray("three.txt"));
    EXPECT_EQ(vaultDocuments().size(), 2);
}

TEST_F(DocumentsPane, DoubleClickOpensPresentMissingAndEncryptedDocuments) {
    int decryptWindows = 0;
    mWindowLinks::SETpOpener(mWindowLinks::Window::DecryptFile, [&decryptWindows] { ++decryptWindows; });
    bringIn(QStringLiteral("photo.png"), "png");
    bringIn(QStringLiteral("secret.V23ENC"), "enc");
    bringIn(QStringLiteral("gone.txt"), "gone");
    QFile::remove(docs + QStringLiteral("/g/gone.txt"));
    testsupport::presenter().clear();

    select({QStringLiteral("photo.png")});
    pane->lstDocuments_DoubleClick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(docs + QStringLiteral("/p/photo.png")));
    EXPECT_EQ(AppState().pfolFile, docs + QStringLiteral("/p/photo.png"));

    select({QStringLiteral("secret.V23ENC")});
    pane->lstDocuments_DoubleClick();
    EXPECT_EQ(decryptWindows, 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(AppState().pfolFile, docs + QStringLiteral("/s/secret.V23ENC"));

    select({QStringLiteral("gone.txt")});
    pane->lstDocuments_DoubleClick();
    EXPECT_EQ(AppState().pfolFile, docs + QStringLiteral("/s/secret.V23ENC"));
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].text,
              QStringLiteral("ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"));
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);

    list.setListIndex(-1);
    pane->lstDocuments_DoubleClick();
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u);
}

// A listed document whose entry is no regular file (a named pipe, a device, a folder: an
// earlier version could store one) is never handed to the system, whose viewer could wait on a
// pipe for ever: the double-click opens nothing and says what stands there.
TEST_F(DocumentsPane, ADoubleClickOnADocumentThatIsNoFileOpensNothingAndSaysWhatStandsThere) {
    struct Case {
        QString view;
        std::function<bool(const QString&)> make;
        QString standing;
    };
    const QList<Case> cases{
        {QStringLiteral("pipe.txt"), [](const QString& path) { return filefixtures::makePipe(path); },
         QStringLiteral("a Named Pipe (FIFO)")},
        {QStringLiteral("device.txt"),
         [](const QString& path) { return QFile::link(QStringLiteral("/dev/null"), path); },
         QStringLiteral("a Link to a Device")},
        {QStringLiteral("folder.txt"), [](const QString& path) { return QDir().mkpath(path); },
         QStringLiteral("a Folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.toStdString());
        const QString path = mDataBase::fDocumentFile(c.view).value();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(c.make(path));
        ASSERT_GT(mDataBase::fInsertDocument(c.view, c.view, itemKey), 0);
        build(itemKey);
        select({c.view});
        testsupport::presenter().clear();
        AppState().pfolFile.clear();
        {
            const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
            pane->lstDocuments_DoubleClick();
            EXPECT_FALSE(watchdog.fired()) << "opening waited on a pipe";
        }
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(AppState().pfolFile.isEmpty());
        ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
        EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("WARNING:"));
        EXPECT_EQ(
            testsupport::presenter().boxes()[0].text,
            QStringLiteral("ERROR:  Cannot Find this File ...\rAn Error Occured: 107 : Not a File ...\r") +
                c.view + QStringLiteral("\rFound Under its Name Instead of a File: ") + c.standing);
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
    }
}

TEST_F(DocumentsPane, ADocumentNoApplicationCanOpenIsNamedInAWarning) {
    bringIn(QStringLiteral("odd.xyz"), "odd");
    platform::setSystemOpener([this](const QUrl& url) {
        opened << url;
        return false; // the system found no application for it
    });
    testsupport::presenter().clear();
    select({QStringLiteral("odd.xyz")});
    pane->lstDocuments_DoubleClick();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(docs + QStringLiteral("/o/odd.xyz"))});
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].text,
              QStringLiteral("ERROR:  No Application Could Open this File ...\rodd.xyz"));
    EXPECT_EQ(testsupport::presenter().boxes()[0].icon, platform::MessageIcon::Caution);
}

TEST_F(DocumentsPane, AHostileDiskNameOpensNothingAndMovesNothing) {
    const QString outside = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/outside.txt");
    writeFile(outside, "outside");
    const QString hostile = QStringLiteral("../../outside.txt");
    ASSERT_GT(mDataBase::fInsertDocument(hostile, hostile, itemKey), 0);
    build(itemKey);
    select({hostile});
    EXPECT_NE(pane->GETpDocPk(), 0);

    pane->lstDocuments_DoubleClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(AppState().pfolFile.isEmpty());
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(outside), QByteArray("outside"));
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files), QStringList());
    EXPECT_EQ(vaultDocuments().size(), 1);
    for (const auto& box : testsupport::presenter().boxes())
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("ERROR:  Cannot Find this File ...")));
}

TEST_F(DocumentsPane, NoTransferStartsWhileOneRuns) {
    for (const char* name : {"one.txt", "two.txt"})
        bringIn(QLatin1String(name), name);
    select({QStringLiteral("one.txt"), QStringLiteral("two.txt")});
    // A Desktop that cannot be made: a file stands at its path.
    writeFile(testsupport::tempDir() + QStringLiteral("/NoDesktop"), "a file");
    platform::setDesktopFolder(testsupport::tempDir() + QStringLiteral("/NoDesktop"));
    int refusedInside = 0;
    testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
        EXPECT_TRUE(pane->isBusy());
        const int before = int(testsupport::fileDialogs().requests().size());
        pane->pilIn_ButtonAction();
        pane->pilOut_ButtonAction();
        if (int(testsupport::fileDialogs().requests().size()) == before)
            ++refusedInside;
    };
    pane->pilOut_ButtonAction();
    testsupport::presenter().onShow = {};
    EXPECT_EQ(refusedInside, 2); // one box per failed file, nothing started inside either
    EXPECT_FALSE(pane->isBusy());
    EXPECT_EQ(testsupport::presenter().boxes().size(), 2u);
}

TEST_F(DocumentsPane, ADroppedFileWhoseNameCouldLeaveTheFolderIsRefused) {
    const QString odd = downloads + QStringLiteral("/..\\..\\odd.txt");
    writeFile(odd, "odd");
    pane->lstDocuments_DropObject({odd});
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("An Error Occured: 105 : Invalid Name ...\r..\\..\\odd.txt")});
    EXPECT_EQ(readFile(odd), QByteArray("odd"));
    EXPECT_TRUE(vaultDocuments().isEmpty());
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(DocumentsPane, DroppedFilesAreCopiedInCopyMode) {
    pane->rbCopyMove_Action(true);
    QStringList dropped;
    for (const char* name : {"one two.txt", "three.txt"}) {
        writeFile(downloads + QLatin1Char('/') + QLatin1String(name), name);
        dropped << downloads + QLatin1Char('/') + QLatin1String(name);
    }
    pane->lstDocuments_DropObject(dropped);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    // The sources stay, under their disk names.
    EXPECT_EQ(readFile(downloads + QStringLiteral("/one_two.txt")), QByteArray("one two.txt"));
    EXPECT_EQ(readFile(downloads + QStringLiteral("/three.txt")), QByteArray("three.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/o/one_two.txt")), QByteArray("one two.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/t/three.txt")), QByteArray("three.txt"));
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(0), QStringLiteral("one two.txt"));
    EXPECT_EQ(list.CellTag(0, 0).toString(), QStringLiteral("one_two.txt"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(statistics, 1);
}

// The pane and the drop show what bringing a file in decided: nothing for a file of the
// documents folder, recorded where it lies, and a box naming each file that was refused (a link
// that points nowhere, a sub-folder that cannot be made), its cause on a line of its own.
TEST_F(DocumentsPane, InAndDropShowWhatBringingAFileInDecided) {
    pane->rbCopyMove_Action(true);
    writeFile(docs + QStringLiteral("/m/my_doc.bin"), "found there");
    testsupport::fileDialogs().answerNext(docs + QStringLiteral("/m/my_doc.bin"));
    pane->pilIn_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList());
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), QStringLiteral("my doc.bin"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/m/my_doc.bin")), QByteArray("found there"));

    pane->rbCopyMove_Action(false);
    writeFile(docs + QStringLiteral("/o/other doc.bin"), "also there");
    const QString dangling = downloads + QStringLiteral("/gone link.txt");
    ASSERT_EQ(::symlink("nowhere.txt", QFile::encodeName(dangling).constData()), 0);
    writeFile(docs + QStringLiteral("/n"), "a file where a sub-folder would go");
    writeFile(downloads + QStringLiteral("/note.txt"), "note");
    pane->lstDocuments_DropObject(
        {docs + QStringLiteral("/o/other doc.bin"), dangling, downloads + QStringLiteral("/note.txt")});
    EXPECT_EQ(
        boxTexts(),
        (QStringList{QStringLiteral("An Error Occured: 101 : File Not Found ...\rgone link.txt\rA Link to a "
                                    "File That Is Not There: ") +
                         downloads + QStringLiteral("/nowhere.txt"),
                     QStringLiteral("An Error Occured: 106 : Cannot Make the Documents Sub-Folder "
                                    "...\rnote.txt\r") +
                         docs + QStringLiteral("/n\rFile exists")}));
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1), QStringLiteral("other doc.bin"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/o/other_doc.bin")), QByteArray("also there"));
    EXPECT_EQ(readFile(downloads + QStringLiteral("/note.txt")), QByteArray("note"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(vaultDocuments().size(), 2);
}

namespace {

// A transfer ended at a step, as a crash or a power cut would end it.
struct CutShort {};

// Ends every transfer at `step` while it lives; `reached` tells whether one got there.
class CutAt {
public:
    explicit CutAt(mDocumentTransfer::Step step) {
        mDocumentTransfer::SETpStepWatch([this, step](mDocumentTransfer::Step done) {
            if (done != step)
                return;
            reached = true;
            throw CutShort{};
        });
    }
    ~CutAt() { mDocumentTransfer::SETpStepWatch({}); }
    CutAt(const CutAt&) = delete;
    CutAt& operator=(const CutAt&) = delete;
    bool reached = false;
};

const char* stepName(mDocumentTransfer::Step step) {
    switch (step) {
    case mDocumentTransfer::Step::Renamed:
        return "renamed";
    case mDocumentTransfer::Step::Written:
        return "written";
    case mDocumentTransfer::Step::Placed:
        return "placed";
    case mDocumentTransfer::Step::Recorded:
        return "recorded";
    }
    return "?";
}

constexpr mDocumentTransfer::Step kSteps[] = {
    mDocumentTransfer::Step::Renamed, mDocumentTransfer::Step::Written, mDocumentTransfer::Step::Placed,
    mDocumentTransfer::Step::Recorded};

// The visible files of a folder (a transfer's temporary files are hidden).
QStringList visibleFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// An In cut short at any step leaves the file whole in the user's folder or the vault complete
// (its record naming a whole file), never a record without its file; bringing the file in
// again then succeeds, also over what the cut left in the documents folder.
TEST_F(DocumentsPane, AnInCutShortAtAnyStepLeavesTheFileWholeAndARetrySucceeds) {
    const auto other = filefixtures::folderOnAnotherDevice(testsupport::tempDir());
    struct Mode {
        const char* name;
        bool copy;
        QString folder;
    };
    QList<Mode> modes{{"move", false, downloads}, {"copy", true, downloads}};
    if (other)
        modes.append({"move from another file system", false, other->path()});
    const QByteArray content("the whole of it");
    const QString sub = docs + QStringLiteral("/c");
    for (const Mode& mode : modes) {
        for (const mDocumentTransfer::Step step : kSteps) {
            SCOPED_TRACE(std::string(mode.name) + ", cut when " + stepName(step));
            pane->rbCopyMove_Action(mode.copy);
            bool reached = false;
            {
                CutAt cut(step);
                try {
                    bringIn(QStringLiteral("cut short.txt"), content, mode.folder);
                } catch (const CutShort&) {
                }
                reached = cut.reached;
            }
            if (!reached) {
                ASSERT_NE(step, mDocumentTransfer::Step::Placed);
                // This transfer has no such step (a move on one file system writes no copy).
                ASSERT_FALSE(mode.copy || mode.folder != downloads);
                QFile::remove(sub + QStringLiteral("/cut_short.txt"));
                storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
                QFile::remove(mode.folder + QStringLiteral("/cut_short.txt"));
                continue;
            }
            const QString renamed = mode.folder + QStringLiteral("/cut_short.txt");
            const QList<DocRow> rows = vaultDocuments();
            if (step == mDocumentTransfer::Step::Recorded) {
                // The vault is complete; the user's file goes only after that.
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(readFile(sub + QStringLiteral("/cut_short.txt")), content);
                EXPECT_EQ(readFile(renamed), content);
            } else {
                // No record, and the user's file is whole under its disk name.
                EXPECT_TRUE(rows.isEmpty());
                EXPECT_EQ(readFile(renamed), content);
                // Brought in again: one record, its file whole, the source gone for a move.
                testsupport::presenter().clear();
                testsupport::fileDialogs().answerNext(renamed);
                pane->pilIn_ButtonAction();
                EXPECT_EQ(boxTexts(), QStringList());
                const QList<DocRow> after = vaultDocuments();
                ASSERT_EQ(after.size(), 1);
                EXPECT_EQ(after[0].disk, QStringLiteral("cut_short.txt"));
                EXPECT_EQ(after[0].view, QStringLiteral("cut short.txt"));
                EXPECT_EQ(QFileInfo::exists(renamed), mode.copy);
            }
            EXPECT_EQ(readFile(sub + QStringLiteral("/cut_short.txt")), content);
            EXPECT_EQ(visibleFiles(sub), QStringList{"cut_short.txt"});
            // Ready for the next case.
            QDir(sub).removeRecursively();
            storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
            QFile::remove(renamed);
        }
    }
}

// A Move cut short once the user's file was linked under the document's name, brought in again
// as a Copy: the document is a file of its own, not the user's file under a second name.
TEST_F(DocumentsPane, ACopyAfterAMoveCutShortSharesNoFileWithTheUser) {
    const QString placed = docs + QStringLiteral("/l/linked.txt");
    pane->rbCopyMove_Action(false);
    const QString source = downloads + QStringLiteral("/linked.txt");
    {
        CutAt cut(mDocumentTransfer::Step::Placed);
        try {
            bringIn(QStringLiteral("linked.txt"), "mine");
        } catch (const CutShort&) {
        }
        ASSERT_TRUE(cut.reached);
    }
    ASSERT_TRUE(mDocumentTransfer::fIsSameFile(source, placed));
    pane->rbCopyMove_Action(true);
    testsupport::fileDialogs().answerNext(source);
    pane->pilIn_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList());
    ASSERT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(vaultDocuments()[0].disk, QStringLiteral("linked.txt"));
    EXPECT_FALSE(mDocumentTransfer::fIsSameFile(source, placed));
    EXPECT_EQ(readFile(placed), QByteArray("mine"));
    EXPECT_EQ(readFile(source), QByteArray("mine"));
}

// A file of the incoming name that no record names (left by an In cut short) becomes the
// document when it holds the same bytes; any other such file is left as it is and the
// document takes a free name, free on the disk and in the vault.
TEST_F(DocumentsPane, ALeftoverOfTheSameBytesIsTakenOverAndAnyOtherIsLeftAlone) {
    writeFile(docs + QStringLiteral("/s/same.txt"), "same bytes");
    const QString same = bringIn(QStringLiteral("same.txt"), "same bytes");
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(same));
    EXPECT_EQ(visibleFiles(docs + QStringLiteral("/s")), QStringList{"same.txt"});
    ASSERT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(vaultDocuments()[0].disk, QStringLiteral("same.txt"));

    // Another file of the name, and a record of the first free name whose file is gone.
    writeFile(docs + QStringLiteral("/o/other.txt"), "someone else's");
    storetest::addDocument(8, QStringLiteral("other (2).txt"), QStringLiteral("other_(2).txt"));
    const QString other = bringIn(QStringLiteral("other.txt"), "mine");
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(readFile(docs + QStringLiteral("/o/other.txt")), QByteArray("someone else's"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/o/other_(3).txt")), QByteArray("mine"));
    const QList<DocRow> rows = vaultDocuments(7);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].view, QStringLiteral("other (3).txt"));
    EXPECT_EQ(rows[0].disk, QStringLiteral("other_(3).txt"));
    EXPECT_EQ(list.List(0), QStringLiteral("other (3).txt"));
}

// A record's file reached under another spelling of its name (as a disk that does not tell
// the two apart resolves it) is that record's: never taken over by a second record.
TEST_F(DocumentsPane, ARecordsFileUnderAnotherSpellingIsNeverTakenOver) {
    const QString recorded = QStringLiteral("cafe\u0301.txt"); // decomposed
    const QString incoming = QStringLiteral("caf\u00e9.txt");  // composed
    writeFile(docs + QStringLiteral("/c/") + recorded, "menu");
    storetest::addDocument(8, recorded, recorded);
    ASSERT_EQ(::link(QFile::encodeName(docs + QStringLiteral("/c/") + recorded).constData(),
                     QFile::encodeName(docs + QStringLiteral("/c/") + incoming).constData()),
              0);
    const QString source = bringIn(incoming, "menu");
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("An Error Occured: -1407 : File Already Exists ...\r") + incoming});
    EXPECT_EQ(readFile(source), QByteArray("menu"));
    EXPECT_EQ(vaultDocuments().size(), 1);
}

// An Out with Move cut short at any step leaves the document whole in the documents folder
// with its record, or on the Desktop without it; done again, it succeeds.
TEST_F(DocumentsPane, AnOutCutShortAtAnyStepLeavesTheDocumentWholeAndARetrySucceeds) {
    const auto other = filefixtures::folderOnAnotherDevice(testsupport::tempDir());
    QStringList desktops{desktop};
    if (other)
        desktops << other->path();
    const QByteArray content("taken out");
    const QString inVault = docs + QStringLiteral("/o/out.txt");
    for (const QString& onDesktop : desktops) {
        platform::setDesktopFolder(onDesktop);
        for (const mDocumentTransfer::Step step : kSteps) {
            SCOPED_TRACE(std::string(onDesktop == desktop ? "same" : "another") + " file system, cut when " +
                         stepName(step));
            bringIn(QStringLiteral("out.txt"), content);
            select({QStringLiteral("out.txt")});
            pane->lstDocuments_Change();
            bool reached = false;
            {
                CutAt cut(step);
                try {
                    pane->pilOut_ButtonAction();
                } catch (const CutShort&) {
                }
                reached = cut.reached;
            }
            EXPECT_FALSE(pane->isBusy());
            const QString placed = onDesktop + QStringLiteral("/out.txt");
            if (reached && step == mDocumentTransfer::Step::Recorded) {
                // The record went with the file on the Desktop; the documents folder's file,
                // named by no record, is taken over when the same file comes in again.
                EXPECT_TRUE(vaultDocuments().isEmpty());
                EXPECT_EQ(readFile(placed), content);
                testsupport::presenter().clear();
                testsupport::fileDialogs().answerNext(placed);
                pane->pilIn_ButtonAction();
                EXPECT_EQ(boxTexts(), QStringList());
                EXPECT_FALSE(QFileInfo::exists(placed));
            } else if (reached) {
                // The record and its file stay whole; done again, the Out succeeds.
                ASSERT_EQ(vaultDocuments().size(), 1);
                EXPECT_EQ(readFile(inVault), content);
                select({QStringLiteral("out.txt")});
                pane->pilOut_ButtonAction();
                EXPECT_TRUE(vaultDocuments().isEmpty());
                EXPECT_FALSE(QFileInfo::exists(inVault));
                const QStringList onThere = visibleFiles(onDesktop);
                ASSERT_FALSE(onThere.isEmpty());
                EXPECT_EQ(readFile(onDesktop + QLatin1Char('/') + onThere.last()), content);
            }
            // Ready for the next case.
            for (const QString& name : visibleFiles(onDesktop))
                QFile::remove(onDesktop + QLatin1Char('/') + name);
            QDir(docs + QStringLiteral("/o")).removeRecursively();
            storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
            build(itemKey);
        }
    }
}

namespace {

// The question an Out with Move asks about a document whose file is not in the documents folder.
// `standing`: what stands under the name instead of a file, when anything does.
QString notInFolderQuestion(const QString& shownName, const QString& folder, const QString& standing = {},
                            bool atSubFolder = false) {
    const QString found =
        atSubFolder ? QStringLiteral("\rFound Where its Sub-Folder Should Be, Instead of a Folder: ")
                    : QStringLiteral("\rFound Under its Name Instead of a File: ");
    return QStringLiteral("This Document's File Is Not in the Documents Folder ...\r") + shownName +
           QStringLiteral("\rLooked For In: ") + folder +
           (standing.isEmpty() ? QString() : found + standing) +
           QStringLiteral("\rIs the Media Mounted and Available ? Was the Documents Folder Changed ?\rIf the "
                          "File Is Gone, its Record Can Be Removed so that the Item Can Be Deleted ...");
}

} // namespace

// An Out with Move of a document whose file is not in a documents folder that can be read asks
// before its record goes, and keeps it unless told otherwise: the file may be gone, or on a
// disk that is not mounted. An entry under its name that is no file (a link that points
// nowhere, a named pipe) is asked about alike, named in the question, and stays. A folder
// that is not there, and a Copy, remove nothing.
TEST_F(DocumentsPane, AMoveOfADocumentWhoseFileIsNotFoundAsksAndKeepsItsRecordByDefault) {
    const QString cannotFind = QStringLiteral(
        "ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?\rgone file.txt");
    const QString sub = docs + QStringLiteral("/g");
    const QString entry = sub + QStringLiteral("/gone_file.txt");
    const auto removeFile = [&] { QFile::remove(entry); };
    const auto danglingLink = [&] {
        removeFile();
        ASSERT_TRUE(QFile::link(QStringLiteral("older/gone_file.txt"), entry));
    };
    const auto pipe = [&] {
        removeFile();
        ASSERT_TRUE(filefixtures::makePipe(entry));
    };
    enum class Answer { None, Escape, Remove };
    struct Case {
        const char* name;
        bool copy;
        std::function<void()> arrange;
        Answer answer;
        bool asked;
        bool recordGoes;
        QString standing;
        bool atSubFolder = false; // what stands there stands at the sub-folder's place
    };
    const auto fileForSubFolder = [&] {
        QDir(sub).removeRecursively();
        ASSERT_TRUE(writeFile(sub, "not a folder"));
    };
    const QList<Case> cases{
        {"file removed, the default button", false, removeFile, Answer::None, true, false, {}},
        {"a file where the sub-folder should be, the default button", false, fileForSubFolder, Answer::None,
         true, false, QStringLiteral("a File"), true},
        {"a file where the sub-folder should be, Remove Record", false, fileForSubFolder, Answer::Remove,
         true, true, QStringLiteral("a File"), true},
        {"file removed, Escape or the close box", false, removeFile, Answer::Escape, true, false, {}},
        {"file removed, Remove Record", false, removeFile, Answer::Remove, true, true, {}},
        {"sub-folder removed, the default button",
         false,
         [&] { QDir(sub).removeRecursively(); },
         Answer::None,
         true,
         false,
         {}},
        {"sub-folder removed, Remove Record",
         false,
         [&] { QDir(sub).removeRecursively(); },
         Answer::Remove,
         true,
         true,
         {}},
        {"file removed, copy", true, removeFile, Answer::None, false, false, {}},
        {"a link that points nowhere, the default button", false, danglingLink, Answer::None, true, false,
         QStringLiteral("a Link that Points Nowhere")},
        {"a link that points nowhere, Remove Record", false, danglingLink, Answer::Remove, true, true,
         QStringLiteral("a Link that Points Nowhere")},
        {"a named pipe, Remove Record", false, pipe, Answer::Remove, true, true,
         QStringLiteral("a Named Pipe (FIFO)")},
        {"a link that points nowhere, copy", true, danglingLink, Answer::None, false, false, {}},
        {"documents folder not mounted",
         false,
         [&] {
             mGeneralSettings::SETpDocumentsPath(
                 storetest::urlOf(testsupport::tempDir() + QStringLiteral("/Unmounted/")));
         },
         Answer::None,
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
        pane->rbCopyMove_Action(false);
        bringIn(QStringLiteral("gone file.txt"), "gone");
        select({QStringLiteral("gone file.txt")});
        pane->lstDocuments_Change();
        pane->rbCopyMove_Action(c.copy);
        c.arrange();
        testsupport::presenter().clear();
        if (c.answer == Answer::Escape)
            testsupport::presenter().answerNext(platform::ButtonRole::Cancel);
        else if (c.answer == Answer::Remove)
            testsupport::presenter().answerNext("Remove Record");
        const mDocumentTransfer::Entry before = mDocumentTransfer::fEntryAt(entry);
        {
            const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
            pane->pilOut_ButtonAction();
            EXPECT_FALSE(watchdog.fired()) << "Out waited on a pipe";
        }
        // What stands under the name stays as it was.
        EXPECT_EQ(mDocumentTransfer::fEntryAt(entry).kind, before.kind);
        const std::vector<platform::MessageBoxSpec> boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
        if (c.asked) {
            EXPECT_EQ(boxes[0].text,
                      notInFolderQuestion(QStringLiteral("gone file.txt"), sub, c.standing, c.atSubFolder));
            EXPECT_EQ(boxes[0].buttons, (QStringList{"Keep Record", "Remove Record"}));
            EXPECT_EQ(boxes[0].defaultButton, 0);
            EXPECT_EQ(boxes[0].cancelButton, 0);
        } else {
            EXPECT_EQ(boxes[0].text, cannotFind);
        }
        EXPECT_EQ(vaultDocuments().size(), c.recordGoes ? 0 : 1);
        EXPECT_EQ(list.ListCount(), c.recordGoes ? 0 : 1);
        EXPECT_EQ(countLabel, c.recordGoes ? QStringLiteral("Documents: 0") : QStringLiteral("Documents: 1"));
        EXPECT_TRUE(visibleFiles(desktop).isEmpty());
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
        QDir(sub).removeRecursively();
        QFile::remove(sub);
        build(itemKey);
    }
}

// After the Documents preference names a new, empty folder, an In makes the letter's
// sub-folder there; an Out with Move of an older document of that letter then asks, keeps its
// record by default and touches its file nowhere. Back in its folder, the document goes out.
TEST_F(DocumentsPane, AnOutAfterTheDocumentsFolderChangedKeepsTheRecordByDefault) {
    bringIn(QStringLiteral("alpha.txt"), "alpha");
    const QString newDocs = testsupport::tempDir() + QStringLiteral("/New Documents");
    QDir().mkpath(newDocs);
    mGeneralSettings::SETpDocumentsPath(storetest::urlOf(newDocs + QStringLiteral("/")));
    bringIn(QStringLiteral("another.txt"), "another");
    ASSERT_TRUE(QFileInfo::exists(newDocs + QStringLiteral("/a/another.txt")));
    select({QStringLiteral("alpha.txt")});
    pane->lstDocuments_Change();
    testsupport::presenter().clear();
    pane->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(),
              QStringList{notInFolderQuestion(QStringLiteral("alpha.txt"), newDocs + QStringLiteral("/a"))});
    EXPECT_EQ(vaultDocuments().size(), 2);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(readFile(docs + QStringLiteral("/a/alpha.txt")), QByteArray("alpha"));
    EXPECT_TRUE(visibleFiles(desktop).isEmpty());

    mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
    testsupport::presenter().clear();
    pane->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "The Selected File(s) have been Removed and Placed on Your Desktop ...")});
    EXPECT_EQ(readFile(desktop + QStringLiteral("/alpha.txt")), QByteArray("alpha"));
    EXPECT_EQ(vaultDocuments().size(), 1);
}

// A folder that cannot be read proves nothing either (a user without the rights to it): the
// documents folder or the document's sub-folder.
TEST_F(DocumentsPane, ADocumentInAFolderThatCannotBeReadKeepsItsRecord) {
    bringIn(QStringLiteral("locked.txt"), "locked");
    select({QStringLiteral("locked.txt")});
    pane->lstDocuments_Change();
    const QString sub = docs + QStringLiteral("/l");
    for (const QString& folder : {sub, docs}) {
        SCOPED_TRACE(folder.toStdString());
        QFile::setPermissions(folder, QFileDevice::WriteOwner);
        if (QFileInfo(sub + QStringLiteral("/locked.txt")).isReadable()) {
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            GTEST_SKIP() << "running with rights that ignore folder permissions";
        }
        testsupport::presenter().clear();
        pane->pilOut_ButtonAction();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(boxTexts(),
                  QStringList{QStringLiteral("ERROR:  Cannot Find this File ...\rIs the Media Mounted "
                                             "and Available ?\rlocked.txt")});
        EXPECT_EQ(vaultDocuments().size(), 1);
        EXPECT_EQ(list.ListCount(), 1);
        EXPECT_EQ(readFile(sub + QStringLiteral("/locked.txt")), QByteArray("locked"));
    }
}
