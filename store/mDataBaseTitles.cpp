// The duplicate-title check of a new item through an index on the title that folds ASCII
// letter case (SQLite's NOCASE collation), so that the check reads a few index pages instead
// of every row of the item table (titles share their pages with the bodies).
//
// NOCASE and upper() both fold the ASCII letters alone, so "vau_title = ? COLLATE NOCASE"
// finds what "upper(vau_title) = upper(?)" finds for every title without a NUL character
// (NOCASE stops comparing at a NUL). The index changes no table or row; any SQLite 3 reads a
// vault that has it, and every writer keeps it current. It is made at logon when the vault
// lacks it (new vaults have it from the starter datafile); where it cannot be made (a
// read-only vault), the check runs the upper() lookup as before.

#include "store/mDataBase.h"

#include "app/KestovaState.h"
#include "platform/SqlStatement.h"
#include "store/mDataBaseInternal.h"

#include <sqlite3.h>

namespace mDataBase {

namespace {

// Whether the vault connection has the title index (set at each logon).
bool& titleIndexReady() {
    static bool ready = false;
    return ready;
}

bool hasTitleIndex(sqlite3* db) {
    platform::SqlStatement find(db,
                                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                               "name = ? AND tbl_name = 'bas_vau_main'"));
    return find.bind({fTitleIndexName()}) && find.next() && find.integer(0) > 0;
}

} // namespace

QString fTitleIndexName() {
    return QStringLiteral("vau_title_nocase");
}

std::optional<bool> fItemTitleExists(const QString& title) {
    // With the debug flag set, or without the index, or for a title NOCASE would compare only
    // up to a NUL, the title fetch answers (with its box while the flag is set).
    if (AppState().pDebug || !titleIndexReady() || title.contains(QChar(u'\0'))) {
        const std::optional<RecordSet> found = fFetchItembyTitle(title);
        return found ? std::optional<bool>(found->recordCount() > 0) : std::nullopt;
    }
    const std::optional<RecordSet> found = internal::fSelect(
        QStringLiteral("SELECT vau_pk FROM bas_vau_main WHERE vau_title = ? COLLATE NOCASE LIMIT 1"),
        {title});
    return found ? std::optional<bool>(found->recordCount() > 0) : std::nullopt;
}

namespace internal {

void sForgetTitleIndex() {
    titleIndexReady() = false;
}

void sPrepareTitleIndex() {
    sqlite3* db = fHandle();
    titleIndexReady() = false;
    if (!db)
        return;
    if (hasTitleIndex(db)) {
        titleIndexReady() = true;
        return;
    }
    // Reads the item table once. A vault that cannot be written keeps the lookup without it.
    platform::SqlStatement create(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + fTitleIndexName() +
                                          QStringLiteral(" ON bas_vau_main (vau_title COLLATE NOCASE)"));
    titleIndexReady() = create.run() && hasTitleIndex(db);
}

} // namespace internal

} // namespace mDataBase
