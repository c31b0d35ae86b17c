/*
 * Turns stored preference texts into what the preferences window shows and back again. It fills in
 * defaults for an empty CRM type and port, builds the locations that chosen folders stand for, and
 * writes the window's two message texts.
 */
#include "settings/mGeneralSettingsForm.h"

#include "app/mGeneralSettings.h"

namespace mGeneralSettingsForm {

bool fIsTicked(const QString& setting) {
    // Only "TRUE" in any letter case ticks a box; "yes", "1" or an empty setting leave it clear.
    return setting.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QString fCheckText(bool ticked) {
    return ticked ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString fShownDBType(const QString& setting) {
    return setting.isEmpty() ? QStringLiteral("SQLite") : setting;
}

QString fShownPort(const QString& setting) {
    return setting.isEmpty() ? QStringLiteral("3306") : setting;
}

bool fIsMySQL(const QString& dbType) {
    return dbType.compare(QLatin1String("MYSQL"), Qt::CaseInsensitive) == 0;
}

QString fDatabaseLocation(const QString& folderPath) {
    // The datafile's name goes straight after the folder's URL, which ends in "/", so no separator
    // is added here.
    return mGeneralSettings::fFileURLFromPath(folderPath, true) + QStringLiteral("Kestova_DB");
}

QString fDocumentsLocation(const QString& folderPath) {
    return mGeneralSettings::fFileURLFromPath(folderPath, true);
}

QString fCRMLocation(const QString& folderPath) {
    return mGeneralSettings::fFileURLFromPath(folderPath, true) + QStringLiteral("TovrinCRM_DB");
}

QString fRestartText() {
    return QStringLiteral("RESTART:") + QLatin1Char('\r') +
           QStringLiteral("Critical Settings Have Changed ...") + QLatin1Char('\r') +
           QStringLiteral("You Need to Restart Kestova ...");
}

QString fNotSavedText(const QString& file) {
    return QStringLiteral("Preferences Not Saved ...") + QLatin1Char('\r') +
           QStringLiteral("The Preferences File Could Not Be Written: ") + file;
}

} // namespace mGeneralSettingsForm
