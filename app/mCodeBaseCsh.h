#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The window-position cache: an SQLite file named by mCodeBaseGlv::GETpLocalCacheFileName
// in the support-files folder (else the file of that name beside the application), with
// one row per window name in table csh_win_main. Every operation opens and closes its own
// connection; no operation ever creates a missing cache file.
namespace mCodeBaseCsh {

// One row of csh_win_main, in table order.
struct WindowSettingsRow {
    QString win_name;
    int32_t win_height = 0;
    int32_t win_width = 0;
    int32_t win_left = 0;
    int32_t win_top = 0;
    int32_t win_transp = 0;
    std::optional<QString> win_parameters; // no value until the row is first updated
};

// The two statements that make the cache's table and index.
QString fCreateTableStatement();
QString fCreateIndexStatement();

// The cache file every operation uses: SupportFiles/<name> when it exists, else
// <application folder>/<name>. Throws std::runtime_error when the support-files folder
// cannot be obtained.
QString fCacheFile();

// Makes the table and the index inside SupportFiles/<name> when that file exists;
// creates nothing otherwise (and leaves the fallback file alone).
void sLTDB_CreateCacheDatabaseIfNotExist();

// True when the cache file opens as a database.
bool fLTDB_ConnectToLocalCache();

// True when a row of that name exists; its height, width, left and top then become
// mCodeBaseGlv's last-fetched window values. A row whose values are not whole numbers within
// the virtual desktop (sizes from 0 to its size, left and top from one desktop size before
// it to its far edge) counts as missing.
bool SQL_s_Cache_FetchWindowPosition(const QString& name);

// Stores a window's place: nothing when left < 0, width < 0, left > main screen width or
// top > main screen height. Inserts the first row of a name, else updates it (leaving a
// reset row alone while the application's "don't write zero rows" flag is set).
void SQL_s_Cache_UpdateWindowPosition(const QString& name, int32_t height, int32_t width, int32_t left,
                                      int32_t top, int32_t transparency, const QString& parameters);

// Deletes the rows of a name; "Blank" (any letter case) stands for the empty name.
void SQL_s_Cache_DeleteWindowRecord(const QString& name);

// Removes the rows with an empty name, then returns all rows ordered by name; nothing
// when the cache cannot be read. An empty table shows the warning "Invalid SQL ..." and
// gives an empty list.
std::optional<std::vector<WindowSettingsRow>> SQL_f_Cache_FetchAllWindowSettings();

} // namespace mCodeBaseCsh
