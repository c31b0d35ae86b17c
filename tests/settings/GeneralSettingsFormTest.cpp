/*
 * Checks the pure helpers behind the Preferences form and the find/replace status. It covers which
 * stored strings count as ticked, the defaults shown for an empty database type and port, and how
 * a folder becomes an escaped file URL. It also covers the guard and the status texts of
 * find/replace.
 */
#include "settings/mFindReplaceStatus.h"
#include "settings/mGeneralSettingsForm.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneralSettingsForm, ShownValuesAndLocations) {
    using namespace mGeneralSettingsForm;
    for (const char* ticked : {"TRUE", "true", "True", "tRUE"})
        EXPECT_TRUE(fIsTicked(QLatin1String(ticked))) << ticked;
    // Only a case-insensitive exact "true" ticks, so a trailing blank, an empty string or other
    // truthy words such as "yes" and "1" leave the box clear.
    for (const char* clear : {"", "FALSE", "TRUE ", "yes", "1"})
        EXPECT_FALSE(fIsTicked(QLatin1String(clear))) << clear;
    EXPECT_EQ(fCheckText(true), QStringLiteral("TRUE"));
    EXPECT_EQ(fCheckText(false), QStringLiteral("FALSE"));
    EXPECT_EQ(fShownDBType(QString()), QStringLiteral("SQLite"));
    EXPECT_EQ(fShownDBType(QStringLiteral("mysql")), QStringLiteral("mysql"));
    EXPECT_EQ(fShownPort(QString()), QStringLiteral("3306"));
    EXPECT_EQ(fShownPort(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_TRUE(fIsMySQL(QStringLiteral("mySQL")));
    EXPECT_FALSE(fIsMySQL(QStringLiteral("SQLite")));
    // The blank becomes %20 and the # becomes %23, and the database folder gets the datafile name
    // appended. The documents folder below keeps just its own trailing slash.
    EXPECT_EQ(fDatabaseLocation(QStringLiteral("/a b/#1")), QStringLiteral("file:///a%20b/%231/Kestova_DB"));
    EXPECT_EQ(fDocumentsLocation(QStringLiteral("/docs/")), QStringLiteral("file:///docs/"));
    EXPECT_EQ(fCRMLocation(QStringLiteral("/c\nd")), QStringLiteral("file:///c%0Ad/TovrinCRM_DB"));
}

TEST(FindReplaceStatus, GuardAndTexts) {
    using namespace mFindReplaceStatus;
    // A blank counts as text, so the guard passes; only an empty search or replacement stops it.
    EXPECT_TRUE(fCanRun(QStringLiteral(" "), QStringLiteral(" ")));
    EXPECT_FALSE(fCanRun(QString(), QStringLiteral("x")));
    EXPECT_FALSE(fCanRun(QStringLiteral("x"), QString()));
    EXPECT_EQ(fStatusText(0), QStringLiteral("No Match Found ..."));
    EXPECT_EQ(fStatusText(7), QStringLiteral("Records Updated: 7"));
    // A negative count must not read as "No Match Found ...".
    EXPECT_NE(fStatusText(-1), fStatusText(0));
}

} // namespace
