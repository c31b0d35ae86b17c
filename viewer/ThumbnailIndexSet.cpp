/*
 * Each change updates both containers: m_members answers membership and rejects duplicates,
 * m_order keeps joining order.
 */
#include "viewer/ThumbnailIndexSet.h"

#include <algorithm>

// A linear scan, since m_order follows joining order, not value.
int32_t ThumbnailIndexSet::lowest() const {
    return m_order.empty() ? -1 : *std::min_element(m_order.begin(), m_order.end());
}

int32_t ThumbnailIndexSet::highest() const {
    return m_order.empty() ? -1 : *std::max_element(m_order.begin(), m_order.end());
}

void ThumbnailIndexSet::insert(int32_t index) {
    if (m_members.insert(index).second) {
        m_order.push_back(index);
    }
}

void ThumbnailIndexSet::erase(int32_t index) {
    if (m_members.erase(index) != 0) {
        // The find always succeeds, because m_members held the index.
        m_order.erase(std::find(m_order.begin(), m_order.end(), index));
    }
}

void ThumbnailIndexSet::clear() {
    m_order.clear();
    m_members.clear();
}

std::vector<int32_t> ThumbnailIndexSet::sorted() const {
    std::vector<int32_t> result = m_order;
    std::sort(result.begin(), result.end());
    return result;
}

void ThumbnailIndexSet::renumberAfterRemoval(const std::vector<int32_t>& removed) {
    // Copied before clear so the members are reinserted in their old joining order.
    const std::vector<int32_t> old = m_order;
    clear();
    for (const int32_t index : old) {
        const int32_t moved = fIndexAfterRemoval(index, removed);
        if (moved >= 0) {
            insert(moved);
        }
    }
}

// With removed {2, 5}, index 7 becomes 5, index 3 becomes 2, and index 5 gives −1.
int32_t fIndexAfterRemoval(int32_t index, const std::vector<int32_t>& removed) {
    const auto before = std::lower_bound(removed.begin(), removed.end(), index);
    if (before != removed.end() && *before == index) {
        return -1;
    }
    return index - static_cast<int32_t>(before - removed.begin());
}
