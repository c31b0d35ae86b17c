// The duplicate-title check of a new item: through the title index where the vault has it or
// can be given it at logon, through the upper() lookup where it cannot; the same answers as
// the title fetch either way, whoever wrote the titles.
#include "common/VaultFixture.h"

#include "store/mDataBase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>

using namespace storetest;

namespace {

// Stored titles, and titles asked about: letter-case-only differences, letters beyond ASCII
// (which neither NOCASE nor upper() folds), blanks, quotes and wildcards.
const QStringList kStored = {QStringLiteral("Café crème"), QStringLiteral("Note"),   QStringLiteral("ÉCOLE"),
                             QStringLiteral("straße"),     QStringLiteral("O'Neil"), QStringLiteral("a b"),
                             QStringLiteral("100%")};
const QStringList kAsked = {QStringLiteral("Café crème"),
                            QStringLiteral("CAFé CRèME"),
                            QStringLiteral("café crème"),
                            QStringLiteral("CAFÉ CRÈME"),
                            QStringLiteral("Note"),
                            QStringLiteral("NOTE"),
                            QStringLiteral("nOtE"),
                            QStringLiteral("Note "),
                            QStringLiteral("école"),
                            QStringLiteral("ÉCOLE"),
                            QStringLiteral("STRASSE"),
                            QStringLiteral("STRAßE"),
                            QStringLiteral("o'neil"),
                            QStringLiteral("A B"),
                            QStringLiteral("100_"),
                            QStringLiteral("%"),
                            QStringLiteral("")};

// The path of a second connection's SQL on `file`, closed when it goes.
class OtherConnection {
public:
    explicit OtherConnection(const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(file);
        m_open = db.open();
    }
    ~OtherConnection() {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool open() const { return m_open; }
    bool exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        if (!q.prepare(sql))
            return false;
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    }

private:
    static QString name() { return QStringLiteral("other"); }
    bool m_open = false;
};

class ItemTitleExists : public VaultTest {
protected:
    static int32_t insert(const QString& title) {
        return mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), title, QString(),
                                      QStringLiteral("Ym9keQ=="));
    }
    static bool hasIndex() {
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                      {mDataBase::fTitleIndexName()})
                   .toInt() == 1;
    }
    // The check and the upper() fetch agree on every title asked about.
    static void expectAgreement(const char* step) {
        for (const QString& title : kAsked) {
            const auto fetched = mDataBase::fFetchItembyTitle(title);
            ASSERT_TRUE(fetched.has_value()) << step;
            const std::optional<bool> exists = mDataBase::fItemTitleExists(title);
            ASSERT_TRUE(exists.has_value()) << step << " " << title.toStdString();
            EXPECT_EQ(*exists, fetched->recordCount() > 0) << step << " " << title.toStdString();
        }
    }
    // A vault made before the index: the starter datafile without it, holding the titles.
    QString oldVault(const QString& name) {
        const QString file = testsupport::tempDir() + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(starterDatafile(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        OtherConnection other(file);
        EXPECT_TRUE(other.open());
        EXPECT_TRUE(other.exec(QStringLiteral("DROP INDEX ") + mDataBase::fTitleIndexName()));
        for (const QString& title : kStored)
            EXPECT_TRUE(other.exec(
                QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (1, ?)"), {title}));
        return file;
    }
};

TEST_F(ItemTitleExists, AgreesWithTheUpperLookupOnEveryTitle) {
    ASSERT_TRUE(hasIndex()) << "a new vault has the index from the starter datafile";
    expectAgreement("empty vault");
    for (const QString& title : kStored)
        ASSERT_GT(insert(title), 0);
    expectAgreement("titles stored");
    // The check's form of the lookup is one the index answers.
    const QString plan =
        row(QStringLiteral("EXPLAIN QUERY PLAN SELECT vau_pk FROM bas_vau_main WHERE vau_title = ? COLLATE "
                           "NOCASE LIMIT 1"),
            {QStringLiteral("x")})
            .join(QLatin1Char(' '));
    EXPECT_TRUE(plan.contains(mDataBase::fTitleIndexName())) << plan.toStdString();
    // Renames and deletes through the store.
    const int32_t note =
        scalar(QStringLiteral("SELECT vau_pk FROM bas_vau_main WHERE vau_title = 'Note'")).toInt();
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QStringLiteral("Single"),
                                     QStringLiteral("Renamed"), QString(), QStringLiteral("Ym9keQ=="), 1,
                                     note),
              note);
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("NOTE")), false);
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("renamed")), true);
    ASSERT_TRUE(mDataBase::fDeleteItemByPk(note));
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("renamed")), false);
    expectAgreement("after a rename and a delete");
}

TEST_F(ItemTitleExists, TheIndexIsMadeAtTheLogonOfAVaultWithoutIt) {
    const QString file = oldVault(QStringLiteral("Old_DB"));
    ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(file)));
    EXPECT_TRUE(hasIndex());
    expectAgreement("old vault after logon");
    // Nothing else changed: the rows are the ones written before.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM bas_vau_main")).toInt(), kStored.size());
}

TEST_F(ItemTitleExists, AVaultLockedByAnotherWriterKeepsTheLogonAndTheUpperLookup) {
    const QString file = oldVault(QStringLiteral("Locked_DB"));
    {
        // Another program holds the vault's write lock through the logon: its reads work, the
        // index cannot be written (after the driver's wait for the lock).
        OtherConnection writer(file);
        ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(file)));
        EXPECT_FALSE(hasIndex());
        expectAgreement("locked vault");
        ASSERT_TRUE(writer.exec(QStringLiteral("ROLLBACK")));
    }
    expectAgreement("lock released, still without the index");
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("café CRÈME")), false);
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("CAFé CRèME")), true);
    // The next logon makes it.
    ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(file)));
    EXPECT_TRUE(hasIndex());
    expectAgreement("logged on again");
}

TEST_F(ItemTitleExists, AReadOnlyVaultKeepsTheLogonAndTheUpperLookup) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes into read-only files; the locked vault "
                        "takes the same path";
    const QString file = oldVault(QStringLiteral("ReadOnly_DB"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    ASSERT_TRUE(mDataBase::fLogonToDatabase(urlOf(file)));
    EXPECT_FALSE(hasIndex());
    expectAgreement("read-only vault");
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("CAFé CRèME")), true);
}

TEST_F(ItemTitleExists, TitlesWrittenByAnotherConnectionAreFound) {
    OtherConnection other(m_datafile);
    ASSERT_TRUE(other.open());
    for (const QString& title : kStored)
        ASSERT_TRUE(other.exec(
            QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title) VALUES (1, ?)"), {title}));
    expectAgreement("written elsewhere");
    EXPECT_EQ(mDataBase::fItemTitleExists(QStringLiteral("STRAßE")), true);
    ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_title = ?"), {kStored[0]}));
    EXPECT_EQ(mDataBase::fItemTitleExists(kStored[0]), false);
    expectAgreement("deleted elsewhere");
}

} // namespace
