#pragma once

// Waiting on the GUI thread while timers, network replies and background jobs go on, but
// without letting the user's input into a handler meanwhile (no click or key is taken until
// the wait is over).
namespace platform {

// Waits `seconds` (nothing when zero or less).
void waitWithoutUserInput(double seconds);
// Runs what is pending once (timers, posted events, a step of a background job) and returns.
void yieldWithoutUserInput();

} // namespace platform
