// Notes too long for the rich layout, shown in the bounded form in the main window, and Encrypt
// Item on a long item. On Qt's offscreen platform, K below being OneLine (20 MB of plain text in
// one paragraph), ShortLines1300k (1,300,000 short lines), ShortLines2900k (2,900,000) or
// Unbroken1MB (one paragraph of 1,048,576 characters with no line break opportunity, a hex dump
// of no spaces: within the longest paragraph, past the longest run):
//
//   BoundedShowEventLoopGapK   the longest time a 5 ms timer waited while a click on the note's
//                              row in the sidebar showed it (read, decoded and put into the
//                              bounded form's document on a worker, then taken), beside the same
//                              timer in a bare event loop that ran as long; goal: at most 1 s
//   BoundedMemoryK             the heap the note in the bounded form adds to the program
//                              showing a small note (its document, the text it was given and
//                              the stored row the editor holds)
//   BoundedQuitShortLines2900k Ctrl+Q with that note shown, until the program leaves its event
//                              loop and its main window is gone (its closing fade of 1 s
//                              included), in turns with a bare QPlainTextEdit holding the same
//                              text closed by its close box; goal: at most 2 s
//   EncryptItemGap             Encrypt Item on a 20 MB RTF item (its RTF, cipher text and document
//                              made on the worker, the cipher text shown in the bounded form):
//                              the longest wait of the timer from the click on Encrypt until the
//                              text is shown, beside a bare event loop; goal: at most 1 s
//   EncryptSaveGap             File > Save of that encrypted text (the writer's RTF of it, from
//                              the worker, stored); the same
//   EncryptLeaveGap            a click on another item after the save (the bounded form let go)
//   EncryptShowAgainGap        a click on the encrypted item again (its 36 MB stored body read
//                              into the bounded form)
//   QuitDuringDecryptItem      Ctrl+Q as Decrypt Item deciphers that item stored encrypted (its
//                              cipher text shown in the bounded form), until the main window is
//                              gone (its closing fade of 1 s included) and the worker pool is
//                              idle, beside the same Quit with the item shown and nothing under
//                              way; goal: at most 2 s
//   QuitDuringEncryptItem      the same as Encrypt Item's reading of that item's cipher text
//                              begins (its RTF written); goal: at most 2 s
//
// N is the size of the note's stored text in bytes.
//
// Run: scripts/bench Bounded   or   scripts/bench Encrypt

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"
#include "LargeBodyFixture.h"
#include "QuitKey.h"
#include "common/UnbrokenText.h"
#include "common/WindowSystemInput.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "crypto/mEncryptionINT.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "mainwindow/ui/wMain.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/RichTextEdit.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::fail;
using bench::pressQuit;
using bench::runInLoopUntil;
using benchprogram::addItem;
using benchprogram::noBoxes;

// The bytes the allocator has handed out and not had back, in MB.
double heapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Plain text of about `bytes` in one paragraph of words.
QByteArray oneLine(long long bytes) {
    static const char* words[] = {"meeting", "notes", "budget", "review",
                                  "travel",  "plan",  "draft",  "report"};
    QByteArray text;
    text.reserve(bytes + 16);
    for (unsigned i = 0; text.size() < bytes; ++i) {
        text.append(words[(i * 2654435761u >> 13) % 8]);
        text.append(' ');
    }
    return text;
}

// `count` short lines of plain text (a log of seven characters a line).
QByteArray shortLines(int count) {
    QByteArray text;
    text.reserve(qsizetype(count) * 8);
    char line[16];
    for (int i = 0; i < count; ++i) {
        const int n = std::snprintf(line, sizeof line, "%s%06d", i ? "\n" : "", i % 1000000);
        text.append(line, n);
    }
    return text;
}

// Stores `body` as the item's body again (after a turn stored its encryption).
void restoreBody(int32_t key, const QString& title, int32_t category, const QByteArray& body) {
    const std::optional<RecordSet> token = mDataBase::fFetchItemTokenbyPk(key);
    if (!token || token->recordCount() != 1)
        fail("cannot read the token");
    if (mDataBase::fUpdateItem(token->text(QStringLiteral("vau_updguid")), 0, 1, QStringLiteral("Single"),
                               title, QString(), mItemBody::fEncode(body), category, key) != key)
        fail("cannot restore the item");
}

// A click on the item's row in the sidebar, and the event loop run until its text is in place.
void show(wMain* w, int32_t key) {
    largebody::clickRow(w->NvSL1, largebody::rowOfItem(w->NvSL1, key));
    while (w->txtData->isReadingText())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (w->itemEditor().row().key() != key)
        fail("the click did not show item " + std::to_string(key));
}

// The baseline of the quit: a bare QPlainTextEdit holding the same text, closed by its close box.
struct BareQuit {
    std::unique_ptr<QPlainTextEdit> edit;
    void prepare(const QString& text) {
        edit = std::make_unique<QPlainTextEdit>();
        edit->setReadOnly(true);
        edit->resize(500, 400);
        edit->setPlainText(text);
        edit->show();
        QApplication::processEvents();
    }
    void quit() {
        QCoreApplication::postEvent(edit->windowHandle(), new QCloseEvent());
        while (edit->isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        edit.reset();
    }
};

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    benchprogram::setUpAndLogOn(work.path());

    const int32_t category = mDataBase::fInsertCategory(QStringLiteral("Virgin"), QStringLiteral("Bounded"));
    const struct Note {
        const char* name;
        QByteArray body;
    } notes[] = {
        {"OneLine", oneLine(largebody::targetBytes())},
        {"ShortLines1300k", shortLines(1'300'000)},
        {"ShortLines2900k", shortLines(2'900'000)},
        {"Unbroken1MB", testsupport::unbrokenRun(platform::RichTextEdit::kBoundedParagraph).toLatin1()},
    };
    std::vector<int32_t> keys;
    for (const Note& note : notes)
        keys.push_back(addItem(category, QString::fromLatin1(note.name), note.body));
    const int32_t small = addItem(category, QStringLiteral("Small"), "a short note");
    const QByteArray secretRtf = largebody::largeRtf(true);
    const QString secretTitle = QStringLiteral("Secret");
    const int32_t secret = addItem(category, secretTitle, secretRtf);

    wMain::setQuitHandler([](int) {});
    wMain* w = wMain::instance();
    w->show();
    QApplication::processEvents();
    noBoxes();

    for (size_t k = 0; k < keys.size(); ++k) {
        const Note& note = notes[k];
        const long long n = note.body.size();
        const std::string gap = std::string("BoundedShowEventLoopGap") + note.name;
        if (bench::selected(gap, n)) {
            const bench::GapFigures figures = bench::measureGapsInTurns(
                [&] {
                    show(w, keys[k]);
                    if (!w->txtData->isBounded())
                        fail("not shown in the bounded form");
                },
                6, [&] { show(w, small); });
            noBoxes();
            bench::printGapsAgainstOneSecond(gap, n, figures);
        }
        const std::string memory = std::string("BoundedMemory") + note.name;
        if (bench::selected(memory, n)) {
            // The heap in use (the allocator keeps freed pages, so the resident size says little).
            show(w, small);
            QApplication::processEvents();
            platform::workerPool()->waitForDone();
            const double before = heapInUseMb();
            show(w, keys[k]);
            QApplication::processEvents();
            platform::workerPool()->waitForDone();
            const double after = heapInUseMb();
            std::printf(
                "%s %lld heap in use %+.0f MB (%.0f MB with a small note shown, %.0f MB with this one; "
                "resident %ld MB)\n",
                memory.c_str(), n, after - before, before, after, bench::residentKb() / 1024);
            std::fflush(stdout);
            show(w, small);
        }
    }

    const std::string quit = "BoundedQuitShortLines2900k";
    const long long quitN = notes[2].body.size();
    if (bench::selected(quit, quitN)) {
        bool quitted = false;
        wMain::setQuitHandler([&quitted](int) { quitted = true; });
        const QString text = QString::fromLatin1(notes[2].body);
        BareQuit bare;
        const bench::FigurePair figures = bench::measureInTurns(
            [&] {
                pressQuit(w, quitted);
                delete w;
                w = nullptr;
            },
            [&] { bare.quit(); }, 5, 1,
            [&] {
                if (!w) {
                    w = wMain::instance();
                    w->show();
                    QApplication::processEvents();
                }
                quitted = false;
                show(w, keys[2]);
                if (!w->txtData->isBounded())
                    fail("not shown in the bounded form");
            },
            [&] { bare.prepare(text); });
        noBoxes();
        bench::print(quit, quitN, figures.a, &figures.b);
        std::printf("%s goal: at most 2 s (%s)\n", quit.c_str(),
                    figures.a.medianMs <= 2000 ? "met" : "missed");
        std::fflush(stdout);
        wMain::setQuitHandler([](int) {});
        w = wMain::instance();
        w->show();
        QApplication::processEvents();
    }

    // Encrypt Item and what follows it, each step timed after the steps before it.
    const long long secretN = secretRtf.size();
    const auto encrypt = [&] {
        if (!mWindowLinks::sOpen(mWindowLinks::Window::EncryptItem))
            fail("no Encrypt Item");
        wEncryptItem* sheet = nullptr;
        for (wEncryptItem* s : w->findChildren<wEncryptItem*>(QString(), Qt::FindDirectChildrenOnly))
            if (!s->fIsClosed())
                sheet = s;
        if (!sheet)
            fail("no Encrypt Item sheet");
        sheet->edtSecret->setText(QStringLiteral("a secret"));
        sheet->edtSecretConfirm->setText(QStringLiteral("a secret"));
        return sheet;
    };
    const auto encrypted = [&] {
        if (!w->txtData->isBounded() || !mItemBody::fBeginsWithEncryptedMarker(w->txtData->plainText()))
            fail("the encrypted text is not shown in the bounded form");
    };
    const auto save = [&] {
        if (!w->fHandleMenuCommand(QStringLiteral("FileSave")))
            fail("no File > Save");
        const std::optional<RecordSet> row = mDataBase::fFetchItembyPk(secret);
        if (!row || !mItemBody::fIsEncryptedBody(row->text(QStringLiteral("vau_data"))))
            fail("the encryption was not stored");
    };
    const auto fresh = [&] {
        // An encryption not saved keeps the item on screen: Revert drops it.
        if (w->GETpJustDecrypted())
            w->_UtilitiesRevert_Action();
        show(w, small);
        restoreBody(secret, secretTitle, category, secretRtf);
        show(w, secret);
    };
    wEncryptItem* sheet = nullptr;
    const std::string encryptGap = "EncryptItemGap";
    if (bench::selected(encryptGap, secretN)) {
        const bench::GapFigures figures = bench::measureGapsInTurns(
            [&] {
                sheet->pbEncrypt->click();
                encrypted();
            },
            6,
            [&] {
                fresh();
                sheet = encrypt();
            });
        noBoxes();
        bench::printGapsAgainstOneSecond(encryptGap, secretN, figures);
    }
    const auto encryptNow = [&] {
        fresh();
        encrypt()->pbEncrypt->click();
        encrypted();
    };
    const std::string saveGap = "EncryptSaveGap";
    if (bench::selected(saveGap, secretN)) {
        const bench::GapFigures figures = bench::measureGapsInTurns(save, 6, encryptNow);
        noBoxes();
        bench::printGapsAgainstOneSecond(saveGap, secretN, figures);
    }
    const std::string leaveGap = "EncryptLeaveGap";
    if (bench::selected(leaveGap, secretN)) {
        const bench::GapFigures figures = bench::measureGapsInTurns([&] { show(w, small); }, 6,
                                                                    [&] {
                                                                        encryptNow();
                                                                        save();
                                                                    });
        noBoxes();
        bench::printGapsAgainstOneSecond(leaveGap, secretN, figures);
    }
    const std::string showGap = "EncryptShowAgainGap";
    if (bench::selected(showGap, secretN)) {
        const bench::GapFigures figures = bench::measureGapsInTurns(
            [&] {
                show(w, secret);
                encrypted();
            },
            6,
            [&] {
                encryptNow();
                save();
                show(w, small);
            });
        noBoxes();
        bench::printGapsAgainstOneSecond(showGap, secretN, figures);
    }

    // Quit while Decrypt Item and Encrypt Item work on that item, against Quit with the item
    // shown and nothing under way.
    const std::string quitDecrypt = "QuitDuringDecryptItem";
    const std::string quitEncrypt = "QuitDuringEncryptItem";
    const QString key = QStringLiteral("a secret");
    const QByteArray cipherBody = mEncryptionINT::fEncryptString(key, QString::fromUtf8(secretRtf)).toUtf8();
    for (const bool decrypting : {true, false}) {
        const std::string name = decrypting ? quitDecrypt : quitEncrypt;
        if (!bench::selected(name, secretN))
            continue;
        const QByteArray stored = decrypting ? cipherBody : secretRtf;
        bool quitted = false;
        wMain::setQuitHandler([&quitted](int) { quitted = true; });
        const auto shown = [&] {
            bench::showMainWindow(w);
            quitted = false;
            show(w, small);
            restoreBody(secret, secretTitle, category, stored);
            show(w, secret);
        };
        // Until the end of the program; the item is left as stored.
        const auto endOfProgram = [&](const QElapsedTimer& pressed) {
            const double ms = bench::endOfProgram(w, quitted, pressed, 120);
            if (!pressed.isValid())
                fail("the work was not under way at Ctrl+Q");
            const std::optional<RecordSet> row = mDataBase::fFetchItembyPk(secret);
            if (!row || mItemBody::fDecode(row->text(QStringLiteral("vau_data"))) != stored)
                fail("the item was not left as stored");
            noBoxes();
            return ms;
        };
        bench::measureQuitInTurns(
            name, secretN,
            [&](bool working) {
                shown();
                QElapsedTimer pressed;
                if (!working) {
                    pressed.start();
                    windowsystem::typeKey(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
                    return endOfProgram(pressed);
                }
                QWidget* sheet = nullptr;
                QAbstractButton* button = nullptr;
                if (decrypting) {
                    if (!mWindowLinks::sOpen(mWindowLinks::Window::DecryptItem))
                        fail("no Decrypt Item");
                    for (wDecryptItem* s :
                         w->findChildren<wDecryptItem*>(QString(), Qt::FindDirectChildrenOnly))
                        if (!s->fIsClosed()) {
                            s->edtSecret->setText(key);
                            sheet = s;
                            button = s->pbDecrypt;
                        }
                } else {
                    wEncryptItem* s = encrypt();
                    sheet = s;
                    button = s->pbEncrypt;
                }
                if (!sheet)
                    fail("no sheet");
                QApplication::processEvents();
                // Ctrl+Q once the work is under way: the decipherment on its worker (the cipher
                // text not yet given to the area), or the reading of the cipher text into the area.
                bool clicked = false;
                QTimer look;
                look.setInterval(1);
                QObject::connect(&look, &QTimer::timeout, [&] {
                    const bool underWay = decrypting ? platform::fWaiting() && !w->txtData->isReadingText()
                                                     : w->txtData->isReadingText();
                    if (!clicked || pressed.isValid() || !underWay)
                        return;
                    windowsystem::typeKey(sheet->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
                    pressed.start();
                    look.stop();
                });
                look.start();
                QTimer::singleShot(0, [&] {
                    clicked = true;
                    button->click();
                });
                return endOfProgram(pressed);
            },
            6);
        wMain::setQuitHandler([](int) {});
        bench::showMainWindow(w);
    }

    delete w;
    QApplication::processEvents();
    AppState().pDB.close();
    return 0;
}
