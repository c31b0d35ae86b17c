/*
 * Keeps one process-wide list of reset callbacks that seams add on first use; resetSeams runs them
 * in the order they were registered.
 */
#include "platform/Seam.h"

#include <vector>

namespace platform {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}
} // namespace

namespace detail {
void registerSeamReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}
} // namespace detail

void resetSeams() {
    for (const auto& reset : resets())
        reset();
}

} // namespace platform
