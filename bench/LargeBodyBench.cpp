// Large item bodies in the main window, shown on Qt's offscreen platform: an item of about
// 20 MB in two shapes, 666,000 short paragraphs (a pasted log) and 20 paragraphs of a million
// characters, each stored as RTF and as plain text. For each shape and kind (Kind: nothing
// for RTF, "Plain" for plain text):
//
//   LargeBodyShow<Kind><Shape>     a click on the item's row in the sidebar until its text is
//                                  laid out
//   LargeBodyEventLoopGap<Kind><Shape>  the longest time a 5 ms timer waited during that click,
//                                  in turns with the same timer in a bare event loop as long
//   LargeBodyLeaveCheck<Kind><Shape>  what leaving the shown note unchanged asks (the editor's
//                                  unsaved-change test, which the leaving save runs), in turns
//                                  with the same test on the small note shown before it
//   LargeBodyLeave<Kind><Shape>    a click on a small item's row from the unchanged note until
//                                  the small item is shown
//   LargeBodyLeaveEventLoopGap<Kind><Shape>  the longest wait of the 5 ms timer during that
//                                  click, in turns with a bare event loop as long
//   LargeBodyEdit<Kind><Shape>     five letters typed in the middle of the shown text, laid out
//                                  again
//   LargeBodySave<Kind><Shape>     File Save after a small edit (the save writes the RTF of
//                                  the changed text, stores the item, reads it back and shows
//                                  it again), until the text is laid out again
//   LargeBodySaveEventLoopGap<Kind><Shape>  the longest wait of the 5 ms timer during that
//                                  save, in turns with a bare event loop as long (goal 1 s)
//   LargeBodySaveCopyAgainstWrite<Kind><Shape>  the copy of the changed document that the
//                                  save takes on the GUI thread for its worker (platform::
//                                  copyOfDocument), in turns with the RTF writer on the same
//                                  document (the work the copy moves off the event loop)
//   LargeBodySaveCloneAgainstWrite<Kind><Shape>  the same with QTextDocument::clone as the copy
//                                  (what the copy replaces: it copies every paragraph twice)
//
// each beside a bare baseline measured in the same run. Show and save: the stored body read
// into a QTextDocument (our reader for RTF, setPlainText for plain text), which a bare
// QTextEdit of the same size, shown, lays out, waited for the same way (until the last block is
// laid out). Leave: that bare QTextEdit given a small text in place of the large one. Edit:
// the same five letters typed at the same place into a bare QTextEdit of the same size holding
// the same document, timed in turns with the window. N is the size of the body in bytes.
// Goals: the longest wait at most 250 ms on each gap line, the leaving check at most 50 ms,
// the show, save and typing ratios at most 3.
//
// Three plain notes are too tall or too wide for Qt's rich layout (past about 20 M px, or a
// paragraph of more than 1,048,576 characters) and are shown in the bounded form (read-only, in
// a plain layout): a 20 MB note on one line (OneLine), 1,300,000 short lines (ShortLines1300k)
// and 2,900,000 short lines (ShortLines2900k). For each:
//
//   LargeBodyShowBounded<Shape>AgainstQPlainTextEdit  a click on the item's row until its text
//                                  is shown whole (laid out to its end, or held by a plain
//                                  layout), beside a bare QPlainTextEdit of the editor's size
//                                  given the same text
//   LargeBodyBoundedEventLoopGap<Shape>  the longest wait of the 5 ms timer during that click,
//                                  in turns with a bare event loop as long (goal 1 s)
//   LargeBodyBoundedQuit<Shape>    Ctrl+Q with the note shown, until the quit handler ran and
//                                  the window is gone, beside the bare QPlainTextEdit closed
//                                  (goal 2 s)
//
// A show that does not end within kShowDeadlineS, or a quit within kQuitDeadlineS, is said as
// such, and the rest of its shape skipped.
//
// Run: scripts/bench LargeBody   (KESTOVA_BENCH_LARGE_BODY_MB scales the bodies; default 20)
// Every figure is the median of 5 warm runs; where one run takes more than 20 s, of 3.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/wMain.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::fail;
using benchprogram::noBoxes;
using largebody::clickRow;
using largebody::largeBody;
using largebody::rowOfItem;
using largebody::waitUntilLaidOut;

const benchprogram::Run* gWork = nullptr;
struct Shape {
    const char* name;
    bool shortParagraphs;
};
constexpr Shape kShapes[] = {{"ShortParagraphs", true}, {"LongParagraphs", false}};
struct Kind {
    const char* name;
    bool rtf;
};
constexpr Kind kKinds[] = {{"", true}, {"Plain", false}};

struct LargeItem {
    Shape shape;
    Kind kind;
    QByteArray body; // RTF, or plain text in UTF-8
    QString title;
    int key = 0;

    // The stored body read into `doc`, as the bare baselines read it.
    void read(QTextDocument* doc) const {
        if (kind.rtf)
            platform::readRtf(body, doc);
        else
            doc->setPlainText(QString::fromUtf8(body));
    }
};

// A plain note shown in the bounded form: its title, its text, its key once stored.
struct BoundedItem {
    QString title;
    QByteArray body;
    int key = 0;
};

// A vault of 20 small items in 20 categories and the large items in the first category.
QString makeVault(std::vector<LargeItem>& items, std::vector<BoundedItem>& bounded) {
    const QString path = gWork->path() + QStringLiteral("/large.sqlite");
    bench::makeVault(path.toStdString(), bench::kCategories);
    sqlite3* db = nullptr;
    bench::check(sqlite3_open(path.toUtf8().constData(), &db), db, "open vault");
    sqlite3_stmt* insert = nullptr;
    bench::check(sqlite3_prepare_v2(db,
                                    "INSERT INTO bas_vau_main (vau_updguid, vau_cat_pk, vau_crm_pk, "
                                    "vau_dateinserted, vau_dateupdated, vau_sticky, vau_user, vau_title, "
                                    "vau_metadata, vau_data) VALUES ('Virgin', 1, 0, '2026/01/02  03:04:05', "
                                    "'2026/01/02  03:04:05', 1, 'Single', ?, '', ?)",
                                    -1, &insert, nullptr),
                 db, "prepare item");
    const auto insertItem = [&](const QString& titleText, const QByteArray& body) {
        const QByteArray title = titleText.toUtf8();
        const QByteArray stored = platform::toBase64Lines(body);
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(insert), db, "insert item");
        sqlite3_reset(insert);
        return int(sqlite3_last_insert_rowid(db));
    };
    for (LargeItem& item : items)
        item.key = insertItem(item.title, item.body);
    for (BoundedItem& item : bounded)
        item.key = insertItem(item.title, item.body);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return path;
}

// The program's folders and first-run vault, then a logon to `vault` and the main window.
wMain* openWindow(const QString& vault) {
    const QString base = gWork->path();
    benchprogram::setUpFirstRun(base);
    wMain::setQuitHandler([](int) {});
    if (!mDataBase::fLogonToDatabase(vault))
        fail("logon failed");
    wMain* w = wMain::instance();
    QApplication::processEvents();
    noBoxes();
    return w;
}

// Five timed runs after a warm-up, three where the warm-up took more than 20 s.
bench::Figure measure(const std::function<void()>& work, const std::function<void()>& prepare = {}) {
    using clock = std::chrono::steady_clock;
    std::vector<double> times;
    int runs = 5;
    for (int i = 0; i <= runs; ++i) {
        if (prepare)
            prepare();
        const auto t0 = clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        if (i == 0) {
            if (ms > 20'000)
                runs = 3;
            continue;
        }
        times.push_back(ms);
    }
    return bench::summarise(std::move(times));
}

// `work` timed in turns with a 5 ms timer beside it and a bare event loop as long (bench::
// measureGapsInTurns): its time and the longest waits. Three timed turns where the first took
// more than 20 s.
struct TimeAndGaps {
    bench::Figure time;
    bench::GapFigures gaps;
};
TimeAndGaps measureWithGaps(const std::function<void()>& work, const std::function<void()>& prepare) {
    using clock = std::chrono::steady_clock;
    std::vector<double> times;
    const auto timed = [&] {
        const auto t0 = clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    };
    // A warm-up turn alone decides how many turns are timed.
    prepare();
    timed();
    const int rounds = times.front() > 20'000 ? 4 : 6;
    times.clear();
    TimeAndGaps out;
    out.gaps = bench::measureGapsInTurns(timed, rounds, prepare);
    times.erase(times.begin()); // measureGapsInTurns' own warm-up turn
    out.time = bench::summarise(std::move(times));
    return out;
}

// Prints the gap figures beside the bare event loop's, and the worst wait against the goal.
void printGapsAgainstGoal(const std::string& name, long long n, const bench::GapFigures& gaps,
                          const char* goal = "250 ms") {
    bench::print(name, n, gaps.work, &gaps.bare);
    std::printf("%s %lld worst %s (goal at most %s)\n", name.c_str(), n,
                bench::formatMs(gaps.worstMs).c_str(), goal);
    std::fflush(stdout);
}

// The bare baseline: the body read into a QTextDocument (our reader for RTF), which a bare
// QTextEdit of the editor's size, shown, then lays out (a piece at a time, as it lays out any
// new document). (The bare editor's own setPlainText of the same text lays it out at once, in
// one piece: at 20 MB of short paragraphs that does not end within minutes.)
bench::Figure bareBaseline(const LargeItem& item, QSize size) {
    QTextEdit edit;
    edit.resize(size);
    edit.show();
    QApplication::processEvents();
    QTextDocument* decoded = nullptr;
    return measure(
        [&] {
            decoded = new QTextDocument(&edit);
            item.read(decoded);
            // Laid out once, at the editor's width (without a page size on the way in).
            decoded->setPageSize(QSizeF(0, 0));
            edit.setDocument(decoded);
            waitUntilLaidOut([&] { return edit.document(); });
        },
        [&] {
            QTextDocument* old = edit.document();
            edit.setDocument(nullptr);
            if (old == decoded)
                delete old;
            QApplication::processEvents();
        });
}

// The bare side of leaving: a bare QTextEdit of the editor's size holding the large document,
// laid out, given a small text in its place.
bench::Figure bareLeave(const LargeItem& item, QSize size) {
    QTextEdit edit;
    edit.resize(size);
    edit.show();
    return measure(
        [&] {
            edit.setPlainText(QStringLiteral("small"));
            QApplication::processEvents();
        },
        [&] {
            auto* doc = new QTextDocument(&edit);
            item.read(doc);
            doc->setPageSize(QSizeF(0, 0));
            // The first document belongs to the editor's text control, which deletes it.
            QTextDocument* old = edit.document();
            const bool ours = old->parent() == &edit;
            edit.setDocument(doc);
            if (ours)
                delete old;
            waitUntilLaidOut([&] { return edit.document(); });
        });
}

void measureItem(wMain* w, const LargeItem& item, int smallRow) {
    const std::string suffix = std::string(item.kind.name) + item.shape.name;
    const std::string show = "LargeBodyShow" + suffix;
    const std::string gap = "LargeBodyEventLoopGap" + suffix;
    const std::string leaveCheck = "LargeBodyLeaveCheck" + suffix;
    const std::string leave = "LargeBodyLeave" + suffix;
    const std::string leaveGap = "LargeBodyLeaveEventLoopGap" + suffix;
    const std::string edit = "LargeBodyEdit" + suffix;
    const std::string save = "LargeBodySave" + suffix;
    const std::string saveGap = "LargeBodySaveEventLoopGap" + suffix;
    const std::string cloneAgainstWrite = "LargeBodySaveCloneAgainstWrite" + suffix;
    const std::string copyAgainstWrite = "LargeBodySaveCopyAgainstWrite" + suffix;
    const long long n = item.body.size();
    bool any = false;
    for (const std::string& name :
         {show, gap, leaveCheck, leave, leaveGap, edit, save, saveGap, cloneAgainstWrite, copyAgainstWrite})
        any = any || bench::selected(name, n);
    if (!any)
        return;
    NvSourceList* list = w->NvSL1;
    const auto editorDocument = [w] { return w->txtData->document(); };
    const auto shownKey = [w] { return w->itemEditor().row().pk.toInt(); };
    const auto showItem = [&] {
        clickRow(list, rowOfItem(list, item.key));
        waitUntilLaidOut(editorDocument);
        if (shownKey() != item.key)
            fail("the click did not show the large item");
    };
    const auto showSmall = [&] {
        clickRow(list, smallRow);
        QApplication::processEvents();
        if (shownKey() == item.key)
            fail("the small item was not shown");
    };

    std::optional<bench::Figure> bare;
    const auto bareShow = [&] {
        if (!bare)
            bare = bareBaseline(item, w->txtData->size());
        return &*bare;
    };
    if (bench::selected(show, n) || bench::selected(gap, n)) {
        const bench::Figure* baseline = bareShow();
        const TimeAndGaps f = measureWithGaps(showItem, showSmall);
        noBoxes();
        bench::print(show, n, f.time, baseline);
        printGapsAgainstGoal(gap, n, f.gaps);
    }
    if (bench::selected(leaveCheck, n) || bench::selected(leave, n) || bench::selected(leaveGap, n)) {
        const bench::Figure bareLetGo = bareLeave(item, w->txtData->size());
        // Before each click away: the test that leaving runs (the editor's unsaved-change
        // test, which the leaving save asks) on the note as shown, and in turns with it the same
        // test on the small note the click before showed.
        std::vector<double> checkLarge;
        std::vector<double> checkSmall;
        bool changed = false;
        const auto timeCheck = [&](std::vector<double>& times) {
            QElapsedTimer t;
            t.start();
            changed = changed || w->itemEditor().fHasUnsavedChange();
            times.push_back(t.nsecsElapsed() / 1e6);
        };
        const TimeAndGaps f = measureWithGaps(showSmall, [&] {
            if (shownKey() != item.key) {
                timeCheck(checkSmall);
                showItem();
            }
            timeCheck(checkLarge);
        });
        if (changed)
            fail("an unchanged note counted as changed");
        if (mDataBase::fFetchItemTokenbyPk(item.key)->text(QStringLiteral("vau_updguid")) !=
            QStringLiteral("Virgin"))
            fail("leaving the unchanged note stored it");
        noBoxes();
        // The warm-up turns left out.
        checkLarge.erase(checkLarge.begin(), checkLarge.begin() + 2);
        checkSmall.erase(checkSmall.begin(), checkSmall.begin() + std::min<size_t>(2, checkSmall.size()));
        const bench::Figure small = bench::summarise(std::move(checkSmall));
        bench::print(leaveCheck, n, bench::summarise(std::move(checkLarge)), &small);
        bench::print(leave, n, f.time, &bareLetGo);
        printGapsAgainstGoal(leaveGap, n, f.gaps);
    }
    if (bench::selected(edit, n)) {
        // The bare side: the same document, read by our reader, in a bare QTextEdit of the
        // editor's size, shown and laid out; the same five letters typed at the same place.
        QTextEdit bareEdit;
        bareEdit.resize(w->txtData->size());
        bareEdit.show();
        auto* bareDocument = new QTextDocument(&bareEdit);
        item.read(bareDocument);
        bareDocument->setPageSize(QSizeF(0, 0));
        bareEdit.setDocument(bareDocument);
        const auto bareDocumentNow = [&bareEdit] { return bareEdit.document(); };
        waitUntilLaidOut(bareDocumentNow);
        // The cursor at the end of the middle paragraph, the editor focused.
        const auto toMiddle = [](QTextEdit* editor) {
            QTextCursor middle(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
            middle.movePosition(QTextCursor::EndOfBlock);
            editor->setTextCursor(middle);
            editor->setFocus();
            QApplication::processEvents();
        };
        const auto [f, bareTyping] = bench::measureInTurns(
            [&] {
                QTest::keyClicks(w->txtData, QStringLiteral("abcde"));
                waitUntilLaidOut(editorDocument);
            },
            [&] {
                QTest::keyClicks(&bareEdit, QStringLiteral("abcde"));
                waitUntilLaidOut(bareDocumentNow);
            },
            5, 1,
            [&] {
                if (shownKey() != item.key)
                    showItem();
                toMiddle(w->txtData);
            },
            [&] { toMiddle(&bareEdit); });
        noBoxes();
        bench::print(edit, n, f, &bareTyping);
    }
    const auto changeShown = [&] {
        if (shownKey() != item.key)
            showItem();
        w->txtData->setFocus();
        QTest::keyClicks(w->txtData, QStringLiteral("x"));
        QApplication::processEvents();
        if (!w->txtData->document()->isModified())
            fail("the edit was not seen");
    };
    if (bench::selected(save, n) || bench::selected(saveGap, n)) {
        const bench::Figure* baseline = bareShow();
        const TimeAndGaps f = measureWithGaps(
            [&] {
                w->fHandleMenuCommand(QStringLiteral("FileSave"));
                waitUntilLaidOut(editorDocument);
                if (w->txtData->document()->isModified())
                    fail("the large item was not saved");
            },
            changeShown);
        noBoxes();
        bench::print(save, n, f.time, baseline);
        printGapsAgainstGoal(saveGap, n, f.gaps, "1 s");
    }
    if (bench::selected(cloneAgainstWrite, n) || bench::selected(copyAgainstWrite, n)) {
        changeShown();
        const QTextDocument* doc = w->txtData->document();
        const platform::RtfDefaults defaults = w->txtData->rtfDefaults();
        const auto write = [&] { (void)platform::writeRtf(*doc, defaults); };
        if (bench::selected(copyAgainstWrite, n)) {
            const auto [copy, written] =
                bench::measureInTurns([&] { (void)platform::copyOfDocument(*doc); }, write);
            bench::print(copyAgainstWrite, n, copy, &written);
        }
        if (bench::selected(cloneAgainstWrite, n)) {
            const auto [clone, written] = bench::measureInTurns([&] { delete doc->clone(); }, write);
            bench::print(cloneAgainstWrite, n, clone, &written);
        }
        // The edit is not kept.
        w->fHandleMenuCommand(QStringLiteral("UtilitiesRevert"));
        waitUntilLaidOut(editorDocument);
    }
}

// ---- notes shown in the bounded form ----

constexpr int kShowDeadlineS = 90;
constexpr int kQuitDeadlineS = 20;

struct BoundedShape {
    const char* name;
    long long lines; // 0: one line of kOneLineBytes
};
constexpr long long kOneLineBytes = 20'000'000;
constexpr BoundedShape kBoundedShapes[] = {
    {"OneLine", 0}, {"ShortLines1300k", 1'300'000}, {"ShortLines2900k", 2'900'000}};

// The plain text of a bounded shape: one line of words, or numbered short lines.
QByteArray boundedBody(const BoundedShape& shape) {
    QByteArray body;
    if (shape.lines == 0) {
        static const char* words[] = {"meeting", "notes", "budget", "review",
                                      "travel",  "plan",  "draft",  "report"};
        body.reserve(kOneLineBytes + 16);
        unsigned w = 12345;
        while (body.size() < kOneLineBytes) {
            w = w * 1103515245u + 12345u;
            body.append(words[(w >> 16) % 8]);
            body.append(' ');
        }
        return body;
    }
    body.reserve(shape.lines * 8);
    char line[32];
    for (long long i = 0; i < shape.lines; ++i)
        body.append(line, std::snprintf(line, sizeof line, i ? "\n%06lld" : "%06lld", i % 1'000'000));
    return body;
}

// True when the text of `area` is shown whole: held by the bounded form (a plain layout, which
// lays out only the lines shown), or laid out to its end.
bool shownWhole(const platform::RichTextEdit* area) {
    if (area->isBounded())
        return !area->isReadingText() && area->boundedView();
    return !area->isReadingText() && largebody::laidOut(area->document());
}

// Runs the event loop until `done`, at most kShowDeadlineS; false when the time ran out.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > kShowDeadlineS * 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    return true;
}

// The bare side: a QPlainTextEdit of the editor's size given the text, until it is shown.
struct BarePlain {
    std::unique_ptr<QPlainTextEdit> edit;
    void show(QSize size, const QString& text) {
        edit = std::make_unique<QPlainTextEdit>();
        edit->resize(size);
        edit->show();
        edit->setPlainText(text);
        QApplication::processEvents();
    }
};

// `w` is the main window (made again after each quit); `smallRow` a small item's sidebar row.
// The names of a bounded shape's lines.
struct BoundedNames {
    std::string show, gap, quit;
    explicit BoundedNames(const BoundedShape& shape)
        : show(std::string("LargeBodyShowBounded") + shape.name + "AgainstQPlainTextEdit"),
          gap(std::string("LargeBodyBoundedEventLoopGap") + shape.name),
          quit(std::string("LargeBodyBoundedQuit") + shape.name) {}
    bool any(long long n) const {
        return bench::selected(show, n) || bench::selected(gap, n) || bench::selected(quit, n);
    }
};

void measureBounded(wMain*& w, const BoundedShape& shape, int key, const QByteArray& body, int smallRow) {
    const BoundedNames names(shape);
    const std::string& showName = names.show;
    const std::string& gapName = names.gap;
    const std::string& quitName = names.quit;
    const long long n = body.size();
    const QString text = QString::fromUtf8(body);
    bool late = false;
    const auto showItem = [&] {
        if (late)
            return;
        clickRow(w->NvSL1, rowOfItem(w->NvSL1, key));
        if (w->itemEditor().row().pk.toInt() != key)
            fail("the click did not show the note");
        late = !waitUntil([&] { return shownWhole(w->txtData); });
    };
    const auto showSmall = [&] {
        clickRow(w->NvSL1, smallRow);
        QApplication::processEvents();
    };
    const auto sayLate = [&](const std::string& name) {
        std::printf("%s %lld did not end within %d s\n", name.c_str(), n, kShowDeadlineS);
        std::fflush(stdout);
    };
    BarePlain bare;
    if (bench::selected(showName, n) || bench::selected(gapName, n)) {
        const QSize size = w->txtData->size();
        const bench::Figure bareShow = measure([&] { bare.show(size, text); }, [&] { bare.edit.reset(); });
        bare.edit.reset();
        const TimeAndGaps f = measureWithGaps(showItem, showSmall);
        showSmall();
        if (late) {
            sayLate(showName);
            return;
        }
        noBoxes();
        bench::print(showName, n, f.time, &bareShow);
        printGapsAgainstGoal(gapName, n, f.gaps, "1 s");
    }
    if (bench::selected(quitName, n)) {
        const QSize editorSize = w->txtData->size();
        bool quitted = false;
        bool quitLate = false;
        wMain::setQuitHandler([&quitted](int) { quitted = true; });
        const bench::FigurePair figures = bench::measureInTurns(
            [&] {
                if (quitLate)
                    return;
                if (!bench::pressQuit(w, quitted, kQuitDeadlineS * 1000)) {
                    quitLate = true;
                    return;
                }
                delete w;
                w = nullptr;
            },
            [&] {
                if (bare.edit)
                    bare.edit->close();
                bare.edit.reset();
            },
            5, 1,
            [&] {
                if (!w) {
                    w = wMain::instance();
                    w->show();
                    QApplication::processEvents();
                }
                quitted = false;
                if (!quitLate)
                    showItem();
                // The window active, as the user's own is when Ctrl+Q is pressed there.
                w->activateWindow();
                waitUntil([&] { return QApplication::activeWindow() == w; });
            },
            [&] { bare.show(editorSize, text); });
        wMain::setQuitHandler([](int) {});
        if (!w) {
            w = wMain::instance();
            w->show();
            QApplication::processEvents();
        }
        if (late) {
            sayLate(quitName);
            return;
        }
        if (quitLate) {
            std::printf("%s %lld did not quit within %d s\n", quitName.c_str(), n, kQuitDeadlineS);
            std::fflush(stdout);
            return;
        }
        noBoxes();
        bench::print(quitName, n, figures.a, &figures.b);
        std::printf("%s goal: at most 2 s\n", quitName.c_str());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    gWork = &work;

    std::vector<LargeItem> items;
    for (const Shape& shape : kShapes)
        for (const Kind& kind : kKinds)
            items.push_back({shape, kind, largeBody(shape.shortParagraphs, kind.rtf),
                             QStringLiteral("Large body %1%2").arg(kind.name, shape.name), 0});
    std::vector<BoundedItem> bounded;
    for (const BoundedShape& shape : kBoundedShapes) {
        QByteArray body = boundedBody(shape);
        if (BoundedNames(shape).any(body.size()))
            bounded.push_back(
                {QStringLiteral("Bounded %1").arg(QLatin1String(shape.name)), std::move(body), 0});
    }
    wMain* w = openWindow(makeVault(items, bounded));
    const auto smallRowOf = [&items](wMain* window) {
        NvSourceList* list = window->NvSL1;
        rowOfItem(list, items.front().key);
        for (int row = 0; row < list->ListCount(); ++row) {
            NvSourceListItemPtr node = list->ItemAtRowNumber(row);
            if (node && node->Level == 2 && node->Name.startsWith(QStringLiteral("Item title")))
                return row;
        }
        fail("no small item");
    };
    const int smallRow = smallRowOf(w);
    for (const LargeItem& item : items)
        measureItem(w, item, smallRow);
    for (const BoundedItem& item : bounded)
        for (const BoundedShape& shape : kBoundedShapes)
            if (item.title.endsWith(QLatin1String(shape.name)))
                measureBounded(w, shape, item.key, item.body, smallRowOf(w));
    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
