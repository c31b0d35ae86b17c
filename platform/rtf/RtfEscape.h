#pragma once

// Internal to platform/rtf: the writer's text escaping with a chosen number of fallback
// characters after each "\uN" (0 in the writer's own output, where "\uc0" holds).

#include <QByteArray>
#include <QStringView>

namespace platform::rtfdetail {

void appendEscaped(QByteArray& out, QStringView text, bool& afterControlWord, int fallbackCount);

} // namespace platform::rtfdetail
