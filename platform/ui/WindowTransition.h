#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace platform {

// A stand-in for the window server's animated transitions. The program asks the backend
// for a transition from a request; a transition is invoked, waited for and released.
struct TransitionRequest {
    int type = 0;   // the request's default type
    int option = 0; // the request's default option
    bool hasBackground = false;
    bool hasBackColor = false;
    QWidget* window = nullptr;
};

class WindowTransition {
public:
    virtual ~WindowTransition() = default;
    virtual void invoke(double seconds) = 0;
    virtual void wait(double seconds) = 0;
    virtual void release() = 0;
};

class TransitionBackend {
public:
    virtual ~TransitionBackend() = default;
    // Returns nothing when the transition cannot be played.
    virtual std::unique_ptr<WindowTransition> newTransition(const TransitionRequest& request) = 0;
};

// The backend in use: by default a short fade of the window's opacity.
TransitionBackend& transitionBackend();
std::unique_ptr<TransitionBackend> setTransitionBackend(std::unique_ptr<TransitionBackend> backend);

} // namespace platform
