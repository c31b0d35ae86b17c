/*
 * Loops over partial writes, slicing off what was written; a write of zero or less ends with
 * false.
 */
#include "platform/WriteAll.h"

#include <QIODevice>

namespace platform {

bool writeAll(QIODevice& out, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = out.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace platform
