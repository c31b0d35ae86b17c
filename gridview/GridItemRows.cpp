/*
 * Holds the rows of the item grid. Each row has its keys, category, date, a title and a body whose
 * bytes lie in arena blocks (GridTextBlocks); stores that copy rows from each other share these
 * blocks through shared_ptr. Bodies fill lazily: fFillFromStore makes NotRead headers,
 * GridBody::sRead fetches their stored bytes in batches, and contentsIfRead decodes each one in
 * place on first use, moving it from Stored to Decoded. A store may also borrow a source store's
 * rows through negative index entries. Any change to a store first makes its borrowers copy their
 * rows (sBeforeChange) and drops the item-to-row map.
 */
#include "gridview/GridItemRows.h"

#include "platform/FreedMemory.h"
#include "platform/rtf/Base64Lines.h"
#include "store/CategoryRow.h"
#include "store/ItemRow.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QByteArrayView>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The leading integer of the text, cut to 32 bits because the row keys are int32_t.
int32_t keyOf(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

} // namespace

// An all-ASCII text of at most kInline characters is kept inline, one byte per character, with
// m_size as its length; any other text goes to m_long. Example: "AB" is stored inline with m_size
// 2, while "é" goes to m_long.
void GridShortText::set(const QString& text) {
    m_long.clear();
    m_size = 0;
    if (text.size() <= kInline) {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (qsizetype i = 0; i < text.size(); ++i)
                m_inline[static_cast<size_t>(i)] = static_cast<char>(text.at(i).unicode());
            m_size = static_cast<uint8_t>(text.size());
            return;
        }
    }
    m_long = text;
}

// Same rule as set, applied to UTF-8 bytes: each ASCII byte is one character, so a short all-ASCII
// view is copied as it is, and any other view is decoded into m_long.
void GridShortText::setUtf8(QByteArrayView utf8) {
    m_long.clear();
    m_size = 0;
    if (utf8.size() <= kInline) {
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            std::copy(utf8.begin(), utf8.end(), m_inline.begin());
            m_size = static_cast<uint8_t>(utf8.size());
            return;
        }
    }
    m_long = QString::fromUtf8(utf8);
}

// An empty text leaves m_size 0 and m_long null (clear makes it null), so it yields an empty
// string from the inline bytes. A non-null m_long means the text went there.
QString GridShortText::toString() const {
    return m_size > 0 || m_long.isNull() ? QString::fromLatin1(m_inline.data(), m_size) : m_long;
}

// A value that begins with the encrypted marker is returned unchanged; any other value is read as
// Base64 lines and decoded.
QByteArray GridItemRows::fContentsOf(QByteArrayView stored) {
    if (mItemBody::fBeginsWithEncryptedMarker(stored))
        return stored.toByteArray();
    // Decoded where the stored value lies, without a copy of it first.
    return platform::fromBase64Lines(QByteArray::fromRawData(stored.data(), stored.size()));
}

void GridItemRows::sReturnFreedMemory() {
    platform::returnFreedMemory();
}

// ---- text blocks ----------------------------------------------------------------------------

char* GridTextBlocks::allocate(size_t size) {
    // Each request is rounded up to a multiple of alignof(uint64_t), so every slot stays aligned,
    // including a body header placed at its start. Where that alignment is 8, 13 bytes take 16.
    constexpr size_t kAlign = alignof(uint64_t);
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > m_left) {
        // A text larger than a quarter block gets a block of its own; the current block stays.
        if (size > kBlockSize / 4) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            return m_blocks.back().get();
        }
        // The unused tail of the current block is given up, and a fresh block of kBlockSize
        // becomes current.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_next = m_blocks.back().get();
        m_left = kBlockSize;
    }
    char* at = m_next;
    m_next += size;
    m_left -= size;
    return at;
}

// Reads an unread body on its own, as a batch of one. If that read fails or the item is
// unreadable, the header stays NotRead, the view is empty, and the next call tries again.
QByteArrayView GridBody::contents() const {
    if (m_slot && m_slot->state == NotRead)
        sRead({m_slot});
    return contentsIfRead();
}

// Never reads from the vault: an unread body or a null slot gives an empty view.
QByteArrayView GridBody::contentsIfRead() const {
    if (!m_slot || m_slot->state == NotRead)
        return {};
    Header& header = *m_slot;
    if (header.state == Stored) {
        // Decoded in place: the contents are never longer than the stored value.
        const QByteArray contents =
            GridItemRows::fContentsOf(QByteArrayView(header.bytes, static_cast<qsizetype>(header.size)));
        // The copied length is capped at header.size, the room allocated for the stored value.
        // Though this method is const, it changes the header through m_slot, so every GridBody
        // copy sharing that slot (rows in copied or borrowing stores) sees the Decoded state and
        // skips decoding.
        const auto size = static_cast<uint32_t>(std::min<qsizetype>(contents.size(), header.size));
        if (size > 0)
            std::memcpy(header.bytes, contents.constData(), size);
        header.size = size;
        header.state = Decoded;
    }
    return {header.bytes, static_cast<qsizetype>(header.size)};
}

// A body with no slot counts as read and decoded, with empty contents.
bool GridBody::isDecoded() const {
    return !m_slot || m_slot->state == Decoded;
}

bool GridBody::isRead() const {
    return !m_slot || m_slot->state != NotRead;
}

// Reads the stored values of the given headers in one vault call. byItem maps each item key to its
// header, and the callback copies each value it is handed into that header's own blocks and marks
// the header Stored.
GridBodiesRead GridBody::sRead(const std::vector<Header*>& headers, const std::function<bool()>& yield) {
    GridBodiesRead outcome;
    if (headers.empty())
        return outcome;
    QHash<int32_t, Header*> byItem;
    std::vector<int32_t> keys;
    byItem.reserve(static_cast<qsizetype>(headers.size()));
    keys.reserve(headers.size());
    for (Header* header : headers) {
        byItem.insert(header->itemPk, header);
        keys.push_back(header->itemPk);
    }
    // A body handed leaves `byItem`: one to be read again meanwhile (stored elsewhere while the
    // read yielded) is not taken for gone.
    outcome.read = mDataBase::fReadItemBodies(
        keys,
        [&](int64_t itemPk, QByteArrayView stored) {
            Header* header = byItem.take(static_cast<int32_t>(itemPk));
            if (header && header->state == NotRead) {
                const auto size = static_cast<size_t>(stored.size());
                // An empty value allocates nothing and leaves bytes null with size 0.
                header->bytes = size > 0 ? header->blocks->allocate(size) : nullptr;
                if (size > 0)
                    std::memcpy(header->bytes, stored.data(), size);
                header->size = static_cast<uint32_t>(size);
                header->state = Stored;
            }
            // A budgeted yield: it lets the event loop run only every few ms.
            outcome.givenUp = yield && yield();
            return !outcome.givenUp;
        },
        &outcome.error, &outcome.unreadable);
    // After a failed or given-up read nothing more changes: headers not yet handed stay NotRead
    // and are read on a later call.
    if (!outcome.read || outcome.givenUp)
        return outcome;
    // An item gone from the vault since its row was read has an empty body; one that could not
    // be read stays to be read again.
    const QSet<int32_t> unreadable(outcome.unreadable.begin(), outcome.unreadable.end());
    // Example: keys 3, 5 and 7, with 5 handed and 7 listed as unreadable. Header 3 becomes an
    // empty Decoded body, 5 is Stored, and 7 stays NotRead.
    for (Header* header : headers) {
        if (header->state == NotRead && byItem.contains(header->itemPk) &&
            !unreadable.contains(header->itemPk))
            *header = Header{nullptr, header->blocks, 0, Decoded, header->itemPk};
    }
    return outcome;
}

// Rows in copied or borrowing stores can point at the same header, so each distinct unread header
// is collected once before the single batched read.
GridBodiesRead GridItemRows::fReadBodies(const std::function<bool()>& yield) const {
    std::vector<GridBody::Header*> unread;
    QSet<const GridBody::Header*> seen;
    for (int i = 0; i < count(); ++i) {
        GridBody::Header* header = at(i).body.m_slot;
        if (header && header->state == GridBody::NotRead && !seen.contains(header)) {
            seen.insert(header);
            unread.push_back(header);
        }
    }
    return GridBody::sRead(unread, yield);
}

// The item-to-row map is built on the first call after a change and walked for every entry of
// itemPk, since one item can appear in several rows. sBeforeChange drops the map on any change.
void GridItemRows::sReadBodyAgain(int32_t itemPk) {
    if (!m_rowsOfItemKnown) {
        m_rowsOfItem.clear();
        m_rowsOfItem.reserve(count());
        for (int i = 0; i < count(); ++i)
            m_rowsOfItem.insert(at(i).itemPk, i);
        m_rowsOfItemKnown = true;
    }
    for (auto it = m_rowsOfItem.constFind(itemPk); it != m_rowsOfItem.constEnd() && it.key() == itemPk;
         ++it) {
        // The body's bytes stay where they are in the blocks, read by no row any more.
        GridBody::Header* header = at(it.value()).body.m_slot;
        // A read body is set back to NotRead, so its next contents() call fetches it anew. A body
        // that is still unread is left alone.
        if (header && header->state != GridBody::NotRead)
            *header = GridBody::Header{nullptr, header->blocks, 0, GridBody::NotRead, itemPk};
    }
}

// Copies the UTF-8 bytes into this store's blocks; an empty view gives a default GridText with no
// storage.
GridText GridItemRows::fNewText(QByteArrayView utf8) {
    GridText text;
    if (utf8.isEmpty())
        return text;
    char* at = m_texts->allocate(static_cast<size_t>(utf8.size()));
    std::memcpy(at, utf8.data(), static_cast<size_t>(utf8.size()));
    text.m_data = at;
    text.m_size = static_cast<uint32_t>(utf8.size());
    return text;
}

// The Header and the bytes after it share one allocation, so a body's header and contents lie
// together. `decoded` chooses whether contentsIfRead still has to decode the bytes.
GridBody GridItemRows::fNewBody(QByteArrayView bytes, bool decoded, int32_t itemPk) {
    GridBody body;
    const auto size = static_cast<size_t>(bytes.size());
    char* slot = m_texts->allocate(sizeof(GridBody::Header) + size);
    char* at = slot + sizeof(GridBody::Header);
    body.m_slot = new (slot) GridBody::Header{at, m_texts.get(), static_cast<uint32_t>(size),
                                              decoded ? GridBody::Decoded : GridBody::Stored, itemPk};
    if (size > 0)
        std::memcpy(at, bytes.data(), size);
    return body;
}

// Only a header, with no bytes yet; sRead later allocates the stored value in the same blocks.
GridBody GridItemRows::fBodyToRead(int32_t itemPk) {
    GridBody body;
    body.m_slot = new (m_texts->allocate(sizeof(GridBody::Header)))
        GridBody::Header{nullptr, m_texts.get(), 0, GridBody::NotRead, itemPk};
    return body;
}

// Keeps a shared_ptr to each block set that other's rows may point into: its own, those it shares
// and, through its source, those of the rows it borrows. Copied rows therefore stay valid after
// other is cleared or destroyed. Each set is added once, and this store's own set is never added.
void GridItemRows::sShareTextsOf(const GridItemRows& other) {
    const auto add = [this](const std::shared_ptr<GridTextBlocks>& blocks) {
        if (blocks != m_texts &&
            std::find(m_sharedTexts.begin(), m_sharedTexts.end(), blocks) == m_sharedTexts.end())
            m_sharedTexts.push_back(blocks);
    };
    add(other.m_texts);
    for (const auto& blocks : other.m_sharedTexts)
        add(blocks);
    // Rows `other` borrows lie in its source's blocks.
    if (other.m_source && other.m_source != this)
        sShareTextsOf(*other.m_source);
}

// Each distinct category name is converted to upper case once per fill, and the QString is reused
// for every row that has it. fFillFromStore empties this cache at its end.
QString GridItemRows::sharedCategory(QByteArrayView name) {
    const QByteArray key = name.toByteArray();
    auto it = m_categories.constFind(key);
    if (it == m_categories.constEnd())
        it = m_categories.insert(key, QString::fromUtf8(key).toUpper());
    return *it;
}

// Before this store goes, its borrowers copy their rows, and it leaves its source's borrower list,
// so no store keeps a pointer to it.
GridItemRows::~GridItemRows() {
    sBeforeChange();
    sLeaveSource();
}

// Every borrower is mixed, so sOwnAllRows copies its rows and its sLeaveSource removes it from
// this list; the list shrinks by one each turn until it is empty.
void GridItemRows::sBeforeChange() {
    m_rowsOfItemKnown = false;
    m_rowsOfItem.clear();
    // Each borrower copies its rows and leaves the list.
    while (!m_borrowers.empty())
        m_borrowers.back()->sOwnAllRows();
}

void GridItemRows::sLeaveSource() {
    if (m_source) {
        auto& list = m_source->m_borrowers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_source = nullptr;
    }
}

// Turns a mixed store into a plain one: at(i) resolves each index entry, own or borrowed, and the
// rows are copied out. The source's blocks are shared first, so the copied texts outlive the
// source.
void GridItemRows::sOwnAllRows() {
    if (!m_mixed)
        return;
    if (m_source)
        sShareTextsOf(*m_source);
    std::vector<GridItemRow> rows;
    rows.reserve(m_index.size());
    for (int i = 0; i < count(); ++i)
        rows.push_back(at(i));
    m_rows = std::move(rows);
    m_index.clear();
    m_mixed = false;
    sLeaveSource();
}

// In a mixed store a new own row goes to the end of m_rows and gets an index entry pointing at it.
void GridItemRows::sAppendRow(GridItemRow row) {
    sBeforeChange();
    if (m_mixed)
        m_index.push_back(static_cast<int32_t>(m_rows.size()));
    m_rows.push_back(std::move(row));
}

void GridItemRows::append(const GridItemValues& values) {
    GridItemRow row;
    row.itemPk = values.itemPk;
    row.categoryPk = values.categoryPk;
    row.itemCategoryPk = values.itemCategoryPk;
    row.category = values.category;
    row.dateUpdated = values.dateUpdated;
    row.title = fNewText(values.title.toUtf8());
    row.body = fNewBody(values.contents, true, values.itemPk);
    sAppendRow(std::move(row));
}

void GridItemRows::appendCopy(const GridItemRows& source, int row) {
    if (&source != this)
        sShareTextsOf(source);
    sAppendRow(source.at(row));
}

void GridItemRows::appendBorrowed(const GridItemRows& source, int row) {
    if (&source == this || source.m_mixed || (m_source && m_source != &source)) {
        // Only plain rows are borrowed, and from one store at a time.
        appendCopy(source, row);
        return;
    }
    sBeforeChange();
    // On the first borrow the store becomes mixed, and every own row gets an index entry equal to
    // its position, so the present order is kept.
    if (!m_mixed) {
        m_mixed = true;
        m_index.reserve(m_rows.size() + static_cast<size_t>(source.count()));
        m_index.resize(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_index[i] = static_cast<int32_t>(i);
    }
    // Registering with the source lets the source make this store copy its rows before the source
    // changes.
    if (!m_source) {
        m_source = &source;
        source.m_borrowers.push_back(this);
    }
    // A borrowed row is stored as -row-1, which is always negative and so never taken for an own
    // row: source row 0 becomes -1, and row 4 becomes -5.
    m_index.push_back(-row - 1);
}

// A mixed store grows by index entries, a plain one by rows.
void GridItemRows::reserve(int rows) {
    if (m_mixed)
        m_index.reserve(static_cast<size_t>(rows));
    else
        m_rows.reserve(static_cast<size_t>(rows));
}

void GridItemRows::fCopyFrom(const GridItemRows& other) {
    clear();
    if (&other == this)
        return;
    // The copies are plain rows pointing into blocks shared through sShareTextsOf; at() resolves
    // any borrowed rows of other.
    sShareTextsOf(other);
    m_rows.reserve(static_cast<size_t>(other.count()));
    for (int i = 0; i < other.count(); ++i)
        m_rows.push_back(other.at(i));
}

bool GridItemRows::fFillFromStore(const std::function<void()>& yield, const std::function<void()>& replacing,
                                  QSqlError* error) {
    // The rows shown stay until the first row of the join is read: a vault that cannot be read
    // (held by another program) leaves them as they were.
    bool replaced = false;
    const auto replace = [&] {
        replaced = true;
        clear();
        if (replacing)
            replacing();
    };
    // Each body is read from the vault when its contents are first asked for (a cell read, a
    // search), then kept as stored and decoded in place; the texts go into the store's blocks.
    const bool ok = mDataBase::fReadItemsView1(
        [&](const mDataBase::ItemView1Record& record) {
            if (!replaced) {
                replace();
                // The row count of bas_vau_main only sizes the reservation; a negative count
                // reserves nothing.
                m_rows.reserve(static_cast<size_t>(
                    std::max(0, mDataBase::fCountRecords(QStringLiteral("bas_vau_main")))));
            }
            GridItemRow row;
            row.itemPk = static_cast<int32_t>(record.itemPk);
            row.categoryPk = static_cast<int32_t>(record.categoryPk);
            row.itemCategoryPk = static_cast<int32_t>(record.itemCategoryPk);
            row.category = sharedCategory(record.category);
            row.dateUpdated.setUtf8(record.dateUpdated);
            row.title = fNewText(record.title);
            row.body = fBodyToRead(row.itemPk);
            m_rows.push_back(std::move(row));
            if (yield)
                yield(); // a budgeted yield: it lets the event loop run only every few ms
        },
        error);
    // An empty join empties the store; one that failed part way leaves no half of it.
    if (ok && !replaced)
        replace();
    else if (!ok && replaced)
        clear();
    // The category cache serves only one fill.
    m_categories.clear();
    return ok;
}

void GridItemRows::fAppendJoinRow(const RecordSet& join, bool categoryInCapitals) {
    sBeforeChange();
    const ItemRow item = ItemRow::fromRecord(join);
    const CategoryRow category = CategoryRow::fromRecord(join);
    GridItemRow row;
    row.itemPk = item.key();
    row.categoryPk = category.key();
    row.itemCategoryPk = item.categoryKey();
    row.category = categoryInCapitals ? category.category.toUpper() : category.category;
    row.dateUpdated = item.dateUpdated;
    row.title = fNewText(item.title.toUtf8());
    // The body is kept as stored (decoded false), so its Base64 lines are decoded on the first
    // read of its contents.
    row.body = fNewBody(item.data.toUtf8(), false, row.itemPk);
    sAppendRow(std::move(row));
}

// A linear scan that returns the item's first row, or -1 when there is none.
int GridItemRows::fRowOfItem(int32_t itemPk) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).itemPk == itemPk)
            return i;
    return -1;
}

QString GridItemRows::cell(int row, int column) const {
    const GridItemRow& r = at(row);
    switch (column) {
    case 0:
        return QString::number(r.itemPk);
    case 1:
        return QString::number(r.categoryPk);
    case 2:
        return QString::number(r.itemCategoryPk);
    case 3:
        return r.category;
    case 4:
        return r.dateUpdated.toString();
    case 5:
        return r.title.toString();
    case 6:
        // Column 6 goes through contents(), so the first read of this cell fetches and decodes the
        // body.
        return QString::fromUtf8(r.body.contents());
    default:
        return {};
    }
}

void GridItemRows::setCell(int row, int column, const QString& text) {
    sBeforeChange();
    // m_rows[row] is the grid row only in a plain store, which sOwnAllRows guarantees. Edited
    // texts take new room in the blocks, and the old bytes stay until the blocks go.
    sOwnAllRows(); // a borrowed row is the source's: this store takes copies first
    GridItemRow& r = m_rows[static_cast<size_t>(row)];
    switch (column) {
    case 0:
        r.itemPk = keyOf(text);
        break;
    case 1:
        r.categoryPk = keyOf(text);
        break;
    case 2:
        r.itemCategoryPk = keyOf(text);
        break;
    case 3:
        r.category = text;
        break;
    case 4:
        r.dateUpdated = text;
        break;
    case 5:
        r.title = fNewText(text.toUtf8());
        break;
    case 6:
        r.body = fNewBody(text.toUtf8(), true, r.itemPk);
        break;
    default:
        break;
    }
}

QVariant GridItemRows::rowTag(int row) const {
    return QString::number(at(row).itemPk);
}

// Only the item key is taken from the text; the other fields keep their defaults. In a mixed store
// the row goes to the end of m_rows and only its index entry is inserted at the requested
// position.
void GridItemRows::insertRow(int row, const QString& text) {
    sBeforeChange();
    GridItemRow r;
    r.itemPk = keyOf(text);
    if (m_mixed) {
        m_index.insert(m_index.begin() + row, static_cast<int32_t>(m_rows.size()));
        m_rows.push_back(std::move(r));
    } else {
        m_rows.insert(m_rows.begin() + row, std::move(r));
    }
}

void GridItemRows::removeRow(int row) {
    sBeforeChange();
    if (m_mixed)
        m_index.erase(m_index.begin() + row); // its own row, if any, goes with the next clear
    else
        m_rows.erase(m_rows.begin() + row);
}

namespace {

// A text in the blocks (a body with its header).
void prefetchText(const void* data) {
    // The second argument 1 asks for a prefetch for writing, as the first contents() call decodes
    // a body in place.
    if (data)
        __builtin_prefetch(data, 1);
}

void prefetchRow(const GridItemRow& r) {
    prefetchText(r.title.view().data());
    prefetchText(r.body.address());
}

} // namespace

void GridItemRows::prefetch(int row) const {
    if (row >= 0 && row < count())
        prefetchRow(at(row));
}

void GridItemRows::clear() {
    sBeforeChange();
    sLeaveSource();
    m_mixed = false;
    m_index.clear();
    // The room for the rows stays for the next rows; the texts go with their blocks once no
    // other store refers to them.
    m_rows.clear();
    m_sharedTexts.clear();
    // The store takes a fresh block set instead of freeing the old one, because stores that copied
    // rows from it keep those blocks alive through their shared_ptr.
    m_texts = std::make_shared<GridTextBlocks>();
}

// order[i] is the old position of new row i: order {2, 0, 1} moves the third row to the front. In
// a mixed store only the index entries move, so borrowed rows stay borrowed.
void GridItemRows::reorder(const std::vector<int>& order) {
    sBeforeChange();
    if (m_mixed) {
        std::vector<int32_t> index;
        index.reserve(order.size());
        for (int from : order)
            index.push_back(m_index[static_cast<size_t>(from)]);
        m_index = std::move(index);
        return;
    }
    std::vector<GridItemRow> rows;
    rows.reserve(order.size());
    for (int from : order)
        rows.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    m_rows = std::move(rows);
}
