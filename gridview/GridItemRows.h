#pragma once

#include "platform/ListRows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMultiHash>
#include <QSqlError>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RecordSet;

// What a read of bodies from the vault came to.
struct GridBodiesRead {
    // False when none could be read (the vault held by another program, or its statement
    // could not run), `error` saying why: those bodies stay unread.
    bool read = true;
    // The yield gave the read up: the bodies not reached yet stay unread.
    bool givenUp = false;
    // The items whose bodies could not be read (a damaged page), the first one's failure in
    // `error`: they stay unread, the others are read.
    std::vector<int32_t> unreadable;
    QSqlError error;
};

// A short text (a Date text) kept inside its row, so that copying or dropping a row does not
// reach for a text elsewhere in memory; a longer text, or one beyond ASCII, is kept as a QString.
class GridShortText {
public:
    GridShortText() = default;
    GridShortText(const QString& text) { set(text); } // NOLINT: a text is assigned as it is
    GridShortText& operator=(const QString& text) {
        set(text);
        return *this;
    }
    // From UTF-8 bytes.
    void setUtf8(QByteArrayView utf8);
    QString toString() const;

private:
    void set(const QString& text);

    static constexpr int kInline = 23;
    std::array<char, kInline> m_inline{};
    uint8_t m_size = 0;
    QString m_long;
};

// The texts of a store's rows (titles, bodies, texts a cell was set to), kept one after the
// other in large blocks instead of one allocation each. Blocks are only added, never moved,
// until the last store reading them lets them go.
class GridTextBlocks {
public:
    GridTextBlocks() = default;
    GridTextBlocks(const GridTextBlocks&) = delete;
    GridTextBlocks& operator=(const GridTextBlocks&) = delete;

    // Room for `size` bytes, aligned for a body's header.
    char* allocate(size_t size);

private:
    static constexpr size_t kBlockSize = size_t(4) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};

// A text of a row (the title) as UTF-8 bytes in the blocks.
class GridText {
public:
    QByteArrayView view() const { return {m_data, static_cast<qsizetype>(m_size)}; }
    QString toString() const { return QString::fromUtf8(view()); }

private:
    friend class GridItemRows;
    const char* m_data = nullptr;
    uint32_t m_size = 0;
};

// The body of a row in the blocks: the value stored in the vault until its contents are first
// asked for, then, in the same place, the "Contents" cell: the stored value itself when it is
// the encrypted form, otherwise its Base64 decoding (never longer than the stored value).
// Every row that refers to the body, in any store, sees it decoded once. A body of a row read
// from the store's join is read from the vault only when it is first asked for
// (GridItemRows::fReadBodies reads many at once).
class GridBody {
public:
    // The contents as UTF-8 (read from the vault and decoded now if not yet; empty when the
    // read fails).
    QByteArrayView contents() const;
    // The contents when the body has been read, else nothing (never reads).
    QByteArrayView contentsIfRead() const;
    bool isDecoded() const;
    bool isRead() const;
    // Where the body lies (for asking the processor to fetch it ahead).
    const void* address() const { return m_slot; }

private:
    friend class GridItemRows;
    enum State : uint32_t { Stored, Decoded, NotRead };
    struct Header {
        char* bytes = nullptr;            // the stored value or the contents; null until read
        GridTextBlocks* blocks = nullptr; // where the header lies, and the body once read
        uint32_t size = 0;
        State state = Stored;
        int32_t itemPk = 0; // the item whose body it is, to read it by
    };
    // Reads the bodies of `headers` (none read yet, each once) from the vault and keeps each in
    // its blocks; a body whose item has gone is empty. `yield` (a budgeted yield) runs after
    // every body read and gives the read up when it returns true.
    static GridBodiesRead sRead(const std::vector<Header*>& headers, const std::function<bool()>& yield = {});
    Header* m_slot = nullptr;
};

// One row of the grid view's item lists, kept in its natural form: keys as numbers, the
// category name once per category, title and body in the store's text blocks.
struct GridItemRow {
    int32_t itemPk = 0;
    int32_t categoryPk = 0;
    int32_t itemCategoryPk = 0;
    QString category; // in capitals, shared by every row of the category
    GridShortText dateUpdated;
    GridText title;
    GridBody body;
};

// A row given as plain values, for rows that come from elsewhere than the store's join.
struct GridItemValues {
    int32_t itemPk = 0;
    int32_t categoryPk = 0;
    int32_t itemCategoryPk = 0;
    QString category;
    QString dateUpdated;
    QString title;
    QByteArray contents; // the "Contents" cell as UTF-8
};

// The rows of an item list in the grid item row's seven cells: 0 item key, 1 category key,
// 2 the item's category key, 3 category name, 4 last update, 5 title, 6 contents; the row
// tag is the item key as text. Texts are made only when a cell is read.
class GridItemRows : public platform::ListRows {
public:
    GridItemRows() = default;
    ~GridItemRows() override;
    GridItemRows(const GridItemRows&) = delete;
    GridItemRows& operator=(const GridItemRows&) = delete;

    // Replaces the rows with the store's item/category join, one row per item whose
    // category exists, in the store's order; `yield` runs after every row (a budgeted
    // yield). The rows go only once the join can be read: `replacing` runs when they have
    // gone, before the first new row. False when the read failed, its error in `error` (when
    // given): the rows are then as they were when nothing could be read, else empty.
    bool fFillFromStore(const std::function<void()>& yield = {}, const std::function<void()>& replacing = {},
                        QSqlError* error = nullptr);
    // Replaces the rows with copies of the rows of `other`.
    void fCopyFrom(const GridItemRows& other);

    const GridItemRow& at(int row) const {
        if (!m_mixed)
            return m_rows[static_cast<size_t>(row)];
        const int32_t where = m_index[static_cast<size_t>(row)];
        return where >= 0 ? m_rows[static_cast<size_t>(where)] : m_source->at(-where - 1);
    }
    // Adds a row at the end.
    void append(const GridItemValues& values);
    // Adds a copy of row `row` of `source` at the end (the texts are shared, not copied).
    void appendCopy(const GridItemRows& source, int row);
    // Adds row `row` of `source` at the end without copying it: the row is read from
    // `source` until either store changes, and copied then.
    void appendBorrowed(const GridItemRows& source, int row);
    void reserve(int rows);
    // Asks the processor for the texts of a row that will be read soon (the texts lie apart
    // in memory, so a pass over many rows otherwise waits for each in turn).
    void prefetch(int row) const;
    // Reads from the vault every body of the rows not read yet, in one pass when there are
    // many, as much of them as can be read; `yield` (a budgeted yield) runs after every body
    // read and gives the read up when it returns true.
    GridBodiesRead fReadBodies(const std::function<bool()>& yield = {}) const;
    // Item `itemPk`'s body was stored since it was read: every row of the item here (and every
    // row of any store sharing the body) reads it from the vault again when it is next asked for.
    void sReadBodyAgain(int32_t itemPk);
    // Adds the current row of a record set of the store's item/category join (its item and
    // its category read by column name), the category name in capitals or as stored.
    void fAppendJoinRow(const RecordSet& join, bool categoryInCapitals);
    // The row holding the item key, -1 when none does.
    int fRowOfItem(int32_t itemPk) const;
    // The "Contents" cell of a stored body: the encrypted form unchanged, otherwise its
    // Base64 decoding.
    static QByteArray fContentsOf(QByteArrayView stored);
    // Gives the memory the process no longer uses back to the system (after the lists of a
    // closed window let their rows go).
    static void sReturnFreedMemory();

    int count() const override { return static_cast<int>(m_mixed ? m_index.size() : m_rows.size()); }
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString& text) override;
    QVariant cellTag(int, int) const override { return {}; }
    void setCellTag(int, int, const QVariant&) override {}
    QVariant rowTag(int row) const override;
    void setRowTag(int, const QVariant&) override {}
    void insertRow(int row, const QString& text) override;
    void removeRow(int row) override;
    // Empties the store; its room stays for the next rows.
    void clear() override;
    void setColumnCount(int) override {}
    void reorder(const std::vector<int>& order) override;

private:
    QString sharedCategory(QByteArrayView name);
    // Before this store's rows change: every store borrowing from it takes its own copies.
    void sBeforeChange();
    // Copies every borrowed row into this store, in row order, and lets go of the source.
    void sOwnAllRows();
    // Adds a row at the end.
    void sAppendRow(GridItemRow row);
    // This store may refer to the texts of `other`'s rows from now on.
    void sShareTextsOf(const GridItemRows& other);
    GridText fNewText(QByteArrayView utf8);
    GridBody fNewBody(QByteArrayView bytes, bool decoded, int32_t itemPk);
    // A body read from the vault when it is first asked for.
    GridBody fBodyToRead(int32_t itemPk);
    // Lets go of the source.
    void sLeaveSource();

    std::vector<GridItemRow> m_rows;
    // With borrowed rows (m_mixed): for each row, its place in m_rows (0 or more) or the
    // source's row r as -r - 1. Without (plain), row i is m_rows[i].
    bool m_mixed = false;
    std::vector<int32_t> m_index;
    const GridItemRows* m_source = nullptr;
    mutable std::vector<GridItemRows*> m_borrowers;
    QHash<QByteArray, QString> m_categories;
    // The rows of each item, made when a body is first to be read again and kept until the
    // rows change.
    QMultiHash<int32_t, int> m_rowsOfItem;
    bool m_rowsOfItemKnown = false;
    // The blocks this store writes texts into, and every block its rows refer to (its own
    // first).
    std::shared_ptr<GridTextBlocks> m_texts = std::make_shared<GridTextBlocks>();
    std::vector<std::shared_ptr<GridTextBlocks>> m_sharedTexts;
};
