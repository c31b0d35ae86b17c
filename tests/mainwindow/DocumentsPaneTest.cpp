#include "FileFixtures.h"
#include "app/KestovaState.h"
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
    writeFile(docs + QStringLiteral("/c/clash.txt"), "already here");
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

    // A file missing from the documents folder keeps its record too, and is reported.
    platform::setDesktopFolder(desktop);
    QFile::remove(docs + QStringLiteral("/s/stay.txt"));
    testsupport::presenter().clear();
    pane->pilOut_ButtonAction();
    EXPECT_EQ(vaultDocuments().size(), 1);
    EXPECT_EQ(list.ListCount(), 1);
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("WARNING:"));
    EXPECT_TRUE(testsupport::presenter().boxes()[0].text.startsWith(
        QStringLiteral("ERROR:  Cannot Find this File ...")));
}

// A moved file whose record the vault does not delete goes back, and the document is named.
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

// When the file cannot go back either, the warning says where it is.
TEST_F(DocumentsPane, OutWithMoveNamesTheFilesPlaceWhenItCannotGoBack) {
    bringIn(QStringLiteral("alpha.txt"), "alpha");
    // The delete is refused after another file has taken the document's place.
    const auto occupy = [](sqlite3_context* context, int, sqlite3_value** args) {
        const QString disk = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[0])));
        writeFile(mDataBase::fDocumentFile(disk).value_or(QString()), "taken");
        sqlite3_result_null(context);
    };
    ASSERT_EQ(sqlite3_create_function_v2(platform::fHandleOf(AppState().pDB), "occupy", 1, SQLITE_UTF8,
                                         nullptr, occupy, nullptr, nullptr, nullptr),
              SQLITE_OK);
    storetest::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON bas_doc_main BEGIN SELECT "
                                   "occupy(OLD.doc_diskname); SELECT RAISE(ABORT, 'refused'); END"));
    testsupport::presenter().clear();
    select({QStringLiteral("alpha.txt")});
    pane->pilOut_ButtonAction();
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Delete Failed:\nError Code: ")))
        << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts()[1],
              QStringLiteral("This Document Was Not Removed from Kestova ...\ralpha.txt\rIts File "
                             "Could Not Be Put Back and Is Now Here:\r") +
                  desktop + QStringLiteral("/alpha.txt"));
    EXPECT_EQ(readFile(desktop + QStringLiteral("/alpha.txt")), QByteArray("alpha"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/a/alpha.txt")), QByteArray("taken"));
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
