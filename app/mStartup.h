#pragma once

class Kestova;

// The program's start-up: installs the real presenters, runs the start-up sequence and
// then the event loop. Returns the program's exit status.
namespace mStartup {
int run(Kestova& app);
}
