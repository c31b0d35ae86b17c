#include "FileFixtures.h"
#include "app/KestovaState.h"
#include "common/TestSupport.h"
#include "mainwindow/cDocumentsPane.h"
#include "mainwindow/mWindowLinks.h"
#include "platform/Folders.h"
#include "platform/SystemOpener.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using filefixtures::readFile;
using filefixtures::writeFile;

namespace {

const int kDiskRole = Qt::UserRole;
const int kRowTagRole = Qt::UserRole + 1;

// The documents list as a real list widget: view name as text, disk name and key as tags.
class ListRows : public cDocumentRows {
public:
    ListRows() { list.setSelectionMode(QAbstractItemView::MultiSelection); }
    int rowCount() const override { return list.count(); }
    bool isSelected(int row) const override { return list.item(row)->isSelected(); }
    QString viewName(int row) const override { return list.item(row)->text(); }
    QString diskName(int row) const override { return list.item(row)->data(kDiskRole).toString(); }
    QString rowTag(int row) const override { return list.item(row)->data(kRowTagRole).toString(); }
    void removeRow(int row) override { delete list.takeItem(row); }
    int listIndex() const override {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->isSelected())
                return i;
        return -1;
    }
    QListWidget list;
};

struct DocRow {
    int32_t pk;
    int32_t item;
    QString view;
    QString disk;
};

// A vault datafile with its documents table, in the test's temporary folder.
class Vault {
public:
    Vault() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pane-test"));
        db.setDatabaseName(testsupport::tempDir() + QStringLiteral("/Kestova_DB"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE bas_doc_main (doc_pk INTEGER PRIMARY KEY, doc_updguid TEXT, doc_vau_pk INTEGER, "
            "doc_date TEXT, doc_viewname TEXT, doc_diskname TEXT)")));
    }
    ~Vault() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("pane-test"));
    }
    int32_t insert(const QString& view, const QString& disk, const QString& item) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO bas_doc_main (doc_updguid, doc_vau_pk, doc_date, doc_viewname, "
                                 "doc_diskname) VALUES ('Virgin', ?, '2026/01/01  00:00:00', ?, ?)"));
        q.addBindValue(item.toInt());
        q.addBindValue(view);
        q.addBindValue(disk);
        if (failInserts || !q.exec())
            return -1;
        return q.lastInsertId().toInt();
    }
    bool remove(int32_t pk) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM bas_doc_main WHERE doc_pk = ?"));
        q.addBindValue(pk);
        return q.exec();
    }
    QList<DocRow> rows(int32_t item = -1) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT doc_pk, doc_vau_pk, doc_viewname, doc_diskname FROM bas_doc_main "
                                 "WHERE ? < 0 OR doc_vau_pk = ? ORDER BY doc_viewname"));
        q.addBindValue(item);
        q.addBindValue(item);
        EXPECT_TRUE(q.exec());
        QList<DocRow> result;
        while (q.next())
            result.append(
                {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
        return result;
    }
    QSqlDatabase db;
    bool failInserts = false;
};

QStringList boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes())
        texts << box.text;
    return texts;
}

class DocumentsPane : public testing::Test {
protected:
    void SetUp() override {
        testsupport::freshUserFolders();
        docs = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/Documents");
        QDir().mkpath(docs);
        downloads = testsupport::tempDir() + QStringLiteral("/Downloads");
        QDir().mkpath(downloads);
        desktop = platform::desktopFolder();
        platform::setSystemOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        cDocumentsPane::Host host;
        host.itemKey = [this] { return itemKey; };
        host.documentsPath = [this] { return documentsPath; };
        host.buildDocuments = [this](const QString& key) { build(key); };
        host.showStatistics = [this] { ++statistics; };
        host.setDocCountText = [this](const QString& text) { countLabel = text; };
        host.insertDocument = [this](const QString& v, const QString& d, const QString& k) {
            return vault.insert(v, d, k);
        };
        host.deleteDocument = [this](int32_t pk) { return vault.remove(pk); };
        pane = std::make_unique<cDocumentsPane>(host, rows);
        pane->SETpDelay(0);
        documentsPath = QUrl::fromLocalFile(docs + QStringLiteral("/")).toString();
    }
    void TearDown() override { mWindowLinks::SETpOpener(mWindowLinks::kDecryptFile, {}); }

    // The list filled from the vault, as the window's rebuild does.
    void build(const QString& key) {
        ++builds;
        rows.list.clear();
        for (const DocRow& r : vault.rows(key.toInt())) {
            auto* item = new QListWidgetItem(r.view, &rows.list);
            item->setData(kDiskRole, r.disk);
            item->setData(kRowTagRole, QString::number(r.pk));
        }
    }
    void select(const QStringList& viewNames) {
        for (int i = 0; i < rows.list.count(); ++i) {
            const bool on = viewNames.contains(rows.list.item(i)->text());
            rows.list.item(i)->setSelected(on);
            if (on)
                rows.list.setCurrentRow(i, QItemSelectionModel::NoUpdate);
        }
        pane->lstDocuments_Change();
    }
    QString bringIn(const QString& fileName, const QByteArray& content, const QString& folder = {}) {
        const QString path = (folder.isEmpty() ? downloads : folder) + QLatin1Char('/') + fileName;
        writeFile(path, content);
        testsupport::fileDialogs().answerNext(path);
        pane->pilIn_ButtonAction();
        return path;
    }

    Vault vault;
    ListRows rows;
    std::unique_ptr<cDocumentsPane> pane;
    QString docs, downloads, desktop, documentsPath, countLabel;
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
    const QList<DocRow> stored = vault.rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].view, QStringLiteral("Years End Report.pdf"));
    EXPECT_EQ(stored[0].disk, QStringLiteral("Years_End_Report.pdf"));
    EXPECT_EQ(stored[0].item, 7);
    ASSERT_EQ(rows.list.count(), 1);
    EXPECT_EQ(rows.list.item(0)->text(), QStringLiteral("Years End Report.pdf"));
    EXPECT_EQ(statistics, 1);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(DocumentsPane, InCopyKeepsTheSourceAndOutFindsTheFileAgain) {
    pane->rbCopyMove_Action(true);
    EXPECT_EQ(pane->GETpDropAction(), QStringLiteral("COPY"));
    const QString source = bringIn(QStringLiteral("my_notes.txt"), "notes");
    EXPECT_EQ(readFile(source), QByteArray("notes"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/m/my_notes.txt")), QByteArray("notes"));
    ASSERT_EQ(rows.list.count(), 1);
    EXPECT_EQ(rows.list.item(0)->text(), QStringLiteral("my notes.txt"));

    select({QStringLiteral("my notes.txt")});
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(desktop + QStringLiteral("/my_notes.txt")), QByteArray("notes"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/m/my_notes.txt")), QByteArray("notes"));
    EXPECT_EQ(vault.rows().size(), 1);
    EXPECT_EQ(rows.list.count(), 1);
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Selected File(s) have been Copied to Your Desktop ...")});
    EXPECT_EQ(testsupport::presenter().beepCount(), 1);
}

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
                  QStringList{QStringLiteral("An Error Occured: -1407 : File Already Exists ...")});
        // The first stays intact; the second keeps its disk name where it was.
        EXPECT_EQ(readFile(docs + QStringLiteral("/s/") + disk), QByteArray("first"));
        EXPECT_EQ(readFile(other + QLatin1Char('/') + disk), QByteArray("second"));
    }
    EXPECT_EQ(vault.rows().size(), 2);
    EXPECT_EQ(statistics, 4); // after successes and failures alike
}

TEST_F(DocumentsPane, GuardsAndCancelTouchNothing) {
    itemKey.clear();
    pane->pilIn_ButtonAction();
    pane->lstDocuments_DropObject({QUrl::fromLocalFile(downloads + QStringLiteral("/x.txt"))});
    itemKey = QStringLiteral("7");
    documentsPath.clear();
    pane->pilIn_ButtonAction();
    EXPECT_EQ(
        boxTexts(),
        (QStringList{QStringLiteral("Please Select an Item First ..."),
                     QStringLiteral("Please Select an Item First ..."),
                     QStringLiteral("Please Setup the Documents Folder from the Preferences Window ...")}));
    EXPECT_TRUE(testsupport::fileDialogs().requests().empty());
    EXPECT_EQ(testsupport::presenter().beepCount(), 0);

    documentsPath = QUrl::fromLocalFile(docs + QStringLiteral("/")).toString();
    testsupport::presenter().clear();
    pane->pilIn_ButtonAction(); // the dialog is cancelled
    EXPECT_EQ(testsupport::fileDialogs().requests().size(), 1u);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    EXPECT_EQ(statistics, 0);
    EXPECT_EQ(builds, 0);
}

TEST_F(DocumentsPane, ThreeDroppedFilesWithOneFailing) {
    writeFile(docs + QStringLiteral("/c/clash.txt"), "already here");
    QList<QUrl> dropped;
    for (const char* name : {"first.txt", "clash.txt", "third.txt"}) {
        writeFile(downloads + QLatin1Char('/') + QLatin1String(name), name);
        dropped << QUrl::fromLocalFile(downloads + QLatin1Char('/') + QLatin1String(name));
    }
    dropped.insert(1, QUrl(QStringLiteral("https://example.org/not-a-file"))); // skipped
    pane->lstDocuments_DropObject(dropped);

    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("An Error Occured: -1407 : File Already Exists ...")});
    EXPECT_EQ(readFile(docs + QStringLiteral("/f/first.txt")), QByteArray("first.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/t/third.txt")), QByteArray("third.txt"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/c/clash.txt")), QByteArray("already here"));
    EXPECT_EQ(readFile(downloads + QStringLiteral("/clash.txt")), QByteArray("clash.txt"));
    ASSERT_EQ(rows.list.count(), 2);
    EXPECT_EQ(rows.list.item(0)->text(), QStringLiteral("first.txt"));
    EXPECT_EQ(rows.list.item(1)->text(), QStringLiteral("third.txt"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(statistics, 1);
}

TEST_F(DocumentsPane, ARefusedRecordPutsTheFileBack) {
    vault.failInserts = true;
    const QString source = bringIn(QStringLiteral("kept.txt"), "kept");
    EXPECT_EQ(readFile(source), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/k/kept.txt")));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("An Error Occured: -1 :  Unexpected Error ...")});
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
    const QList<DocRow> left = vault.rows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].view, QStringLiteral("gamma.txt"));
    ASSERT_EQ(rows.list.count(), 1);
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "The Selected File(s) have been Removed and Placed on Your Desktop ...")});

    // With nothing selected no file moves, and no closing message claims one did.
    testsupport::presenter().clear();
    rows.list.clearSelection();
    pane->pilOut_ButtonAction();
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
    EXPECT_EQ(countLabel, QStringLiteral("Documents: 1"));
}

TEST_F(DocumentsPane, AFailedMoveKeepsTheRecord) {
    bringIn(QStringLiteral("stay.txt"), "stay");
    select({QStringLiteral("stay.txt")});
    platform::setDesktopFolder(testsupport::tempDir() + QStringLiteral("/NoDesktop"));
    pane->pilOut_ButtonAction();
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("An Error Occured: 100 - Destination Does Not Exist ...")});
    EXPECT_EQ(readFile(docs + QStringLiteral("/s/stay.txt")), QByteArray("stay"));
    EXPECT_EQ(vault.rows().size(), 1);
    EXPECT_EQ(rows.list.count(), 1);

    // A file missing from the documents folder keeps its record too, and is reported.
    platform::setDesktopFolder(desktop);
    QFile::remove(docs + QStringLiteral("/s/stay.txt"));
    testsupport::presenter().clear();
    pane->pilOut_ButtonAction();
    EXPECT_EQ(vault.rows().size(), 1);
    EXPECT_EQ(rows.list.count(), 1);
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("WARNING:"));
    EXPECT_TRUE(testsupport::presenter().boxes()[0].text.startsWith(
        QStringLiteral("ERROR:  Cannot Find this File ...")));
}

TEST_F(DocumentsPane, DoubleClickOpensPresentMissingAndEncryptedDocuments) {
    int decryptWindows = 0;
    mWindowLinks::SETpOpener(mWindowLinks::kDecryptFile, [&decryptWindows] { ++decryptWindows; });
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

    rows.list.clearSelection();
    pane->lstDocuments_DoubleClick();
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u);
}

TEST_F(DocumentsPane, AHostileDiskNameOpensNothingAndMovesNothing) {
    const QString outside = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/outside.txt");
    writeFile(outside, "outside");
    const QString hostile = QStringLiteral("../../outside.txt");
    vault.insert(hostile, hostile, itemKey);
    build(itemKey);
    select({hostile});
    EXPECT_NE(pane->GETpDocPk(), 0);

    pane->lstDocuments_DoubleClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(AppState().pfolFile.isEmpty());
    pane->pilOut_ButtonAction();
    EXPECT_EQ(readFile(outside), QByteArray("outside"));
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files), QStringList());
    EXPECT_EQ(vault.rows().size(), 1);
    for (const auto& box : testsupport::presenter().boxes())
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("ERROR:  Cannot Find this File ...")));
}

TEST_F(DocumentsPane, NoTransferStartsWhileOneRuns) {
    for (const char* name : {"one.txt", "two.txt"})
        bringIn(QLatin1String(name), name);
    select({QStringLiteral("one.txt"), QStringLiteral("two.txt")});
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
