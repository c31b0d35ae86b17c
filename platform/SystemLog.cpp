#include "platform/SystemLog.h"

#include "platform/Seam.h"

#include <syslog.h>

namespace platform {

namespace {
Seam<std::function<void(int, const QString&)>>& sink() {
    static Seam<std::function<void(int, const QString&)>> s;
    return s;
}

// The program logs at one fixed priority (1005); on syslog that is an informational
// message of the user facility.
int syslogPriority(int) {
    return LOG_USER | LOG_INFO;
}
} // namespace

void writeSystemLog(int priority, const QString& line) {
    if (sink().get()) {
        sink().get()(priority, line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    syslog(syslogPriority(priority), "%s", bytes.constData());
}

void setSystemLogSink(std::function<void(int, const QString&)> s) {
    sink().install(std::move(s));
}

} // namespace platform
