// A vault the user cannot write: a datafile made read-only, or a read-only folder, where
// SQLite cannot make its journal. Each write is refused with the words that say so.
#include "common/VaultFixture.h"

#include "store/mDataBase.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>

using namespace storetest;

namespace {

constexpr auto kWritable = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kWritableFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

class ReadOnlyVault : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0)
            GTEST_SKIP() << "running as root, which ignores file and folder permissions";
        m_folder = testsupport::tempDir() + QStringLiteral("/Database");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_datafile = m_folder + QStringLiteral("/Kestova_DB");
        ASSERT_TRUE(QFile::copy(starterDatafile(), m_datafile));
        QFile::setPermissions(m_datafile, kWritable);
        logOn();
        m_item = addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Kept"), storedBody("kept"));
        ASSERT_GT(m_item, 0);
        testsupport::presenter().clear();
    }
    void TearDown() override {
        QFile::setPermissions(m_folder, kWritableFolder);
        QFile::setPermissions(m_datafile, kWritable);
    }
    void logOn() { ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(m_datafile))); }
    QString readOnlyText(const QString& label) const {
        return QStringLiteral("WARNING:|") + label +
               QStringLiteral("\nThe Vault Cannot Be Written (Read-Only "
                              "File or Folder) ...\n") +
               m_datafile;
    }

    QString m_folder;
    QString m_datafile;
    int32_t m_item = 0;
};

TEST_F(ReadOnlyVault, EveryWriteSaysTheVaultCannotBeWritten) {
    struct Way {
        const char* name;
        std::function<void()> makeReadOnly;
    };
    const std::vector<Way> ways = {
        {"read-only datafile, then logged on",
         [this] {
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
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        logOn();
        const QStringList before = itemRow(m_item);
        way.makeReadOnly();
        testsupport::presenter().clear();
        // The same answer at every attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(mDataBase::fUpdateItem(before.value(1), 0, 1, QStringLiteral("Single"),
                                             QStringLiteral("Changed"), QString(), storedBody("changed"),
                                             before.value(2).toInt(), m_item),
                      -1);
        }
        EXPECT_EQ(mDataBase::fInsertItem(categoryKey(QStringLiteral("INBOX")), 0, 1, QStringLiteral("Single"),
                                         QStringLiteral("New"), QString(), storedBody("new")),
                  -1);
        const QString update = readOnlyText(QStringLiteral("Update Failed:"));
        EXPECT_EQ(boxTexts(), (QStringList{update, update, readOnlyText(QStringLiteral("Insert Failed:"))}));
        // Nothing changed.
        EXPECT_EQ(itemRow(m_item), before);
    }
}

} // namespace
