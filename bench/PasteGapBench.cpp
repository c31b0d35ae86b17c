// A large paste into a small note in the main window, on Qt's offscreen platform, K below being
// ShortLines1000k (1,000,000 short lines of plain text), Paragraph1MB (one paragraph of 1,000,000
// characters), ShortLines2900k (2,900,000 short lines, past the height bound of the rich form) or
// Unbroken1MB (one paragraph of 1,048,576 characters with no line break opportunity, a hex dump
// of no spaces: past the longest run of the rich form) or Hangul300k (300,000 Hangul syllables
// without a space, which Qt's layout lays out as one run: past the longest run too):
//
//   PasteGapK           the longest time a 5 ms timer waited while Paste put the text at the end
//                       of the note (the note's new text made on a worker and taken), beside the
//                       same timer in a bare event loop that ran as long; goal: at most 1 s
//   PasteRefusedGapK    the same for a paste the note cannot take (ShortLines2900k,
//                       Unbroken1MB, Hangul300k), up to the box that says so; goal: at most 1 s
//
// N is the size of the pasted text in characters.
//
// Run: scripts/bench Paste

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "common/UnbrokenText.h"

#include "app/mGeneralSettings.h"
#include "mainwindow/ui/wMain.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>

#include <cstdio>
#include <string>

namespace {

using benchprogram::shortLines;

using bench::fail;
using benchprogram::noBoxes;

// One paragraph of words of `characters` characters.
QString oneParagraph(qsizetype characters) {
    static const char* words[] = {"meeting", "notes", "budget", "review",
                                  "travel",  "plan",  "draft",  "report"};
    QString text;
    text.reserve(characters + 16);
    for (unsigned i = 0; text.size() < characters; ++i) {
        text.append(QLatin1String(words[(i * 2654435761u >> 13) % 8]));
        text.append(u' ');
    }
    text.truncate(characters);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());

    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Paste"));
    const QString note = QStringLiteral("a short note");
    const int32_t small =
        mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), QStringLiteral("Small"), QString(),
                               mItemBody::fEncode(note.toUtf8()));
    if (small <= 0)
        fail("cannot add the note");

    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    noBoxes();
    platform::RichTextEdit* const area = w->txtData;

    // The small note shown as stored, the caret at its end, the clipboard holding `text`.
    const auto fresh = [&](const QString& text) {
        if (w->itemEditor().row().key() == small)
            w->_UtilitiesRevert_Action();
        else
            largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, small));
        while (area->isReadingText())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (w->itemEditor().row().key() != small || area->toPlainText() != note)
            fail("the small note is not shown as stored");
        area->setFocus();
        area->moveCursor(QTextCursor::End);
        auto* data = new QMimeData;
        data->setText(text);
        QApplication::clipboard()->setMimeData(data);
        QApplication::processEvents();
    };

    const struct Paste {
        const char* name;
        QString text;
    } pastes[] = {
        {"ShortLines1000k", shortLines(1'000'000)},
        {"Paragraph1MB", oneParagraph(1'000'000)},
    };
    for (const Paste& paste : pastes) {
        const std::string name = std::string("PasteGap") + paste.name;
        const long long n = paste.text.size();
        if (!bench::selected(name, n))
            continue;
        const bench::GapFigures figures = bench::measureGapsInTurns(
            [&] {
                area->paste();
                if (area->document()->characterCount() < n + note.size())
                    fail("the paste did not go in whole");
            },
            6, [&] { fresh(paste.text); });
        noBoxes();
        bench::printGapsAgainstOneSecond(name, n, figures);
    }

    const Paste refusedPastes[] = {
        {"ShortLines2900k", shortLines(2'900'000)},
        {"Unbroken1MB", testsupport::unbrokenRun(platform::RichTextEdit::kBoundedParagraph)},
        {"Hangul300k", testsupport::hangulRun(300'000)},
    };
    for (const Paste& paste : refusedPastes) {
        const std::string refused = std::string("PasteRefusedGap") + paste.name;
        if (!bench::selected(refused, paste.text.size()))
            continue;
        const bench::GapFigures figures = bench::measureGapsInTurns(
            [&] {
                benchprogram::gRecorder->clear();
                area->paste();
                if (benchprogram::gRecorder->boxes().size() != 1 || area->toPlainText() != note)
                    fail("the paste was not refused with a box");
                benchprogram::gRecorder->clear();
            },
            6, [&] { fresh(paste.text); });
        noBoxes();
        bench::printGapsAgainstOneSecond(refused, paste.text.size(), figures);
    }
    fresh(QString());
    return 0;
}
