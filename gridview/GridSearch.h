#pragma once

#include "gridview/GridItemRows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

// The grid view's results search, as far as it needs no window: the key test and the pass
// over the item table.
namespace mGridSearch {

// A search key and the test "the text holds the key, letter case ignored". An empty key is
// held by every text (so an empty search lists every item).
class Key {
public:
    explicit Key(const QString& key);

    const QString& text() const { return m_key; }
    bool fFoundIn(const QString& text) const;
    // `utf8`: a text as UTF-8 bytes (an item's contents cell).
    bool fFoundIn(QByteArrayView utf8) const;

private:
    QString m_key;
    QByteArray m_asciiUpper; // the key in ASCII capitals, when the key is ASCII
    bool m_ascii = false;
};

// The table pass: appends to `results`, in the table's order, every row of `table` whose
// title or contents hold the key and whose item is not in `listed` yet; each added item key
// goes into `listed`. The bodies of `table` not read yet are read from the vault first (the
// caller says a failure: fReadBodies before the pass), and count as empty when they cannot be. `yield` (a
// budgeted yield) is offered every few dozen rows. Returns the rows added.
int fTablePass(const GridItemRows& table, const Key& key, GridItemRows& results, QSet<int32_t>& listed,
               const std::function<void()>& yield = {});

} // namespace mGridSearch
