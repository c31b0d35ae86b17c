// A note of 1,000,000 short paragraphs (seven characters each, a log of numbers) in the main
// window, on Qt's offscreen platform:
//
//   TypedKeyTallNoteMiddle  the longest time a 5 ms timer waited while a letter typed with the
//                           caret in the middle of the shown, editable note was laid out, beside
//                           a bare QTextEdit of the same size holding the same text with the
//                           same pages (the text areas' paged layout) doing the same, in turns;
//                           goal: a ratio of at most 1.25, and at most 1 s where the bare one is
//   TypedKeyTallNoteTop     the same with the caret at the note's top
//   OneWordPasteTallNoteMiddle, OneWordPasteTallNoteTop  the same for Paste of one word (the
//                           bare one pasting the same clipboard); same goals
//   SaveAfterPasteShortLines1000k  File > Save of a small note into which those lines were just
//                           pasted, from the command until the program answers again (the RTF of
//                           the changed text written, stored, read back and shown again), beside
//                           the program's RTF writer writing the same text, in turns; goal: a
//                           ratio of at most 3, as the save of a long stored note
//   SaveAfterPasteGapShortLines1000k  the longest wait of the timer during that save, beside a
//                           bare event loop as long; goal: at most 1 s
//
// N is the count of lines.
//
// Run: scripts/bench TallNote   or   scripts/bench SaveAfterPaste

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"

#include "app/mGeneralSettings.h"
#include "mainwindow/ui/wMain.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/PagedLayout.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::fail;
using benchprogram::noBoxes;

constexpr int kLines = 1'000'000;

// `count` short lines of plain text, each of seven characters, one line end between two.
QString shortLines(int count) {
    QString text;
    text.reserve(qsizetype(count) * 7);
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u'\n';
        text += QString::number(1'000'000 + i % 1'000'000).mid(1);
    }
    return text;
}

// The caret put in the middle of the text of `edit`, or at its top, the area focused and the text
// laid out to its end.
void placeCaret(QTextEdit* edit, bool middle) {
    QTextCursor caret(edit->document());
    if (middle) {
        caret = QTextCursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
        caret.movePosition(QTextCursor::EndOfBlock);
    }
    edit->setTextCursor(caret);
    edit->ensureCursorVisible();
    edit->setFocus();
    largebody::waitUntilLaidOut([edit] { return edit->document(); });
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());

    const QString lines = shortLines(kLines);
    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Tall"));
    const auto addNote = [category](const QString& title, const QString& text) {
        return largebody::addPlainNote(category, title, text);
    };
    const QString smallText = QStringLiteral("a short note");
    const int32_t small = addNote(QStringLiteral("Small"), smallText);
    const int32_t tall = addNote(QStringLiteral("Tall"), lines);
    // The small notes the save's turns paste into, one each.
    std::vector<int32_t> targets;
    for (int turn = 0; turn < 6; ++turn)
        targets.push_back(addNote(QStringLiteral("Target %1").arg(turn), smallText));

    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    noBoxes();
    platform::RichTextEdit* const area = w->txtData;
    const auto shownKey = [w] { return w->itemEditor().row().pk.toInt(); };
    const auto editorDocument = [area] { return area->document(); };
    const auto show = [&](int32_t key) {
        if (shownKey() == key)
            w->_UtilitiesRevert_Action();
        else
            largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, key));
        while (area->isReadingText())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        largebody::waitUntilLaidOut(editorDocument);
        if (shownKey() != key || area->isBounded())
            fail("the note was not shown editable");
    };

    // One word on the clipboard, for the pastes.
    const auto oneWordOnClipboard = [] {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("word"));
        QApplication::clipboard()->setMimeData(data);
    };
    for (const bool paste : {false, true})
        for (const bool middle : {true, false}) {
            const std::string name = std::string(paste ? "OneWordPasteTallNote" : "TypedKeyTallNote") +
                                     (middle ? "Middle" : "Top");
            if (!bench::selected(name, kLines))
                continue;
            if (paste)
                oneWordOnClipboard();
            show(tall);
            // The bare side: the same text in a bare QTextEdit of the area's size, with the pages the
            // text areas lay their texts out in.
            QTextEdit bare;
            bare.resize(area->size());
            bare.setFont(area->font());
            bare.show();
            auto* bareDocument = new QTextDocument(&bare);
            bareDocument->setDefaultFont(area->document()->defaultFont());
            bareDocument->setPlainText(lines);
            platform::usePages(bareDocument);
            bare.setDocument(bareDocument);
            largebody::waitUntilLaidOut([&bare] { return bare.document(); });
            const bench::GapFigures figures = bench::measureGapsAgainstInTurns(
                [&] {
                    if (paste)
                        area->paste();
                    else
                        QTest::keyClick(area, Qt::Key_X);
                    largebody::waitUntilLaidOut(editorDocument);
                },
                [&] {
                    if (paste)
                        bare.paste();
                    else
                        QTest::keyClick(&bare, Qt::Key_X);
                    largebody::waitUntilLaidOut([&bare] { return bare.document(); });
                },
                6, [&] { placeCaret(area, middle); }, [&] { placeCaret(&bare, middle); });
            noBoxes();
            bench::print(name, kLines, figures.work, &figures.bare);
            const double ratio =
                figures.bare.medianMs > 0 ? figures.work.medianMs / figures.bare.medianMs : 0;
            std::printf("%s %d worst %s (goal a ratio of at most 1.25: %s)\n", name.c_str(), kLines,
                        bench::formatMs(figures.worstMs).c_str(), ratio <= 1.25 ? "met" : "missed");
            std::fflush(stdout);
            w->_UtilitiesRevert_Action();
            largebody::waitUntilLaidOut(editorDocument);
        }

    const std::string save = "SaveAfterPasteShortLines1000k";
    const std::string saveGap = "SaveAfterPasteGapShortLines1000k";
    if (bench::selected(save, kLines) || bench::selected(saveGap, kLines)) {
        // Each turn pastes the lines at the end of a small note of its own and saves it; then the
        // writer alone writes the same text, from a document of its own, and a bare event loop
        // runs as long as the save took.
        QTextDocument same;
        same.setDefaultFont(area->document()->defaultFont());
        same.setPlainText(smallText + lines);
        const platform::RtfDefaults defaults = area->rtfDefaults();
        bench::GapTimer timer;
        std::vector<double> saves;
        std::vector<double> writes;
        std::vector<double> gaps;
        std::vector<double> bareGaps;
        double worst = 0;
        for (size_t turn = 0; turn < targets.size(); ++turn) {
            show(targets[turn]);
            auto* data = new QMimeData;
            data->setText(lines);
            QApplication::clipboard()->setMimeData(data);
            area->setFocus();
            area->moveCursor(QTextCursor::End);
            area->paste();
            while (area->isReadingText())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!area->document()->isModified() || area->document()->blockCount() < kLines)
                fail("the lines were not pasted");
            QApplication::processEvents();

            QElapsedTimer took;
            took.start();
            timer.start();
            w->fHandleMenuCommand(QStringLiteral("FileSave"));
            const double saveMs = double(took.nsecsElapsed()) / 1e6;
            timer.settle();
            const double gap = timer.stopMs();
            if (area->document()->isModified() || shownKey() != targets[turn])
                fail("the note was not saved");
            worst = std::max(worst, gap);
            timer.start();
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < qint64(saveMs))
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const double bareGap = timer.stopMs();
            took.restart();
            const QByteArray rtf = platform::writeRtf(same, defaults);
            const double writeMs = double(took.nsecsElapsed()) / 1e6;
            if (rtf.isEmpty())
                fail("nothing was written");
            if (turn == 0)
                continue; // the warm-up
            saves.push_back(saveMs);
            writes.push_back(writeMs);
            gaps.push_back(gap);
            bareGaps.push_back(bareGap);
        }
        noBoxes();
        const bench::Figure written = bench::summarise(std::move(writes));
        bench::print(save, kLines, bench::summarise(std::move(saves)), &written);
        bench::GapFigures figures;
        figures.work = bench::summarise(std::move(gaps));
        figures.bare = bench::summarise(std::move(bareGaps));
        figures.worstMs = worst;
        bench::printGapsAgainstOneSecond(saveGap, kLines, figures);
    }
    show(small);
    return 0;
}
