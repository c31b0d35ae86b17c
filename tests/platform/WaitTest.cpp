// The budgeted yield of the GUI thread's loops, and the wait cursor.
#include "platform/Wait.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

// A key as the platform delivers it: through Qt's queue of window-system events, which the
// event loop empties when it runs (QTest's keys are sent straight to the widget instead).
// Declared as Qt's platform header declares it; Debian ships that header only with Qt's
// private headers.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text = QString(), bool autorep = false, ushort count = 1);
};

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
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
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
