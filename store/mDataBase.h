#pragma once

#include "store/RecordSet.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QObject;
struct sqlite3;

// The vault store: the datafile's first-run set-up and logon, and every statement on the
// item (bas_vau_main), category (bas_cat_main) and document (bas_doc_main) tables. All
// statements run on the one vault connection held in AppState().pDB, and every value they
// use goes to the database as a bound value.
//
// Results: a row key, a count or a Boolean on success; -1 refused (the row changed
// elsewhere) or failed, kNoSuchItem (-2) the row to update is missing, -3 the row could not
// be read back.
// A fetch returns a record set (possibly empty) or nothing when its statement failed, so
// "found nothing" and "could not look" are always told apart; why it failed is
// fLastReadError().
namespace mDataBase {

// The result of a write whose row (an item, or a category for the rename) no longer exists.
constexpr int32_t kNoSuchItem = -2;

// ---- Datafile, set-up and logon ----

// The file names and folder texts of the vault's places.
QString fDatafileName();   // "Kestova_DB"
QString fConnectionName(); // the name of the vault connection
// The user's Documents folder as a file URL ending in "/".
QString fDocumentsFolderURL();
// The local path a file URL (or a plain path) stands for; empty when it does not resolve.
QString fLocalPathFromURL(const QString& url);
// The file a file URL (or a plain path) names, when it exists and is a file.
std::optional<QFileInfo> fExistingFileFromURL(const QString& url);

// First run: creates Documents/Kestova/{,Documents/,Database/}, copies the starter datafile
// (never over an existing one), stores and saves the paths and shows the first-time
// message when a vault stands there: the Part's words where the starter was copied, and where
// a vault already stood there, words that name it as the vault now used. A file there that is
// no vault, that is damaged or that cannot be read (another program holds it, no permission)
// is left as it is and named in a warning instead. False when the set-up stopped on an error
// or no datafile stands in place; its warning then adds what it stopped on: what stands at the
// datafile's place where something other than a file does, the folder on its way that cannot
// be entered, or the preferences that could not be saved (a starter copied before is removed).
bool fSetupNewDatabase();
// The datafile's place the set-up makes in the Kestova folder, as a local path (empty when the
// Documents folder cannot be had).
QString fStandardDatafile();
// True when the file URL (or path) `path` names a datafile away from the set-up's place: it
// resolves to a local path that is not that place.
bool fIsAwayFromKestovaFolder(const QString& path);
// The question for a start whose preferences name a datafile away from the Kestova folder at
// which no file stands (a disk, share or sync folder not mounted yet): it names the vault and
// what stands there instead, and asks whether to set up a vault in the Kestova folder or to
// quit. The question's words, and true when the answer is to set up (quitting is the default
// and changes nothing).
QString fVaultAwayText(const QString& datafile);
bool fAskSetUpForVaultAway(const QString& datafile);
// Opens the datafile at the file URL `path` as the vault connection. Never creates a file;
// a file that is not an SQLite database is a failed logon.
bool fLogonToDatabase(const QString& path);

// What a datafile turned out to be when it was read.
enum class DatafileState {
    Vault,      // an SQLite database with the vault's three tables
    NotAVault,  // read: not an SQLite database, or one without the vault's tables
    Damaged,    // an SQLite database whose pages SQLite finds malformed (damaged, cut short)
    Unreadable, // not read: another program holds it, no permission, a failing disk
};
// A file the last logon found at its path and could not open as the vault.
struct LogonRefusal {
    QString file; // the path the logon was given, made absolute
    DatafileState state = DatafileState::Unreadable;
    QString message; // the database's own words, for a damaged file
};
// What the last logon refused: a file it could not read (another program holds it, no
// permission to it or to a folder on its way), a damaged one, or one that is no vault. None
// after a logon that opened the vault, or that found nothing to read at its path: no entry
// there, a link that points nowhere or round in a loop, a path too long for the system, or
// something that is no file (a folder, a named pipe).
std::optional<LogonRefusal> fLogonRefusal();
// The warning for a file the logon refused: it names the file and says it was left as it is,
// with the preferences that name it. The words of the set-up's warnings where the file stands
// at the set-up's own place in the Kestova folder.
QString fRefusedDatafileText(const LogonRefusal& refusal);
// What the file `path` is, read without changing it (never created, opened read-only). The
// last logon's finding is given again for the file it refused, without reading it anew. For a
// damaged file, `message` (when given) receives the database's words.
DatafileState fDatafileState(const QString& path, QString* message = nullptr);
// How long the vault's connections wait for a datafile another program holds before a
// statement fails as busy; `milliseconds` <= 0 puts back the program's own wait. Returns the
// one it replaced.
int SETpBusyTimeout(int milliseconds);
int GETpBusyTimeout();
// The set-up's warnings for a file at the datafile's place that is no vault, and for one that
// could not be read: each names the file and says it was left as it is.
QString fNotAVaultText(const QString& datafile);
QString fUnreadableDatafileText(const QString& datafile);
// The same for a file the preferences name anywhere else. The advice for one that is no vault
// says what the next start offers once it is moved: to set up a vault in the Kestova folder, or
// to use the vault already there when `vaultInKestovaFolder`.
QString fNamedNotAVaultText(const QString& datafile, bool vaultInKestovaFolder = false);
QString fNamedUnreadableDatafileText(const QString& datafile);
// The warnings for a damaged file, in the Kestova folder and named anywhere else: each names
// the file as damaged, with the database's `message`, and says it was left as it is.
QString fDamagedDatafileText(const QString& datafile, const QString& message);
QString fNamedDamagedDatafileText(const QString& datafile, const QString& message);
// The key of the row last inserted on the connection, or -1 (with a warning).
int32_t fReturnLastRowID();
// The row count of "bas_cat_main", "bas_vau_main" or "bas_doc_main"; 0 for any other name
// or when the count fails.
int32_t fCountRecords(const QString& table);
// Lets the vault connection give back the memory of the pages it keeps cached but no statement
// is using (after a read of every row, whose pages are of little use afterwards).
void sReleaseCachedPages();

// ---- Items ----
// Rows of bas_vau_main, read through ItemRow: each column found by its name (vau_pk,
// vau_updguid, vau_cat_pk, vau_crm_pk, vau_dateinserted, vau_dateupdated, vau_sticky,
// vau_user, vau_title, vau_metadata, vau_data), wherever the vault's table has it.

std::optional<RecordSet> fFetchItemsByCategoryPk(int32_t categoryPk); // ordered by upper(title)
// What the sidebar shows of a category's items, in the same order (items whose titles differ
// only in letter case by key): vau_pk and vau_title.
std::optional<RecordSet> fFetchItemTitlesByCategoryPk(int32_t categoryPk);
// Whether the item (title, key) comes before the other in fFetchItemTitlesByCategoryPk: the
// titles as SQLite's upper() makes them (ASCII letters only) compared byte by byte in UTF-8,
// then the keys.
bool fItemTitleSortsBefore(const QString& title, int64_t itemPk, const QString& otherTitle, int64_t otherPk);
// The number of items of every category that has any, by the category's key; nothing when the
// count failed.
std::optional<std::unordered_map<int32_t, int32_t>> fCountItemsByCategory();
// The item's place in the sidebar: vau_pk, vau_cat_pk and vau_title.
std::optional<RecordSet> fFetchItemTitleByPk(int32_t itemPk);
// The items whose title equals the title, ASCII letter case ignored (SQLite's upper() on both
// sides, so a title with other letters still finds itself).
std::optional<RecordSet> fFetchItembyTitle(const QString& title);
// Whether fFetchItembyTitle would find any item, answered through the title index (ASCII
// letter case folded, as upper() folds it) where the vault has it, else by the title fetch.
// Nothing when the check could not be made.
std::optional<bool> fItemTitleExists(const QString& title);
// The name of that index on bas_vau_main (vau_title COLLATE NOCASE).
QString fTitleIndexName();
std::optional<RecordSet> fFetchItembyPk(int32_t itemPk);
// The item's update token alone (vau_updguid), for a check that needs no more of the row.
std::optional<RecordSet> fFetchItemTokenbyPk(int32_t itemPk);
// The size in bytes of the item's stored body (vau_data), told without reading it (SQLite keeps
// it in the row's header); nothing when no such row holds a text there or the vault cannot say.
std::optional<qint64> fItemBodyBytes(int32_t itemPk);
std::optional<RecordSet> fFetchItemsByCRMPk(int32_t crmPk);

// The item/category join: vau_pk, cat_pk, vau_cat_pk, cat_category, vau_dateupdated,
// vau_title and vau_data. Items without a category are not in it.
std::optional<RecordSet> fFetchItemsView1();
std::optional<RecordSet> fFetchItemView1ByPk(int32_t itemPk);
// One record of the join as it is read, without the body: keys as numbers, texts as the
// database's UTF-8 bytes (valid only during the call that receives them).
struct ItemView1Record {
    int64_t itemPk = 0;
    int64_t categoryPk = 0;
    int64_t itemCategoryPk = 0;
    QByteArrayView category;
    QByteArrayView dateUpdated;
    QByteArrayView title;
};
// The rows of fFetchItemsView1 but their bodies, handed to `each` one at a time, without
// keeping the whole join in memory (for readers that keep their own form of every row and
// read a body only when they need it, fReadItemBodies). False when the statement could not
// run, its error in `error` (when given); `each` may have seen some records when it failed
// part way.
bool fReadItemsView1(const std::function<void(const ItemView1Record&)>& each, QSqlError* error = nullptr);
// The stored bodies (vau_data) of the items `itemPks`, each handed to `each` with its item key
// as it is read (the bytes valid only during the call); a key no item has is passed over, and a
// false from `each` ends the read there. Many keys are read in one pass over every item, whose
// other keys are handed too: `each` looks only at those it wants. False when a statement could
// not run, its error in `error` (when given). With `unreadable` given, a body that cannot be
// read (a damaged page) does not keep the others from being read: its item's key goes into
// `unreadable`, the first such failure into `error`, and false means only that none could be
// read (the vault held by another program).
bool fReadItemBodies(const std::vector<int32_t>& itemPks,
                     const std::function<bool(int64_t itemPk, QByteArrayView stored)>& each,
                     QSqlError* error = nullptr, std::vector<int32_t>* unreadable = nullptr);
// The join restricted to the items whose title or stored body matches the LIKE pattern
// "%" + searchText + "%" ("%" and "_" in the text are wildcards; ASCII case ignored).
std::optional<RecordSet> fFetchItemsView3(const QString& searchText);

// Inserts an item with token "Virgin" and both dates now; the new key, or -1 when the
// insert was refused (with a warning).
int32_t fInsertItem(int32_t categoryPk, int32_t crmPk, int32_t sticky, const QString& user,
                    const QString& title, const QString& metadata, const QString& body);
// The update token a write puts after the stored token `stored`: as a 32-bit unsigned count,
// now's token (mCodeBaseExt::fCreateGUID) when it is later than the stored count, otherwise
// the stored count plus one, written as signed decimal text; "later" is taken on the circle of
// 32-bit counts (serial-number arithmetic), so 0 comes after the last count. A stored token
// that is no 32-bit decimal ("Virgin") counts as none. So no two stored states of a row share
// a token, also within one second, when the clock steps back, at the end of the count or with
// a clock before 1904. Every write that renews a token takes it from here.
QString fNextUpdateToken(const QString& stored);
// The optimistic update of a whole item: the item key, -1 (token differs: warning),
// kNoSuchItem or -3 (the row could not be read).
int32_t fUpdateItem(const QString& token, int32_t crmPk, int32_t sticky, const QString& user,
                    const QString& title, const QString& metadata, const QString& body, int32_t categoryPk,
                    int32_t itemPk);
// The optimistic update of an item's CRM link (0 removes it). A key text that is not a
// plain decimal integer gives -3.
int32_t fUpdateItemWithCRMLink(const QString& token, const QString& itemPk, int32_t crmPk);
// Deletes an item's row; false after the warning a failed update shows when the delete failed.
// An item that documents of the vault still belong to is not deleted: false, without a
// message, and `documentsExist` (when given) is set (the caller says why). A key that matches
// no row deletes nothing and is no error.
bool fDeleteItemByPk(int32_t itemPk, bool* documentsExist = nullptr);
// Replaces `findText` (letter case ignored) by `replacement` in the visible text of every
// item body, in one transaction; the number of items changed, or -1 (nothing changed). When
// the run failed for a reason the user can act on (fWhyFailedText), `whyFailed` (when given)
// receives the text that says so; otherwise it is left empty. The keys of the items changed
// go to `changedKeys` (when given) once the run is committed.
//
// Before the commit the worker checks that the datafile at the vault's path is still the one
// it has open (by device and inode); a datafile moved away or replaced meanwhile is not
// written: the run is rolled back and says so as a save does (fMovedText).
//
// The bodies are read, replaced and written on a worker thread, on a connection of its own to
// the datafile, while the calling (GUI) thread waits for the commit without user input: the
// windows are painted, timers fire, and `progress` (when given) is told on the calling thread
// how many bodies were searched of all, as the run goes. Meanwhile fFindReplaceRunning() is
// true and the vault connection's statements wait for the end (the run holds the datafile's
// lock until it commits). A run asked for while one runs begins after it. The run's connection
// waits for a datafile another program holds as the vault connection does (GETpBusyTimeout).
//
// Quit asked while the calling thread waits (platform::fQuitRequested) gives the run up, unless
// its commit has begun: it stops at its next step (a body, a row, a turn of the busy wait),
// rolls back and stores nothing, and -1 is returned with `whyFailed` left empty; a run that
// has not begun yet never begins. A commit under way completes.
using FindReplaceProgress = std::function<void(int64_t searched, int64_t total)>;
int32_t fUpdateItemFindReplace(const QString& findText, const QString& replacement,
                               QString* whyFailed = nullptr, std::vector<int32_t>* changedKeys = nullptr,
                               const FindReplaceProgress& progress = {});
// The steps of a run that a test may act at, on the run's worker with the run's connection:
// `Begun` once its transaction has begun, `Written` once every body is written, before the
// check of the datafile and the commit, `Committing` once the run can no longer be given up,
// just before its commit.
enum class FindReplaceStep { Begun, Written, Committing };
// Puts `watch` in place (an empty function: none) and returns the one it replaced.
std::function<void(FindReplaceStep, sqlite3*)>
SETpFindReplaceStepWatch(std::function<void(FindReplaceStep, sqlite3*)> watch);
// True from the start of a find and replace until its worker has committed or rolled back.
bool fFindReplaceRunning();
// Runs `then` from the event loop once the running find and replace has ended (nothing when
// `context` is gone by then); at once when none runs. For work that reads the vault.
void sAfterFindReplace(QObject* context, std::function<void()> then);
// Waits until the running find and replace has ended; at once when none runs. On the thread
// that started it the event loop runs meanwhile, without user input; another thread blocks.
// The vault connection's statements (fSelect, fExecute, fReadItemsView1, fReadItemBodies) call it first, so a
// read of a timer or a queued call waits for the commit instead of SQLite's lock. Before its
// worker begins, a run waits for the readings under way on connections of their own, turning
// the event loop: a statement made from that loop goes on at once (the run begins after it).
void sWaitForFindReplace();
// Gives the running find and replace up unless its commit has begun (as Quit during its wait
// does), then waits for its end as sWaitForFindReplace does; at once when none runs.
void sGiveUpFindReplace();

// The words that say why a statement on the vault failed where the user can act on it, each
// followed by the database's message: the vault in use by another program (busy or locked),
// the disk full, the datafile read-only, or moved or replaced (the words a save gives); empty
// for any other failure.
QString fWhyFailedText(const QSqlError& error);
// Those words when there are any, else the database's code and message as a failed statement's
// warning gives them.
QString fErrorText(const QSqlError& error);
// Why the vault connection's last fetch that gave nothing failed (its statement could not
// run): SQLite's code and message, for the window that says so (fErrorText). Kept until the
// next fetch that fails.
QSqlError fLastReadError();
// The warning of a list of an item's documents that could not be read (fFetchDocumentsByItem
// gave nothing): "The Documents of this Item Could Not Be Read from the Vault ...", the titles
// of the items when given ("... of these Items ..." for more than one), then why (fErrorText
// of fLastReadError), each on its own line.
QString fDocumentsNotReadText(const QStringList& titles = {});
// The warning of anything a window could not read from the vault (a fetch gave nothing): `what`
// (the words that name it, "The ... Could Not Be Read from the Vault ..."), then why (fErrorText
// of fLastReadError), on a line of its own.
QString fNotReadText(const QString& what);

// While one lives (on the GUI thread), a statement of the vault connection that finds the
// datafile locked by another program fails at once (busy) instead of waiting out SQLite's busy
// time: for reads that keep what they showed when they cannot read, and say why.
class WithoutBusyWait {
public:
    WithoutBusyWait();
    ~WithoutBusyWait();
    WithoutBusyWait(const WithoutBusyWait&) = delete;
    WithoutBusyWait& operator=(const WithoutBusyWait&) = delete;
};

// ---- Categories ----
// A category name as the category lists offer it: each word with a capital first letter.
QString fCategoryTitleCase(const QString& name);
// True when a category row with this key exists (false also when the read failed).
bool fCategoryExists(int32_t categoryPk);
// Rows of bas_cat_main, read through CategoryRow by column name (cat_pk, cat_updguid,
// cat_category, cat_sortorder).

// The categories whose upper-cased name equals `name` (the caller passes it in capitals).
std::optional<RecordSet> fFetchCategoryByCategory(const QString& name);
// Kind "ALL", "SPECIAL" (names beginning "^"), "NOTSPECIAL" (neither special nor "INBOX")
// or "AWAITING" (the one named "INBOX"), compared ignoring letter case; ordered by the
// upper-cased name. Nothing for any other kind.
std::optional<RecordSet> fFetchCategories(const QString& kind);
int32_t fInsertCategory(const QString& token, const QString& name);
// The optimistic rename: the key, -1, kNoSuchItem or -3 as for fUpdateItem.
int32_t fUpdateCategory(const QString& token, const QString& name, int32_t categoryPk);
// Refused (warning, false) while any item uses the category.
bool fDeleteCategoryByPk(int32_t categoryPk);

// ---- Documents ----
// Rows of bas_doc_main, read through DocumentRow by column name (doc_pk, doc_updguid,
// doc_vau_pk, doc_date, doc_viewname, doc_diskname).

std::optional<RecordSet> fFetchDocumentsByItem(int32_t itemPk); // ordered by doc_viewname
std::optional<RecordSet> fFetchAllDocuments();                  // ordered by doc_viewname
// `itemPk` is the item key as decimal text (a text that is no number stores 0).
int32_t fInsertDocument(const QString& viewName, const QString& diskName, const QString& itemPk);
bool fDeleteDocumentByPk(int32_t documentPk);
// The disk names of the rows that may name the file `diskName` names: each one equal to it
// with letter case ignored (every letter folded, as Qt's case-insensitive compare folds it),
// and each one that a disk ignoring letter case or the form of accented letters takes for it
// (equal once both are decomposed and folded). Looked up through the disk-name index (ASCII
// letter case folded) as far as the name's beginning allows; for a name that begins with a
// letter outside ASCII, SQLite reads every disk name and gives back those that end as it does.
// Nothing when the fetch failed.
std::optional<QStringList> fFetchDiskNamesAlike(const QString& diskName);
// The name of that index on bas_doc_main (doc_diskname COLLATE NOCASE), made at logon when
// the vault lacks it and can be written; the lookup gives the same rows without it.
QString fDiskNameIndexName();

// ---- Moves ----
// The database's error code, 0 on success; a failure shows its warning. The category move
// renews the item's update token (fNextUpdateToken) and update date (an editor holding the old
// token is then refused), and gives kNoSuchItem, without a message, when no item has the key
// (deleted meanwhile); the document move keeps the document's token and date.
int32_t fUpdateCategory4Item(int32_t itemPk, int32_t categoryPk);
int32_t fUpdateItem4Document(int32_t documentPk, int32_t itemPk);

// ---- Document names and places ----
// The one rule every window uses to name and place a document's file.

struct DocumentNames {
    QString diskName; // apostrophes removed, blanks made underscores
    QString viewName; // the disk name with underscores shown as blanks
};
// The names of a document attached from a file named `fileName` (extension included).
DocumentNames fDocumentNames(const QString& fileName);
// The disk name of a document shown under `viewName` (blanks made underscores).
QString fDiskNameFromViewName(const QString& viewName);
// True when the disk name ends in ".v23Enc" (letter case ignored): an encrypted file.
bool fIsEncryptedDocument(const QString& diskName);
// The local path of the sub-folder (the disk name's first character) and of the file inside
// `documentsFolder` (a file URL or path; by default the documents-folder setting). Nothing
// for a disk name that could leave the folder (empty, ".", "..", holding "/", "\" or NUL).
// A disk name that begins with "." has the folder "." itself, so its file lies directly in
// the documents folder.
std::optional<QString> fDocumentSubFolder(const QString& diskName);
std::optional<QString> fDocumentSubFolder(const QString& diskName, const QString& documentsFolder);
std::optional<QString> fDocumentFile(const QString& diskName);
std::optional<QString> fDocumentFile(const QString& diskName, const QString& documentsFolder);

} // namespace mDataBase
