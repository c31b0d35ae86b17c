#pragma once

#include "controls/NvSourceListItem.h"

// Small helpers shared by the source list's operations.

// The name between two double-quote characters, as the error texts show it.
inline QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Whether an index addresses no existing child.
inline bool outside(int index, const std::vector<NvSourceListItemPtr>& children) {
    return index < 0 || index > static_cast<int>(children.size()) - 1;
}
