#pragma once

#include <QString>
#include <functional>

namespace platform {

// Writes one line to the system log (syslog) with the program's fixed priority.
void writeSystemLog(int priority, const QString& line);
// Tests capture the lines instead; an empty function restores syslog.
void setSystemLogSink(std::function<void(int, const QString&)> sink);

} // namespace platform
