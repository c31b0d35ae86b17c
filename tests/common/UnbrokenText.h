#pragma once

// Text with no line break opportunity in it, for the tests and benchmarks of the longest run the
// rich form takes (platform/TextExtent.h).

#include <QLatin1Char>
#include <QString>

namespace testsupport {

// `count` characters with no line break opportunity among them: a hex dump of no spaces, the same
// characters every time.
inline QString unbrokenRun(qsizetype count) {
    static const char digits[] = "0123456789abcdef";
    QString run;
    run.reserve(count);
    quint32 seed = 7;
    for (qsizetype i = 0; i < count; ++i) {
        seed = seed * 1'664'525u + 1'013'904'223u;
        run += QLatin1Char(digits[(seed >> 16) % 16]);
    }
    return run;
}

} // namespace testsupport
