// Large item bodies in the main window, shown on Qt's offscreen platform: an item of about
// 20 MB of RTF in two shapes, 666,000 short paragraphs (a pasted log) and 20 paragraphs of a
// million characters. For each shape:
//
//   LargeBodyShow<Shape>     a click on the item's row in the sidebar until its text is laid out
//   LargeBodyEdit<Shape>     five letters typed in the middle of the shown text, laid out again
//   LargeBodySave<Shape>     File Save after a small edit (the save stores the item, reads it
//                            back and shows it again), until the text is laid out again
//   LargeBodyEventLoopGap<Shape>  the longest time a 5 ms timer waited during the showing
//
// each beside a bare baseline measured in the same run. Show and save: the stored RTF decoded
// by our reader into a QTextDocument, which a bare QTextEdit of the same size, shown, lays
// out, waited for the same way (until the last block is laid out). Edit: the same five
// letters typed at the same place into a bare QTextEdit of the same size holding the same
// document, timed in turns with the window. N is the size of the RTF in bytes.
//
// Run: scripts/bench LargeBody   (KESTOVA_BENCH_LARGE_BODY_MB scales the bodies; default 20)
// Every figure is the median of 5 warm runs; where one run takes more than 20 s, of 3.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"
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

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::fail;
using benchprogram::noBoxes;
using largebody::clickRow;
using largebody::largeRtf;
using largebody::rowOfItem;
using largebody::waitUntilLaidOut;

const benchprogram::Run* gWork = nullptr;
struct Shape {
    const char* name;
    bool shortParagraphs;
};
constexpr Shape kShapes[] = {{"ShortParagraphs", true}, {"LongParagraphs", false}};

struct LargeItem {
    QByteArray rtf;
    QString title;
    int key = 0;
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
        const QByteArray stored = platform::toBase64Lines(item.rtf);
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

// The longest wait of a 5 ms timer while it runs.
class GapWatch {
public:
    GapWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    double stop() {
        tick();
        timer_.stop();
        return longest_;
    }

private:
    void tick() {
        const double ms = clock_.nsecsElapsed() / 1e6;
        longest_ = std::max(longest_, ms);
        clock_.restart();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

// Five timed runs after a warm-up, three where the warm-up took more than 20 s.
bench::Figure measure(const std::function<void()>& work, const std::function<void()>& prepare = {},
                      std::vector<double>* gaps = nullptr, GapWatch* watch = nullptr) {
    using clock = std::chrono::steady_clock;
    std::vector<double> times;
    int runs = 5;
    for (int i = 0; i <= runs; ++i) {
        if (prepare)
            prepare();
        if (watch)
            watch->start();
        const auto t0 = clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        const double gap = watch ? watch->stop() : 0;
        if (i == 0) {
            if (ms > 20'000)
                runs = 3;
            continue;
        }
        times.push_back(ms);
        if (gaps)
            gaps->push_back(gap);
    }
    return bench::summarise(std::move(times));
}

// The bare baseline: our reader into a QTextDocument, which a bare QTextEdit of the editor's
// size, shown, then lays out (a piece at a time, as it lays out any new document). (The bare editor's own
// setPlainText of the same text lays it out at once, in one piece: at 20 MB of short paragraphs that does not
// end within minutes.)
bench::Figure bareBaseline(const QByteArray& rtf, QSize size) {
    QTextEdit edit;
    edit.resize(size);
    edit.show();
    QApplication::processEvents();
    QTextDocument* decoded = nullptr;
    return measure(
        [&] {
            decoded = new QTextDocument(&edit);
            platform::readRtf(rtf, decoded);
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

void measureShape(wMain* w, const Shape& shape, const LargeItem& item, int smallRow) {
    const std::string show = std::string("LargeBodyShow") + shape.name;
    const std::string edit = std::string("LargeBodyEdit") + shape.name;
    const std::string save = std::string("LargeBodySave") + shape.name;
    const std::string gap = std::string("LargeBodyEventLoopGap") + shape.name;
    const long long n = item.rtf.size();
    if (!bench::selected(show, n) && !bench::selected(save, n) && !bench::selected(gap, n) &&
        !bench::selected(edit, n))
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

    const bench::Figure bare = bareBaseline(item.rtf, w->txtData->size());

    if (bench::selected(show, n) || bench::selected(gap, n)) {
        GapWatch watch;
        std::vector<double> gaps;
        const bench::Figure f = measure(
            showItem,
            [&] {
                clickRow(list, smallRow);
                QApplication::processEvents();
                if (shownKey() == item.key)
                    fail("the small item was not shown");
            },
            &gaps, &watch);
        noBoxes();
        bench::print(show, n, f, &bare);
        bench::print(gap, n, bench::summarise(gaps));
    }
    if (bench::selected(edit, n)) {
        // The bare side: the same document, read by our reader, in a bare QTextEdit of the
        // editor's size, shown and laid out; the same five letters typed at the same place.
        QTextEdit bareEdit;
        bareEdit.resize(w->txtData->size());
        bareEdit.show();
        auto* bareDocument = new QTextDocument(&bareEdit);
        platform::readRtf(item.rtf, bareDocument);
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
        bench::print(save, n, f, &bare);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    gWork = &work;

    std::vector<LargeItem> items;
    for (const Shape& shape : kShapes)
        items.push_back(
            {largeRtf(shape.shortParagraphs), QStringLiteral("Large body %1").arg(shape.name), 0});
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
    for (size_t k = 0; k < items.size(); ++k)
        measureShape(w, kShapes[k], items[k], smallRow);
    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
