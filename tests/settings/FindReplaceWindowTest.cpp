#include "mainwindow/MainWindowFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "common/WindowSystemInput.h"
#include "gridview/ui/wGridView.h"
#include "platform/SqlStatement.h"
#include "platform/Wait.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "settings/mFindReplaceStatus.h"
#include "settings/ui/wFindReplace.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "viewer/ui/wTabView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <optional>
#include <qpa/qwindowsysteminterface.h>
#include <sqlite3.h>
#include <thread>

namespace {

const QString kHead =
    QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0"
                   "\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ");
const QString kEncrypted = QStringLiteral("***ENCRYPTED***\r") + QStringLiteral("cGxhbiBQTEFO").repeated(3);

QString rtfBody(const QString& runs) {
    return mItemBody::fEncode((kHead + runs + QStringLiteral("}")).toUtf8());
}

// The runs of a long note of short paragraphs (a pasted log): some 6 MB.
QString longLog() {
    static const QString log = [] {
        QString text;
        for (int i = 0; text.size() < 6'000'000; ++i)
            text += QStringLiteral("line %1 of the log\\par ").arg(i);
        return text;
    }();
    return log;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

class FindReplaceWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        inbox = categoryKey(QStringLiteral("INBOX"));
        mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, [this] { ++gridRefreshes; });
    }
    void TearDown() override {
        mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, {});
        if (wFindReplace::exists())
            delete wFindReplace::instance();
        MainWindowTest::TearDown();
    }

    wFindReplace* openFindReplace() {
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::FindReplace));
        QApplication::processEvents();
        return wFindReplace::instance();
    }
    // Types both texts into the fields and presses Return in the replacement field.
    static void run(wFindReplace* f, const QString& find, const QString& replacement) {
        f->txtFind->clear();
        f->txtReplace->clear();
        QTest::keyClicks(f->txtFind, find);
        QTest::keyClicks(f->txtReplace, replacement);
        QTest::keyClick(f->txtReplace, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The visible text of an item's stored body (the stored text itself when encrypted).
    static QString visible(int32_t key) {
        const QString stored = itemRow(key).value(10);
        if (mItemBody::fBeginsWithEncryptedMarker(stored))
            return stored;
        return platform::rtfVisibleText(QString::fromUtf8(mItemBody::fDecode(stored))).text;
    }
    static QStringList rows(const std::vector<int32_t>& keys) {
        QStringList all;
        for (int32_t key : keys)
            all << itemRow(key);
        return all;
    }

    int32_t inbox = 0;
    int gridRefreshes = 0;
};

TEST_F(FindReplaceWindow, CountsItemsAndChangesVisibleTextOnly) {
    const int32_t five = addItem(inbox, QStringLiteral("Five"), rtfBody("plan plan PLAN plan Plan"));
    const int32_t one = addItem(inbox, QStringLiteral("One"), rtfBody("The Plan and \\b next\\b0 "));
    const int32_t secret = addItem(inbox, QStringLiteral("Secret"), kEncrypted);
    const int32_t none = addItem(inbox, QStringLiteral("None"), rtfBody("nothing here"));
    const QStringList before = rows({five, one, secret, none});

    wFindReplace* f = openFindReplace();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Find and Replace"));
    EXPECT_EQ(f->txtFind->maxLength(), 99);
    EXPECT_EQ(f->txtReplace->maxLength(), 99);
    EXPECT_TRUE(f->btnClose->isVisible()); // platform code "M"
    EXPECT_TRUE(f->sttInfo->text().isEmpty());

    // A replacement with RTF's own characters enters the text as typed.
    run(f, QStringLiteral("plan"), QStringLiteral("\\{Goal}"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 2"));
    EXPECT_EQ(visible(five), QStringLiteral("\\{Goal} \\{Goal} \\{Goal} \\{Goal} \\{Goal}"));
    EXPECT_EQ(visible(one), QStringLiteral("The \\{Goal} and next"));
    const QStringList after = rows({five, one, secret, none});
    for (int i = 0; i < after.size(); ++i) {
        if (i % 11 != 10) {
            EXPECT_EQ(after[i], before[i]) << "column " << i % 11; // token and dates stay
        }
    }
    EXPECT_EQ(itemRow(secret), before.mid(22, 11));
    EXPECT_EQ(itemRow(none), before.mid(33, 11));
    EXPECT_EQ(gridRefreshes, 1);

    // Markup is not text; the texts are passed as typed, blanks included.
    run(f, QStringLiteral("fs24"), QStringLiteral("x"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("No Match Found ..."));
    run(f, QStringLiteral(" and"), QStringLiteral("+"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 1"));
    EXPECT_EQ(visible(one), QStringLiteral("The \\{Goal}+ next"));
    EXPECT_NE(
        QString::fromUtf8(mItemBody::fDecode(itemRow(one).value(10))).indexOf(QStringLiteral("\\b next\\b0")),
        -1);
    EXPECT_EQ(gridRefreshes, 3);
    EXPECT_TRUE(boxTexts().isEmpty());

    // The fields and the window stay for another run; the close button closes it.
    EXPECT_EQ(f->txtFind->text(), QStringLiteral(" and"));
    QTest::mouseClick(f->btnClose, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wFindReplace::exists());
}

TEST_F(FindReplaceWindow, NothingRunsUnlessBothFieldsHoldText) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), rtfBody("plan"));
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("zebra"), QStringLiteral("x"));
    ASSERT_EQ(f->sttInfo->text(), QStringLiteral("No Match Found ..."));
    const QStringList before = itemRow(key);
    const QString cases[][2] = {{"plan", ""}, {"", "goal"}, {"", ""}};
    for (const auto& c : cases) {
        run(f, c[0], c[1]);
        f->btnReplace->click();
        EXPECT_EQ(f->sttInfo->text(), QStringLiteral("No Match Found ..."));
    }
    EXPECT_EQ(itemRow(key), before);
    EXPECT_EQ(gridRefreshes, 1);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(FindReplaceWindow, ARefusedRowLeavesEveryBodyAndWarns) {
    std::vector<int32_t> keys;
    for (int i = 0; i < 4; ++i)
        keys.push_back(
            addItem(inbox, QStringLiteral("Item %1").arg(i), rtfBody(QStringLiteral("plan %1").arg(i))));
    addItem(inbox, QStringLiteral("Other"), rtfBody("other"));
    const QStringList before = rows(keys);
    QSqlQuery trigger(AppState().pDB);
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE UPDATE ON bas_vau_main "
                                            "WHEN NEW.vau_pk = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(keys[2])));
    openWindow();
    clickNode(QStringLiteral("Item 0"));
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(f->sttInfo->text(), mFindReplaceStatus::fStatusText(-1));
    EXPECT_NE(f->sttInfo->text(), QStringLiteral("No Match Found ..."));
    EXPECT_EQ(rows(keys), before);
    EXPECT_EQ(boxTexts(), QStringList{mFindReplaceStatus::fFailureWarning()});
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("plan 0"));
    EXPECT_EQ(gridRefreshes, 1);
}

TEST_F(FindReplaceWindow, AVaultThatCannotBeWrittenIsNamed) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), rtfBody("the plan"));
    const QStringList before = itemRow(key);
    if (!storetest::logOnReadOnly())
        GTEST_SKIP() << "running as root, which writes into read-only files";
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(f->sttInfo->text(), mFindReplaceStatus::fStatusText(-1));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("Find and Replace Failed ...\rThe Vault Refused a Change: No "
                                         "Item Was Altered ...\rThe Vault Cannot Be Written (Read-Only "
                                         "File or Folder) ...\n") +
                          AppState().pDB.databaseName() +
                          QStringLiteral("\nError Message: Attempt To Write A Readonly Database")});
    EXPECT_EQ(itemRow(key), before);
}

TEST_F(FindReplaceWindow, TheMainWindowSavesItsEditFirstAndKeepsTheNewBodyAfter) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), rtfBody("the plan"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    // An edit not saved yet is saved before the run, and rewritten with the rest.
    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" and plan B"));
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 1"));
    EXPECT_EQ(visible(key), QStringLiteral("the goal and goal B"));
    // The main window shows the rewritten item with its token.
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("the goal and goal B"));
    EXPECT_EQ(w->itemEditor().row().updateToken, itemRow(key).value(1));

    // A second run while it shows the item unchanged, then the window's own save.
    run(f, QStringLiteral("goal B"), QStringLiteral("target"));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("the goal and target"));
    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" now"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_EQ(visible(key), QStringLiteral("the goal and target now"));
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Any window holding an item editor hears of the rewritten items through the one notice every
// change to an item sends, and of no other item.
TEST_F(FindReplaceWindow, EveryWindowIsToldOfEachItemItChanged) {
    const int32_t first = addItem(inbox, QStringLiteral("First"), rtfBody("the plan"));
    addItem(inbox, QStringLiteral("Other"), rtfBody("nothing here"));
    const int32_t second = addItem(inbox, QStringLiteral("Second"), rtfBody("a PLAN"));
    QObject listener;
    std::vector<std::pair<int32_t, mWindowLinks::ItemChange>> told;
    mWindowLinks::SETpItemNotice(
        &listener, [&told](int32_t key, mWindowLinks::ItemChange change) { told.emplace_back(key, change); });
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 2"));
    const std::vector<std::pair<int32_t, mWindowLinks::ItemChange>> expected = {
        {first, mWindowLinks::ItemChange::Body}, {second, mWindowLinks::ItemChange::Body}};
    EXPECT_EQ(told, expected);

    // A run that changes nothing tells nobody.
    told.clear();
    run(f, QStringLiteral("absent"), QStringLiteral("goal"));
    EXPECT_TRUE(told.empty());
}

// The grid view, open as ever when the window is (its menu opens it), answers the notices of a
// run that changed many items in one pass: no statement per item (a find and replace deletes
// nothing to look for), and its refresh lists the rewritten bodies.
TEST_F(FindReplaceWindow, TheNoticesOfARunMakeNoStatementPerItem) {
    mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, {}); // the grid view's own refresh
    constexpr int kItems = 300;
    AppState().pDB.transaction();
    for (int i = 0; i < kItems; ++i)
        addItem(inbox, QStringLiteral("Item %1").arg(i), rtfBody(QStringLiteral("plan %1").arg(i)));
    AppState().pDB.commit();
    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    ASSERT_EQ(g->lstView->ListCount(), kItems);
    wFindReplace* f = openFindReplace();

    int statements = 0;
    sqlite3* vault = platform::fHandleOf(AppState().pDB);
    sqlite3_trace_v2(
        vault, SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    sqlite3_trace_v2(vault, 0, nullptr, nullptr);

    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: %1").arg(kItems));
    // The refresh's few reads, whatever the number of items.
    EXPECT_LT(statements, kItems / 10);
    ASSERT_EQ(g->lstView->ListCount(), kItems);
    for (int r = 0; r < kItems; ++r)
        EXPECT_TRUE(g->lstView->Cell(r, 6).contains(QStringLiteral("goal "))) << r;
    delete g;
    EXPECT_TRUE(boxTexts().isEmpty());
}

// With the vault held by another program, the run gives up on its worker and the failure box
// says why; the grid view's refresh that follows never waits for the lock on the event loop:
// it keeps the rows it showed and says why.
TEST_F(FindReplaceWindow, AVaultHeldByAnotherProgramIsSaidAndTheGridViewKeepsItsRowsWithoutWaiting) {
    mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, {}); // the grid view's own refresh
    const std::vector<int32_t> keys = {addItem(inbox, QStringLiteral("First"), rtfBody("the plan")),
                                       addItem(inbox, QStringLiteral("Second"), rtfBody("a plan"))};
    const QStringList before = rows(keys);
    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    const auto listed = [g] {
        QStringList cells;
        for (int r = 0; r < g->lstView->ListCount(); ++r)
            for (int c = 0; c < 7; ++c)
                cells << g->lstView->Cell(r, c);
        return cells;
    };
    const QStringList shown = listed();
    ASSERT_EQ(g->lstView->ListCount(), 2);
    wFindReplace* f = openFindReplace();

    storetest::VaultHeldElsewhere other;
    ASSERT_TRUE(other.holds());
    const storetest::VaultBusyWaits waits;
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(waits.count(), 0);
    other.release();

    EXPECT_EQ(f->sttInfo->text(), mFindReplaceStatus::fStatusText(-1));
    const QString why = QStringLiteral("The Vault Is in Use by Another Program (Busy or Locked) ...\n") +
                        AppState().pDB.databaseName() + QStringLiteral("\nError Message: Database Is Locked");
    EXPECT_EQ(
        boxTexts(),
        QStringList({mFindReplaceStatus::fFailureWarning(why),
                     QStringLiteral("The Grid View Could Not Be Refreshed from the Vault ...\r") + why}));
    EXPECT_EQ(listed(), shown);
    EXPECT_EQ(rows(keys), before);
    delete g;
}

TEST_F(FindReplaceWindow, AnEditThatCannotBeSavedStopsTheRun) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), rtfBody("the plan"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    w->txtTitle->clear(); // a title is required: the save is refused
    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" edited"));
    const QStringList before = itemRow(key);
    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(boxTexts(), QStringList{mFindReplaceStatus::fUnsavedEditWarning()});
    EXPECT_EQ(itemRow(key), before);
    EXPECT_TRUE(f->sttInfo->text().isEmpty());
    EXPECT_EQ(gridRefreshes, 0);
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("the plan edited"));
}

// Both editors refuse the run while they hold a text changed in place and not saved, with
// the message they give when the item is left: the run must not be undone by a later save of
// that text. Once it is reverted, the run goes ahead.
TEST_F(FindReplaceWindow, AnUnsavedChangeInPlaceStopsTheRunInEitherEditor) {
    const QString encryptionKept =
        QStringLiteral("The Encryption of this Item Has Not Been Saved ...\r"
                       "The Item Is Still Stored Unencrypted: Please Save It, or Revert ...");
    const QString decryptedEditKept =
        QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...\r"
                       "The Item Is Still Stored Encrypted: Please Save Them, or Revert ...");
    std::vector<int32_t> keys;
    for (int i = 1; i <= 3; ++i)
        keys.push_back(
            addItem(inbox, QStringLiteral("Note %1").arg(i), rtfBody(QStringLiteral("the plan%1").arg(i))));
    mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, {}); // the grid view's own refresh
    openWindow();
    const struct {
        const char* name;
        bool grid;
        bool encrypt;
        QString kept;
    } cases[] = {
        {"the main window, encrypted", false, true, encryptionKept},
        {"the main window, decrypted and typed into", false, false, decryptedEditKept},
        {"the grid view, decrypted and typed into", true, false, decryptedEditKept},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = keys.at(size_t(n++));
        const QString title = QStringLiteral("Note %1").arg(n);
        wGridView* g = c.grid ? wGridView::instance() : nullptr;
        platform::RichTextEdit* text = w->txtData;
        if (g) {
            QApplication::processEvents();
            for (int r = 0; r < g->lstView->ListCount(); ++r)
                if (g->lstView->Cell(r, 5) == title)
                    QTest::mouseClick(g->lstView->viewport(), Qt::LeftButton, {},
                                      g->lstView->cellRect(r, 5).center());
            QApplication::processEvents();
            text = g->txtData;
        } else {
            clickNode(title);
        }
        ASSERT_TRUE(text->toPlainText().startsWith(QStringLiteral("the ")));
        // As the item sheets leave it.
        if (c.encrypt) {
            text->setPlainText(kEncrypted);
            w->SETpJustDecrypted(true);
            text->setEnabled(false);
            w->sTextEncrypted();
        } else {
            text->setPlainText(QStringLiteral("decrypted"));
            g ? g->SETpJustDecrypted(true) : w->SETpJustDecrypted(true);
            text->moveCursor(QTextCursor::End);
            QTest::keyClicks(text, QStringLiteral(" and typed"));
        }
        const QStringList before = itemRow(key);
        testsupport::presenter().clear();
        wFindReplace* f = openFindReplace();
        run(f, QStringLiteral("plan%1").arg(n), QStringLiteral("goal%1").arg(n));
        EXPECT_EQ(boxTexts(), QStringList({c.kept, mFindReplaceStatus::fUnsavedEditWarning()}));
        EXPECT_EQ(itemRow(key), before);
        EXPECT_TRUE(f->sttInfo->text().isEmpty());

        // Reverted, the run goes ahead.
        MenuCommandTarget* editor = g ? static_cast<MenuCommandTarget*>(g) : w;
        EXPECT_TRUE(editor->fHandleMenuCommand(QStringLiteral("UtilitiesRevert")));
        testsupport::presenter().clear();
        run(f, QStringLiteral("plan%1").arg(n), QStringLiteral("goal%1").arg(n));
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 1"));
        EXPECT_EQ(visible(key), QStringLiteral("the goal%1").arg(n));
        delete f;
        delete g;
    }
}

// The run goes on a worker: the windows are painted meanwhile and the status line tells how
// many bodies were searched, while the fields, Replace (and Return), Close and the close box
// are held until the run ends; the result is the same as ever.
TEST_F(FindReplaceWindow, TheRunGoesOnAWorkerWhileTheWindowShowsHowFarItIsAndHoldsItsControls) {
    const int32_t longNote =
        addItem(inbox, QStringLiteral("Long"), rtfBody(QStringLiteral("the plan ") + longLog()));
    const int32_t small = addItem(inbox, QStringLiteral("Small"), rtfBody("a plan"));
    const int32_t last =
        addItem(inbox, QStringLiteral("Last"), rtfBody(longLog() + QStringLiteral(" last plan")));
    wFindReplace* f = openFindReplace();
    f->txtFind->setText(QStringLiteral("plan"));
    f->txtReplace->setText(QStringLiteral("goal"));
    const QList<QWidget*> controls = {f->txtFind, f->txtReplace, f->btnReplace, f->btnClose};
    PaintCounter painted;
    f->sttInfo->installEventFilter(&painted);

    int turns = 0;
    QStringList shown;
    bool anyEnabled = false;
    bool closed = true;
    bool closeBox = true;
    int paintedDuringTheRun = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!mDataBase::fFindReplaceRunning())
            return;
        if (++turns == 1) {
            closed = f->close();
            // Return and a click on Replace start no second run, neither at once nor when the
            // window system delivers the keys it held during the run.
            QTest::keyClick(f->txtReplace, Qt::Key_Return);
            f->btnReplace->click();
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    f->windowHandle(), type, Qt::Key_Return, Qt::NoModifier);
        }
        for (QWidget* control : controls)
            anyEnabled = anyEnabled || control->isEnabled();
        closeBox = f->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint);
        paintedDuringTheRun = painted.count;
        if (shown.isEmpty() || shown.last() != f->sttInfo->text())
            shown << f->sttInfo->text();
    });
    timer.start();
    QTest::keyClick(f->txtReplace, Qt::Key_Return);
    timer.stop();
    QApplication::processEvents();

    EXPECT_GE(turns, 2);
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(closeBox);
    EXPECT_GT(paintedDuringTheRun, 0);
    // "Searching Items: n of 3 ..." part way.
    EXPECT_TRUE(shown.contains(QStringLiteral("Searching Items: 1 of 3 ...")) ||
                shown.contains(QStringLiteral("Searching Items: 2 of 3 ...")))
        << shown.join(QLatin1Char('|')).toStdString();
    // Afterwards: the result, once, and every control back.
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 3"));
    EXPECT_TRUE(f->isVisible());
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(f->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(visible(small), QStringLiteral("a goal"));
    EXPECT_TRUE(visible(longNote).startsWith(QStringLiteral("the goal line 0 ")));
    EXPECT_TRUE(visible(last).endsWith(QStringLiteral(" last goal")));
    EXPECT_EQ(gridRefreshes, 1);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Quit asked while a run searches the bodies (the Quit key in any window, the main window's
// close box), or while it waits for a vault another program holds, gives the run up: it rolls
// back, stores nothing, says nothing, and the program ends. A run whose commit has begun
// completes, and the program ends after it.
TEST_F(FindReplaceWindow, QuitDuringARunGivesTheSearchUpAndLetsACommitUnderWayComplete) {
    enum class Hold { Search, Lock, Commit };
    const struct {
        const char* what;
        Hold hold;
        bool closeBox;
    } cases[] = {
        {"Ctrl+Q while the bodies are searched", Hold::Search, false},
        {"the close box while the bodies are searched", Hold::Search, true},
        {"Ctrl+Q while another program holds the vault", Hold::Lock, false},
        {"the close box while another program holds the vault", Hold::Lock, true},
        {"Ctrl+Q while the run commits", Hold::Commit, false},
        {"the menu's Quit while the run commits", Hold::Commit, true},
    };
    std::vector<int32_t> keys;
    for (int i = 0; i < 3; ++i)
        keys.push_back(
            addItem(inbox, QStringLiteral("Item %1").arg(i), rtfBody(QStringLiteral("the plan %1").arg(i))));
    // Longer than the test: only a run given up ends before the lock is let go.
    mDataBase::SETpBusyTimeout(600'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = rows(keys);
        testsupport::presenter().clear();
        m_quitStatus.clear();
        openWindow();
        QPointer<wFindReplace> f = openFindReplace();
        f->txtFind->setText(QStringLiteral("plan"));
        f->txtReplace->setText(QStringLiteral("goal"));
        std::optional<storetest::VaultHeldElsewhere> other;
        if (c.hold == Hold::Lock) {
            other.emplace();
            ASSERT_TRUE(other->holds());
        }

        // The run's worker waits at its step until Quit was asked (by the menu, or taken from
        // the input by the wait) and the waiting thread has turned its event loop twice since:
        // it gives the run up between two turns.
        const bool byMenu = c.hold == Hold::Commit && c.closeBox;
        std::atomic<int> turns = 0;
        std::atomic<bool> sent = false;
        std::atomic<bool> reached = false;
        std::atomic<bool> released = false;
        const mDataBase::FindReplaceStep at = c.hold == Hold::Commit ? mDataBase::FindReplaceStep::Committing
                                                                     : mDataBase::FindReplaceStep::Begun;
        mDataBase::SETpFindReplaceStepWatch([&, at](mDataBase::FindReplaceStep step, sqlite3*) {
            if (step != at)
                return;
            reached = true;
            const QDeadlineTimer bound(20'000);
            while (!(sent && (byMenu || platform::fQuitRequested())) && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int seen = turns;
            while (turns < seen + 2 && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            released = !bound.hasExpired();
        });
        QObject context;
        QTimer look;
        look.setInterval(1);
        int lockTurns = 0;
        QObject::connect(&look, &QTimer::timeout, [&] {
            ++turns;
            // The run waits for the lock from its first statement on, before it has begun.
            if (c.hold == Hold::Lock && !reached && mDataBase::fFindReplaceRunning() && ++lockTurns == 20)
                reached = true;
            if (sent || !reached)
                return;
            sent = true;
            if (byMenu) // from a turn of its own, so that this timer goes on meanwhile
                QTimer::singleShot(0, &context, [] { mMenu::fDispatch(QStringLiteral("FileQuit")); });
            else if (c.closeBox)
                windowsystem::closeBox(w->windowHandle());
            else
                windowsystem::typeKey(f->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        });
        look.start();
        QTimer::singleShot(0, &context, [&] { f->btnReplace->click(); });
        QTimer::singleShot(60'000, &context, [] {
            ADD_FAILURE() << "the program did not quit";
            QCoreApplication::exit(7);
        });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        look.stop();
        mDataBase::SETpFindReplaceStepWatch({});
        if (other)
            other->release();

        EXPECT_TRUE(reached);
        if (c.hold == Hold::Lock) {
            EXPECT_EQ(lockTurns, 20);
        } else {
            EXPECT_TRUE(released) << "Quit was not taken while the run was held";
        }
        EXPECT_FALSE(mDataBase::fFindReplaceRunning());
        EXPECT_FALSE(platform::fQuitRequested());
        EXPECT_EQ(m_quitStatus, QList<int>{0});
        EXPECT_TRUE(!f || !f->isVisible());
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(boxTexts().isEmpty());
        if (c.hold == Hold::Commit) {
            for (int i = 0; i < int(keys.size()); ++i)
                EXPECT_EQ(visible(keys[size_t(i)]), QStringLiteral("the goal %1").arg(i));
            ASSERT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("goal"), QStringLiteral("plan")), 3);
        } else {
            EXPECT_EQ(rows(keys), before);
        }
        delete f;
        delete wMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A Tab View asked to show a body while a run goes on reads it after the commit.
TEST_F(FindReplaceWindow, TheTabViewReadsABodyAskedForDuringARunAfterTheCommit) {
    const int32_t category = addCategory(QStringLiteral("Notes"));
    addItem(category, QStringLiteral("A long"), rtfBody(QStringLiteral("the plan ") + longLog()));
    addItem(category, QStringLiteral("B small"), rtfBody("a plan"));
    openWindow();
    w->pCategoryPk = category;
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
    QApplication::processEvents();
    wTabView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<wTabView*>(widget))
            view = v;
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 2);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->txt1(0)->isReadingText(); }, 60000));

    wFindReplace* f = openFindReplace();
    std::optional<bool> readingDuringTheRun;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!mDataBase::fFindReplaceRunning())
            return;
        if (!readingDuringTheRun)
            view->tp1()->setCurrentIndex(1);
        readingDuringTheRun = readingDuringTheRun.value_or(false) || view->txt1(1)->isReadingText();
    });
    timer.start();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    timer.stop();
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 2"));
    ASSERT_TRUE(readingDuringTheRun.has_value());
    EXPECT_FALSE(*readingDuringTheRun);
    ASSERT_TRUE(
        QTest::qWaitFor([view] { return view->txt1(1)->toPlainText() == QStringLiteral("a goal"); }, 60000));
    EXPECT_TRUE(view->txt1(1)->isEnabled());
    delete view;
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(FindReplaceWindow, NoCloseButtonOffTheMac) {
    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    wFindReplace* f = openFindReplace();
    EXPECT_FALSE(f->btnClose->isVisible());
    EXPECT_EQ(f->btnReplace->toolTip(), QStringLiteral("Perform Find and Replace"));
}

} // namespace

TEST_F(FindReplaceWindow, TheGridViewSavesItsEditFirstAndIsRefreshedAfter) {
    mWindowLinks::SETpOpener(mWindowLinks::Window::RefreshGridView, {}); // the grid view's own refresh
    const int32_t edited = addItem(inbox, QStringLiteral("Edited"), rtfBody("the plan"));
    const int32_t other = addItem(inbox, QStringLiteral("Other"), rtfBody("another plan"));
    wGridView* g = wGridView::instance();
    QApplication::processEvents();
    int row = -1;
    for (int r = 0; r < g->lstView->ListCount(); ++r)
        if (g->lstView->Cell(r, 5) == QStringLiteral("Edited"))
            row = r;
    ASSERT_GE(row, 0);
    QTest::mouseClick(g->lstView->viewport(), Qt::LeftButton, {}, g->lstView->cellRect(row, 5).center());
    QApplication::processEvents();
    ASSERT_EQ(g->txtData->toPlainText(), QStringLiteral("the plan"));
    g->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(g->txtData, QStringLiteral(" and plan B"));

    wFindReplace* f = openFindReplace();
    run(f, QStringLiteral("plan"), QStringLiteral("goal"));
    EXPECT_EQ(f->sttInfo->text(), QStringLiteral("Records Updated: 2"));
    // The grid view's pending edit was saved before the run and rewritten with the rest.
    EXPECT_EQ(visible(edited), QStringLiteral("the goal and goal B"));
    EXPECT_EQ(visible(other), QStringLiteral("another goal"));
    // Refreshed: no item shown, both fields disabled; choosing a row again empties no body.
    EXPECT_TRUE(g->txtData->toPlainText().isEmpty());
    EXPECT_FALSE(g->txtData->isEnabled());
    for (int r = 0; r < g->lstView->ListCount(); ++r)
        if (g->lstView->Cell(r, 5) == QStringLiteral("Other"))
            QTest::mouseClick(g->lstView->viewport(), Qt::LeftButton, {},
                              g->lstView->cellRect(r, 5).center());
    QApplication::processEvents();
    EXPECT_EQ(g->txtData->toPlainText(), QStringLiteral("another goal"));
    EXPECT_EQ(visible(edited), QStringLiteral("the goal and goal B"));
    EXPECT_EQ(visible(other), QStringLiteral("another goal"));
    delete g;
    EXPECT_TRUE(boxTexts().isEmpty());
}
