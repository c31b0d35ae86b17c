#pragma once

#include "platform/MessagePresenter.h"

class Kestova;

// The program's start-up: installs the real presenters, puts the menu bar in place, runs
// the application's open event (the start-up sequence) and then the event loop. Returns
// the program's exit status.
namespace mStartup {
int run(Kestova& app);

// For a run nobody can see (the program on a virtual display): when the environment
// variable KESTOVA_BOXES_ON_TERMINAL is 1, message boxes are printed on the standard output
// instead, each answered with its default button. The answer file below, when named, wins.
bool sInstallTerminalPresenter();
// A box as that presenter prints it: its caption, its text and the button that answers it.
QString fTerminalText(const platform::MessageBoxSpec& request);

// For the end-to-end tests only: when the environment variable KESTOVA_TEST_SCRIPT names
// a file, message boxes are answered from it instead of a person (one answer per line: a
// button's index or its caption; the default button for a line that names no button of the
// box, and once the lines run out) and each box is appended to the file
// "<script>.log" as "BOX", caption and text (CR shown as "\r"), separated by tabs. A line
// "close-main-window" makes the program note "MAIN" and the window title in the log once
// the main window is shown, and then close that window.
bool sInstallScriptPresenter();
// The button one line of that file chooses in `request`: a number is a button's index, any
// other text a button's caption; the default button when the line names no button of the box.
int fScriptedAnswer(const platform::MessageBoxSpec& request, const QString& line);

// The start-up setters, called only by the start-up sequence, in this order.
// The platform code: "M" on every system (the program has one look wherever it runs).
void sSetPlatformVariable();
// The main screen's height and width.
void sSetMainScreenResolution();
// The names of the preferences file and the window-position cache file.
void sSetFileNameConstants();
// Prepares the window-position cache and connects to it.
void sSetupLocalCache();
} // namespace mStartup
