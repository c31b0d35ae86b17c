#pragma once

// Work that must not hold the event loop (reading or writing a long text, a long run over the
// vault) runs on the program's own pool of worker threads. It is not Qt's global pool: Qt also
// converts large images there while the GUI thread waits for them, and a conversion must never
// wait behind one of our readings.
//
// `waitForWorker` runs a piece of work there while the GUI thread waits for it without letting
// the user's input in (timers and paints go on, as in platform/Wait.h). A reading can be given
// up: `waitForReadingOnWorker` gives its wait up when Quit is asked meanwhile, and the program's
// end gives up every reading still under way; the work looks at fWorkGivenUp between its steps.

#include "platform/Wait.h"

#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

// The program's pool of workers.
QThreadPool* workerPool();

// On a worker, while a reading runs there (inside a ReadingOnWorker): true once the reading
// was given up, by the one who waited for it or by the program's end. The reading then ends
// as soon as it can, its result unused. False elsewhere.
bool fWorkGivenUp();

// Marks the work of a reading on the worker that runs it, for as long as it lives: the
// reading is given up when `givenUp` is set (nullptr: only by the program's end). It runs the
// test hold first (setWorkHold).
class ReadingOnWorker {
public:
    explicit ReadingOnWorker(const std::atomic<bool>* givenUp);
    ~ReadingOnWorker();
    ReadingOnWorker(const ReadingOnWorker&) = delete;
    ReadingOnWorker& operator=(const ReadingOnWorker&) = delete;

private:
    const std::atomic<bool>* m_outer;
    bool m_outerReading;
};

// A test seam: runs on the worker at the start of every piece of work waited for or read there
// (`reading` true for a reading, which fWorkGivenUp may give up), so that a test can hold
// it under way. A hold that waits for a reading to be given up looks at fWorkGivenUp.
void setWorkHold(std::function<void(bool reading)> hold);

// Before the application object goes: every reading still under way is given up, and the
// workers are waited for, so that none of them works on a text while Qt's own parts go.
void sGiveUpReadingsAndWaitForWorkers();

namespace detail {

void holdWork(bool reading);

template <class Result> struct WorkState {
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr error;
    std::atomic<bool> done = false;
    std::atomic<bool> givenUp = false;
};

// Runs `work` on the pool and waits for it; a reading's wait is given up when Quit is asked.
template <class Work> auto runAndWait(Work work, bool reading) {
    using Result = std::invoke_result_t<Work&>;
    auto state = std::make_shared<WorkState<Result>>();
    workerPool()->start([state, work = std::move(work), reading]() mutable {
        std::optional<ReadingOnWorker> marked;
        try {
            if (reading)
                marked.emplace(&state->givenUp);
            else
                holdWork(false);
            if (reading && fWorkGivenUp()) {
                // Given up before it began: nothing to make.
            } else if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                state->result.emplace(work());
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
    });
    waitWithoutUserInputUntil(
        [&] { return state->done.load(std::memory_order_acquire) || (reading && fQuitRequested()); });
    if (!state->done.load(std::memory_order_acquire))
        state->givenUp.store(true);
    return state;
}

} // namespace detail

// Runs `work` on the worker pool and returns its result once it is done; meanwhile the GUI
// thread runs its timers and paints but takes no user input (a Quit asked meanwhile waits for
// the end of the work). An exception `work` throws is thrown here.
template <class Work> auto waitForWorker(Work work) -> std::invoke_result_t<Work&> {
    auto state = detail::runAndWait(std::move(work), false);
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<std::invoke_result_t<Work&>>)
        return std::move(*state->result);
}

// The same for a reading: nothing when Quit was asked before it was done (the reading is
// given up, and ends on its worker as soon as it can).
template <class Work> auto waitForReadingOnWorker(Work work) -> std::optional<std::invoke_result_t<Work&>> {
    static_assert(!std::is_void_v<std::invoke_result_t<Work&>>, "a reading gives a result");
    auto state = detail::runAndWait(std::move(work), true);
    if (!state->done.load(std::memory_order_acquire))
        return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->result)
        return std::nullopt; // given up before it began
    return std::move(*state->result);
}

} // namespace platform
