#pragma once

#include <QString>

// The rules by which the preferences window shows the stored settings and turns its
// controls back into settings.
namespace mGeneralSettingsForm {

// A check box is ticked exactly when its setting is "TRUE" (letter case ignored).
bool fIsTicked(const QString& setting);
// The setting a check box stands for: "TRUE" or "FALSE".
QString fCheckText(bool ticked);

// The CRM type and the port as shown and as stored: empty becomes "SQLite" and "3306".
QString fShownDBType(const QString& setting);
QString fShownPort(const QString& setting);

// True when the CRM type names the MySQL server (letter case ignored): host and port apply.
bool fIsMySQL(const QString& dbType);

// The three locations made from a chosen folder's local path: the folder's file URL
// (fully encoded, ending in "/") followed by the vault datafile's name, alone, or followed
// by the CRM datafile's name.
QString fDatabaseLocation(const QString& folderPath);
QString fDocumentsLocation(const QString& folderPath);
QString fCRMLocation(const QString& folderPath);

// The three lines of the box shown when a closed window asks for a restart, joined by CR.
QString fRestartText();
// The warning when the preferences file could not be written.
QString fNotSavedText(const QString& file);

} // namespace mGeneralSettingsForm
