#pragma once

// The wait cursor while the program works on the GUI thread (a large file, a slow server):
// shown from the guard's making until it goes, on every way out of the scope.
namespace platform {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The usual arrow over a wait cursor while a message box asks or tells the user something
// in the middle of the work; the wait cursor is back when the guard goes. Nothing when no
// wait cursor is shown.
class ArrowOverWaitCursor {
public:
    ArrowOverWaitCursor();
    ~ArrowOverWaitCursor();
    ArrowOverWaitCursor(const ArrowOverWaitCursor&) = delete;
    ArrowOverWaitCursor& operator=(const ArrowOverWaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace platform
