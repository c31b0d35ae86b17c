#include "platform/SqlStatement.h"
#include "common/TestSupport.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

// Rows are read on the driver's own handle: the program and Qt's driver must run on the same
// SQLite library (the vault logon refuses a driver on another one).
TEST(SqlStatement, ProgramAndDriverRunOnTheSameSqlite) {
    const QString name = QStringLiteral("same-sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(testsupport::tempDir() + QStringLiteral("/same-sqlite.db"));
        ASSERT_TRUE(db.open());
        EXPECT_NE(platform::fHandleOf(db), nullptr);
        EXPECT_FALSE(platform::fLinkedSqliteVersion().isEmpty());
        EXPECT_EQ(platform::fDriverSqliteVersion(db), platform::fLinkedSqliteVersion());
        db.close();
        EXPECT_EQ(platform::fHandleOf(db), nullptr);
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
