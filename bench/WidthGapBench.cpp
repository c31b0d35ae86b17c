// A width change of a tall rich note scrolled to its end: 500,000 paragraphs at 24 points, each
// one line at the wide width and two at the narrow one (about 18.5 M px laid out wide). On Qt's
// offscreen platform:
//
//   WidthGapMainWindow        the main window narrowed from 1200 to 860 px with the note shown
//                             and scrolled to its end: the longest time a 5 ms timer waited from
//                             the resize until the area is idle again (laid out to its end, or in
//                             the bounded form), beside the same timer in a bare event loop that
//                             ran as long; goal: at most 1 s
//   WidthGapMainWindowEdited  the same after one key typed at the note's end (a changed text)
//   WidthGapTabView           the Tab View narrowed from 1250 to 400 px with the note on its
//                             first tab scrolled to its end; the same goal
//
// N is the size of the note's RTF in bytes. Each turn first widens the window again and scrolls
// the note to its end (outside the timer).
//
// Run: scripts/bench WidthGap

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "TabViewWindow.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "mainwindow/ui/wMain.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "viewer/ui/wTabView.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <cstdio>
#include <string>

namespace {

using bench::fail;
using benchprogram::noBoxes;

constexpr int kParagraphs = 500'000;

// The RTF of the note: kParagraphs paragraphs of words in Arial of 24 points, each about `width`
// pixels wide.
QByteArray tallNote(qreal width) {
    static const char* words[] = {"meeting", "notes",   "budget", "review", "travel",  "plan",
                                  "draft",   "report",  "vault",  "client", "invoice", "agenda",
                                  "summary", "project", "call",   "follow"};
    const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 24));
    // One line of words as wide as asked; each paragraph begins with its number.
    QString line;
    for (unsigned i = 0; metrics.horizontalAdvance(QStringLiteral("000000 ") + line + words[i % 16]) < width;
         ++i)
        line += QString::fromLatin1(words[(i * 7) % 16]) + u' ';
    const QByteArray words8 = line.trimmed().toLatin1();
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}"
                   "\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs48 ");
    rtf.reserve(qsizetype(kParagraphs) * (words8.size() + 14));
    char number[16];
    for (int p = 0; p < kParagraphs; ++p) {
        if (p)
            rtf.append("\\par ");
        rtf.append(number, std::snprintf(number, sizeof number, "%06d ", p));
        rtf.append(words8);
    }
    rtf.append('}');
    return rtf;
}

// Runs the event loop until the area is idle: its text laid out to its end, or shown in the
// bounded form.
void waitUntilIdle(platform::RichTextEdit* area) {
    QElapsedTimer since;
    since.start();
    for (;;) {
        if (since.elapsed() > 180'000)
            fail("the text area did not settle within 180 s");
        if (area->isBounded() ? !area->isReadingText()
                              : !area->isReadingText() && largebody::laidOut(area->document()))
            break;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
}

void scrollToEnd(platform::RichTextEdit* area) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
}

// Resizes `window` to `width` and runs the event loop until its text area has a new width.
void resizeTo(QWidget* window, int width, platform::RichTextEdit* area) {
    const int before = area->viewport()->width();
    window->resize(width, window->height());
    QElapsedTimer since;
    since.start();
    while (area->viewport()->width() == before && since.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (area->viewport()->width() == before)
        fail("the text area did not change its width");
}

// The turns of one window: `show` puts the note in place at the wide width (again, when a turn
// left it elsewhere) and returns its area.
void measureWidthChange(const std::string& name, long long n, const std::function<QWidget*()>& window,
                        int wide, int narrow, const std::function<platform::RichTextEdit*()>& show) {
    platform::RichTextEdit* area = nullptr;
    const bench::GapFigures figures = bench::measureGapsInTurns(
        [&] {
            resizeTo(window(), narrow, area);
            waitUntilIdle(area);
        },
        6,
        [&] {
            QWidget* const shown = window();
            if (shown->width() != wide) {
                shown->resize(wide, shown->height());
                while (shown->width() != wide)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            area = show();
            waitUntilIdle(area);
            // The note as measured: about 18.5 M px, one line a paragraph.
            const qreal height = area->document()->documentLayout()->documentSize().height();
            if (height < 15'000'000 || height > platform::RichTextEdit::kBoundedHeight)
                fail("the note is " + std::to_string(qint64(height)) + " px high at the wide width");
            scrollToEnd(area);
        });
    noBoxes();
    bench::printGapsAgainstOneSecond(name, n, figures);
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());

    wMain::setQuitHandler([](int) {});
    wMain* w = wMain::instance();
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    const int mainWide = w->txtData->viewport()->width();
    w->resize(860, 800);
    QApplication::processEvents();
    const int mainNarrow = w->txtData->viewport()->width();
    w->resize(1200, 800);
    QApplication::processEvents();
    if (mainNarrow >= mainWide - 60)
        fail("the main window's text area hardly narrows");
    // Each paragraph one line wide, two narrow (the Tab View is wider still at 1250 px).
    const QByteArray rtf = tallNote(std::max<qreal>(mainWide - 60, mainNarrow + 40));
    const long long n = rtf.size();

    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Width"));
    const int32_t note =
        mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), QStringLiteral("A tall note"),
                               QString(), mItemBody::fEncode(rtf));
    const int32_t small =
        mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), QStringLiteral("B short note"),
                               QString(), mItemBody::fEncode("{\\rtf1\\ansi\\f0 short}"));
    if (category <= 0 || note <= 0 || small <= 0)
        fail("cannot make the vault");
    // The sidebar lists the items made since.
    delete w;
    QApplication::processEvents();
    w = wMain::instance();
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    noBoxes();

    const auto showInMain = [&](bool edited) {
        platform::RichTextEdit* area = w->txtData;
        const bool shown =
            w->itemEditor().row().key() == note && !area->isBounded() && !area->isReadingText();
        if (!shown || (!edited && area->document()->isModified())) {
            if (w->GETpJustDecrypted() || area->document()->isModified())
                w->_UtilitiesRevert_Action();
            largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, small));
            largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, note));
            while (area->isReadingText())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (w->itemEditor().row().key() != note)
                fail("the click did not show the note");
            if (area->isBounded())
                fail("the note is in the bounded form at the wide width");
        }
        if (edited && !area->document()->isModified()) {
            waitUntilIdle(area);
            area->setFocus();
            area->moveCursor(QTextCursor::End);
            QTest::keyClick(area, Qt::Key_X);
            if (!area->document()->isModified())
                fail("the key did not change the note");
        }
        return area;
    };

    for (const bool edited : {false, true}) {
        const std::string name = edited ? "WidthGapMainWindowEdited" : "WidthGapMainWindow";
        if (bench::selected(name, n))
            measureWidthChange(
                name, n, [w] { return w; }, 1200, 860, [&] { return showInMain(edited); });
    }
    if (w->txtData->document()->isModified())
        w->_UtilitiesRevert_Action();
    largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, small));
    QApplication::processEvents();

    const std::string tab = "WidthGapTabView";
    if (bench::selected(tab, n)) {
        QPointer<wTabView> view;
        const auto showInTab = [&]() -> platform::RichTextEdit* {
            if (view && view->txt1(0) && !view->txt1(0)->isBounded() && !view->txt1(0)->isReadingText())
                return view->txt1(0);
            if (view) {
                view->close();
                while (view)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            view = bench::openTabViewOn(w, category);
            if (!view->txt1(0))
                fail("no text area in the Tab View");
            view->resize(1250, 700);
            QApplication::processEvents();
            platform::RichTextEdit* area = view->txt1(0);
            while (area->isReadingText())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (area->isBounded())
                fail("the note is in the bounded form in the Tab View");
            return area;
        };
        showInTab();
        measureWidthChange(
            tab, n, [&view] { return view.data(); }, 1250, 400, showInTab);
        if (view)
            view->close();
        QApplication::processEvents();
    }

    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
