// The budgeted yield of the GUI thread's loops, and the wait cursor.
#include "platform/Wait.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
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

TEST(BudgetedYield, YieldsOnlyOnceItsBudgetIsSpent) {
    LoopTurns loop;
    platform::YieldBudget budget;
    // Before the budget: no yield, however often it is asked for.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(budget.yield());
    EXPECT_EQ(loop.turns, 0);
    spendBudget();
    EXPECT_TRUE(budget.fSpent());
    EXPECT_TRUE(budget.yield());
    EXPECT_GE(loop.turns, 1);
    // Counted afresh from that yield.
    const int after = loop.turns;
    EXPECT_FALSE(budget.fSpent());
    EXPECT_FALSE(budget.yield());
    EXPECT_EQ(loop.turns, after);
}

TEST(BudgetedYield, TheSharedYieldOfTheLoopsKeepsOneBudget) {
    LoopTurns loop;
    spendBudget();
    EXPECT_TRUE(platform::yieldWithoutUserInput());
    const int first = loop.turns;
    EXPECT_GE(first, 1);
    // A per-row yield right after: the rows go on without the event loop.
    for (int row = 0; row < 1000; ++row)
        EXPECT_FALSE(platform::yieldWithoutUserInput());
    EXPECT_EQ(loop.turns, first);
    spendBudget();
    EXPECT_TRUE(platform::yieldWithoutUserInput());
    EXPECT_GT(loop.turns, first);
    // The yield for a poll runs the event loop at once.
    const int second = loop.turns;
    platform::yieldNowWithoutUserInput();
    EXPECT_GT(loop.turns, second);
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
