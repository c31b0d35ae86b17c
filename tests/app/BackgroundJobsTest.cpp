#include "app/KestovaState.h"
#include "app/mCodebaseStdThreads.h"
#include "common/TestSupport.h"
#include "platform/Speech.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

class Speaking : public testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<testsupport::RecordingSpeechEngine>();
        recorder = engine.get();
        platform::setSpeechEngine(std::move(engine));
    }
    void TearDown() override { platform::setSpeechEngine(nullptr); }
    testsupport::RecordingSpeechEngine* recorder = nullptr;
};

void pump(int rounds = 3) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// A viewer that records what the rebuild does to it. Each document takes a whole step's
// budget unless told otherwise, so a step adds one document.
class FakeViewer : public ViewerRebuildTarget {
public:
    explicit FakeViewer(int documents) : documents(documents) { sRegisterOpenViewer(this); }
    void sClearLists() override {
        log << QStringLiteral("clear");
        rows.clear();
    }
    int fBeginRebuild() override {
        log << QStringLiteral("begin");
        rows.clear();
        return documents;
    }
    void sAddDocument(int row) override {
        log << QStringLiteral("add %1").arg(row);
        rows << row;
        const int ms = costMs(row);
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void sFinishRebuild() override { log << QStringLiteral("finish"); }
    void close() { sUnregisterViewer(this); }

    int documents;
    QStringList log;
    QList<int> rows;
    std::function<int(int)> costMs = [](int) { return static_cast<int>(platform::kYieldBudgetMs) + 1; };
};

void runRebuildsToTheEnd() {
    for (int i = 0; i < 1000 && mCodebaseStd::fViewerRebuildRunning(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(mCodebaseStd::fViewerRebuildRunning());
}

QStringList fullRebuild(int documents) {
    QStringList log{QStringLiteral("begin")};
    for (int i = 0; i < documents; ++i)
        log << QStringLiteral("add %1").arg(i);
    return log << QStringLiteral("finish");
}

} // namespace

TEST_F(Speaking, TextsAreSpokenInOrderWithoutCuttingOneOff) {
    mCodebaseStd::sSpeakText(QStringLiteral("first"));
    mCodebaseStd::sSpeakText(QStringLiteral("second"));
    mCodebaseStd::sSpeakText(QStringLiteral("third"));
    // The call returns before anything is spoken; the speech text is the last one handed in.
    EXPECT_TRUE(recorder->spoken().isEmpty());
    EXPECT_EQ(AppState().GETpSpeechText(), QStringLiteral("third"));

    pump();
    EXPECT_EQ(recorder->spoken(), QStringList{"first"});
    EXPECT_EQ(platform::speech().pending(), (QStringList{"second", "third"}));
    recorder->finishCurrent();
    pump();
    EXPECT_EQ(recorder->spoken(), (QStringList{"first", "second"}));
    mCodebaseStd::sSpeakText(QStringLiteral("fourth")); // while "second" is spoken
    recorder->finishCurrent();
    pump();
    recorder->finishCurrent();
    pump();
    recorder->finishCurrent();
    pump();
    EXPECT_EQ(recorder->spoken(), (QStringList{"first", "second", "third", "fourth"}));
    EXPECT_EQ(recorder->interruptions(), 0);
    EXPECT_FALSE(platform::speech().speaking());
    EXPECT_TRUE(testsupport::presenter().entries().empty());
}

TEST_F(Speaking, AnEmptyTextIsNotSpoken) {
    mCodebaseStd::sSpeakText(QString());
    mCodebaseStd::sSpeakText(QStringLiteral("after"));
    pump();
    EXPECT_EQ(recorder->spoken(), QStringList{"after"});
}

// A text goes to the engine in whole sentences; only a sentence past the length is cut, at its
// clauses, then its words; every character but the blanks between pieces kept, in order.
TEST(SpeechPieces, ATextIsCutAtSentencesThenClausesThenWords) {
    const struct {
        const char* text;
        qsizetype most;
        QStringList pieces;
    } cases[] = {
        {"Short.", 24, {"Short."}},
        {"  One. Two!  Three?\nFour", 24, {"One.", "Two!", "Three?", "Four"}},
        {"Pi is 3.14 here.", 24, {"Pi is 3.14 here."}},
        {"She said \"Stop.\" Then (she left.) Done", 80, {"She said \"Stop.\"", "Then (she left.)", "Done"}},
        {"alpha beta, gamma delta epsilon", 16, {"alpha beta,", "gamma delta", "epsilon"}},
        {"one two three four five six", 10, {"one two", "three four", "five six"}},
        {"abcdefghijklmnop qr", 6, {"abcdef", "ghijkl", "mnop", "qr"}},
        {"Line one\r\nline two", 24, {"Line one", "line two"}},
        {"   ", 24, {}},
        // A word cut never splits a character made of two code units.
        {"ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, {"ab", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList pieces = platform::fSpeechPieces(QString::fromUtf8(c.text), c.most);
        EXPECT_EQ(pieces, c.pieces);
        for (const QString& piece : pieces)
            EXPECT_LE(piece.size(), c.most);
    }
}

// Read to Me of a long text hands it to the engine piece by piece, cutting each piece only
// when the one before it has been spoken, and the program's end drops the rest and ends the
// engine: nothing is left to be spoken.
TEST_F(Speaking, ALongTextGoesToTheEngineInPiecesAndTheProgramsEndDropsTheRest) {
    QString text;
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("This is sentence number %1 of a long note, read aloud to the end. ").arg(i);
    mCodebaseStd::sSpeakText(text);
    pump();
    ASSERT_EQ(recorder->spoken(), QStringList{"This is sentence number"});
    recorder->finishCurrent();
    pump();
    ASSERT_EQ(recorder->spoken().size(), 2);
    EXPECT_EQ(recorder->spoken().last(), QStringLiteral("1 of a long note,"));
    // What is still to be spoken is the rest of the text, not yet cut.
    const QStringList pending = platform::speech().pending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_TRUE(
        pending.first().startsWith(QStringLiteral("read aloud to the end. This is sentence number 2 ")));
    EXPECT_EQ((recorder->spoken() + pending).join(u' ').trimmed(), text.trimmed());

    platform::sEndSpeech();
    EXPECT_TRUE(recorder->ended());
    EXPECT_TRUE(platform::speech().pending().isEmpty());
    EXPECT_FALSE(platform::speech().speaking());
    mCodebaseStd::sSpeakText(QStringLiteral("after the end"));
    recorder->finishCurrent();
    pump();
    EXPECT_EQ(recorder->spoken().size(), 2);
    EXPECT_EQ(recorder->interruptions(), 0);
}

// Read to Me of a long note returns at once and hands the engine its first piece without
// cutting the rest of the text: the text waiting is the note itself, shared, not a copy of it
// cut into pieces.
TEST_F(Speaking, ALongNoteIsNotCutBeforeItsFirstPieceIsSpoken) {
    QString text;
    while (text.size() < 4'000'000)
        text += QStringLiteral("A sentence of a long note, read aloud. ");
    mCodebaseStd::sSpeakText(text);
    pump();
    ASSERT_EQ(recorder->spoken(), QStringList{"A sentence of a long"});
    const QStringList pending = platform::speech().pending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().size(), text.size() - recorder->spoken().first().size() - 1);
    recorder->finishCurrent();
    pump();
    EXPECT_EQ(recorder->spoken().size(), 2);
}

// With Qt's own engine (where one is installed): the program's end, while a long text is read
// aloud, returns once the piece under way is done, not once the whole text is (which takes
// minutes here: Qt's engine is deleted only after it has worked through all it was handed).
TEST(SpeakingWithQtsEngine, TheProgramsEndDuringALongTextDoesNotWaitForTheWholeText) {
    if (QTextToSpeech::availableEngines().isEmpty())
        GTEST_SKIP() << "no speech engine installed";
    platform::setSpeechEngine(nullptr);
    if (!platform::speech().available())
        GTEST_SKIP() << "the speech engine cannot work here";
    QString text;
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("This is sentence number %1 of a long note, read aloud to the end. ").arg(i);
    platform::speech().enqueue(text);
    const QDeadlineTimer bound(20'000);
    while (!platform::speech().speaking() && !bound.hasExpired())
        pump(1);
    ASSERT_TRUE(platform::speech().speaking());
    // Let the engine take its piece.
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 200)
        pump(1);
    since.start();
    platform::sEndSpeech();
    // A generous bound: a piece takes a fraction of a second, the whole text minutes.
    EXPECT_LT(since.elapsed(), 30'000);
    EXPECT_TRUE(platform::speech().pending().isEmpty());
    platform::setSpeechEngine(nullptr);
}

// With Qt's own engine installed and no sound device to play on (as on a machine without one):
// Read to Me says the speech could not be played, with the engine's reason, not that no engine
// is installed.
TEST(SpeakingWithQtsEngine, WithoutASoundDeviceSaysTheSpeechCouldNotBePlayed) {
    if (QTextToSpeech::availableEngines().isEmpty())
        GTEST_SKIP() << "no speech engine installed";
    platform::setSpeechEngine(nullptr);
    if (!platform::speech().available())
        GTEST_SKIP() << "the speech engine has no voice here";
    mCodebaseStd::sSpeakText(QStringLiteral("Hello there."));
    const QDeadlineTimer bound(60'000);
    do
        pump(1);
    while (testsupport::presenter().boxes().empty() &&
           (platform::speech().speaking() || !platform::speech().pending().isEmpty()) && !bound.hasExpired());
    const QString problem = platform::speech().engine().playbackProblem();
    const auto boxes = testsupport::presenter().boxes();
    if (boxes.empty() && problem.isEmpty())
        GTEST_SKIP() << "a sound device played the speech";
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_FALSE(problem.isEmpty()) << boxes[0].text.toStdString();
    // The engine's words at the failure (they may change after it).
    const QString said = mCodebaseStd::fSpeechNotPlayedText(QString()).chopped(1) + QStringLiteral(": ");
    EXPECT_TRUE(boxes[0].text.startsWith(said)) << boxes[0].text.toStdString();
    EXPECT_GT(boxes[0].text.size(), said.size() + 1);
    platform::setSpeechEngine(nullptr);
}

TEST(SpeakingWithoutEngine, SaysPlainlyThatNoEngineIsInstalled) {
    auto engine = std::make_unique<testsupport::RecordingSpeechEngine>(false);
    auto* recorder = engine.get();
    platform::setSpeechEngine(std::move(engine));
    mCodebaseStd::sSpeakText(QStringLiteral("hello"));
    pump();
    EXPECT_TRUE(recorder->spoken().isEmpty());
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
    EXPECT_EQ(boxes[0].text, mCodebaseStd::fNoSpeechEngineText());
    platform::setSpeechEngine(nullptr);
}

TEST(ViewerRebuild, AStepAddsDocumentsWhileWithinItsBudget) {
    // Documents that cost nothing, but the fourth takes the whole budget: the first step ends
    // with it at the latest (sooner only when the machine took the time away), and the
    // others take a few steps, not one each.
    FakeViewer viewer(40);
    viewer.costMs = [](int row) { return row == 3 ? static_cast<int>(platform::kYieldBudgetMs) + 2 : 0; };
    mCodebaseStd::sUpdateViewer();
    for (int i = 0; i < 10 && !viewer.log.contains(QStringLiteral("add 0")); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(viewer.log.contains(QStringLiteral("add 0")));
    EXPECT_LE(viewer.log.size(), 5);
    EXPECT_EQ(viewer.log, fullRebuild(40).mid(0, viewer.log.size()));
    int turns = 0;
    for (; turns < 100 && mCodebaseStd::fViewerRebuildRunning(); ++turns)
        QCoreApplication::processEvents();
    EXPECT_LT(turns, 20); // one document per step would take at least 36 turns
    EXPECT_EQ(viewer.log, fullRebuild(40));
}

TEST(ViewerRebuild, AddsOneDocumentPerStepAndFinishes) {
    FakeViewer viewer(3);
    mCodebaseStd::sUpdateViewer();
    EXPECT_TRUE(viewer.log.isEmpty()); // starts from the event loop
    EXPECT_TRUE(mCodebaseStd::fViewerRebuildRunning());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // It yields between documents: the rebuild is not done in one pass.
    EXPECT_LT(viewer.log.size(), fullRebuild(3).size());
    runRebuildsToTheEnd();
    EXPECT_EQ(viewer.log, fullRebuild(3));
    EXPECT_EQ(viewer.rows, (QList<int>{0, 1, 2}));
}

TEST(ViewerRebuild, ANewerRebuildSupersedesAnOlderOne) {
    FakeViewer viewer(4);
    mCodebaseStd::sUpdateViewer();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(viewer.log.contains(QStringLiteral("add 0")));
    ASSERT_FALSE(viewer.log.contains(QStringLiteral("finish")));
    const QStringList before = viewer.log;
    viewer.documents = 2; // the next item has two documents
    mCodebaseStd::sUpdateViewer();
    mCodebaseStd::sUpdateViewer();
    runRebuildsToTheEnd();
    // The old rebuild stopped where it was; only the newest ran, once, to its end.
    EXPECT_EQ(viewer.log.mid(before.size()), fullRebuild(2));
    EXPECT_EQ(viewer.log.count(QStringLiteral("finish")), 1);
    EXPECT_EQ(viewer.rows, (QList<int>{0, 1}));
}

TEST(ViewerRebuild, NeverTouchesOrReopensAClosedViewer) {
    {
        FakeViewer viewer(5);
        mCodebaseStd::sUpdateViewer();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        viewer.close();
        const QStringList atClose = viewer.log;
        runRebuildsToTheEnd();
        EXPECT_EQ(viewer.log, atClose);
        EXPECT_EQ(ViewerRebuildTarget::fOpenViewer(), nullptr);

        // With the viewer closed, neither job does anything.
        mCodebaseStd::sUpdateViewer();
        mCodebaseStd::sClearViewer();
        EXPECT_FALSE(mCodebaseStd::fViewerRebuildRunning());
        runRebuildsToTheEnd();
        EXPECT_EQ(viewer.log, atClose);
        EXPECT_EQ(ViewerRebuildTarget::fOpenViewer(), nullptr);
    }
    // A rebuild started for one viewer does not fill a viewer opened after it closed, and
    // a destroyed viewer is never called.
    auto first = std::make_unique<FakeViewer>(3);
    mCodebaseStd::sUpdateViewer();
    first.reset();
    FakeViewer second(3);
    runRebuildsToTheEnd();
    EXPECT_TRUE(second.log.isEmpty());
    second.close();
}

TEST(ViewerRebuild, ClearingEmptiesTheOpenViewerAndCanBeRepeated) {
    FakeViewer viewer(2);
    mCodebaseStd::sUpdateViewer();
    runRebuildsToTheEnd();
    ASSERT_EQ(viewer.rows.size(), 2);
    mCodebaseStd::sClearViewer();
    mCodebaseStd::sClearViewer();
    EXPECT_TRUE(viewer.rows.isEmpty());
    EXPECT_EQ(viewer.log.mid(fullRebuild(2).size()), (QStringList{"clear", "clear"}));
    viewer.close();
}

TEST(ViewerRebuild, ClearingStopsARebuildUnderWay) {
    FakeViewer viewer(5);
    mCodebaseStd::sUpdateViewer();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(viewer.log.contains(QStringLiteral("add 0")));
    ASSERT_FALSE(viewer.log.contains(QStringLiteral("finish")));
    // The next item has no documents: the old rebuild adds nothing more and never finishes.
    mCodebaseStd::sClearViewer();
    const QStringList atClear = viewer.log;
    runRebuildsToTheEnd();
    EXPECT_EQ(viewer.log, atClear);
    EXPECT_EQ(viewer.log.last(), QStringLiteral("clear"));
    EXPECT_TRUE(viewer.rows.isEmpty());
    viewer.close();
}

// An engine with a voice but no sound device to play it on says why the speech could not be
// played, in its own words; "not installed" stays for no engine or no voice.
TEST(SpeakingWithoutSound, SaysTheSpeechCouldNotBePlayedWithTheEnginesReason) {
    auto engine = std::make_unique<testsupport::RecordingSpeechEngine>();
    auto* recorder = engine.get();
    recorder->setPlaybackProblem(QStringLiteral("No audio device available"));
    platform::setSpeechEngine(std::move(engine));
    mCodebaseStd::sSpeakText(QStringLiteral("one"));
    mCodebaseStd::sSpeakText(QStringLiteral("two"));
    pump();
    recorder->finishCurrent(false);
    pump();
    EXPECT_TRUE(platform::speech().pending().isEmpty());
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Read to Me could not play the speech: No audio device available."));
    EXPECT_EQ(boxes[0].text, mCodebaseStd::fSpeechNotPlayedText(QStringLiteral("No audio device available")));
    platform::setSpeechEngine(nullptr);
}

TEST_F(Speaking, AnEngineFailingOnATextIsReportedAndTheWaitingTextsAreDropped) {
    mCodebaseStd::sSpeakText(QStringLiteral("one"));
    mCodebaseStd::sSpeakText(QStringLiteral("two"));
    pump();
    recorder->finishCurrent(false);
    pump();
    EXPECT_EQ(recorder->spoken(), QStringList{"one"});
    EXPECT_TRUE(platform::speech().pending().isEmpty());
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, mCodebaseStd::fNoSpeechEngineText());
    // The queue works again for the next text.
    mCodebaseStd::sSpeakText(QStringLiteral("three"));
    pump();
    EXPECT_EQ(recorder->spoken(), (QStringList{"one", "three"}));
}
