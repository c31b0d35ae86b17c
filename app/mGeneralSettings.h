#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// The program's eight settings and the preferences file that keeps them: one line per
// setting, each the opening tag, the value and the closing tag, read back by position.
// The file lives in the support-files folder; a file of the same name beside the
// application is read when that folder has none, and is never written.
namespace mGeneralSettings {

// Sets the defaults, then loads the file; a setting whose line the file lacks keeps its
// default. When no file stands at either place, the defaults are saved (this creates the file
// in the support-files folder). A file that stands there but cannot be read (no permission to
// read it, or no regular file: a named pipe, a folder, a link that points nowhere) is left as
// it is and nothing is written: the settings keep their defaults, the result is false and
// `unreadable` (when given) receives the warning that names the file and why. It is opened
// without waiting, so nothing at the path can hold the caller. Throws std::runtime_error when
// the support-files folder cannot be obtained or the file cannot be written.
bool sLoadPrefs(QString* unreadable = nullptr);
// The warning for a preferences file `file` that could not be read, for `cause`.
QString fUnreadablePrefsText(const QString& file, const QString& cause);
// Installs `fault` (empty: none) and returns the one it replaced: for the preferences file
// (its path), the system's error an open of it for reading gives, 0 for none. A test stands in
// the refusal a file without read permission gives, which a privileged user never meets.
std::function<int(const QString&)> SETpOpenFault(std::function<int(const QString&)> fault);

// What sSavePrefs throws when the file cannot be written: the file and the system's words.
class SaveError : public std::runtime_error {
public:
    SaveError(const QString& file, const QString& cause);
    QString file;
    QString cause;
};

// The settings as one record, in the file's order.
struct Preferences {
    QString updateAtStartup; // "TRUE" or "FALSE": check for a new version when the main window opens
    QString useScreenFX;     // "TRUE" or "FALSE"
    QString dbPath;          // file URL of the vault datafile; empty before the first-run set-up
    QString crmPath;         // file URL of the CRM product's SQLite database
    QString documentsPath;   // file URL of the documents folder, ending with "/"
    QString dbType;          // kind of the CRM database: "SQLite" or "MySQL"
    QString hostName;        // host of the CRM MySQL server
    QString port;            // port of the CRM MySQL server, as decimal text

    bool operator==(const Preferences&) const = default;
};

// The settings as they stand in memory: a caller that changes only some of them
// takes this record, changes those and passes it to sSavePrefs.
Preferences fPrefs();

// Stores the record in memory, then rewrites the file in the support-files folder from it
// (atomically). Line breaks never reach the file: CR and LF are removed from every value,
// in memory too. Throws std::runtime_error when the folder cannot be obtained, SaveError when the file
// cannot be written; memory then already holds the new values.
void sSavePrefs(const Preferences& prefs);

QString GETpUpdateAtStartup();
QString GETpUseScreenFX();
QString GETpDBPath();
QString GETpCRMPath();
QString GETpDocumentsPath();
QString GETpDBType();
QString GETpHostname();
QString GETpPort();

// Memory only: the file changes with the next sSavePrefs.
void SETpDBPath(const QString& v);
void SETpDocumentsPath(const QString& v);
void SETpPort(const QString& v);

// The full path of the preferences file in the support-files folder (empty when the
// folder cannot be obtained).
QString fPreferencesFile();

// The three path settings hold file URLs, fully percent-encoded, so that no character
// of a path (line breaks and tag brackets included) can break the file's lines.
// fFileURLFromPath("/home/a b/x") gives "file:///home/a%20b/x"; a folder path keeps (or
// gets, with asFolder) its trailing "/". fPathFromFileURL is the reverse (empty for an
// empty or non-file URL).
QString fFileURLFromPath(const QString& localPath, bool asFolder = false);
QString fPathFromFileURL(const QString& fileURL);

// The text between the key's opening and closing tags in the line; tags are found
// ignoring letter case, positionally as the preferences reader needs it. A line without
// the closing tag after the value's start gives an empty text.
QString fParseXMLTypeFile(const QString& line, const QString& key);

} // namespace mGeneralSettings
