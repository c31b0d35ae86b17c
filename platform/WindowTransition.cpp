/*
 * Makes window transitions through one replaceable, process-wide backend. The default backend
 * fades a window's opacity from 1 to 0 over the given seconds with a property animation, and its
 * wait turns the event loop without user input until that time has passed. setTransitionBackend
 * puts a backend in place, with null restoring the fade, and hands back the one it replaced.
 */
#include "platform/WindowTransition.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace platform {

namespace {

// Fades the window out over the duration; user input is held back while it plays.
class FadeTransition : public WindowTransition {
public:
    explicit FadeTransition(QWidget* w) : m_window(w) {}
    // Stops the fade and sets full opacity again, so a transition dropped midway leaves no window
    // see-through.
    ~FadeTransition() override { release(); }

    void invoke(double seconds) override {
        if (!m_window || seconds <= 0)
            return;
        m_anim = new QPropertyAnimation(m_window.data(), "windowOpacity");
        m_anim->setDuration(int(seconds * 1000));
        m_anim->setStartValue(1.0);
        m_anim->setEndValue(0.0);
        // The animation deletes itself once stopped or finished; m_anim, a QPointer, then reads
        // null.
        m_anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void wait(double seconds) override {
        if (seconds <= 0)
            return;
        QElapsedTimer t;
        t.start();
        const qint64 ms = qint64(seconds * 1000);
        // processEvents returns as soon as nothing is pending, so the loop keeps turning until the
        // whole time has passed; 0.5 seconds gives 500 ms.
        while (t.elapsed() < ms)
            QEventLoop().processEvents(QEventLoop::ExcludeUserInputEvents, int(ms - t.elapsed()));
    }

    void release() override {
        if (m_anim)
            m_anim->stop();
        if (m_window)
            m_window->setWindowOpacity(1.0);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QPropertyAnimation> m_anim;
};

class FadeBackend : public TransitionBackend {
public:
    std::unique_ptr<WindowTransition> newTransition(const TransitionRequest& request) override {
        if (!request.window)
            return nullptr;
        return std::make_unique<FadeTransition>(request.window);
    }
};

std::unique_ptr<TransitionBackend>& current() {
    static std::unique_ptr<TransitionBackend> b = std::make_unique<FadeBackend>();
    return b;
}

} // namespace

TransitionBackend& transitionBackend() { return *current(); }

std::unique_ptr<TransitionBackend> setTransitionBackend(std::unique_ptr<TransitionBackend> backend) {
    if (!backend)
        backend = std::make_unique<FadeBackend>();
    // The caller gets the previous backend back.
    std::swap(current(), backend);
    return backend;
}

} // namespace platform
