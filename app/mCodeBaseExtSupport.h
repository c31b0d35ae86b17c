#pragma once

#include <QString>

// The program's support-files folder: "SupportFiles" inside the folder that holds the
// application. It holds the preferences file, the window-position cache and the starter
// datafile.
namespace mCodeBaseExt {

// Creates the folder when it is missing (an existing folder is left as it is) and returns
// its path; returns an empty text when the folder cannot be obtained.
QString fGetApplicationSupportFilesFolder();

// The same for callers that cannot go on without the folder: throws std::runtime_error
// when it cannot be obtained.
QString fRequireSupportFilesFolder();

} // namespace mCodeBaseExt
