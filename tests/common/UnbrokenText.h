#pragma once

// Text with no line break opportunity in it, for the tests and benchmarks of the longest run the
// rich form takes (platform/ui/TextExtent.h).

#include <QChar>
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

// `count` Hangul syllables with no space among them: Qt's layout breaks Korean at spaces alone.
inline QString hangulRun(qsizetype count) {
    QString run;
    run.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        run += QChar(char16_t(0xac00 + (i * 37) % 11'172));
    return run;
}

} // namespace testsupport
