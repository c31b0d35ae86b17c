#include "platform/ui/WindowTransition.h"
#include "platform/Seam.h"
#include "platform/Wait.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace platform {

namespace {

// Fades the window out over the duration; user input is held back while it plays.
class FadeTransition : public WindowTransition {
public:
    explicit FadeTransition(QWidget* w) : m_window(w) {}
    ~FadeTransition() override { release(); }

    void invoke(double seconds) override {
        if (!m_window || seconds <= 0)
            return;
        m_anim = new QPropertyAnimation(m_window.data(), "windowOpacity");
        m_anim->setDuration(int(seconds * 1000));
        m_anim->setStartValue(1.0);
        m_anim->setEndValue(0.0);
        m_anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void wait(double seconds) override { waitWithoutUserInput(seconds); }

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

// Returns at once: what the seams reset to before each test, so no test waits for a fade
// it does not look at.
class InstantBackend : public TransitionBackend {
public:
    std::unique_ptr<WindowTransition> newTransition(const TransitionRequest&) override { return nullptr; }
};

} // namespace

// Tests never wait for a fade they do not look at: the reset installs the instant backend.
using TransitionSeam = Seam<std::unique_ptr<TransitionBackend>>;
TransitionSeam& seam() {
    return interfaceSeam<TransitionBackend, FadeBackend, InstantBackend>();
}

TransitionBackend& transitionBackend() {
    return *seam().get();
}

std::unique_ptr<TransitionBackend> setTransitionBackend(std::unique_ptr<TransitionBackend> backend) {
    return seam().install(std::move(backend));
}

} // namespace platform
