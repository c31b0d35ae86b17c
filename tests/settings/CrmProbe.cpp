// Reads the contacts of a Tovrin CRM on a MySQL server as the Contacts window does: the
// preferences name the server by host and port, and the program's own CRM reader logs on
// (user TovrinCRM, the password of KESTOVA_CRM_PASSWORD) and runs its query. For
// scripts/check-readme-crm, which tries the host the README tells the user to type.
//
//     KESTOVA_CRM_PASSWORD=... kestova_crm_probe HOST PORT
//
// Prints the number of contacts read and ends with 0, or prints the Contacts window's
// warning and ends with 1.

#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "platform/Folders.h"
#include "settings/cTovrinCRM.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        err << "usage: kestova_crm_probe HOST PORT\n";
        return 2;
    }
    // Preferences of its own, in a folder of its own: the user's are never touched.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        err << "no temporary folder: " << folder.errorString() << "\n";
        return 2;
    }
    platform::setApplicationFolder(folder.path());
    mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    mGeneralSettings::sLoadPrefs();
    mGeneralSettings::Preferences prefs = mGeneralSettings::fPrefs();
    prefs.dbType = QStringLiteral("MySQL");
    prefs.hostName = arguments.at(1);
    prefs.port = arguments.at(2);
    mGeneralSettings::sSavePrefs(prefs);

    cTovrinCRM crm;
    const cTovrinCRM::ContactsRead read = crm.fReadAllContacts();
    if (!read.contacts) {
        err << read.warning << "\n";
        return 1;
    }
    out << read.contacts->size() << "\n";
    return 0;
}
