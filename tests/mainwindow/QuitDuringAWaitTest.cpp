// Quit asked while the main window waits for work on a worker: a long note's reading is given
// up and the program ends; a save under way is stored first.
#include "LongBodies.h"
#include "MainWindowFixture.h"

#include "common/WindowSystemInput.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Holds one piece of work on the workers: the `at`-th reading (or, `reading` false, the
// `at`-th other piece of work) waits there, once reached, until `until` says true on the
// worker (or a generous bound passes), and keeps whether it did.
struct WorkHold {
    std::atomic<int> seen = 0;
    std::atomic<bool> reached = false;
    std::atomic<bool> released = false;

    void install(bool reading, int at, std::function<bool()> until) {
        platform::setWorkHold([this, reading, at, until = std::move(until)](bool isReading) {
            if (isReading != reading || ++seen != at)
                return;
            reached = true;
            const QDeadlineTimer bound(20'000);
            while (!until() && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            released = until();
        });
    }
};

class QuitDuringAWaitTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // No work of an earlier test is left for a hold to take for this one's.
        platform::workerPool()->waitForDone();
        const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
        other = addItem(inbox, QStringLiteral("Other"), storedBody("other"));
        longNote = addItem(inbox, QStringLiteral("Long"), storedBody(longbodies::rtf()));
    }
    void TearDown() override {
        platform::setWorkHold({});
        platform::workerPool()->waitForDone();
        MainWindowTest::TearDown();
    }

    // Runs the event loop as the program's main loop does: `start` from its first turn, the
    // quit input sent once the hold is reached, until the program quits (or a generous bound
    // passes). True when `start` had returned when the program quit.
    bool runUntilQuit(const std::function<void()>& start, const WorkHold& hold,
                      const std::function<void()>& sendQuit) {
        bool returned = false;
        bool returnedAtQuit = false;
        wMain::setQuitHandler([&](int status) {
            m_quitStatus << status;
            returnedAtQuit = returned;
        });
        // The timers end with this run: one left armed would end a later test's loop.
        QObject context;
        QTimer look;
        look.setInterval(1);
        bool sent = false;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!sent && hold.reached) {
                sent = true;
                sendQuit();
            }
        });
        look.start();
        QTimer::singleShot(0, &context, [&] {
            start();
            returned = true;
        });
        QTimer::singleShot(60'000, &context, [] {
            ADD_FAILURE() << "the program did not quit";
            QCoreApplication::exit(7);
        });
        // The Quit command ends the program's loop.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        wMain::setQuitHandler([this](int status) { m_quitStatus << status; });
        return returnedAtQuit;
    }

    int32_t other = 0;
    int32_t longNote = 0;
};

} // namespace

// Ctrl+Q or the main window's close box while a long note is read, its row or its text into
// the text area's document, gives the reading up on its worker, leaves the editor with no
// item, and ends the program once the click's handler has returned, with every stored byte as
// it was.
TEST_F(QuitDuringAWaitTest, QuitAskedWhileALongNoteIsReadGivesTheReadingUpAndEndsTheProgram) {
    const struct {
        const char* what;
        int reading; // 1: the row, 2: the text into its document
        bool closeBox;
    } cases[] = {
        {"Ctrl+Q while the row is read", 1, false},
        {"Ctrl+Q while the text is read", 2, false},
        {"the close box while the row is read", 1, true},
        {"the close box while the text is read", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWindow();
        activate();
        clickNode(QStringLiteral("Other"));
        ASSERT_EQ(w->txtTitle->text(), QStringLiteral("Other"));
        const QStringList otherBefore = itemRow(other);
        const QStringList longBefore = itemRow(longNote);

        WorkHold hold;
        hold.install(true, c.reading, [] { return platform::fWorkGivenUp(); });
        const bool afterTheHandler =
            runUntilQuit([this] { clickNode(QStringLiteral("Long")); }, hold,
                         [this, &c] {
                             if (c.closeBox)
                                 windowsystem::closeBox(w->windowHandle());
                             else
                                 windowsystem::typeKey(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
                         });
        // The reading given up has ended on its worker.
        platform::workerPool()->waitForDone();
        EXPECT_TRUE(hold.released) << "the reading was not given up";
        EXPECT_EQ(m_quitStatus, QList<int>{0});
        EXPECT_TRUE(afterTheHandler) << "the quit ran inside the wait";
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->itemEditor().row().fIsStored());
        EXPECT_TRUE(w->txtTitle->text().isEmpty());
        EXPECT_TRUE(w->txtData->document()->isEmpty());
        EXPECT_FALSE(w->txtData->isBounded());
        EXPECT_FALSE(platform::fQuitRequested());
        EXPECT_EQ(itemRow(other), otherBefore);
        EXPECT_EQ(itemRow(longNote), longBefore);

        platform::setWorkHold({});
        platform::workerPool()->waitForDone();
        delete wMain::instance();
        m_quitStatus.clear();
    }
}

// Ctrl+Q while a changed long note is saved (its RTF written on a worker) is taken at once,
// and the save completes: the program ends once the edit is stored.
TEST_F(QuitDuringAWaitTest, QuitAskedWhileALongNoteIsSavedEndsTheProgramOnceTheSaveIsStored) {
    openWindow();
    activate();
    clickNode(QStringLiteral("Long"));
    ASSERT_EQ(w->txtTitle->text(), QStringLiteral("Long"));
    w->txtData->moveCursor(QTextCursor::End);
    w->txtData->insertPlainText(QStringLiteral(" and the words typed last"));

    WorkHold hold;
    hold.install(false, 1, [] { return platform::fQuitRequested(); });
    runUntilQuit([this] { EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave"))); }, hold,
                 [this] { windowsystem::typeKey(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_TRUE(hold.released) << "Quit was not taken while the save was under way";
    EXPECT_EQ(m_quitStatus, QList<int>{0});
    EXPECT_TRUE(mItemBody::fBodyText(itemRow(longNote).value(10))
                    .contains(QStringLiteral("end and the words typed last")));
    EXPECT_EQ(itemRow(other).value(10), storedBody("other"));
}
