/*
 * Gives the store tests their vault helpers, most of them working on the connection in
 * `AppState().pDB`, so a vault must be logged on first. They run SQL directly, add categories,
 * items and documents through `mDataBase`, and insert many rows in one statement. Other helpers
 * damage a leaf page of a table's tree by walking SQLite's file format, hold the vault locked from
 * a second connection, and count busy-handler turns. `VaultTest::SetUp` logs each test on to its
 * own copy of the starter datafile.
 */
#include "common/VaultFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "platform/Folders.h"
#include "platform/SqlStatement.h"
#include "store/ItemEditor.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <sqlite3.h>
#include <unistd.h>

namespace storetest {

QString starterDatafile() {
    return QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB");
}

QString urlOf(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

namespace {
// Failures to prepare or run are recorded with the SQL and its error, but the query is still
// returned, so callers go on and fail on their own checks.
QSqlQuery run(const QString& sql, const QVariantList& values) {
    QSqlQuery q(AppState().pDB);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}
} // namespace

void exec(const QString& sql, const QVariantList& values) {
    run(sql, values);
}

// Only the first row is read, every column as text; no row gives an empty list.
QStringList row(const QString& sql, const QVariantList& values) {
    QSqlQuery q = run(sql, values);
    QStringList out;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
    }
    return out;
}

QVariant scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery q = run(sql, values);
    // No row gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

bool logOnReadOnly() {
    // Root passes over file modes, so the read-only mode would not hold; nothing is changed and
    // false tells the caller.
    if (geteuid() == 0)
        return false;
    const QString datafile = AppState().pDB.databaseName();
    // Only the owner's read bit is left, and logging on again makes the program meet the file as
    // read-only.
    EXPECT_TRUE(QFile::setPermissions(datafile, QFile::ReadOwner));
    EXPECT_TRUE(mDataBase::fLogonToDatabase(urlOf(datafile)));
    return true;
}

QString readOnlyWarning(const QString& label) {
    return label + QStringLiteral("\nThe Vault Cannot Be Written (Read-Only File or Folder) ...\n") +
           AppState().pDB.databaseName();
}

QStringList boxTexts() {
    QStringList out;
    for (const auto& box : testsupport::presenter().boxes())
        out << box.caption + QStringLiteral("|") + box.text;
    return out;
}

// Lays out `<tmp>/app/bin/SupportFiles` with a copy of the starter datafile and an empty cache
// file, and links `<tmp>/app/Resources` to the staged resources. The application folder is then
// `<tmp>/app/bin`.
bool setUpApplicationVault() {
    testsupport::freshUserFolders();
    const QString app = testsupport::tempDir() + QStringLiteral("/app");
    QDir().mkpath(app + QStringLiteral("/bin/SupportFiles"));
    QFile cache(app + QStringLiteral("/bin/SupportFiles/Kestova_Cache.v23"));
    // The `&&` chain stops at the first step that fails, so a failed copy skips the cache file and
    // the link.
    const bool ready =
        QFile::copy(starterDatafile(), app + QStringLiteral("/bin/SupportFiles/Kestova_DB")) &&
        cache.open(QIODevice::WriteOnly) &&
        QFile::link(QStringLiteral(KESTOVA_STAGE_DIR "/Resources"), app + QStringLiteral("/Resources"));
    cache.close();
    if (!ready) {
        ADD_FAILURE() << "the application folder could not be laid out";
        return false;
    }
    platform::setApplicationFolder(app + QStringLiteral("/bin"));
    mImages::sForgetPictures();
    mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
    mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    mCodeBaseGlv::SETpMainScreenWidth(1920);
    mCodeBaseGlv::SETpMainScreenHeight(1200);
    // The cache database is created before the new vault is set up, then the program logs on to
    // the path its settings give.
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    if (!mDataBase::fSetupNewDatabase() || !mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath())) {
        ADD_FAILURE() << "the vault could not be set up and logged on";
        return false;
    }
    return true;
}

int32_t addCategory(const QString& name) {
    return mDataBase::fInsertCategory(QStringLiteral("Virgin"), name);
}

int32_t categoryKey(const QString& name) {
    // The name is upper-cased before the lookup. The key is column 1 of the first row, or 0 when
    // there is none.
    auto rows = mDataBase::fFetchCategoryByCategory(name.toUpper());
    return rows && rows->recordCount() > 0 ? rows->integer(1) : 0;
}

void removeAllCategories() {
    auto rows = mDataBase::fFetchCategories(QStringLiteral("ALL"));
    for (rows->moveFirst(); !rows->atEnd(); rows->moveNext())
        mDataBase::fDeleteCategoryByPk(rows->integer(1));
}

int32_t addItem(int32_t categoryPk, const QString& title, const QString& body) {
    return mDataBase::fInsertItem(categoryPk, 0, 1, QStringLiteral("Single"), title, QString(), body);
}

int32_t addDocument(int32_t itemPk, const QString& viewName, const QString& diskName) {
    return mDataBase::fInsertDocument(viewName, diskName, QString::number(itemPk));
}

QStringList itemRow(int32_t itemPk) {
    auto row = mDataBase::fFetchItembyPk(itemPk);
    if (!row || row->recordCount() == 0)
        return {};
    return row->rowTexts();
}

void setItemToken(int32_t itemPk, const QString& token) {
    // Writes the token straight into the row, around `mDataBase`.
    exec(QStringLiteral("UPDATE bas_vau_main SET vau_updguid = ? WHERE vau_pk = ?"), {token, itemPk});
}

QString storedBody(const QByteArray& bytes) {
    return mItemBody::fEncode(bytes);
}

void showStoredBody(const QString& stored, QTextDocument* doc) {
    DocumentItemFields fields(doc, mItemBody::kMainWindowStyle);
    ItemEditor editor(fields);
    ItemRow row;
    row.data = stored;
    editor.sShowRow(std::move(row));
}

QString shownBodyText(const QString& stored) {
    QTextDocument doc;
    showStoredBody(stored, &doc);
    return doc.toPlainText();
}

namespace {

// Inserts `count` rows into the vault, the keys `keys` in turns: `insert` names the table and
// its columns, `select` the values of row i ("?" the key of its turn, then `values`).
void insertInTurns(const QString& insert, const QString& select, const QList<int32_t>& keys, int count,
                   const QVariantList& values = {}) {
    // Example: keys {10, 20} and count 3 give turns "(0, ?), (1, ?)" and bound values [3, 10, 20,
    // 2, values…]. This order matches the placeholders: the count in the recursion, the turn keys,
    // the modulus, then `select`'s own. Rows i = 1, 2, 3 take turn (i - 1) % 2, that is keys 10,
    // 20, 10.
    QStringList turns;
    QVariantList bound{count};
    for (qsizetype k = 0; k < keys.size(); ++k) {
        turns << QStringLiteral("(%1, ?)").arg(k);
        bound << keys.at(k);
    }
    bound << keys.size() << values;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                        "turn(k, key) AS (VALUES ") +
             turns.join(QStringLiteral(", ")) + QStringLiteral(") ") + insert +
             QStringLiteral(" SELECT (SELECT key FROM turn WHERE k = (i - 1) % ?), ") + select +
             QStringLiteral(" FROM n"),
         bound);
}

} // namespace

void addItemsInTurns(const QList<int32_t>& categoryPks, int count, const QString& body) {
    // Titles come out as "Note 001", "Note 002" and so on; the one body is bound once and shared
    // by every row.
    insertInTurns(QStringLiteral("INSERT INTO bas_vau_main (vau_cat_pk, vau_title, vau_data)"),
                  QStringLiteral("printf('Note %03d', i), ?"), categoryPks, count, {body});
}

void addDocumentsInTurns(const QList<int32_t>& itemPks, int count) {
    insertInTurns(QStringLiteral("INSERT INTO bas_doc_main (doc_vau_pk, doc_viewname, doc_diskname)"),
                  QStringLiteral("printf('Document %03d.pdf', i), printf('Document_%03d.pdf', i)"), itemPks,
                  count);
}

namespace {

// The page of the datafile `bytes` (pages of `pageSize` bytes) numbered `page` (from 1).
QByteArray pageOf(const QByteArray& bytes, int page, int pageSize) {
    // Pages are numbered from 1. The cast keeps the offset from overflowing int on large files,
    // and a page past the end comes back short or empty.
    return bytes.mid(static_cast<qsizetype>(page - 1) * pageSize, pageSize);
}

// The numbers of the pages an interior page of a table's or an index's tree points to, in order
// (its cells' children, then its right-most child); none for a leaf or anything else.
QList<int> childPages(const QByteArray& page, int page1Offset) {
    const auto byte = [&](qsizetype at) { return static_cast<uint8_t>(page.at(at)); };
    const auto u16 = [&](qsizetype at) { return (byte(at) << 8) | byte(at + 1); };
    const auto u32 = [&](qsizetype at) {
        return static_cast<int>((uint32_t(byte(at)) << 24) | (uint32_t(byte(at + 1)) << 16) |
                                (uint32_t(byte(at + 2)) << 8) | uint32_t(byte(at + 3)));
    };
    // On page 1 the page header follows SQLite's 100-byte file header. Cell pointers are still
    // offsets from the start of the page, which is why `u16(head + 12 + 2 * i)` is used as it is.
    const qsizetype head = page1Offset;
    constexpr uint8_t kInteriorIndexPage = 0x02;
    constexpr uint8_t kInteriorTablePage = 0x05;
    // Byte 0 of the header is the page type and bytes 3–4 hold the cell count. Bytes 8–11 hold the
    // right-most child, and the cell pointers begin at byte 12. A leaf or a short page returns
    // nothing, which ends the walk down.
    if (page.size() < head + 12 || (byte(head) != kInteriorTablePage && byte(head) != kInteriorIndexPage))
        return {};
    QList<int> children;
    const int cells = u16(head + 3);
    // Each interior cell starts with its left child's 4-byte big-endian page number.
    for (int i = 0; i < cells; ++i)
        children << u32(u16(head + 12 + 2 * i));
    children << u32(head + 8);
    return children;
}

} // namespace

bool damageInTheMiddle(const QString& tableOrIndex) {
    const QString datafile = AppState().pDB.databaseName();
    const QByteArray name = QFile::encodeName(datafile);
    // The program's connection is closed so the file can be rewritten under it.
    AppState().pDB.close();
    // Small pages, and where the table's tree begins.
    constexpr int kPageSize = 1024;
    sqlite3* db = nullptr;
    int root = 0;
    // A datafile of small pages already (damaged before: a VACUUM would read the damage) is
    // left as it is.
    const auto smallPages = [&db] {
        platform::SqlStatement pageSize(db, QStringLiteral("PRAGMA page_size"));
        return pageSize.next() && pageSize.integer(0) == kPageSize;
    };
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        (smallPages() ||
         sqlite3_exec(db, "PRAGMA page_size = 1024; VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK)) {
        platform::SqlStatement rootPage(db,
                                        QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        // A name missing from `sqlite_master` leaves `root` at 0, which is reported below.
        if (rootPage.bind({tableOrIndex}) && rootPage.next())
            root = static_cast<int>(rootPage.integer(0));
    }
    sqlite3_close(db);
    QFile file(datafile);
    if (root <= 0 || !file.open(QIODevice::ReadWrite)) {
        ADD_FAILURE() << "the datafile could not be made anew with small pages";
        return false;
    }
    // Down the middle of the tree to a page of rows or keys (a leaf), which is overwritten.
    const QByteArray bytes = file.readAll();
    int page = root;
    // Only the root can be page 1, so later levels use no file-header offset.
    for (QList<int> children = childPages(pageOf(bytes, page, kPageSize), page == 1 ? 100 : 0);
         !children.isEmpty(); children = childPages(pageOf(bytes, page, kPageSize), 0))
        page = children.at(children.size() / 2);
    // A root that is already a leaf means the whole tree fits in one page.
    if (page == root) {
        ADD_FAILURE() << tableOrIndex.toStdString() << " has too few rows to have a middle";
        return false;
    }
    // The leaf is overwritten in place with 0xff bytes and flushed before the program logs on
    // again.
    const bool damaged = file.seek(static_cast<qint64>(page - 1) * kPageSize) &&
                         file.write(QByteArray(kPageSize, '\xff')) == kPageSize && file.flush();
    file.close();
    if (!damaged || !mDataBase::fLogonToDatabase(urlOf(datafile))) {
        ADD_FAILURE() << "the damaged vault could not be logged on";
        return false;
    }
    return true;
}

VaultHeldElsewhere::VaultHeldElsewhere() {
    const QByteArray datafile = QFile::encodeName(AppState().pDB.databaseName());
    if (sqlite3_open_v2(datafile.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // An exclusive transaction on a second connection keeps the program's connection from the
    // vault until `release`.
    m_holds = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    EXPECT_TRUE(m_holds) << sqlite3_errmsg(m_db);
}

VaultHeldElsewhere::~VaultHeldElsewhere() {
    release();
}

// The transaction is rolled back only if it was taken. Calling this again is harmless, because
// `m_db` is null by then and `sqlite3_close(NULL)` does nothing.
void VaultHeldElsewhere::release() {
    if (m_holds)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_holds = false;
    sqlite3_close(m_db);
    m_db = nullptr;
}

VaultBusyWaits::VaultBusyWaits() {
    // The handler goes on the program's own connection, so its waits on a held vault are counted
    // here.
    sqlite3_busy_handler(platform::fHandleOf(AppState().pDB), &VaultBusyWaits::sTurn, this);
}

int VaultBusyWaits::sTurn(void* self, int turns) {
    ++static_cast<VaultBusyWaits*>(self)->m_count;
    // SQLite passes the number of earlier calls for the same lock. Returning 0 on the fourth call
    // makes the statement fail with SQLITE_BUSY; earlier calls sleep 1 ms and retry.
    if (turns >= 3)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

} // namespace storetest

void VaultTest::SetUp() {
    m_datafile = testsupport::tempDir() + QStringLiteral("/Kestova_DB");
    ASSERT_TRUE(QFile::copy(storetest::starterDatafile(), m_datafile));
    // Owner read and write are set so the copy is writable whatever mode the starter file has.
    QFile::setPermissions(m_datafile, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(mDataBase::fLogonToDatabase(storetest::urlOf(m_datafile)));
}

void VaultTest::emptyVault() {
    storetest::exec(QStringLiteral("DELETE FROM bas_cat_main"));
}
