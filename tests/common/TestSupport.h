#pragma once

#include "common/Doubles.h"

#include <QString>
#include <QTemporaryDir>

// What the shared test mains set up for every test.
namespace testsupport {

// The recording presenter installed for the whole run (fresh before each test).
RecordingPresenter& presenter();
// The scripted file dialogs installed for the whole run (fresh before each test).
ScriptedFileDialogs& fileDialogs();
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

// True when this process passes over the modes of files and folders (root, with the
// capabilities that let it read any file and enter any folder).
bool fPassesOverFileModes();
// Runs the current test again in a child process of this test program that has given up every
// capability first (root without them meets the modes of files and folders as their owner
// does), and fails the test unless the child ran it and it passed. The child's output is
// printed here.
void sRunAgainWithoutPrivilege();

// For the test mains: points HOME, the special folders and Qt's offscreen platform (with a
// large screen) at a temporary home for the whole run. Call before the application object.
void prepareRun();
// For the test mains: before each test every seam is put back (platform::resetSeams), the
// doubles above are installed and the shared state is reset; after it its folder is removed.
void installResetListener();
// For the test mains: removes the run's temporary folders.
void finishRun();

} // namespace testsupport
