// The budgeted yield of the GUI thread's loops, the one wait for work done elsewhere, and the
// wait cursor.
#include "platform/Wait.h"
#include "common/WindowSystemInput.h"
#include "platform/Worker.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

void spendBudget() {
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::kYieldBudgetMs + 2));
}

// Counts the turns of the event loop: a zero timer that posts itself again each time it runs.
class LoopTurns {
public:
    LoopTurns() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++turns; });
        m_timer.start();
    }
    int turns = 0;

private:
    QTimer m_timer;
};

class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Asks `yield` for a yield over and over for about 60 ms, as a loop does at each row, and
// checks each answer against two clocks of the test's own, started just before and just
// after the last yield: no yield before the budget has passed since the last one, a yield
// whenever it has, and the event loop run at each yield only.
void checkBudgetedYields(const std::function<bool()>& yield) {
    constexpr qint64 budgetNs = platform::kYieldBudgetMs * 1000000;
    LoopTurns loop;
    QElapsedTimer beforeYield;
    QElapsedTimer afterYield;
    spendBudget();
    beforeYield.start();
    ASSERT_TRUE(yield());
    afterYield.start();
    QElapsedTimer total;
    total.start();
    int yields = 0;
    long long refusals = 0;
    while (total.elapsed() < 60) {
        const qint64 sinceLast = afterYield.nsecsElapsed(); // never more than the budget's own
        const int turnsBefore = loop.turns;
        QElapsedTimer before;
        before.start();
        if (yield()) {
            afterYield.start();
            ++yields;
            // Never less than the budget's own count at the yield.
            EXPECT_GE(beforeYield.nsecsElapsed(), budgetNs) << "a yield before the budget";
            EXPECT_GT(loop.turns, turnsBefore) << "a yield that did not run the event loop";
            beforeYield = before;
        } else {
            ++refusals;
            EXPECT_LT(sinceLast, budgetNs) << "no yield after the budget";
            EXPECT_EQ(loop.turns, turnsBefore) << "the event loop ran without a yield";
        }
    }
    EXPECT_GE(yields, 1);
    EXPECT_GT(refusals, 100 * yields); // most rows go on without the event loop
}

TEST(BudgetedYield, ALoopsBudgetYieldsOnlyOnceSpent) {
    platform::YieldBudget budget;
    checkBudgetedYields([&budget] { return budget.yield(); });
}

TEST(BudgetedYield, TheSharedYieldOfTheLoopsKeepsOneBudget) {
    checkBudgetedYields([] { return platform::yieldWithoutUserInput(); });
    // The yield for a poll runs the event loop at once.
    LoopTurns loop;
    platform::yieldNowWithoutUserInput();
    EXPECT_GE(loop.turns, 1);
}

TEST(BudgetedYield, UserInputWaitsForTheEndOfTheLoop) {
    KeyCounter widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    widget.show();
    widget.activateWindow();
    widget.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    int turns = 0;
    QTimer::singleShot(0, &widget, [&turns] { ++turns; });
    windowsystem::pressKey(widget.windowHandle(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    spendBudget();
    ASSERT_TRUE(platform::yieldWithoutUserInput());
    EXPECT_GE(turns, 1);       // the yield ran the event loop ...
    EXPECT_EQ(widget.keys, 0); // ... but the key was held back
    // Once the loop is over, the event loop delivers it as soon as it is woken (as anything
    // posted or arriving wakes it).
    QAbstractEventDispatcher::instance()->wakeUp();
    QApplication::processEvents();
    EXPECT_EQ(widget.keys, 1);
}

// A window that counts the input that reached one of its handlers: keys, clicks, its close
// box and its Quit shortcut (the program's key).
class InputCounter : public QWidget {
public:
    InputCounter() {
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 100);
        auto* quit = new QAction(this);
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QObject::connect(quit, &QAction::triggered, [this] { ++handled; });
        addAction(quit);
    }
    void showActive() {
        show();
        activateWindow();
        setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
    int handled = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++handled; }
    void keyReleaseEvent(QKeyEvent*) override { ++handled; }
    void mousePressEvent(QMouseEvent*) override { ++handled; }
    void mouseReleaseEvent(QMouseEvent*) override { ++handled; }
    void closeEvent(QCloseEvent* event) override {
        ++handled;
        event->ignore();
    }
};

// Runs what the window system has queued, as the event loop does once it is woken.
void deliverQueuedInput() {
    QAbstractEventDispatcher::instance()->wakeUp();
    QApplication::processEvents();
}

// During a wait the user's input is taken from the window system and dropped: none of it
// reaches a handler then or later, except Quit (the program's key), which stays as a request
// for the program to act on once the wait is over. The same input outside a wait reaches the
// window, so each row shows what the wait takes.
TEST(Wait, TakesTheUserInputMeanwhileKeepingOnlyQuitAsARequest) {
    const struct {
        const char* what;
        std::function<void(QWindow*)> send;
        bool quits;
    } inputs[] = {
        {"a letter", [](QWindow* w) { windowsystem::typeKey(w, Qt::Key_A, {}, QStringLiteral("a")); }, false},
        {"Return", [](QWindow* w) { windowsystem::typeKey(w, Qt::Key_Return, {}, QStringLiteral("\r")); },
         false},
        {"a click", [](QWindow* w) { windowsystem::click(w, QPoint(20, 20)); }, false},
        {"the close box", [](QWindow* w) { windowsystem::closeBox(w); }, false},
        {"Ctrl+Q", [](QWindow* w) { windowsystem::typeKey(w, Qt::Key_Q, Qt::ControlModifier); }, true},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        InputCounter window;
        window.showActive();
        input.send(window.windowHandle());
        deliverQueuedInput();
        EXPECT_GE(window.handled, 1) << "outside a wait the input reaches the window";
        window.handled = 0;

        // Sent while the wait turns the event loop.
        int turns = 0;
        platform::waitWithoutUserInputUntil([&] {
            if (++turns == 1)
                input.send(window.windowHandle());
            return turns >= 10;
        });
        EXPECT_EQ(window.handled, 0);
        EXPECT_EQ(platform::fQuitRequested(), input.quits);
        EXPECT_FALSE(platform::fWaiting());
        // Dropped, not held: nothing of it comes after the wait either.
        deliverQueuedInput();
        EXPECT_EQ(window.handled, 0);
        EXPECT_TRUE(window.isVisible());
        platform::sForgetQuitRequest();
    }
}

// The yield of work that Quit gives up runs once its budget is spent, and its turn is a wait's:
// the input sent meanwhile is dropped, and Quit, kept as the request, tells the work to give
// itself up until the program acts on it.
TEST(BudgetedYield, TheYieldThatQuitGivesUpTakesTheInputAsAWaitDoes) {
    InputCounter window;
    window.showActive();
    LoopTurns loop;
    spendBudget();
    ASSERT_FALSE(platform::fYieldUnlessQuit());
    const int turns = loop.turns;
    EXPECT_GE(turns, 1);
    windowsystem::typeKey(window.windowHandle(), Qt::Key_A, {}, QStringLiteral("a"));
    spendBudget();
    EXPECT_FALSE(platform::fYieldUnlessQuit());
    EXPECT_GT(loop.turns, turns);
    windowsystem::typeKey(window.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    spendBudget();
    EXPECT_TRUE(platform::fYieldUnlessQuit());
    EXPECT_TRUE(platform::fQuitRequested());
    EXPECT_TRUE(platform::fYieldUnlessQuit());
    EXPECT_FALSE(platform::fWaiting());
    deliverQueuedInput();
    EXPECT_EQ(window.handled, 0) << "the input was dropped, not held";
    platform::sForgetQuitRequest();
}

// A loop that something run by the wait starts of its own (a message box's) takes its input as
// ever: only the wait's own turns take it.
TEST(Wait, AnEventLoopStartedMeanwhileTakesItsInputAsEver) {
    InputCounter window;
    window.showActive();
    int handledInTheLoop = -1;
    bool over = false;
    QTimer::singleShot(0, &window, [&] {
        QEventLoop box;
        QTimer look;
        look.setInterval(1);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (window.handled > 0)
                box.quit();
        });
        look.start();
        QTimer::singleShot(20'000, &box, &QEventLoop::quit); // a generous bound
        windowsystem::typeKey(window.windowHandle(), Qt::Key_A, {}, QStringLiteral("a"));
        box.exec();
        handledInTheLoop = window.handled;
        over = true;
    });
    platform::waitWithoutUserInputUntil([&] { return over; });
    EXPECT_GE(handledInTheLoop, 1);
}

// What a handler run by the wait does itself goes on: a window it closes (which Qt sends
// through its window system as the close box does) closes, and a key it sends arrives.
TEST(Wait, WhatAHandlerRunMeanwhileDoesItselfGoesOn) {
    InputCounter counter;
    counter.showActive();
    QWidget closing;
    closing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&closing));
    bool over = false;
    bool closed = false;
    QTimer::singleShot(0, &counter, [&] {
        closed = closing.close();
        QTest::keyClick(&counter, Qt::Key_A);
        over = true;
    });
    platform::waitWithoutUserInputUntil([&] { return over; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(closing.isVisible());
    EXPECT_EQ(counter.handled, 2); // the key pressed and let go
}

// Before the application object goes, every reading under way on the workers is given up
// (it looks at fWorkGivenUp between its steps) and the workers are waited for; work that is
// no reading is never given up.
TEST(Workers, TheProgramsEndGivesUpTheReadingsUnderWayAndWaitsForTheWorkers) {
    std::atomic<bool> reached = false;
    std::atomic<bool> givenUp = false;
    std::atomic<bool> otherWorkGivenUp = true;
    std::atomic<bool> finished = false;
    platform::setWorkHold([&](bool reading) {
        if (!reading)
            return;
        reached = true;
        const QDeadlineTimer bound(20'000);
        while (!platform::fWorkGivenUp() && !bound.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        givenUp = platform::fWorkGivenUp();
    });
    platform::workerPool()->start([&] {
        const platform::ReadingOnWorker reading(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    });
    platform::workerPool()->start([&] { otherWorkGivenUp = platform::fWorkGivenUp(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 20'000));
    platform::sGiveUpReadingsAndWaitForWorkers();
    EXPECT_TRUE(givenUp);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(otherWorkGivenUp);
    EXPECT_EQ(platform::workerPool()->activeThreadCount(), 0);
}

TEST(WaitCursor, ShownWhileTheGuardLivesAndGoneAfterEveryWayOut) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        const platform::WaitCursor waiting;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // A message box in the middle of the work shows the arrow.
            const platform::ArrowOverWaitCursor arrow;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        const platform::WaitCursor waiting;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Without a wait cursor, a box changes nothing.
    {
        const platform::ArrowOverWaitCursor arrow;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
