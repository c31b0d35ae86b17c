#pragma once

#include "common/VaultFixture.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A temporary application folder with its SupportFiles: a real preferences file and a real
// window-position cache, as the start-up has them.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString supportFolder() const { return m_app + QStringLiteral("/SupportFiles"); }
    QString prefsFile() const { return supportFolder() + QStringLiteral("/Kestova_Preferences.v23"); }

    // Writes the preferences file with these eight values and loads it.
    void writePrefs(const QStringList& values);
    // The preferences file's text as stored.
    QString prefsText() const;
    // The text sSavePrefs writes for these eight values.
    static QString expectedPrefsText(const QStringList& values);

    // Cache rows as "name h w l t transp", ordered by name.
    static QStringList cacheRows();
    static void storeRow(const QString& name, int height, int width, int left, int top);

    // Delivers pending deletions, so a closed window is gone.
    static void settle();
    // The boxes shown so far as caption + "|" + text.
    static QStringList boxes() { return storetest::boxTexts(); }

    QString m_app;
};
