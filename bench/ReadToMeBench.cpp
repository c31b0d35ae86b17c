// Read to Me of a large note through the main window, as the user does it: Ctrl+R typed in the
// note, the text handed to the program's speech queue, the pieces reaching the engine through
// the speech seam (an engine that notes when each piece reaches it and ends it when told: the
// real engine's sound is not part of these figures).
//
//   ReadToMeFirstPiece          Ctrl+R in a 20 MB note until its first piece reaches the
//                               engine, beside the bare library's same work (the text of a bare
//                               QTextDocument holding the note, its first piece cut and handed
//                               to the engine); goal: at most 1 s
//   ReadToMeEventLoopGap        the event loop's longest wait from Ctrl+R until the first piece
//                               reaches the engine and 50 pieces after it are spoken, beside the
//                               same bare work; goal: at most 1 s
//   ReadToMePieceToPiece        from one piece's end (the engine reports it spoken) until the
//                               next piece reaches the engine, the median of 2,000 pieces of the
//                               note, beside a bare zero-time timer from the same report to the
//                               engine (the event loop's own turn)
//   QuitDuringReadToMe          Ctrl+Q while the note is read aloud, until the quit handler ran,
//                               the main window is gone (its closing fade of 1 s included), the
//                               worker pool is idle and the speech queue has ended, beside the
//                               same Quit with nothing read aloud; goal: at most 2 s
//
// N is the note's size in characters. The size is KESTOVA_BENCH_LARGE_BODY_MB megabytes (20 by
// default): long paragraphs of words, a sentence every few words.
//
// Run: scripts/bench ReadToMe   (or a line's name)

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"
#include "common/WindowSystemInput.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Speech.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using largebody::runUntil;

using bench::fail;
using benchprogram::addItem;
using benchprogram::noBoxes;

// The clock every figure is read on.
QElapsedTimer& benchClock() {
    static QElapsedTimer c;
    return c;
}

// Notes when each piece reaches it; a piece ends when the benchmark says so.
class TimedEngine : public platform::SpeechEngine {
public:
    bool available() const override { return true; }
    void speak(const QString& text) override {
        atNs.push_back(benchClock().nsecsElapsed());
        last = text;
        busy = true;
    }
    // The piece being spoken has been spoken; returns when its end was reported.
    qint64 finishNow() {
        busy = false;
        const qint64 at = benchClock().nsecsElapsed();
        if (finished)
            finished(true);
        return at;
    }
    void end() override { busy = false; }

    std::vector<qint64> atNs;
    QString last;
    bool busy = false;
};

TimedEngine* freshEngine() {
    auto engine = std::make_unique<TimedEngine>();
    TimedEngine* e = engine.get();
    platform::setSpeechEngine(std::move(engine));
    return e;
}

// The first piece of `text`, as plainly as it can be cut.
QString firstPiece(const QString& text) {
    return text.left(platform::kSpeechPieceCharacters).trimmed();
}

// The figure of `runs` beside its baseline's, then its median against the goal of at most
// `goalMs`.
void printAgainstGoal(const std::string& name, long long n, std::vector<double> runs,
                      std::vector<double> baseline, double goalMs) {
    const bench::Figure figure = bench::summarise(std::move(runs));
    const bench::Figure bare = bench::summarise(std::move(baseline));
    bench::print(name, n, figure, &bare);
    std::printf("%s %lld goal at most %.0f ms: %s\n", name.c_str(), n, goalMs,
                figure.medianMs <= goalMs ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());
    benchClock().start();

    const QByteArray body = largebody::largeBody(false, false);
    const QString text = QString::fromUtf8(body);
    const long long n = text.size();
    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Read"));
    const int32_t key = addItem(category, QStringLiteral("Long"), body);

    bool quitted = false;
    wMain::setQuitHandler([&quitted](int) { quitted = true; });
    wMain* w = nullptr;
    TimedEngine* engine = nullptr;
    // The main window shows the note, the caret in it, a fresh speech queue waiting.
    const auto shown = [&] {
        bench::showMainWindow(w);
        if (w->itemEditor().row().key() != key)
            largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, key));
        runUntil([&] { return !w->txtData->isReadingText(); }, "the note shown");
        if (w->itemEditor().row().key() != key || w->txtData->plainText().size() != text.size())
            fail("the note is not shown as stored");
        w->txtData->setFocus();
        QApplication::processEvents();
        quitted = false;
        engine = freshEngine();
    };
    const auto readToMe = [&] { windowsystem::typeKey(w->windowHandle(), Qt::Key_R, Qt::ControlModifier); };

    // The bare library's work: the note's text from a document holding it, its first piece
    // handed to the engine.
    QTextDocument bareDocument;
    bareDocument.setPlainText(text);
    const auto bareRead = [&] {
        const QString all = bareDocument.toPlainText();
        engine->speak(firstPiece(all));
    };

    const std::string firstName = "ReadToMeFirstPiece";
    const std::string gapName = "ReadToMeEventLoopGap";
    if (bench::selected(firstName, n) || bench::selected(gapName, n)) {
        std::vector<double> first, bare;
        for (int round = 0; round < 6; ++round) {
            shown();
            const qint64 pressed = benchClock().nsecsElapsed();
            readToMe();
            runUntil([&] { return !engine->atNs.empty(); }, "the first piece");
            const double d = double(engine->atNs.front() - pressed) / 1e6;
            if (engine->last.isEmpty() || !text.startsWith(engine->last))
                fail("the first piece is not the note's beginning");
            const qint64 before = benchClock().nsecsElapsed();
            bareRead();
            const double b = double(engine->atNs.back() - before) / 1e6;
            if (round > 0) {
                first.push_back(d);
                bare.push_back(b);
            }
        }
        printAgainstGoal(firstName, n, first, bare, 1000);

        const bench::GapFigures gaps = bench::measureGapsAgainstInTurns(
            [&] {
                readToMe();
                runUntil([&] { return !engine->atNs.empty(); }, "the first piece");
                for (int i = 0; i < 50; ++i) {
                    engine->finishNow();
                    runUntil([&] { return engine->busy; }, "the next piece");
                }
            },
            bareRead, 6, shown, [&] {});
        bench::printGapsAgainstOneSecond(gapName, n, gaps);
        noBoxes();
    }

    const std::string pieceName = "ReadToMePieceToPiece";
    if (bench::selected(pieceName, n)) {
        shown();
        readToMe();
        runUntil([&] { return !engine->atNs.empty(); }, "the first piece");
        std::vector<double> between, bare;
        for (int i = 0; i < 2000; ++i) {
            const std::size_t before = engine->atNs.size();
            const qint64 end = engine->finishNow();
            runUntil([&] { return engine->atNs.size() > before; }, "the next piece");
            between.push_back(double(engine->atNs.back() - end) / 1e6);
            // The bare event loop's turn from the same report to the engine.
            const qint64 bareEnd = benchClock().nsecsElapsed();
            qint64 bareAt = 0;
            QTimer::singleShot(0, [&] { bareAt = benchClock().nsecsElapsed(); });
            runUntil([&] { return bareAt != 0; }, "the bare turn");
            bare.push_back(double(bareAt - bareEnd) / 1e6);
        }
        const bench::Figure pf = bench::summarise(between);
        const bench::Figure bf = bench::summarise(bare);
        bench::print(pieceName, n, pf, &bf);
        std::printf("%s %lld longest %.3f ms\n", pieceName.c_str(), n,
                    *std::max_element(between.begin(), between.end()));
        std::fflush(stdout);
        noBoxes();
    }

    const std::string quitName = "QuitDuringReadToMe";
    if (bench::selected(quitName, n)) {
        bench::measureQuitInTurns(
            quitName, n,
            [&](bool reading) {
                shown();
                if (reading) {
                    readToMe();
                    runUntil([&] { return !engine->atNs.empty(); }, "Read to Me under way");
                    if (!platform::speech().speaking() || platform::speech().pending().isEmpty())
                        fail("nothing was read aloud at Ctrl+Q");
                }
                QElapsedTimer pressed;
                pressed.start();
                windowsystem::typeKey(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
                bench::endOfProgram(w, quitted, pressed);
                platform::sEndSpeech(); // the engine's end belongs to the program's
                if (reading && !platform::speech().pending().isEmpty())
                    fail("text was left to speak after the end");
                noBoxes();
                return double(pressed.nsecsElapsed()) / 1e6;
            },
            6);
    }

    wMain::setQuitHandler([](int) {});
    delete w;
    platform::setSpeechEngine(nullptr);
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
