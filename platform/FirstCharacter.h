#pragma once

#include <QString>

namespace platform {

// The first character of a text as the documents folder names its sub-folders: both halves
// of a surrogate pair (an emoji, say) or one unit; empty for an empty text.
inline QString firstCharacter(const QString& text) {
    return text.left(text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1);
}

} // namespace platform
