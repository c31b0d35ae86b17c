/*
 * Prepares a temporary application folder for each settings test. Its SupportFiles subfolder gets
 * an empty cache file and a preferences file built from eight values, and both are loaded through
 * the application's own loaders. The read-back helpers return the stored preferences text and the
 * window-position cache rows so tests can compare them. SetUp must create the folder first, then
 * point the platform at it, then write the cache file before creating the cache database. TearDown
 * deletes any open settings windows between two event flushes.
 */
#include "SettingsFixture.h"

#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"
#include "settings/ui/wGeneralSettings.h"
#include "settings/ui/wViewWinSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

void SettingsTest::SetUp() {
    m_app = testsupport::tempDir() + QStringLiteral("/app");
    // mkpath also creates m_app itself, and the files written below cannot be opened until
    // SupportFiles exists.
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    platform::setApplicationFolder(m_app);
    QFile cache(supportFolder() + QStringLiteral("/Kestova_Cache.v23"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    // Runs only after the application folder is set and the empty cache file is in place.
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    // The defaults, in tag order, are pUpdateAtStartup FALSE, pUseScreenFX TRUE, three empty
    // paths, pDBType SQLite, an empty host and pPort 3306.
    writePrefs({QStringLiteral("FALSE"), QStringLiteral("TRUE"), QString(), QString(), QString(),
                QStringLiteral("SQLite"), QString(), QStringLiteral("3306")});
}

void SettingsTest::TearDown() {
    // The first flush lets exists() see windows that closed during the test. The second delivers
    // anything posted while those windows are destroyed.
    settle();
    if (wGeneralSettings::exists())
        delete wGeneralSettings::instance();
    if (wViewWinSettings::exists())
        delete wViewWinSettings::instance();
    settle();
}

QString SettingsTest::expectedPrefsText(const QStringList& values) {
    // At index 6 the opening and closing tag names differ (pHostName / pHostname), so the expected
    // text matches what is written byte for byte.
    const char* open[] = {"pUpdateAtStartup", "pUseScreenFX", "pDBPath",   "pCRMPath",
                          "pDocumentsPath",   "pDBType",      "pHostName", "pPort"};
    const char* close[] = {"pUpdateAtStartup", "pUseScreenFX", "pDBPath",   "pCRMPath",
                           "pDocumentsPath",   "pDBType",      "pHostname", "pPort"};
    QString text;
    // values.value(i) gives an empty string past the list's end, so a short list still makes eight
    // lines. For example {"FALSE"} gives "<pUpdateAtStartup>FALSE</pUpdateAtStartup>\n" followed
    // by seven empty elements.
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("<%1>%2</%3>\n")
                    .arg(QLatin1String(open[i]), values.value(i), QLatin1String(close[i]));
    return text;
}

void SettingsTest::writePrefs(const QStringList& values) {
    QFile file(prefsFile());
    // Truncate stops a shorter text from leaving the tail of an older, longer file behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(expectedPrefsText(values).toUtf8());
    file.close();
    // Loaded only after close, so the loader reads the whole written text.
    mGeneralSettings::sLoadPrefs();
}

QString SettingsTest::prefsText() const {
    QFile file(prefsFile());
    // A marker, not an empty string, keeps a missing file apart from an empty one in comparisons.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    return QString::fromUtf8(file.readAll());
}

QStringList SettingsTest::cacheRows() {
    QStringList rows;
    const auto all = mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings();
    // A failed fetch gives a marker row, so it differs from an empty cache, which gives an empty
    // list.
    if (!all)
        return {QStringLiteral("<no cache>")};
    for (const auto& r : *all)
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(r.win_name)
                    .arg(r.win_height)
                    .arg(r.win_width)
                    .arg(r.win_left)
                    .arg(r.win_top)
                    .arg(r.win_transp);
    return rows;
}

void SettingsTest::storeRow(const QString& name, int height, int width, int left, int top) {
    // Transparency is always stored as 100 and the last field as an empty string.
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(name, height, width, left, top, 100, QStringLiteral(""));
}

void SettingsTest::settle() {
    QApplication::processEvents();
    // processEvents alone does not run deferred deletions, so they are sent explicitly between two
    // event passes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}
