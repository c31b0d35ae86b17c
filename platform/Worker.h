#pragma once

// Work that must not hold the event loop (reading or writing a long text, a long run over the
// vault) runs on the program's own pool of worker threads. It is not Qt's global pool: Qt also
// converts large images there while the GUI thread waits for them, and a conversion must never
// wait behind one of our readings.
//
// `waitForWorker` runs a piece of work there while the GUI thread waits for it without letting
// the user's input in (timers and paints go on, as in platform/Wait.h).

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

// Waits until `done` says true, running what is pending meanwhile without user input.
void waitWithoutUserInputUntil(const std::function<bool()>& done);

// Runs `work` on the worker pool and returns its result once it is done; meanwhile the GUI
// thread runs its timers and paints but takes no user input. An exception `work` throws is
// thrown here.
template <class Work> auto waitForWorker(Work work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    struct State {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
        std::exception_ptr error;
        std::atomic<bool> done = false;
    };
    auto state = std::make_shared<State>();
    workerPool()->start([state, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                state->result.emplace(work());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
    });
    waitWithoutUserInputUntil([&] { return state->done.load(std::memory_order_acquire); });
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*state->result);
}

} // namespace platform
