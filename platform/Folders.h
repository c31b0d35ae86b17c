#pragma once

#include <QString>

namespace platform {

// The special folders the program uses. Each can be overridden (tests point them into a
// temporary folder); an empty override restores the system's folder.
QString documentsFolder();   // the user's Documents folder
QString desktopFolder();     // the user's Desktop folder
QString applicationFolder(); // the folder that holds the executable

// Creates the Desktop folder when it is missing (an account need not have one). True when
// it exists afterwards. Call it before writing the first file there.
bool ensureDesktopFolder();

void setDocumentsFolder(const QString& path);
void setDesktopFolder(const QString& path);
void setApplicationFolder(const QString& path);

} // namespace platform
