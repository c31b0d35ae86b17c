#pragma once

#include "common/TestSupport.h"

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>
#include <cstdint>
#include <gtest/gtest.h>

struct sqlite3;

namespace storetest {

// The starter datafile the build made.
QString starterDatafile();
// A file URL for a local path.
QString urlOf(const QString& path);

// Raw reads and writes on the vault connection, beside the store (for arranging and checking).
void exec(const QString& sql, const QVariantList& values = {});
QStringList row(const QString& sql, const QVariantList& values = {});
QVariant scalar(const QString& sql, const QVariantList& values = {});

// The boxes the current test showed, as caption + "|" + text.
QStringList boxTexts();

// The vault as the program's first run sets it up: the test's own application folder with
// its support files (the starter datafile, an empty window-position cache) and the pictures,
// fresh Documents and Desktop folders, the vault made there, then logged on as the next
// start does. Returns false (with a failure) when any step fails.
bool setUpApplicationVault();

// Vault rows made and read through the store.
int32_t addCategory(const QString& name);
// The key of a category of the starter vault (INBOX, Personal, Work, Ideas, Reference,
// ^Archive), 0 when there is none.
int32_t categoryKey(const QString& name);
// Removes every category.
void removeAllCategories();
int32_t addItem(int32_t categoryPk, const QString& title, const QString& storedBody);
int32_t addDocument(int32_t itemPk, const QString& viewName, const QString& diskName);
// The stored row of an item (11 texts), empty when there is none.
QStringList itemRow(int32_t itemPk);
void setItemToken(int32_t itemPk, const QString& token);
// The stored body of RTF or plain-text bytes.
QString storedBody(const QByteArray& bytes);

// Makes the logged-on vault's datafile read-only and logs on again, as a start with a vault
// the user cannot write does. False, changing nothing, when running as root (root writes
// into read-only files): the caller then skips.
bool logOnReadOnly();
// The warning of a write the vault refused as read-only: the label, the read-only text and
// the datafile's path.
QString readOnlyWarning(const QString& label);

// Many rows at once, in one statement: `count` items titled "Note 001", "Note 002" ... with the
// stored body `body`, and `count` documents "Document 001.pdf" ... (disk names
// "Document_001.pdf" ...), the n-th of the n-th category or item of the list, in turns, so
// that the rows of each one lie among those of the others.
void addItemsInTurns(const QList<int32_t>& categoryPks, int count, const QString& body);
void addDocumentsInTurns(const QList<int32_t>& itemPks, int count);

// Damages the table or index `tableOrIndex` of the logged-on vault in the middle, as a failing
// disk or a copy cut short leaves a datafile: the vault is logged off, its datafile written
// anew with small pages (so that a few hundred rows take many; a datafile damaged before keeps
// its pages as they are, so another tree can be damaged too), one page of the tree's rows or
// keys in the middle overwritten, and the vault logged on again. The schema and everything else
// stay whole, so the logon still works, and so does a read that does not reach that page (a
// count of items by category, which the index alone answers, with the item table damaged); a
// read that does fails with SQLite's "database disk image is malformed". False (with a
// failure) when the tree is too small to have a middle.
bool damageInTheMiddle(const QString& tableOrIndex);

// Another program's connection to the vault's datafile, holding the datafile's exclusive lock
// from its making until it goes: every other connection's read or write is then busy.
class VaultHeldElsewhere {
public:
    VaultHeldElsewhere();
    ~VaultHeldElsewhere();
    VaultHeldElsewhere(const VaultHeldElsewhere&) = delete;
    VaultHeldElsewhere& operator=(const VaultHeldElsewhere&) = delete;
    // True once the lock is held.
    bool holds() const { return m_holds; }
    // Lets the lock go (as the connection's going does).
    void release();

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};

// Counts the turns the vault connection waits for a lock another connection holds (SQLite's
// busy handler), from its making on, and gives up after a few turns of 1 ms, so that a wait
// shows without lasting SQLite's busy time. The program may put its own busy time back
// meanwhile; the count is then of the turns before.
class VaultBusyWaits {
public:
    VaultBusyWaits();
    int count() const { return m_count; }

private:
    static int sTurn(void* self, int turns);
    int m_count = 0;
};

// Shows a stored body in `doc` as the item editors show it (ItemEditor::sShow on fields that
// are a text document, in the main window's default style).
void showStoredBody(const QString& stored, QTextDocument* doc);
// The plain text of a stored body as the item editors show it.
QString shownBodyText(const QString& stored);

} // namespace storetest

// Each test gets a copy of the starter datafile in its own folder, logged on.
class VaultTest : public testing::Test {
protected:
    void SetUp() override;
    // Removes the starter's categories, leaving empty tables.
    void emptyVault();

    QString m_datafile;
};

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
