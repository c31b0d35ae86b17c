// The duplicate-title check of a new item answers as the title fetch does, whatever wrote to
// the vault since the titles were last read: the store's own writes, other statements on the
// connection, a transaction rolled back, another connection.
#include "common/VaultFixture.h"

#include "store/mDataBase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace storetest;

namespace {

class ItemTitleExists : public VaultTest {
protected:
    int32_t insert(const QString& title) {
        return mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), title, QString(),
                                      QStringLiteral("Ym9keQ=="));
    }
    // fItemTitleExists and the fetch agree on every title asked about.
    void expectAgreement(const char* step) {
        const QString asked[] = {
            QStringLiteral("Note"),    QStringLiteral("NOTE"),    QStringLiteral("note"),
            QStringLiteral("café"),    QStringLiteral("CAFÉ"),    QStringLiteral("Café"),
            QStringLiteral("ÉCOLE"),   QStringLiteral("école"),   QStringLiteral("straße"),
            QStringLiteral("STRASSE"), QStringLiteral("Renamed"), QStringLiteral("elsewhere"),
            QStringLiteral("direct"),  QStringLiteral("rolled"),  QStringLiteral("%"),
            QStringLiteral("")};
        for (const QString& title : asked) {
            const auto fetched = mDataBase::fFetchItembyTitle(title);
            ASSERT_TRUE(fetched.has_value());
            const std::optional<bool> exists = mDataBase::fItemTitleExists(title);
            ASSERT_TRUE(exists.has_value()) << step << " " << title.toStdString();
            EXPECT_EQ(*exists, fetched->recordCount() > 0) << step << " " << title.toStdString();
        }
    }
};

TEST_F(ItemTitleExists, AgreesWithTheTitleFetchWhateverWroteToTheVault) {
    const QString other = QStringLiteral("other");
    QSqlDatabase second = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
    second.setDatabaseName(m_datafile);
    ASSERT_TRUE(second.open());

    struct Step {
        const char* name;
        std::function<void()> write;
    };
    int32_t note = 0;
    const Step steps[] = {
        {"empty vault", [] {}},
        {"store inserts",
         [&] {
             note = insert(QStringLiteral("Note"));
             insert(QStringLiteral("café"));
             insert(QStringLiteral("ÉCOLE"));
             insert(QStringLiteral("straße"));
         }},
        {"store rename",
         [&] {
             mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QStringLiteral("Single"),
                                    QStringLiteral("Renamed"), QString(), QStringLiteral("Ym9keQ=="), 1,
                                    note);
         }},
        {"store delete", [&] { mDataBase::fDeleteItemByPk(note); }},
        {"statement on the connection",
         [] {
             exec(QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (1, 'direct')"));
         }},
        {"another connection",
         [&] {
             QSqlQuery(second).exec(
                 QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (1, 'elsewhere')"));
         }},
        {"insert rolled back",
         [] {
             exec(QStringLiteral("BEGIN"));
             exec(QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (1, 'rolled')"));
             exec(QStringLiteral("ROLLBACK"));
         }},
        {"delete rolled back",
         [] {
             exec(QStringLiteral("BEGIN"));
             exec(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_title = 'direct'"));
             exec(QStringLiteral("ROLLBACK"));
         }},
        {"store insert inside a transaction rolled back",
         [&] {
             exec(QStringLiteral("BEGIN"));
             insert(QStringLiteral("rolled"));
             exec(QStringLiteral("ROLLBACK"));
         }},
        {"every row removed", [] { exec(QStringLiteral("DELETE FROM bas_vau_main")); }},
        {"store insert after that", [&] { insert(QStringLiteral("NOTE")); }},
    };
    for (const Step& step : steps) {
        step.write();
        expectAgreement(step.name);
        // Asked twice, from the titles as they were left.
        expectAgreement(step.name);
    }
    second.close();
    second = QSqlDatabase();
    QSqlDatabase::removeDatabase(other);
}

TEST_F(ItemTitleExists, AnotherVaultIsReadAfresh) {
    insert(QStringLiteral("First vault"));
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("first VAULT")), true);
    const QString second = testsupport::tempDir() + QStringLiteral("/Second_DB");
    ASSERT_TRUE(QFile::copy(starterDatafile(), second));
    QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(second)));
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("first VAULT")), false);
    insert(QStringLiteral("Second"));
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("SECOND")), true);
}

} // namespace
