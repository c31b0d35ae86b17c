// A vault the user cannot write: a datafile made read-only, or a read-only folder, where
// SQLite cannot make its journal. Each write is refused with the words that say so.
#include "common/VaultFixture.h"

#include "mainwindow/FileFixtures.h"
#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace storetest;

namespace {

// Owner read and write, the mode TearDown puts back on the datafile so the fixture can write it
// again and the temporary folder can be cleared.
constexpr auto kWritable = QFile::ReadOwner | QFile::WriteOwner;
// A folder also needs the owner's execute bit to be entered; without it no file inside can be
// opened at all.
constexpr auto kWritableFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Builds its own datafile in a fresh temporary Database folder instead of using VaultTest, so the
// test can change the permissions of both the file and its folder.
class ReadOnlyVault : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0)
            GTEST_SKIP() << "running as root, which ignores file and folder permissions";
        m_folder = testsupport::tempDir() + QStringLiteral("/Database");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_datafile = m_folder + QStringLiteral("/Kestova_DB");
        // A fresh copy of the starter per test, so rows added here and permissions changed here
        // never touch the starter itself.
        ASSERT_TRUE(QFile::copy(starterDatafile(), m_datafile));
        // The copy is made owner-writable before logOn, so the rows below can be added through a
        // normal, writable connection.
        QFile::setPermissions(m_datafile, kWritable);
        // The add helpers below write through the connection this opens.
        logOn();
        // This item gets the document added further down, so deleting it could be refused for that
        // reason too; the delete checks use m_bareItem instead.
        m_item = addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Kept"), storedBody("kept"));
        ASSERT_GT(m_item, 0);
        // An item no document belongs to, which a writable vault would let go of.
        m_bareItem =
            addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Bare"), storedBody("bare"));
        ASSERT_GT(m_bareItem, 0);
        // A category no item is in, so refusing its delete can only come from the vault being
        // read-only.
        m_emptyCategory = addCategory(QStringLiteral("Empty"));
        ASSERT_GT(m_emptyCategory, 0);
        m_document = addDocument(m_item, QStringLiteral("kept.txt"), QStringLiteral("kept.txt"));
        ASSERT_GT(m_document, 0);
        // Adding rows may show boxes; each test compares boxTexts against a list that starts from
        // empty.
        testsupport::presenter().clear();
    }
    // Tests also call this to reset between cases: it puts back both modes, so the next case
    // starts from a writable folder and file.
    void TearDown() override {
        QFile::setPermissions(m_folder, kWritableFolder);
        QFile::setPermissions(m_datafile, kWritable);
    }
    // An ASSERT inside a void helper only returns from the helper, so a failed logon is recorded
    // but the calling test carries on.
    void logOn() { ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(m_datafile))); }
    // The store puts this text, which ends with the datafile's path, in the boxes and in the find
    // and replace's reason.
    QString cannotWrite() const {
        return QStringLiteral("The Vault Cannot Be Written (Read-Only File or Folder) ...\n") + m_datafile;
    }
    // Caption and text joined by '|' as boxTexts gives them, e.g. "WARNING:|Update Failed:\n"
    // followed by cannotWrite().
    QString readOnlyText(const QString& label) const {
        return QStringLiteral("WARNING:|") + label + QLatin1Char('\n') + cannotWrite();
    }

    QString m_folder;
    QString m_datafile;
    int32_t m_item = 0;
    int32_t m_bareItem = 0;
    int32_t m_emptyCategory = 0;
    int32_t m_document = 0;
};

TEST_F(ReadOnlyVault, EveryWriteSaysTheVaultCannotBeWritten) {
    struct Way {
        const char* name;
        std::function<void()> makeReadOnly;
    };
    // Three ways to make the vault unwritable: a read-only file opened afterwards, and a read-only
    // folder made before or after the logon.
    const std::vector<Way> ways = {
        {"read-only datafile, then logged on",
         [this] {
             // Only the owner's read bit, so the logon that follows opens a file it cannot write.
             QFile::setPermissions(m_datafile, QFile::ReadOwner);
             logOn();
         }},
        {"read-only folder while logged on",
         [this] { QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner); }},
        {"read-only folder, then logged on",
         [this] {
             QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
             logOn();
         }},
    };
    // Each way starts from writable modes and a fresh logon, so what one way leaves behind cannot
    // decide the next.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        logOn();
        // Columns 1 and 2 of the row as it stands are passed back into each update, so a refusal
        // can only come from the read-only vault.
        const QStringList before = itemRow(m_item);
        way.makeReadOnly();
        // Clears the boxes, so the list checked below holds only this way's six.
        testsupport::presenter().clear();
        // The same answer at every attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Tried twice: the second attempt must be refused with the same box, so one refusal
            // does not change how the next is handled.
            EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                             QStringLiteral("Changed"), QString(), storedBody("changed"),
                                             before.value(2).toInt(), m_item),
                      -1);
        }
        EXPECT_EQ(mDataBase::fInsertItem(categoryKey(QStringLiteral("INBOX")), 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("New"), QString(), storedBody("new")),
                  -1);
        // Deletes are told as updates are, once each, and the rows stay.
        EXPECT_FALSE(mDataBase::fDeleteItemByPk(m_bareItem));
        EXPECT_FALSE(mDataBase::fDeleteCategoryByPk(m_emptyCategory));
        EXPECT_FALSE(mDataBase::fDeleteDocumentByPk(m_document));
        // The boxes are expected in call order: two updates, the insert, then three deletes with
        // one box each.
        const QString update = readOnlyText(QStringLiteral("Update Failed:"));
        const QString deleted = readOnlyText(QStringLiteral("Delete Failed:"));
        EXPECT_EQ(boxTexts(), (QStringList{update, update, readOnlyText(QStringLiteral("Insert Failed:")),
                                           deleted, deleted, deleted}));
        // The find and replace names the datafile too, and gives the database's message.
        QString why;
        // The find and replace reports through why; the text adds the database's own error message
        // to the cannotWrite() text.
        EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("kept"), QStringLiteral("gone"), &why),
                  -1);
        EXPECT_EQ(why,
                  cannotWrite() + QStringLiteral("\nError Message: Attempt To Write A Readonly Database"));
        // Nothing changed.
        EXPECT_EQ(itemRow(m_item), before);
        // The bare item's row is still there with all its columns; a row that is gone gives an
        // empty list.
        EXPECT_EQ(itemRow(m_bareItem).size(), 11);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT count(*) FROM bas_cat_main WHERE cat_pk = ?"), {m_emptyCategory})
                .toInt(),
            1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main WHERE doc_pk = ?"), {m_document})
                      .toInt(),
                  1);
    }
}

// A vault that could not be written at logon (SQLite then opens the datafile read-only) is
// tried again by the next write once it can be written: no new logon is needed.
TEST_F(ReadOnlyVault, AWriteTriesTheVaultAgainOnceItCanBeWritten) {
    // The path whose permissions are taken away at logon: the datafile itself, or the folder that
    // holds it.
    const std::vector<std::pair<const char*, QString>> ways = {
        {"read-only datafile at logon", m_datafile},
        {"read-only folder at logon", m_folder},
    };
    for (const auto& [name, path] : ways) {
        SCOPED_TRACE(name);
        TearDown();
        // The folder keeps its execute bit so the datafile inside can still be opened; the file
        // keeps only read.
        QFile::setPermissions(path, path == m_folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        logOn();
        testsupport::presenter().clear();
        // Not const: it is read again before the title is put back at the end of each pass.
        QStringList before = itemRow(m_item);
        EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("Changed"), QString(), storedBody("changed"),
                                         before.value(2).toInt(), m_item),
                  -1);
        // One refused write gives exactly one read-only box.
        EXPECT_EQ(boxTexts(), QStringList{readOnlyText(QStringLiteral("Update Failed:"))});
        EXPECT_EQ(itemRow(m_item), before);

        // Writable again, without a new logon.
        TearDown();
        // TearDown restored the modes without a new logon, so the next update must succeed over
        // the same connection.
        testsupport::presenter().clear();
        // A successful update returns the item's key instead of -1.
        EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("Changed"), QString(), storedBody("changed"),
                                         before.value(2).toInt(), m_item),
                  m_item);
        // Column 8 holds the title passed as the fifth argument.
        EXPECT_EQ(itemRow(m_item).value(8), QStringLiteral("Changed"));
        // Each way's name is used as the title, so the two passes insert different items.
        const int32_t added =
            mDataBase::fInsertItem(categoryKey(QStringLiteral("INBOX")), 0, 1, QStringLiteral("Single"),
                                   QString::fromLatin1(name), QString(), storedBody("new"));
        EXPECT_GT(added, 0);
        EXPECT_TRUE(mDataBase::fDeleteItemByPk(added));
        // Nothing in this writable stretch shows a box.
        EXPECT_TRUE(boxTexts().isEmpty());
        // Read through the same connection and from the file itself.
        EXPECT_TRUE(itemRow(added).isEmpty());
        // The title was stored as "Changed", so finding it by "changed" shows the lookup ignores
        // letter case.
        EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("changed")), std::optional<bool>(true));
        // Read again after the update, then the title is put back to "Kept" so the next way starts
        // from the same row.
        before = itemRow(m_item);
        EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("Kept"), QString(), storedBody("kept"),
                                         before.value(2).toInt(), m_item),
                  m_item);
    }
}

// The datafile replaced while the program runs (another file renamed over it): the file is
// writable, but the connection holds the one that was replaced. Each write says so, and that
// the program must be restarted; neither file changes.
TEST_F(VaultTest, AWriteAfterTheDatafileWasReplacedSaysToRestart) {
    // Uses VaultTest's own datafile, m_datafile.
    const int32_t item =
        addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Kept"), storedBody("kept"));
    ASSERT_GT(item, 0);
    const QStringList before = itemRow(item);
    const QString replacement = m_datafile + QStringLiteral(".new");
    // The replacement is a fresh starter copy, so its bytes differ from the vault the connection
    // has open.
    ASSERT_TRUE(QFile::copy(starterDatafile(), replacement));
    QFile::setPermissions(replacement, kWritable);
    // POSIX rename swaps the name over in one step; the open connection keeps reading the replaced
    // file under the old name.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(m_datafile).constData()),
              0);
    // The bytes now under the datafile's name, which no write below may change.
    const QByteArray replaced = filefixtures::readFile(m_datafile);
    testsupport::presenter().clear();

    EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                     QStringLiteral("Changed"), QString(), storedBody("changed"),
                                     before.value(2).toInt(), item),
              -1);
    EXPECT_EQ(mDataBase::fInsertItem(categoryKey(QStringLiteral("INBOX")), 0, 1, QStringLiteral("Single"),
                                     QStringLiteral("New"), QString(), storedBody("new")),
              -1);
    const QString moved =
        QStringLiteral("The Vault's Datafile Was Moved or Replaced While Kestova Was Running "
                       "...\nPlease Restart Kestova ...\n") +
        m_datafile;
    // Unlike the read-only case, the captioned text has no extra line with the database's own
    // message.
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("WARNING:|Update Failed:\n") + moved,
                                       QStringLiteral("WARNING:|Insert Failed:\n") + moved}));
    QString why;
    // The reason here is exactly the moved text, with no database message appended.
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("kept"), QStringLiteral("gone"), &why), -1);
    EXPECT_EQ(why, moved);
    EXPECT_EQ(itemRow(item), before);
    EXPECT_EQ(filefixtures::readFile(m_datafile), replaced);
}

} // namespace
