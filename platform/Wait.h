#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Waiting on the GUI thread while timers, network replies and background jobs go on, but
// without letting the user's input into a handler meanwhile (no click or key is taken until
// the wait is over).
//
// Loops that work row by row or step by step on the GUI thread yield on a budget: they let
// the event loop run once some milliseconds have passed since it last ran, not at every row,
// so a shown window is repainted a few dozen times a second rather than once per row.
namespace platform {

// The longest stretch of work between two yields, in ms. 10 ms keeps the work well inside
// one frame of a 60 Hz screen (16.7 ms) with room for what the yield itself runs (a repaint,
// a timer), so a timer of the program never waits much more than 20 ms behind a loop; and
// a loop whose yield repaints a large window (a few ms) still spends most of its time on
// its own rows.
inline constexpr qint64 kYieldBudgetMs = 10;

// A budget of work between two yields. It starts counting when made.
class YieldBudget {
public:
    YieldBudget() { m_since.start(); }
    // A budget that is spent until its first yield (`spent` true), or one counting from now.
    explicit YieldBudget(bool spent) {
        if (!spent)
            m_since.start();
    }
    // True when kYieldBudgetMs have passed since the budget began or last yielded.
    bool fSpent() const { return !m_since.isValid() || m_since.elapsed() >= kYieldBudgetMs; }
    // When the budget is spent, runs what is pending once, without user input, and counts
    // afresh; otherwise returns at once. True when it ran the event loop: the place for the
    // checks of what the event loop may have changed (a newer job, a closed window).
    bool yield();

private:
    QElapsedTimer m_since;
};

// Waits `seconds` (nothing when zero or less). A timed pause, not budgeted.
void waitWithoutUserInput(double seconds);
// The per-row yield of every loop on the GUI thread: one budget shared by all of them,
// counted from the last time one of them yielded. True when it ran the event loop.
bool yieldWithoutUserInput();
// Runs what is pending once, at once, whatever the budget (for a poll that already waits
// between its turns).
void yieldNowWithoutUserInput();

} // namespace platform
