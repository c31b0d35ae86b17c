/*
 * Gives the program's name, fixed build stamp and support forum address as literals. It also
 * builds the dotted version text from three numbers, which start at the build's version macros and
 * can be replaced through SETpVersionNumbers.
 */
#include "app/mProgramInfo.h"

#include "ProgramVersion.h"

namespace mProgramInfo {

namespace {
QString pProgramVersion;
int versionNumbers[3] = {KESTOVA_VERSION_MAJOR, KESTOVA_VERSION_MINOR, KESTOVA_VERSION_PATCH};
} // namespace

QString GETpProgramName() {
    return QStringLiteral("Kestova");
}

QString GETpProgramBuild() {
    return QStringLiteral("13012013_1200");
}

QString GETpProgramVersion() {
    // Rebuilt at every call so that a SETpVersionNumbers call made earlier shows up; numbers 2, 5,
    // 1 give "2.5.1".
    pProgramVersion = QString::number(versionNumbers[0]) + QLatin1Char('.') +
                      QString::number(versionNumbers[1]) + QLatin1Char('.') +
                      QString::number(versionNumbers[2]);
    return pProgramVersion;
}

void SETpVersionNumbers(int major, int minor, int fix) {
    versionNumbers[0] = major;
    versionNumbers[1] = minor;
    versionNumbers[2] = fix;
}

} // namespace mProgramInfo

namespace mProgramInfo {
QString GETpSupportForumAddress() {
    return QStringLiteral("https://forum.kestova.app");
}
} // namespace mProgramInfo
