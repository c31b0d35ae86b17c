#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessagePresenter.h"

#include <QString>
#include <QTemporaryDir>

// What the shared test main sets up for every test.
namespace testsupport {

// The recording presenter installed for the whole run (cleared before each test).
platform::RecordingPresenter& presenter();
// The scripted file dialogs installed for the whole run (fresh before each test).
platform::ScriptedFileDialogs& fileDialogs();
// Lines written to the system log during the current test.
const QStringList& systemLog();

// A fresh temporary folder for the current test (removed when the test ends).
QString tempDir();
// The temporary home of the run; Documents and Desktop point inside it, and the application
// folder is a fresh, empty "<home>/app" for every test.
QString homeDir();
// Creates a fresh Documents and Desktop folder for the current test and points the
// special folders at them.
void freshUserFolders();

} // namespace testsupport
