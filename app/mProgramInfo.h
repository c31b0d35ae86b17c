#pragma once

#include <QString>

namespace mProgramInfo {

QString GETpProgramName();    // "Kestova"
QString GETpProgramBuild();   // the fixed build stamp
QString GETpProgramVersion(); // major.minor.fix from the project version

// The three version numbers the version text is built from (the build's by default).
void SETpVersionNumbers(int major, int minor, int fix);

} // namespace mProgramInfo

namespace mProgramInfo {
// The publisher's web addresses.
QString GETpSupportForumAddress();
} // namespace mProgramInfo
