// Large pastes as the user meets them in the main window, on Qt's offscreen platform:
//
//   PasteGapTallNote         a paste of 70,000 characters (10,000 short lines) at the end of a
//                            note of 970,000 short lines (some 18.5 M px, laid out to its end, the
//                            caret there): the longest time a 5 ms timer waited from Edit > Paste
//                            until the caret is in view, beside the same paste into a bare
//                            QTextEdit holding the same note (its pages set as for the area, which
//                            the bare library otherwise cannot lay out past 8.4 M px); goal: at
//                            most 1 s
//   UndoGapTallNote          Edit > Undo of that paste, the same (the bare QTextEdit's undo)
//   PasteGapHtmlPictures     a paste of 5 MB of HTML with 10,000 pictures into a small note: the
//                            longest wait of the timer, beside a bare event loop as long; goal: at
//                            most 1 s
//   PasteTimeHtmlPictures    the whole of that paste, beside a bare QTextDocument's setHtml of the
//                            same HTML; goal: at most 3 times it
//   PasteAnswersRtf          a paste of 10 MB of RTF (300,000 paragraphs) into a small note, from
//                            Ctrl+V until the note answers a key (a key pressed every 5 ms meanwhile,
//                            which the held input drops), beside the program's RTF reader reading
//                            the same RTF into a document (no goal: the paste lays the text out too,
//                            which the reading does not)
//   PasteAnswersRtfAgainstReadAndLayout  the same paste beside the least a text area can do with
//                            it: the reader's reading, and Qt's layout of that document to its end
//                            in a bare QTextEdit of the area's size; goal: at most 1.5 times it
//   PasteAnswersRtfAgainstInsertFragment  the same paste beside the same RTF read into a document
//                            and inserted with one QTextCursor::insertFragment at the end of the
//                            same small note in a bare QTextEdit of the area's size, laid out to
//                            its end; goal: at most 1.25 times it
//   QuitDuringPaste          Ctrl+Q pressed 0.4 s after Ctrl+V of 1,000,000 short lines into a small
//                            note, until the quit handler ran, the main window is gone (its
//                            closing fade of 1 s included) and the worker pool is idle, beside
//                            the same Quit with no paste under way; goal: at most 2 s
//   QuitLateInPaste          the same Quit pressed once 80% of the paste is in, until the main
//                            window is gone and the worker pool is idle, beside the same with no
//                            paste under way; goal: at most 2 s
//   RedoOfPaste              Redo (Ctrl+Shift+Z) of a paste of 400,000 short lines into a small note,
//                            after its Undo, until the caret is in view, beside a bare QTextEdit's
//                            redo of its own paste of the same text (its pages set as for the area;
//                            a bare QTextEdit lays out no more lines than these); goal: at most
//                            1.25 times it
//
// Ctrl+V, the typed keys and Ctrl+Q go through Qt's queue of window-system events, as the
// platform delivers them. N is the size of what is pasted, in characters (bytes for the RTF).
//
// Run: scripts/bench PasteWork   (or a line's name)

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"
#include "common/WindowSystemInput.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mMenu.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/RichTextEdit.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using largebody::runUntil;

using benchprogram::shortLines;

using bench::fail;
using bench::runInLoopUntil;
using benchprogram::addItem;
using benchprogram::noBoxes;

constexpr int kTallLines = 970'000;

// About 5 MB of HTML as a browser puts it on the clipboard: `pictures` paragraphs of styled words,
// each with a picture of the page's own (an address and its size), 500 characters a paragraph.
QString htmlWithPictures(int pictures) {
    static const char* words[] = {"meeting", "notes", "budget", "review",
                                  "travel",  "plan",  "draft",  "report"};
    QString html = QStringLiteral("<html><body>\n");
    html.reserve(qsizetype(pictures) * 500 + 256);
    for (int p = 0; p < pictures; ++p) {
        const QString tail = QStringLiteral("<img src=\"https://pictures.example.net/p/%1.png\" width=\"64\" "
                                            "height=\"48\" alt=\"picture %1\"> <i>end</i></p>\n")
                                 .arg(p);
        const qsizetype end = html.size() + 500 - tail.size();
        html += QStringLiteral("<p style=\"margin:4px\"><b>Item %1</b> ").arg(p);
        for (int w = 0; html.size() < end - 16; ++w) {
            const char* word = words[(unsigned(p * 57 + w) * 2654435761u >> 13) % 8];
            if (w % 9 == 4)
                html += QStringLiteral("<span style=\"color:#336699\">%1</span> ").arg(QLatin1String(word));
            else
                html += QLatin1String(word) + u' ';
        }
        html += tail;
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

// About 10 MB of RTF as a word processor puts it on the clipboard: `paragraphs` short paragraphs,
// every tenth with a bold word and every seventh in another colour.
QByteArray rtfParagraphs(int paragraphs) {
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
                   "Roman;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green30\\blue30;}\\f0\\fs24 ");
    rtf.reserve(qsizetype(paragraphs) * 34 + 256);
    char line[96];
    for (int i = 0; i < paragraphs; ++i) {
        const int s = i * 7;
        const char* open = i % 10 == 0 ? "\\b " : (i % 7 == 0 ? "\\cf2 " : "");
        const char* close = i % 10 == 0 ? "\\b0 " : (i % 7 == 0 ? "\\cf1 " : "");
        const int n = std::snprintf(line, sizeof line, "%02d:%02d:%02d %sjob%s %06d run ok\\par\n",
                                    s / 3600 % 24, s / 60 % 60, s % 60, open, close, i % 1'000'000);
        rtf.append(line, n);
    }
    rtf.append('}');
    return rtf;
}

// The item `key` shown in the main window as stored (Revert when it is shown already), its text in
// place.
void show(wMain* w, int32_t key) {
    if (w->itemEditor().row().key() == key)
        w->_UtilitiesRevert_Action();
    else
        largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, key));
    while (w->txtData->isReadingText())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (w->itemEditor().row().key() != key)
        fail("the click did not show item " + std::to_string(key));
}

void setClipboard(QMimeData* data) {
    QApplication::clipboard()->setMimeData(data);
    QApplication::processEvents();
}

QMimeData* plainData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// Whether the caret of `edit` is in its view.
bool caretInView(const QTextEdit& edit) {
    return edit.viewport()->rect().contains(edit.cursorRect().center());
}

// Whether the layout of `doc` has reached its end.
bool laidOutToEnd(const QTextDocument* doc) {
    const auto* layout = doc->documentLayout();
    const QTextLayout* last = doc->lastBlock().layout();
    return last && last->lineCount() > 0 && layout->documentSize().height() > 0;
}

// The bare side of the tall note: a QTextEdit of the area's size holding the same text, laid out to
// its end, the caret there. The bare library lays a text with no page height out as one page of
// 8.4 M px and loops at its end: its pages are set as tall as the area's, through the public
// document.
struct BareTallNote {
    QTextEdit edit;
    explicit BareTallNote(QSize size, const QString& text, const QFont& font) {
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.resize(size);
        edit.show();
        QApplication::processEvents();
        auto* doc = new QTextDocument(&edit);
        doc->setDefaultFont(font);
        doc->setPlainText(text);
        edit.setDocument(doc);
        doc->setPageSize(QSizeF(doc->pageSize().width(), 16'000'000));
        runUntil([&] { return laidOutToEnd(edit.document()); }, "the bare note laid out", 300);
    }
};

// The longest wait of the timer while `work` runs and until `settled`, after `prepare`.
double gapOf(bench::GapTimer& timer, const std::function<void()>& prepare, const std::function<void()>& work,
             const std::function<bool()>& settled) {
    if (prepare)
        prepare();
    timer.start();
    work();
    runUntil(settled, "settled after the work");
    timer.settle();
    return timer.stopMs();
}

void printGoal(const std::string& name, long long n, const char* goal, bool met) {
    std::printf("%s %lld goal: %s (%s)\n", name.c_str(), n, goal, met ? "met" : "missed");
    std::fflush(stdout);
}

// Prints the figure beside its baseline, then the goal of at most `times` the baseline.
void printAgainstTimes(const std::string& name, long long n, const bench::FigurePair& figures, double times) {
    noBoxes();
    bench::print(name, n, figures.a, &figures.b);
    const std::string goal = "at most " + QString::number(times).toStdString() + " times the baseline";
    printGoal(name, n, goal.c_str(), figures.a.medianMs <= times * figures.b.medianMs);
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());

    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Pastes"));
    const QString note = QStringLiteral("a short note");
    const int32_t small = addItem(category, QStringLiteral("Small"), note.toUtf8());
    const QString tallText = shortLines(kTallLines);
    const int32_t tall = addItem(category, QStringLiteral("Tall"), tallText.toUtf8());

    wMain::setQuitHandler([](int) {});
    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    noBoxes();
    const auto area = [&w] { return w->txtData; };
    // An Edit command as the menu runs it, on the focused text area.
    const auto menu = [&](const char* command) {
        if (QApplication::focusWidget() != area() || !mMenu::fDispatch(QLatin1String(command)))
            fail(std::string("no ") + command + " on the note");
    };
    // The small note shown as stored, the caret at its end.
    const auto freshSmall = [&] {
        show(w, small);
        if (area()->toPlainText() != note)
            fail("the small note is not shown as stored");
        area()->setFocus();
        area()->moveCursor(QTextCursor::End);
        QApplication::processEvents();
    };

    // A paste at the end of a tall note, and its Undo, each beside a bare QTextEdit's.
    const QString seventy = shortLines(10'000, 500'000);
    const std::string pasteTall = "PasteGapTallNote";
    const std::string undoTall = "UndoGapTallNote";
    if (bench::selected(pasteTall, seventy.size()) || bench::selected(undoTall, seventy.size())) {
        show(w, tall);
        area()->setFocus();
        runUntil([&] { return laidOutToEnd(area()->document()); }, "the tall note laid out", 300);
        // Its lines each ended: the caret goes to the empty paragraph after the last.
        if (area()->isBounded() || area()->document()->blockCount() != kTallLines + 1)
            fail("the tall note is not shown whole in the rich form");
        const int noteCharacters = area()->document()->characterCount();
        std::printf("%s note of %d lines, %.0f px high laid out\n", pasteTall.c_str(), kTallLines,
                    area()->document()->documentLayout()->documentSize().height());
        std::fflush(stdout);
        BareTallNote bare(area()->size(), tallText, area()->document()->defaultFont());
        w->activateWindow();
        area()->setFocus();
        setClipboard(plainData(seventy));
        const auto atEnd = [](QTextEdit* edit) {
            edit->moveCursor(QTextCursor::End);
            QApplication::processEvents();
        };
        const auto pastedWhole = [&](QTextEdit* edit) {
            const QTextDocument* doc = edit->document();
            if (doc->characterCount() != noteCharacters + seventy.size() ||
                doc->findBlockByNumber(kTallLines - 1).text() != QStringLiteral("969999") ||
                doc->findBlockByNumber(kTallLines).text() != QStringLiteral("500000") ||
                doc->findBlockByNumber(doc->blockCount() - 2).text() != QStringLiteral("509999") ||
                edit->textCursor().position() != doc->characterCount() - 1)
                fail("the paste did not go in whole at the end, the caret after it");
        };
        const auto undone = [&](QTextEdit* edit) {
            const QTextDocument* doc = edit->document();
            if (doc->characterCount() != noteCharacters || doc->blockCount() != kTallLines + 1 ||
                doc->findBlockByNumber(kTallLines - 1).text() != QStringLiteral("969999"))
                fail("the undo did not give the note back");
        };
        bench::GapTimer timer;
        std::vector<double> paste, barePaste, undo, bareUndo;
        double worstPaste = 0, worstUndo = 0;
        for (int round = 0; round < 6; ++round) {
            const double p = gapOf(
                timer, [&] { atEnd(area()); }, [&] { menu("EditPaste"); },
                [&] { return caretInView(*area()); });
            pastedWhole(area());
            noBoxes();
            const double bp = gapOf(
                timer, [&] { atEnd(&bare.edit); }, [&] { bare.edit.paste(); },
                [&] { return caretInView(bare.edit); });
            pastedWhole(&bare.edit);
            const double u = gapOf(
                timer, {}, [&] { menu("EditUndo"); }, [&] { return caretInView(*area()); });
            undone(area());
            const double bu = gapOf(
                timer, {}, [&] { bare.edit.undo(); }, [&] { return caretInView(bare.edit); });
            undone(&bare.edit);
            worstPaste = std::max(worstPaste, p);
            worstUndo = std::max(worstUndo, u);
            if (round == 0)
                continue;
            paste.push_back(p);
            barePaste.push_back(bp);
            undo.push_back(u);
            bareUndo.push_back(bu);
        }
        const bench::Figure pf = bench::summarise(paste);
        const bench::Figure bpf = bench::summarise(barePaste);
        const bench::Figure uf = bench::summarise(undo);
        const bench::Figure buf = bench::summarise(bareUndo);
        bench::print(pasteTall, seventy.size(), pf, &bpf);
        printGoal(pasteTall, seventy.size(), "at most 1 s, the worst turn", worstPaste <= 1000);
        bench::print(undoTall, seventy.size(), uf, &buf);
        printGoal(undoTall, seventy.size(), "at most 1 s, the worst turn", worstUndo <= 1000);
        std::printf("%s worst %s, %s worst %s\n", pasteTall.c_str(), bench::formatMs(worstPaste).c_str(),
                    undoTall.c_str(), bench::formatMs(worstUndo).c_str());
        std::fflush(stdout);
    }

    // 5 MB of HTML with 10,000 pictures.
    const QString html = htmlWithPictures(10'000);
    const std::string htmlGap = "PasteGapHtmlPictures";
    const std::string htmlTime = "PasteTimeHtmlPictures";
    qsizetype htmlInserted = -1;
    const auto htmlPrepare = [&] {
        freshSmall();
        auto* data = new QMimeData;
        data->setHtml(html);
        setClipboard(data);
    };
    const auto htmlPaste = [&] {
        menu("EditPaste");
        const QString text = area()->toPlainText();
        if (!text.startsWith(note + QStringLiteral("Item 0 ")) ||
            !text.trimmed().endsWith(QStringLiteral(" end")) ||
            text.contains(QChar::ObjectReplacementCharacter))
            fail("the HTML did not go in whole without its pictures: " + text.left(60).toStdString() +
                 " ... " + text.right(60).toStdString());
        if (htmlInserted >= 0 && text.size() != htmlInserted)
            fail("the HTML went in differently");
        htmlInserted = text.size();
    };
    if (bench::selected(htmlGap, html.size())) {
        const bench::GapFigures figures = bench::measureGapsInTurns(htmlPaste, 6, htmlPrepare);
        noBoxes();
        bench::printGapsAgainstOneSecond(htmlGap, html.size(), figures);
    }
    if (bench::selected(htmlTime, html.size())) {
        const bench::FigurePair figures = bench::measureInTurns(
            htmlPaste,
            [&] {
                QTextDocument doc;
                doc.setDefaultFont(area()->document()->defaultFont());
                doc.setHtml(html);
                if (doc.characterCount() < 1'000'000)
                    fail("the bare document did not read the HTML");
            },
            5, 1, htmlPrepare);
        printAgainstTimes(htmlTime, html.size(), figures, 3);
    }

    // 10 MB of RTF, from Ctrl+V until the note answers a key.
    const QByteArray rtf = rtfParagraphs(300'000);
    const std::string answers = "PasteAnswersRtf";
    const std::string answersFloor = "PasteAnswersRtfAgainstReadAndLayout";
    int rtfBlocks = -1;
    const auto rtfPaste = [&] {
        QWindow* const window = w->windowHandle();
        windowsystem::typeKey(window, Qt::Key_V, Qt::ControlModifier);
        QTimer keys;
        keys.setInterval(5);
        QObject::connect(&keys, &QTimer::timeout,
                         [window] { windowsystem::typeKey(window, Qt::Key_X, {}, QStringLiteral("x")); });
        keys.start();
        runUntil(
            [&] {
                const QTextDocument* doc = area()->document();
                return doc->blockCount() > 1 && doc->lastBlock().text().endsWith(u'x');
            },
            "the note answered a key");
        keys.stop();
        const QTextDocument* doc = area()->document();
        if (!doc->begin().text().startsWith(note + QStringLiteral("00:00:00 job 000000 run ok")) ||
            doc->lastBlock().text().count(u'x') != doc->lastBlock().text().size() ||
            !doc->findBlockByNumber(doc->blockCount() - 2)
                 .text()
                 .endsWith(QStringLiteral(" job 299999 run ok")))
            fail("the RTF did not go in whole, the key after it");
        if (rtfBlocks >= 0 && doc->blockCount() != rtfBlocks)
            fail("the RTF went in differently");
        rtfBlocks = doc->blockCount();
    };
    const auto rtfPrepare = [&] {
        freshSmall();
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), rtf);
        setClipboard(data);
    };
    const auto readRtfDocument = [&] {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(area()->document()->defaultFont());
        platform::readRtf(rtf, doc.get());
        if (doc->blockCount() < 300'000)
            fail("the reader did not read the RTF");
        return doc;
    };
    if (bench::selected(answers, rtf.size())) {
        const bench::FigurePair figures = bench::measureInTurns(
            rtfPaste, [&] { readRtfDocument(); }, 5, 1, rtfPrepare);
        noBoxes();
        bench::print(answers, rtf.size(), figures.a, &figures.b);
    }
    // A bare QTextEdit's document laid out to its end, its pages as tall as the area's.
    const auto layOutToEnd = [&](QTextEdit& edit) {
        QTextDocument* shown = edit.document();
        shown->setPageSize(QSizeF(shown->pageSize().width(), 16'000'000));
        runUntil([&] { return laidOutToEnd(shown); }, "the bare document laid out");
    };
    // The least any text area can do: read the RTF, and lay the document out to its end in a
    // bare QTextEdit of the area's size.
    if (bench::selected(answersFloor, rtf.size())) {
        const bench::FigurePair figures = bench::measureInTurns(
            rtfPaste,
            [&] {
                QTextEdit edit;
                edit.resize(area()->size());
                edit.show();
                std::unique_ptr<QTextDocument> doc = readRtfDocument();
                doc->setParent(&edit);
                edit.setDocument(doc.release());
                layOutToEnd(edit);
            },
            5, 1, rtfPrepare);
        printAgainstTimes(answersFloor, rtf.size(), figures, 1.5);
    }
    // The same insertion through the bare library: the reader's document inserted at the end of
    // the same note with one insertFragment, and laid out to its end.
    const std::string answersFragment = "PasteAnswersRtfAgainstInsertFragment";
    if (bench::selected(answersFragment, rtf.size())) {
        const bench::FigurePair figures = bench::measureInTurns(
            rtfPaste,
            [&] {
                QTextEdit edit;
                edit.resize(area()->size());
                edit.document()->setDefaultFont(area()->document()->defaultFont());
                edit.setPlainText(note);
                edit.show();
                const std::unique_ptr<QTextDocument> doc = readRtfDocument();
                QTextCursor end(edit.document());
                end.movePosition(QTextCursor::End);
                end.insertFragment(QTextDocumentFragment(doc.get()));
                layOutToEnd(edit);
            },
            5, 1, rtfPrepare);
        printAgainstTimes(answersFragment, rtf.size(), figures, 1.25);
    }

    // Ctrl+Q during a paste of a million lines, early (0.4 s after Ctrl+V) and late (80% of it
    // in), until the main window is gone and the workers are idle, against Ctrl+Q with none under
    // way.
    const QString million = shortLines(1'000'000);
    const std::string quitName = "QuitDuringPaste";
    const std::string lateName = "QuitLateInPaste";
    bool quitted = false;
    const auto mainWindow = [&] {
        bench::showMainWindow(w);
        quitted = false;
        freshSmall();
        setClipboard(plainData(million));
    };
    // The stored note is as it was: the paste given up left nothing to save.
    const auto storedUnchanged = [&] {
        const std::optional<RecordSet> row = mDataBase::fFetchItembyPk(small);
        if (!row || mItemBody::fDecode(row->text(QStringLiteral("vau_data"))) != note.toUtf8())
            fail("the small note was not left as stored");
    };
    for (const bool late : {false, true}) {
        const std::string& name = late ? lateName : quitName;
        if (!bench::selected(name, million.size()))
            continue;
        wMain::setQuitHandler([&quitted](int) { quitted = true; });
        double least = 1, most = 0;
        bench::measureQuitInTurns(
            name, million.size(),
            [&](bool pasting) {
                mainWindow();
                QWindow* window = w->windowHandle();
                QElapsedTimer pressed;
                if (!pasting) {
                    pressed.start();
                    windowsystem::typeKey(window, Qt::Key_Q, Qt::ControlModifier);
                    return bench::endOfProgram(w, quitted, pressed);
                }
                const int before = area()->document()->characterCount();
                const auto share = [&] {
                    return double(area()->document()->characterCount() - before) / double(million.size());
                };
                double inAtPress = 0;
                QTimer look;
                look.setInterval(late ? 2 : 400);
                QObject::connect(&look, &QTimer::timeout, [&, window] {
                    if (pressed.isValid() || !platform::fWaiting() || share() < (late ? 0.8 : 0))
                        return;
                    inAtPress = share();
                    windowsystem::typeKey(window, Qt::Key_Q, Qt::ControlModifier);
                    pressed.start();
                    look.stop();
                });
                look.start();
                windowsystem::typeKey(window, Qt::Key_V, Qt::ControlModifier);
                const double ms = bench::endOfProgram(w, quitted, pressed);
                if (!pressed.isValid() || inAtPress <= (late ? 0.8 : 0) || inAtPress >= 1)
                    fail("the paste was not under way at Ctrl+Q");
                storedUnchanged();
                noBoxes();
                least = std::min(least, inAtPress);
                most = std::max(most, inAtPress);
                return ms;
            },
            6);
        std::printf("%s Ctrl+Q with %.0f-%.0f%% of the paste in\n", name.c_str(), least * 100, most * 100);
        std::fflush(stdout);
        wMain::setQuitHandler([](int) {});
        bench::showMainWindow(w);
    }

    // Redo of a paste of 400,000 lines, beside a bare QTextEdit's redo of its own paste. A bare
    // QTextEdit never ends a text taller than 8,388,607 px (its layout's fixed-point reach): at
    // 600,000 lines neither its paste nor its redo ends within minutes, so the baseline is taken
    // at the most lines it lays out.
    const QString redoLines = shortLines(400'000);
    const std::string redoName = "RedoOfPaste";
    if (bench::selected(redoName, redoLines.size())) {
        const int pastedCharacters = int(note.size() + redoLines.size()) + 1;
        const auto redone = [&](const QTextEdit& edit) {
            return edit.document()->characterCount() == pastedCharacters && caretInView(edit);
        };
        const auto undone = [&](const QTextEdit& edit) {
            if (edit.toPlainText() != note)
                fail("the undo did not give the note back");
        };
        const auto programSide = [&] {
            w->activateWindow();
            freshSmall();
            setClipboard(plainData(redoLines));
            menu("EditPaste");
            if (area()->document()->characterCount() != pastedCharacters)
                fail("the paste did not go in whole");
            menu("EditUndo");
            runUntil([&] { return caretInView(*area()); }, "the undo settled");
            undone(*area());
        };
        std::unique_ptr<QTextEdit> bare;
        const auto bareSide = [&] {
            bare = std::make_unique<QTextEdit>();
            bare->resize(area()->size());
            bare->show();
            auto* doc = new QTextDocument(bare.get());
            doc->setDefaultFont(area()->document()->defaultFont());
            doc->setPlainText(note);
            bare->setDocument(doc);
            doc->setPageSize(QSizeF(doc->pageSize().width(), 16'000'000));
            bare->moveCursor(QTextCursor::End);
            QApplication::processEvents();
            bare->paste();
            runUntil([&] { return caretInView(*bare); }, "the bare paste settled", 300);
            if (doc->characterCount() != pastedCharacters)
                fail("the bare paste did not go in whole");
            bare->undo();
            runUntil([&] { return caretInView(*bare); }, "the bare undo settled", 300);
            undone(*bare);
        };
        const bench::FigurePair figures = bench::measureInTurns(
            [&] {
                windowsystem::typeKey(w->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                runUntil([&] { return redone(*area()); }, "the redo settled", 300);
            },
            [&] {
                bare->redo();
                runUntil([&] { return redone(*bare); }, "the bare redo settled", 300);
            },
            3, 1, programSide, bareSide);
        bare.reset();
        noBoxes();
        bench::print(redoName, redoLines.size(), figures.a, &figures.b);
        const bool met = figures.a.medianMs <= 1.25 * figures.b.medianMs;
        printGoal(redoName, redoLines.size(), "at most 1.25 times the baseline", met);
    }

    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
