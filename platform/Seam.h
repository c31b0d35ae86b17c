#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A test seam: the one place that holds the implementation the program uses for something a
// test must answer instead of a person or the machine (message boxes, dialogs, the clock,
// folders, opening files, speech, transitions ...).
//
//     platform::Seam<std::function<QDateTime()>>& clock() {
//         static platform::Seam<std::function<QDateTime()>> seam;
//         return seam;
//     }
//
// The program reads the seam with get(); a test puts another implementation in place with
// install(), which hands back the one it replaced. Every seam registers itself when it is
// first used, and platform::resetSeams() puts all of them back at once (the shared test
// listener calls it before every test), so no seam can be left swapped by an earlier test.
namespace platform {

// Puts every seam that has been used back to its reset value.
void resetSeams();

namespace detail {
void registerSeamReset(std::function<void()> reset);
} // namespace detail

template <class I, class Reset> std::function<std::unique_ptr<I>()> resetFactory() {
    if constexpr (std::is_void_v<Reset>)
        return {};
    else
        return [] { return std::unique_ptr<I>(std::make_unique<Reset>()); };
}

template <class V> class Seam {
public:
    using Factory = std::function<V()>;

    // `makeDefault` gives the program's own implementation (an empty V when not given).
    // `makeReset`, when given, gives what resetSeams() installs instead of the default: a
    // seam whose real implementation only costs time in a test (a one-second window fade)
    // resets to one that returns at once.
    explicit Seam(Factory makeDefault = {}, Factory makeReset = {})
        : m_makeDefault(std::move(makeDefault)), m_makeReset(std::move(makeReset)), m_value(fresh()) {
        detail::registerSeamReset([this] { m_value = m_makeReset ? m_makeReset() : fresh(); });
    }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    V& get() { return m_value; }
    const V& get() const { return m_value; }

    // Installs `value` (an empty value puts back the program's own) and returns the replaced one.
    V install(V value) {
        if (isEmpty(value))
            value = fresh();
        std::swap(m_value, value);
        return value;
    }

private:
    static bool isEmpty(const V& value) {
        if constexpr (requires { value.isEmpty(); })
            return value.isEmpty();
        else
            return !value;
    }
    V fresh() const { return m_makeDefault ? m_makeDefault() : V{}; }

    Factory m_makeDefault;
    Factory m_makeReset;
    V m_value;
};

// The seam of an interface `I` whose program implementation is `Default` (and whose reset
// value is `Reset` when that is not void): one instance per interface.
template <class I, class Default, class Reset = void> Seam<std::unique_ptr<I>>& interfaceSeam() {
    static Seam<std::unique_ptr<I>> seam([] { return std::unique_ptr<I>(std::make_unique<Default>()); },
                                         resetFactory<I, Reset>());
    return seam;
}

} // namespace platform
