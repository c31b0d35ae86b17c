#pragma once

// The program's windows, registered with the window links: how each window is opened. The
// start-up calls it before the main window shows, and so do the test and benchmark programs
// that open windows; calling it again changes nothing.
namespace mWindowRegistry {
void sRegisterWindows();
} // namespace mWindowRegistry
