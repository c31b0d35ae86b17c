// Pressing Replace on the real "Find and Replace" window against the store's find and
// replace alone, on the same generated vault in the same run. Each run replaces a word
// that every item holds, the next run puts it back, so every run rewrites every item.
//
// Run: scripts/bench FindReplace (or build/bench/bin/bench_findreplace_window [FILTER]).
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the
// run. The grid view is open in both: the window refreshes it after each run, and the
// baseline is the store's find and replace followed by the grid view's refresh.

#include "BenchProgram.h"
#include "BenchReport.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "app/ui/mWindowLinks.h"
#include "common/Doubles.h"
#include "gridview/ui/wGridView.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "settings/ui/wFindReplace.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kRuns = 9;

using bench::fail;
using benchprogram::noBoxes;

// The application folder and the first-run vault, then `items` items of a few paragraphs.
void makeVault(const QString& base, int items) {
    benchprogram::setUpFirstRun(base);
    if (!mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()))
        fail("logon failed");

    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl"
                                        "\\red0\\green0\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ");
    QString runs;
    for (int p = 0; p < 12; ++p)
        runs += QStringLiteral(
            "A paragraph of the note with the word alpha in it, \\b bold\\b0  and plain. \\par ");
    const QString body = mItemBody::fEncode((head + runs + QStringLiteral("}")).toUtf8());
    AppState().pDB.transaction();
    for (int i = 0; i < items; ++i) {
        if (mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("Item %1").arg(i),
                                   QString(), body) <= 0)
            fail("cannot insert an item");
    }
    AppState().pDB.commit();
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);

    const std::string name = "FindReplaceWindow";
    if (!bench::selected(name))
        return 0;
    makeVault(work.path(), kItems);

    // Each call swaps the word back and forth, so every run rewrites every item.
    bool forward = true;
    auto words = [&forward]() {
        const auto pair = forward ? std::make_pair(QStringLiteral("alpha"), QStringLiteral("omega"))
                                  : std::make_pair(QStringLiteral("omega"), QStringLiteral("alpha"));
        forward = !forward;
        return pair;
    };

    auto storeRun = [&] {
        const auto [find, replacement] = words();
        if (mDataBase::fUpdateItemFindReplace(find, replacement) != kItems)
            fail("the store did not rewrite every item");
        wGridView::instance()->sRefresh();
    };
    wGridView::instance();
    QApplication::processEvents();
    mWindowLinks::sOpen(mWindowLinks::Window::FindReplace);
    wFindReplace* window = wFindReplace::instance();
    QApplication::processEvents();
    const QString expected = QStringLiteral("Records Updated: %1").arg(kItems);
    auto windowRun = [&] {
        const auto [find, replacement] = words();
        window->txtFind->setText(find);
        window->txtReplace->setText(replacement);
        window->btnReplace->click();
        if (window->sttInfo->text() != expected)
            fail("the window shows " + window->sttInfo->text().toStdString());
    };
    // The two are timed in turns, so a change in the machine's load falls on both alike.
    std::vector<double> storeTimes;
    std::vector<double> windowTimes;
    for (int i = 0; i < kRuns + 1; ++i) {
        const bench::Figure s = bench::measure(storeRun, 1, 0);
        const bench::Figure w = bench::measure(windowRun, 1, 0);
        if (i == 0)
            continue; // the warm-up
        storeTimes.push_back(s.medianMs);
        windowTimes.push_back(w.medianMs);
    }
    const bench::Figure store = bench::summarise(storeTimes);
    const bench::Figure pressed = bench::summarise(windowTimes);
    noBoxes();
    bench::print(name, kItems, pressed, &store);
    delete window;
    delete wGridView::instance();
    AppState().pDB.close();
    return 0;
}
