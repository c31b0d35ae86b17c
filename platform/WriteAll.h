#pragma once

#include <QByteArrayView>

class QIODevice;

namespace platform {

// Writes all of `bytes` to `out`; true when every byte was written. A short write (the disk
// full) is followed by one for the rest, which fails with the system's reason, so the
// device's error text then says why.
bool writeAll(QIODevice& out, QByteArrayView bytes);

} // namespace platform
