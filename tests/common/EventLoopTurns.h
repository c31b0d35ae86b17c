#pragma once

// What a test sees at each turn of the event loop while a handler runs: a zero timer looks at
// the program every time the GUI thread lets its event loop run (a wait on a worker does; work
// done on the event loop does not), and keeps what it saw.

#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace testturns {

template <class Seen> class EventLoopTurns {
public:
    explicit EventLoopTurns(std::function<Seen()> look) : m_look(std::move(look)) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_seen.push_back(m_look()); });
        m_timer.start();
    }
    // What each turn saw, in order.
    const std::vector<Seen>& seen() const { return m_seen; }
    bool sawAny(const std::function<bool(const Seen&)>& what) const {
        for (const Seen& s : m_seen)
            if (what(s))
                return true;
        return false;
    }
    void stop() { m_timer.stop(); }

private:
    std::function<Seen()> m_look;
    std::vector<Seen> m_seen;
    QTimer m_timer;
};

} // namespace testturns
