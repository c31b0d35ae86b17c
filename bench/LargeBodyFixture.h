#pragma once

// The large item bodies of the large-body benchmarks, and the steps that show one in the main
// window: a click on the item's row in the sidebar, then the event loop run until the text is
// laid out to its end; and Ctrl+Q pressed in a window.

#include "BenchReport.h"
#include "controls/ui/NvSourceList.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <string>

namespace largebody {

// The size of a large body in bytes: KESTOVA_BENCH_LARGE_BODY_MB megabytes, 20 by default.
inline long long targetBytes() {
    const int mb = qEnvironmentVariableIntValue("KESTOVA_BENCH_LARGE_BODY_MB");
    return (mb > 0 ? mb : 20) * 1'000'000LL;
}

// A large body of about targetBytes(): the RTF the program writes, or (`rtf` false) plain
// text of the same paragraphs. Short paragraphs: 26 characters of a log line each (666,000 of
// them at 20 MB of RTF). Long paragraphs: 20 of words, the first word of each in bold in RTF.
inline QByteArray largeBody(bool shortParagraphs, bool rtf) {
    const long long target = targetBytes();
    QByteArray body =
        rtf ? QByteArray("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}"
                         "{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ")
            : QByteArray();
    body.reserve(target + 1024);
    const char* const paragraphEnd = rtf ? "\\par " : "\n";
    if (shortParagraphs) {
        char line[64];
        const long long paragraphs = target / 31;
        for (long long i = 0; i < paragraphs; ++i) {
            const long long s = i * 7;
            const int n = std::snprintf(line, sizeof line, "%s%02lld:%02lld:%02lld.%03lld job %06lld ok",
                                        i ? paragraphEnd : "", s / 3600 % 24, s / 60 % 60, s % 60, i % 1000,
                                        i % 1000000);
            body.append(line, n);
        }
    } else {
        static const char* words[] = {"meeting", "notes",   "budget", "review", "travel",  "plan",
                                      "draft",   "report",  "vault",  "client", "invoice", "agenda",
                                      "summary", "project", "call",   "follow"};
        constexpr int kParagraphs = 20;
        const long long each = target / kParagraphs;
        unsigned w = 12345;
        for (int p = 0; p < kParagraphs; ++p) {
            if (p)
                body.append(rtf ? "\\par" : "\n");
            body.append(rtf ? "\\b Paragraph\\b0 " : "Paragraph ");
            const qsizetype end = body.size() + each;
            while (body.size() < end) {
                w = w * 1103515245u + 12345u;
                body.append(words[(w >> 16) % 16]);
                body.append((w >> 8) % 9 == 0 ? ". " : " ");
            }
        }
    }
    if (rtf)
        body.append('}');
    return body;
}

// The RTF of a large body as the program writes it.
inline QByteArray largeRtf(bool shortParagraphs) {
    return largeBody(shortParagraphs, true);
}

// A note of the plain text `text` stored in `category` as the program stores it; its key.
inline int32_t addPlainNote(int32_t category, const QString& title, const QString& text) {
    const int32_t key = mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), title, QString(),
                                               mItemBody::fEncode(text.toUtf8()));
    if (key <= 0)
        bench::fail("cannot add the note " + title.toStdString());
    return key;
}

// The row of the item `key` in the sidebar, its category opened.
inline int rowOfItem(NvSourceList* list, int key) {
    NvSourceListItemPtr mine = list->GetSection(QStringLiteral("MY CATEGORIES"));
    if (!mine)
        bench::fail("no section MY CATEGORIES");
    list->BuildPendingChildren(mine);
    mine->setExpanded(true);
    for (const auto& category : mine->Children)
        category->setExpanded(true);
    list->Rebuild();
    const QString suffix = QStringLiteral("*%1").arg(key);
    for (int row = 0; row < list->ListCount(); ++row) {
        NvSourceListItemPtr node = list->ItemAtRowNumber(row);
        if (node && node->Level == 2 && node->Tag.toString().endsWith(suffix))
            return row;
    }
    bench::fail("no sidebar row for item " + std::to_string(key));
}

inline void clickRow(NvSourceList* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(row, 0).center());
}

inline bool laidOut(const QTextDocument* doc) {
    const QTextLayout* last = doc->lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Runs the event loop until the text of `doc` is laid out to its last block, then once more
// for the paint.
inline void waitUntilLaidOut(const std::function<QTextDocument*()>& doc) {
    while (!laidOut(doc()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// Runs the event loop until `done`, failing after `seconds`.
inline void runUntil(const std::function<bool()>& done, const char* what, int seconds = 120) {
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > seconds * 1000LL)
            bench::fail(std::string("not within ") + std::to_string(seconds) + " s: " + what);
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace largebody
