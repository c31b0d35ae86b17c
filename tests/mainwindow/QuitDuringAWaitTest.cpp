// Quit asked while an item editor waits for work on a worker: a long note's reading is given
// up and the program ends; a save under way is stored first; a text given up is never stored.
#include "../gridview/GridViewFixture.h"
#include "LongBodies.h"

#include "common/RtfText.h"
#include "common/WindowSystemInput.h"
#include "crypto/mEncryptionINT.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Holds one piece of work on the workers: the `at`-th reading (or, `reading` false, the
// `at`-th other piece of work; with `anyWork`, the `at`-th piece of either kind) waits there,
// once reached, until `until` says true on the worker (or a generous bound passes), and keeps
// whether it did.
struct WorkHold {
    std::atomic<int> seen = 0;
    std::atomic<bool> reached = false;
    std::atomic<bool> released = false;

    void install(bool reading, int at, std::function<bool()> until, bool anyWork = false) {
        platform::setWorkHold([this, reading, at, anyWork, until = std::move(until)](bool isReading) {
            if ((!anyWork && isReading != reading) || ++seen != at)
                return;
            reached = true;
            const QDeadlineTimer bound(20'000);
            while (!until() && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            released = until();
        });
    }
};

class QuitDuringAWaitTest : public GridViewTest {
protected:
    void SetUp() override {
        GridViewTest::SetUp();
        // No work of an earlier test is left for a hold to take for this one's.
        platform::workerPool()->waitForDone();
        other = addItem(inbox, QStringLiteral("Other"), storedBody("other"));
        longNote = addItem(inbox, QStringLiteral("Long"), storedBody(longbodies::rtf()));
    }
    void TearDown() override {
        platform::setWorkHold({});
        platform::workerPool()->waitForDone();
        GridViewTest::TearDown();
    }

    // Runs the event loop as the program's main loop does: `start` from its first turn, the
    // quit input sent once the hold is reached, until the program quits (or a generous bound
    // passes); `atQuit`, when given, runs as the program quits, its windows closed. True when
    // `start` had returned when the program quit.
    bool runUntilQuit(const std::function<void()>& start, const WorkHold& hold,
                      const std::function<void()>& sendQuit, const std::function<void()>& atQuit = {}) {
        bool returned = false;
        bool returnedAtQuit = false;
        wMain::setQuitHandler([&](int status) {
            m_quitStatus << status;
            returnedAtQuit = returned;
            if (atQuit)
                atQuit();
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

namespace {

// RTF of `paragraphs` paragraphs of `words` words: a note below platform::kLargeText, shown at
// once, whose paragraphs wrap into more lines as its area narrows.
QByteArray wordsRtf(int paragraphs, int words) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    for (int p = 0; p < paragraphs; ++p) {
        for (int i = 0; i < words; ++i)
            rtf += "word" + QByteArray::number(i % 10) + ' ';
        rtf += "\\par ";
    }
    return rtf + "end}";
}

// The text a text area shows of RTF, and of plain text.
QString shownOfPlain(const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    return doc.toPlainText();
}

bool laidOutToItsEnd(const QTextDocument& doc) {
    const QTextLayout* const last = doc.lastBlock().layout();
    return last && last->lineCount() > 0;
}

// An item shown in one of the two item editors, as a row of the table works it.
struct ItemRun {
    bool grid = false;
    QString title;
    QWidget* window = nullptr;
    platform::RichTextEdit* area = nullptr;
    // Shows an item as a click on its name does.
    std::function<void(const QString&)> show;
    // The window-modal sheet the row put up, if any.
    QWidget* sheet = nullptr;
};

// What the editor holds as the program ends.
struct Held {
    bool seen = false;
    int32_t key = 0;
    QString text;
    bool bounded = false;
    bool readOnly = false;
    ItemEditor::InPlace inPlace = ItemEditor::InPlace::None;
};

} // namespace

// Quit (Ctrl+Q, or the main window's close box where no window-modal sheet keeps it from the
// main window) while a text is given to a note's text area, Decrypt Item deciphers it, or a large
// paste or a text moved inside the note is read for it, in either editor, gives that work up and
// ends the program: the stored rows are byte for byte as they were, and the editor holds the item
// as it showed it, its text (a moved one where it was), its lock and its changed state as they
// were, nothing marked as encrypted or decrypted in place.
TEST_F(QuitDuringAWaitTest, ATextGivenUpForQuitIsNeverStoredAndTheProgramEnds) {
    const QString secret = QStringLiteral("quit secret");
    const QByteArray words = wordsRtf(150, 40);
    const QByteArray longParagraph =
        "{\\rtf1\\ansi start\\par " + QByteArray("word ").repeated(14'000) + "\\par end}";
    const QString cipher = mEncryptionINT::fEncryptString(secret, QString::fromUtf8(longbodies::rtf()));
    const struct UnderWay {
        const char* name;
        QString body;
        QString shown;
        bool sheet;
        std::function<void(ItemRun&)> prepare;
        std::function<void(ItemRun&)> start;
        // Held at the first piece of work on a worker, whatever it is, rather than at the first
        // reading: Decrypt Item's decipherment.
        bool firstWork = false;
    } kinds[] = {
        {"the move to the bounded form after a width change", storedBody(words),
         testsupport::plainTextOfRtf(words), false,
         [](ItemRun& run) {
             run.window->resize(run.window->width() + 800, run.window->height());
             run.show(run.title);
             ASSERT_TRUE(QTest::qWaitFor([&run] { return laidOutToItsEnd(*run.area->document()); }, 30000));
             ASSERT_FALSE(run.area->isBounded());
             const qreal height = run.area->document()->documentLayout()->documentSize().height();
             platform::RichTextEdit::TestSeams::setMoveHeight(height * 1.3);
         },
         [](ItemRun& run) { run.window->resize(run.window->width() - 800, run.window->height()); }},
        {"the move to the bounded form after the first layout", storedBody(words),
         testsupport::plainTextOfRtf(words), false,
         [](ItemRun& run) {
             run.show(QStringLiteral("Other"));
             platform::RichTextEdit::TestSeams::setMoveHeight(2'000);
         },
         [](ItemRun& run) { run.show(run.title); }},
        {"Encrypt Item", storedBody(longbodies::rtf()), testsupport::plainTextOfRtf(longbodies::rtf()), true,
         [this, &secret](ItemRun& run) {
             run.show(run.title);
             ASSERT_TRUE(run.grid ? g->_EncryptionEncryptItem_Action()
                                  : mWindowLinks::sOpen(mWindowLinks::Window::EncryptItem));
             auto* sheet = openSheetOf<wEncryptItem>(run.window);
             ASSERT_NE(sheet, nullptr);
             QTest::keyClicks(sheet->edtSecret, secret);
             QTest::keyClicks(sheet->edtSecretConfirm, secret);
             run.sheet = sheet;
         },
         [](ItemRun& run) { static_cast<wEncryptItem*>(run.sheet)->pbEncrypt->click(); }},
        {"Decrypt Item", cipher, shownOfPlain(cipher), true,
         [this, &secret](ItemRun& run) {
             run.show(run.title);
             ASSERT_TRUE(run.area->isReadOnly());
             ASSERT_TRUE(run.grid ? g->_EncryptionDecryptItem_Action()
                                  : mWindowLinks::sOpen(mWindowLinks::Window::DecryptItem));
             auto* sheet = openSheetOf<wDecryptItem>(run.window);
             ASSERT_NE(sheet, nullptr);
             QTest::keyClicks(sheet->edtSecret, secret);
             run.sheet = sheet;
         },
         [](ItemRun& run) { static_cast<wDecryptItem*>(run.sheet)->pbDecrypt->click(); }, true},
        {"a large paste", storedBody(words), testsupport::plainTextOfRtf(words), false,
         [](ItemRun& run) {
             run.show(run.title);
             run.area->moveCursor(QTextCursor::End);
             auto* data = new QMimeData;
             data->setData(QStringLiteral("text/rtf"), longbodies::rtf());
             QApplication::clipboard()->setMimeData(data);
         },
         [](ItemRun& run) { run.area->paste(); }},
        // Its insertion read on a worker (64 K or more), after the drop's own edit.
        {"a move of a long paragraph inside the note", storedBody(longParagraph),
         testsupport::plainTextOfRtf(longParagraph), false,
         [](ItemRun& run) {
             run.show(run.title);
             const QTextBlock paragraph = run.area->document()->findBlockByNumber(1);
             QTextCursor selection(run.area->document());
             selection.setPosition(paragraph.position() + paragraph.length() - 1);
             selection.setPosition(paragraph.position(), QTextCursor::KeepAnchor);
             run.area->setTextCursor(selection);
             run.area->verticalScrollBar()->setValue(0);
             const QTextDocumentFragment fragment(selection);
             auto* data = new QMimeData;
             data->setHtml(fragment.toHtml());
             data->setText(fragment.toPlainText());
             // The drag Qt's text area starts, a child of its viewport.
             auto* drag = new QDrag(run.area->viewport());
             drag->setMimeData(data);
         },
         [](ItemRun& run) {
             const QDrag* drag = run.area->viewport()->findChild<QDrag*>();
             QTextCursor start(run.area->document());
             start.setPosition(2);
             const QPoint point = run.area->cursorRect(start).center();
             QDragEnterEvent enter(point, Qt::MoveAction | Qt::CopyAction, drag->mimeData(), Qt::LeftButton,
                                   Qt::ShiftModifier);
             QApplication::sendEvent(run.area->viewport(), &enter);
             QDropEvent drop(point, Qt::MoveAction | Qt::CopyAction, drag->mimeData(), Qt::LeftButton,
                             Qt::ShiftModifier);
             QApplication::sendEvent(run.area->viewport(), &drop);
         }},
    };
    int made = 0;
    for (const UnderWay& kind : kinds)
        for (const bool grid : {false, true})
            for (const bool closeBox : {false, true}) {
                if (closeBox && kind.sheet)
                    continue;
                const std::string what = std::string(kind.name) + (grid ? ", grid view" : ", main window") +
                                         (closeBox ? ", the close box" : ", Ctrl+Q");
                SCOPED_TRACE(what);
                ItemRun run;
                run.grid = grid;
                run.title = QStringLiteral("Note ") + QString::number(++made);
                const int32_t key = addItem(inbox, run.title, kind.body);
                openWindow();
                activate();
                if (grid) {
                    openGrid();
                    g->activateWindow();
                    QApplication::processEvents();
                }
                run.window = grid ? static_cast<QWidget*>(g) : w;
                run.area = grid ? g->txtData : w->txtData;
                run.show = [this, grid](const QString& title) {
                    if (grid)
                        choose(title);
                    else
                        clickNode(title);
                };
                kind.prepare(run);
                if (HasFatalFailure())
                    return;
                const QStringList rowBefore = itemRow(key);
                const QStringList otherBefore = itemRow(other);
                const bool readOnly = run.area->isReadOnly();

                QPointer<wGridView> gridView = grid ? g : nullptr;
                Held held;
                WorkHold hold;
                hold.install(
                    true, 1, [] { return platform::fWorkGivenUp(); }, kind.firstWork);
                runUntilQuit([&kind, &run] { kind.start(run); }, hold,
                             [this, &run, closeBox] {
                                 if (closeBox)
                                     windowsystem::closeBox(w->windowHandle());
                                 else
                                     windowsystem::typeKey(
                                         (run.sheet ? run.sheet : run.window)->windowHandle(), Qt::Key_Q,
                                         Qt::ControlModifier);
                             },
                             [&] {
                                 if (grid && !gridView)
                                     return;
                                 const ItemEditor& editor = grid ? gridView->itemEditor() : w->itemEditor();
                                 held.seen = true;
                                 held.key = editor.row().key();
                                 held.text = run.area->plainText();
                                 held.bounded = run.area->isBounded();
                                 held.readOnly = run.area->isReadOnly();
                                 held.inPlace = editor.fInPlace();
                             });
                platform::workerPool()->waitForDone();
                EXPECT_TRUE(hold.released) << "the reading was not given up";
                EXPECT_EQ(m_quitStatus, QList<int>{0});
                EXPECT_FALSE(platform::fQuitRequested());
                EXPECT_EQ(itemRow(key), rowBefore) << "the stored row byte for byte";
                EXPECT_EQ(itemRow(other), otherBefore);
                EXPECT_TRUE(held.seen);
                EXPECT_EQ(held.key, key);
                EXPECT_TRUE(held.text == kind.shown) << "the text shown, kept";
                EXPECT_FALSE(held.bounded);
                EXPECT_EQ(held.readOnly, readOnly);
                EXPECT_EQ(held.inPlace, ItemEditor::InPlace::None);
                EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

                platform::setWorkHold({});
                platform::workerPool()->waitForDone();
                platform::RichTextEdit::TestSeams::setMoveHeight(0);
                if (wGridView::exists())
                    delete wGridView::instance();
                delete gridView.data();
                delete wMain::instance();
                m_quitStatus.clear();
                testsupport::presenter().clear();
            }
}

// Quit late in a long paste, its pieces mostly in, in either editor (the paste replacing a
// selection across two paragraphs, after an edit): a Quit that goes on leaves the pieces where
// they are and stores the note as it was before the paste, with the edit; a Quit refused (the
// note cannot be saved, its title emptied, and the question's Cancel keeps the window) takes the
// pieces out, the note as it was before the paste, with nothing to redo.
TEST_F(QuitDuringAWaitTest, QuitLateInALongPasteStoresTheNoteWithoutThePasteAndTakesItOutOnlyIfRefused) {
    const QByteArray words = wordsRtf(150, 40);
    const QString pasted = QStringLiteral("a pasted line\n").repeated(120'000);
    int made = 0;
    for (const bool grid : {false, true})
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(grid ? "grid view" : "main window") +
                         (refused ? ", refused" : ", goes on"));
            const QString title = QStringLiteral("Pasted into ") + QString::number(++made);
            const int32_t key = addItem(inbox, title, storedBody(words));
            openWindow();
            activate();
            if (grid) {
                openGrid();
                g->activateWindow();
                QApplication::processEvents();
                choose(title);
            } else {
                clickNode(title);
            }
            QWidget* const window = grid ? static_cast<QWidget*>(g) : w;
            platform::RichTextEdit* const area = grid ? g->txtData : w->txtData;
            QLineEdit* const titleField = grid ? g->txtTitle : w->txtTitle;
            ASSERT_EQ(titleField->text(), title);

            QTextCursor edit(area->document());
            edit.movePosition(QTextCursor::End);
            edit.insertText(QStringLiteral(" edited before the paste"));
            if (refused)
                titleField->clear();
            QTextCursor selection(area->document());
            selection.setPosition(area->document()->findBlockByNumber(40).position() + 30);
            selection.setPosition(area->document()->findBlockByNumber(41).position() + 12,
                                  QTextCursor::KeepAnchor);
            area->setTextCursor(selection);
            const QString textBefore = area->plainText();
            const QByteArray rtfBefore = area->toRtfWaiting();
            const QStringList rowBefore = itemRow(key);
            const int charactersBefore = area->document()->characterCount();
            QApplication::clipboard()->setText(pasted);
            testsupport::presenter().answerNext("Cancel");

            // Ctrl+Q once most of the paste is in.
            WorkHold late;
            QTimer look;
            look.setInterval(1);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (area->document()->characterCount() - charactersBefore > pasted.size() * 7 / 10)
                    late.reached = true;
            });
            look.start();
            const auto sendQuit = [window] {
                windowsystem::typeKey(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            };
            if (!refused) {
                QString held;
                runUntilQuit([area] { area->paste(); }, late, sendQuit, [&] { held = area->plainText(); });
                EXPECT_EQ(m_quitStatus, QList<int>{0});
                EXPECT_GT(held.size(), textBefore.size() + pasted.size() * 7 / 10) << "the pieces stay in";
                EXPECT_EQ(itemRow(key).value(10), storedBody(rtfBefore)) << "stored as before the paste";
                EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
            } else {
                // The program's loop runs on past the refused Quit, until the question was answered.
                QObject context;
                bool sent = false;
                QStringList asked;
                QTimer::singleShot(0, &context, [area] { area->paste(); });
                QTimer end;
                end.setInterval(1);
                QObject::connect(&end, &QTimer::timeout, [&] {
                    if (!sent && late.reached) {
                        sent = true;
                        sendQuit();
                    }
                    if (sent && !platform::fQuitRequested() && !platform::fWaiting()) {
                        if (asked.isEmpty())
                            asked = boxTexts();
                        if (!asked.isEmpty())
                            QCoreApplication::exit(0);
                    }
                });
                end.start();
                QTimer::singleShot(60'000, &context, [] {
                    ADD_FAILURE() << "the Quit was not refused";
                    QCoreApplication::exit(7);
                });
                EXPECT_EQ(QCoreApplication::exec(), 0);
                EXPECT_TRUE(m_quitStatus.isEmpty());
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(area->plainText() == textBefore) << "the pieces taken out";
                EXPECT_EQ(area->toRtfWaiting(), rtfBefore);
                EXPECT_FALSE(area->document()->isRedoAvailable());
                EXPECT_TRUE(area->document()->isUndoAvailable()) << "the edit made before";
                EXPECT_EQ(itemRow(key), rowBefore);
                ASSERT_EQ(asked.size(), 1);
                EXPECT_TRUE(asked[0].contains(QStringLiteral("Close and Discard Them ?")));
            }
            EXPECT_EQ(itemRow(other).value(10), storedBody("other"));

            platform::workerPool()->waitForDone();
            if (wGridView::exists())
                delete wGridView::instance();
            delete wMain::instance();
            m_quitStatus.clear();
            testsupport::presenter().clear();
        }
}
