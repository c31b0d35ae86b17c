/*
 * Holds the shared store test helpers. They give the starter datafile's path and its file URL, and
 * run raw SQL with positional binds on the application's pDB connection. Prepare and exec failures
 * are non-fatal gtest failures that show the SQL and the driver's error. VaultTest::SetUp copies
 * the starter into the test's temp folder, makes the copy owner-writable, and logs on to it.
 */
#include "VaultFixture.h"

#include "app/KestovaState.h"
#include "store/mDataBase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace storetest {

QString starterDatafile() {
    return QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB");
}

QString urlOf(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

namespace {
// The query is returned even when prepare or exec fails, so callers then read no rows.
QSqlQuery run(const QString& sql, const QVariantList& values) {
    QSqlQuery q(AppState().pDB);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}
} // namespace

void exec(const QString& sql, const QVariantList& values) {
    run(sql, values);
}

// Returns only the first row's columns as text, or an empty list when there are no rows.
QStringList row(const QString& sql, const QVariantList& values) {
    QSqlQuery q = run(sql, values);
    QStringList out;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
    }
    return out;
}

QVariant scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery q = run(sql, values);
    // Returns an invalid QVariant when there are no rows.
    return q.next() ? q.value(0) : QVariant();
}

QStringList boxTexts() {
    QStringList out;
    for (const auto& box : testsupport::presenter().boxes())
        out << box.caption + QStringLiteral("|") + box.text;
    return out;
}

} // namespace storetest

void VaultTest::SetUp() {
    m_datafile = testsupport::tempDir() + QStringLiteral("/Kestova_DB");
    ASSERT_TRUE(QFile::copy(storetest::starterDatafile(), m_datafile));
    // Owner read and write are set so the copy can be written, whatever permissions the copy kept.
    QFile::setPermissions(m_datafile, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(mDataBase::fLogonToDatabase(storetest::urlOf(m_datafile)));
}

void VaultTest::emptyVault() {
    storetest::exec(QStringLiteral("DELETE FROM bas_cat_main"));
}
