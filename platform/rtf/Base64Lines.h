#pragma once

#include <QByteArray>

namespace platform {

// Base64 broken into lines of 76 characters joined by CR LF, no line end after the last
// line; empty input gives empty output.
QByteArray toBase64Lines(const QByteArray& data);

// Decodes Base64, skipping CR and LF. Other characters that are not Base64 are skipped
// too; `ok` (when given) tells whether the text was clean Base64 apart from line ends.
QByteArray fromBase64Lines(const QByteArray& text, bool* ok = nullptr);

} // namespace platform
