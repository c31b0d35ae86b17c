#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

class QEvent;
class QKeySequence;
class QObject;

// Waiting on the GUI thread while timers, network replies and background jobs go on, but
// without letting the user's input into a handler meanwhile: a yield or a timed pause leaves
// the input where it is until the loop or pause is over; a wait for work done elsewhere takes
// it and drops it, keeping only Quit (see waitWithoutUserInputUntil).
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
// The per-row yield of work on the GUI thread that Quit gives up (a search the user waits
// for): on the same budget, but its turn is a wait's (see waitWithoutUserInputUntil): the
// user's input is taken and dropped, and Quit is kept as the request. True when Quit has been
// asked: the work gives itself up, and the program acts on the request once it has returned.
bool fYieldUnlessQuit();
// Runs what is pending once, at once, whatever the budget (for a poll that already waits
// between its turns).
void yieldNowWithoutUserInput();

// The one wait of the GUI thread for work done elsewhere (a worker, another thread): turns the
// event loop until `done` says true, at least once however soon it does. Timers, paints and
// what other threads post go on; the user's input is taken and dropped, as a busy program's
// is, so none of it reaches a handler (a wait may stand inside a loop of a handler), and the
// window-system queue keeps no input to be delivered after the wait. Quit alone is kept, as
// a request (fQuitRequested) that the program acts on from its main loop once the wait has
// returned; a wait for a reading gives the reading up when Quit is asked, by naming
// fQuitRequested in `done`. `betweenTurns`, when given, runs between two turns in place of the
// wait's short sleep: a wait on a condition of the caller's own (a few ms at most), or a step
// of progress to show.
void waitWithoutUserInputUntil(const std::function<bool()>& done,
                               const std::function<void()>& betweenTurns = {});

// What a wait takes for Quit: `key` pressed in any window (the Quit command's key), and the
// close box of the window whose close quits the program (`closeQuits` says so of the window or
// widget the close is sent to). Set by the application object; until then a wait takes none.
void setQuitInput(const QKeySequence& key, std::function<bool(const QObject*)> closeQuits);
// True when Quit was asked during a wait and the program has not acted on it yet.
bool fQuitRequested();
// Asks for Quit as the Quit key during a wait does.
void sRequestQuit();
// The program acts on the request (or a test begins): it is forgotten.
void sForgetQuitRequest();
// True while a wait is under way (also while what its turn delivers runs).
bool fWaiting();
// Work given up for Quit that was left as it stood, for the Quit to go on without undoing it:
// `undo` runs should the Quit be refused (a window stays open), while `context` is there.
void sUndoIfQuitRefused(QObject* context, std::function<void()> undo);
// The Quit asked was refused: what was left for it is undone, and forgotten.
void sQuitRefused();

// Kept by the application object around the delivery of every event (its notify), so that a
// wait tells what the window system sends it (a key, the close box) from what a handler that
// its turn runs sends itself (a window it closes goes to Qt's window system as well).
class EventDelivery {
public:
    EventDelivery();
    ~EventDelivery();
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;
    // How many events are being delivered on this thread, one inside the other.
    static int fDepth();
};

} // namespace platform
