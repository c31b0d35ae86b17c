#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

// A set of item indices that keeps its members in the order they joined (the grid's
// selection and its rubber-band candidates). Its first member is the oldest, its last the
// newest.
class ThumbnailIndexSet {
public:
    bool contains(int32_t index) const { return m_members.count(index) != 0; }
    bool empty() const { return m_order.empty(); }
    int32_t size() const { return static_cast<int32_t>(m_order.size()); }
    // -1 when empty.
    int32_t first() const { return m_order.empty() ? -1 : m_order.front(); }
    int32_t last() const { return m_order.empty() ? -1 : m_order.back(); }
    int32_t lowest() const;
    int32_t highest() const;

    void insert(int32_t index);
    void erase(int32_t index);
    void clear();

    // The members in joining order, and sorted ascending.
    const std::vector<int32_t>& members() const { return m_order; }
    std::vector<int32_t> sorted() const;

    // After items were removed (`removed` sorted ascending): the members that named removed
    // items leave, the others are moved down by the number of removed items before them.
    void renumberAfterRemoval(const std::vector<int32_t>& removed);

private:
    std::vector<int32_t> m_order;
    std::unordered_set<int32_t> m_members;
};

// The new index of an item after the items at `removed` (sorted ascending) left, or -1 when
// the item itself was removed.
int32_t fIndexAfterRemoval(int32_t index, const std::vector<int32_t>& removed);
