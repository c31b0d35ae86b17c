#include "platform/Wait.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

void waitWithoutUserInput(double seconds) {
    if (seconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(qRound(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void yieldNowWithoutUserInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool YieldBudget::yield() {
    if (!fSpent())
        return false;
    // Counted from the start as well: a loop run by what the event loop delivers now gets a
    // budget of its own rather than yielding at its first row.
    m_since.start();
    yieldNowWithoutUserInput();
    m_since.start();
    return true;
}

namespace {

// The budget every per-row yield shares, counted from the last time one of them yielded.
YieldBudget& sharedBudget() {
    static YieldBudget shared(true);
    return shared;
}

} // namespace

bool yieldWithoutUserInput() {
    return sharedBudget().yield();
}

bool fYieldUnlessQuit() {
    YieldBudget& budget = sharedBudget();
    if (budget.fSpent()) {
        // Counted from the start as well, as a plain yield counts.
        budget = YieldBudget();
        waitWithoutUserInputUntil([] { return true; });
        budget = YieldBudget();
    }
    return fQuitRequested();
}

namespace {

struct QuitInput {
    QKeySequence key;
    std::function<bool(const QObject*)> closeQuits;
};

QuitInput& quitInput() {
    static QuitInput input;
    return input;
}

// Read by the workers too (a test's hold looks at it).
std::atomic<bool> gQuitRequested = false;
// Waits under way, nested.
int gWaits = 0;
// The level of the event loop whose turn a wait runs now (-1: none), and the depth of the
// deliveries under way then: input the turn delivers itself is the wait's to take. What a
// handler run by the turn sends is a delivery deeper, and a loop that such a handler starts of
// its own (a message box) a level deeper: their input goes on as ever.
int gTurnLevel = -1;
int gTurnDepth = 0;
// The deliveries on each thread, counted by the application object (when there is none, the
// loop's level alone tells).
thread_local int tDeliveries = 0;
std::atomic<bool> gDeliveriesCounted = false;

// What the window system sends for the user's hands: the events an event loop holds back when
// it runs without user input. A drag and drop is one too.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isQuitKey(const QKeyEvent* key) {
    const QKeySequence& quit = quitInput().key;
    return !quit.isEmpty() && QKeySequence(key->keyCombination()) == quit;
}

// Takes the user's input during a wait's turn: Quit becomes the request, the rest goes.
class WaitInput : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (gTurnLevel < 0 || QThread::currentThread()->loopLevel() != gTurnLevel ||
            (gDeliveriesCounted && tDeliveries != gTurnDepth + 1))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Made of a key the window system sent, before the key itself: left unanswered, so
            // the key goes on to the shortcuts, whose event goes here too.
            if (isQuitKey(static_cast<QKeyEvent*>(event)))
                sRequestQuit();
            return true;
        case QEvent::Shortcut:
            if (const QKeySequence& quit = quitInput().key;
                !quit.isEmpty() && static_cast<QShortcutEvent*>(event)->key() == quit)
                sRequestQuit();
            return true;
        default:
            break;
        }
        if (!event->spontaneous() || !isUserInput(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress && isQuitKey(static_cast<QKeyEvent*>(event))) {
            sRequestQuit();
        } else if (event->type() == QEvent::Close) {
            if (quitInput().closeQuits && quitInput().closeQuits(receiver))
                sRequestQuit();
            // Refused: the window stays where it is.
            event->ignore();
            return true;
        }
        event->accept();
        return true;
    }
};

void watchInput() {
    static QPointer<WaitInput> filter;
    QCoreApplication* const app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new WaitInput;
    filter->setParent(app);
    app->installEventFilter(filter);
}

// One turn of a wait on the GUI thread: its input is taken.
void takeInputTurn() {
    const QScopedValueRollback<int> level(gTurnLevel, QThread::currentThread()->loopLevel());
    const QScopedValueRollback<int> depth(gTurnDepth, tDeliveries);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

void waitWithoutUserInputUntil(const std::function<bool()>& done, const std::function<void()>& betweenTurns) {
    // Another thread (one that runs an event loop of its own) has no user input to take.
    const QCoreApplication* const app = QCoreApplication::instance();
    const bool gui = app && QThread::currentThread() == app->thread();
    std::optional<QScopedValueRollback<int>> waiting;
    if (gui) {
        watchInput();
        waiting.emplace(gWaits, gWaits + 1);
    }
    for (;;) {
        if (gui)
            takeInputTurn();
        else
            yieldNowWithoutUserInput();
        if (done())
            break;
        if (betweenTurns)
            betweenTurns();
        else
            QThread::msleep(2); // nothing pending: the wait does not spin a core meanwhile
    }
}

void setQuitInput(const QKeySequence& key, std::function<bool(const QObject*)> closeQuits) {
    quitInput() = {key, std::move(closeQuits)};
}

bool fQuitRequested() {
    return gQuitRequested.load();
}

void sRequestQuit() {
    // A request is forgotten before every test, as the seams are put back.
    static const bool forgotten = (detail::registerSeamReset(sForgetQuitRequest), true);
    Q_UNUSED(forgotten);
    gQuitRequested.store(true);
}

void sForgetQuitRequest() {
    gQuitRequested.store(false);
}

bool fWaiting() {
    return gWaits > 0;
}

namespace {

std::vector<std::pair<QPointer<QObject>, std::function<void()>>>& undoneIfQuitRefused() {
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> undo;
    return undo;
}

} // namespace

void sUndoIfQuitRefused(QObject* context, std::function<void()> undo) {
    // What a test left is forgotten before the next, as the seams are put back.
    static const bool forgotten = (detail::registerSeamReset([] { undoneIfQuitRefused().clear(); }), true);
    Q_UNUSED(forgotten);
    undoneIfQuitRefused().emplace_back(context, std::move(undo));
}

void sQuitRefused() {
    const auto undo = std::exchange(undoneIfQuitRefused(), {});
    for (const auto& [context, step] : undo)
        if (context)
            step();
}

EventDelivery::EventDelivery() {
    gDeliveriesCounted.store(true, std::memory_order_relaxed);
    ++tDeliveries;
}

EventDelivery::~EventDelivery() {
    --tDeliveries;
}

int EventDelivery::fDepth() {
    return tDeliveries;
}

} // namespace platform
