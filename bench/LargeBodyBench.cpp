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
//   LargeBodySave<Kind><Shape>     File Save after a small edit (the save stores the item,
//                                  reads it back and shows it again), until the text is laid
//                                  out again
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
// Run: scripts/bench LargeBody   (KESTOVA_BENCH_LARGE_BODY_MB scales the bodies; default 20)
// Every figure is the median of 5 warm runs; where one run takes more than 20 s, of 3.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/wMain.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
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

// A vault of 20 small items in 20 categories and the two large items in the first category.
QString makeVault(std::vector<LargeItem>& items) {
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
    for (LargeItem& item : items) {
        const QByteArray title = item.title.toUtf8();
        const QByteArray stored = platform::toBase64Lines(item.body);
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(insert), db, "insert item");
        sqlite3_reset(insert);
        item.key = int(sqlite3_last_insert_rowid(db));
    }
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
void printGapsAgainstGoal(const std::string& name, long long n, const bench::GapFigures& gaps) {
    bench::print(name, n, gaps.work, &gaps.bare);
    std::printf("%s %lld worst %s (goal at most 250 ms)\n", name.c_str(), n,
                bench::formatMs(gaps.worstMs).c_str());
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
    const long long n = item.body.size();
    bool any = false;
    for (const std::string& name : {show, gap, leaveCheck, leave, leaveGap, edit, save})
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
    if (bench::selected(save, n)) {
        const bench::Figure* baseline = bareShow();
        const bench::Figure f = measure(
            [&] {
                w->fHandleMenuCommand(QStringLiteral("FileSave"));
                waitUntilLaidOut(editorDocument);
                if (w->txtData->document()->isModified())
                    fail("the large item was not saved");
            },
            [&] {
                if (shownKey() != item.key)
                    showItem();
                w->txtData->setFocus();
                QTest::keyClicks(w->txtData, QStringLiteral("x"));
                QApplication::processEvents();
                if (!w->txtData->document()->isModified())
                    fail("the edit was not seen");
            });
        noBoxes();
        bench::print(save, n, f, baseline);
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
    wMain* w = openWindow(makeVault(items));
    const int smallRow = [&] {
        NvSourceList* list = w->NvSL1;
        rowOfItem(list, items.front().key);
        for (int row = 0; row < list->ListCount(); ++row) {
            NvSourceListItemPtr node = list->ItemAtRowNumber(row);
            if (node && node->Level == 2 && node->Name.startsWith(QStringLiteral("Item title")))
                return row;
        }
        fail("no small item");
    }();
    for (const LargeItem& item : items)
        measureItem(w, item, smallRow);
    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
