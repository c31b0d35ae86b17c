#pragma once

#include "gridview/GridItemRows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The grid view's results search, as far as it needs no window: the key test and the pass
// over the item table.
namespace mGridSearch {

// Offered between bodies, and between slices of a long one (a budgeted yield); true when the
// search is to be given up (Quit asked meanwhile).
using Yield = std::function<bool()>;

// A search key and the test "the text holds the key, letter case ignored". An empty key is
// held by every text (so an empty search lists every item). The test takes time in proportion
// to the text's length, whatever the text holds.
class Key {
public:
    explicit Key(const QString& key);

    const QString& text() const { return m_key; }
    bool fFoundIn(const QString& text) const;
    // `utf8`: a text as UTF-8 bytes (an item's contents cell).
    bool fFoundIn(QByteArrayView utf8) const;
    // The same over a text that may be long: looked through in slices, `yield` offered
    // between them. Nothing when the yield gave the search up.
    std::optional<bool> fFoundIn(QByteArrayView utf8, const Yield& yield) const;

private:
    QString m_key;
    QByteArray m_asciiUpper; // the key in ASCII capitals, when the key is ASCII
    bool m_ascii = false;
};

// The table pass: appends to `results`, in the table's order, every row of `table` whose
// title or contents hold the key and whose item is not in `listed` yet; each added item key
// goes into `listed`. The bodies of `table` not read yet are read from the vault first (the
// caller reads them before the pass and says what could not be read: fReadBodies), and count
// as empty when they cannot be. `yield` is offered every few dozen rows and inside a long
// body. Returns the rows added, or -1 when the yield gave the search up (the rows added until
// then stay).
int fTablePass(const GridItemRows& table, const Key& key, GridItemRows& results, QSet<int32_t>& listed,
               const Yield& yield = {});

} // namespace mGridSearch
