#include "platform/ui/RichTextEdit.h"
#include "RtfTestSupport.h"
#include "common/BoundedTextSupport.h"
#include "common/RtfText.h"
#include "common/TestSupport.h"
#include "common/UnbrokenText.h"
#include "platform/DocumentLayout.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/TextExtent.h"
#include "platform/ui/TextInsertion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <thread>

using namespace rtftest;

namespace {

void paste(platform::RichTextEdit& edit, QMimeData* data) {
    QApplication::clipboard()->setMimeData(data);
    edit.paste();
}

QString rawText(const QTextDocument& doc) {
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

TEST(RichTextEdit, StartsInTheDefaultStyleAndRoundTripsRtf) {
    platform::RichTextEdit edit;
    edit.setPlainText("x");
    EXPECT_EQ(edit.toRtf(),
              QByteArray("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}"
                         "{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 x}"));
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Verdana;}}{\\colortbl\\red1\\green2\\blue3;}"
        "\\uc0 \\qr\\b\\i0\\ul\\f0\\cf0\\fs28 Right\\par\\qc\\b0 Centre}";
    edit.setRtf(rtf);
    EXPECT_EQ(edit.toPlainText(), "Right\nCentre");
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_EQ(edit.toRtf(), rtf);
}

// Rich content from elsewhere comes in with only what the stored RTF holds: a table as its
// text, a picture taken out, other attributes (background, strike-out, lists) dropped.
TEST(RichTextEdit, PastedHtmlIsReducedToTheStoredAttributes) {
    platform::RichTextEdit edit;
    edit.setPlainText("[]");
    QTextCursor c = edit.textCursor();
    c.setPosition(1);
    edit.setTextCursor(c);
    auto* data = new QMimeData;
    data->setHtml("<p><b>Bold</b> <span style='background:yellow;text-decoration:line-through;color:#00f'>"
                  "blue</span> <img src='data:image/png;base64,iVBORw0KGgo=' width=4 height=4>pic</p>"
                  "<table><tr><td>A1</td><td><i>B1</i></td></tr></table><ul><li>item</li></ul>");
    data->setText("Bold blue pic A1 B1 item");
    paste(edit, data);
    // (Qt keeps an empty paragraph after a table.)
    EXPECT_EQ(rawText(*edit.document()), "[Bold blue pic\nA1\nB1\n\nitem]");
    EXPECT_FALSE(edit.toPlainText().contains(QChar::ObjectReplacementCharacter));
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_FALSE(f.isImageFormat());
            EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush));
            EXPECT_FALSE(f.fontStrikeOut());
        }
        EXPECT_EQ(b.textList(), nullptr);
    }
    EXPECT_EQ(edit.document()->rootFrame()->childFrames().size(), 0) << "no table";
    const auto d = describe(*edit.document());
    EXPECT_TRUE(d[0].chars[1].bold);
    const auto blue =
        std::find_if(d[0].chars.begin(), d[0].chars.end(), [](auto& ch) { return ch.ch == u'u'; });
    EXPECT_EQ(blue->colour, qRgb(0, 0, 255));
    EXPECT_TRUE(d[2].chars[0].italic); // B1
    // What the editor shows is what the next save stores.
    QTextDocument stored;
    platform::readRtf(edit.toRtf(), &stored);
    EXPECT_EQ(describe(stored), describe(*edit.document()));
}

TEST(RichTextEdit, PastedRtfKeepsItsAttributes) {
    platform::RichTextEdit edit;
    auto* data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1{\\fonttbl\\f0 Times;}{\\colortbl;\\red9\\green8\\blue7;}"
                              "\\f0\\fs40\\cf1\\ul under\\ul0 {\\pict\\pngblip 89504e47} plain}");
    data->setText("under plain");
    paste(edit, data);
    EXPECT_EQ(edit.toPlainText(), "under plain");
    const auto d = describe(*edit.document());
    EXPECT_TRUE(d[0].chars[0].underline);
    EXPECT_EQ(d[0].chars[0].family, "Times");
    EXPECT_EQ(d[0].chars[0].points, 20);
    EXPECT_EQ(d[0].chars[0].colour, qRgb(9, 8, 7));
    EXPECT_FALSE(d[0].chars.back().underline);
}

// A picture alone is refused; plain text takes the style at the caret.
TEST(RichTextEdit, PictureAloneIsRefusedAndPlainTextTakesTheCaretStyle) {
    platform::RichTextEdit edit;
    edit.setPlainText("ab");
    auto* picture = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture->setImageData(image);
    paste(edit, picture);
    EXPECT_EQ(edit.toPlainText(), "ab");
    EXPECT_FALSE(edit.toRtf().contains("\\u-4"));

    QTextCursor c = edit.textCursor();
    c.setPosition(1);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.setCharFormat(bold);
    edit.setTextCursor(c);
    auto* text = new QMimeData;
    text->setText(QString("x") + QChar(QChar::ObjectReplacementCharacter) + "y");
    paste(edit, text);
    EXPECT_EQ(edit.toPlainText(), "axyb");
    EXPECT_TRUE(describe(*edit.document())[0].chars[1].bold);
}

// Dropped content takes the same way as pasted content.
TEST(RichTextEdit, DroppedHtmlIsReducedToo) {
    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    QMimeData data;
    data.setHtml("<table><tr><td><b>cell</b></td></tr></table><p style='background:red'>para</p>");
    const QPoint at = edit.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    // (Qt's HTML import puts an empty paragraph before and after a table.)
    EXPECT_EQ(rawText(*edit.document()), "\ncell\n\npara");
    EXPECT_EQ(edit.document()->rootFrame()->childFrames().size(), 0);
    EXPECT_TRUE(describe(*edit.document())[1].chars[0].bold);
    EXPECT_TRUE(edit.toRtf().contains("{\\colortbl\\red0\\green0\\blue0;}")) << "no background colour";
}

// A large text is read away from the editor and takes the place of its document: the editor
// then holds what the reader gives, keeps its own default font and undo, and its RTF follows
// every later change of the text, of a format and of the defaults.
TEST(RichTextEdit, ALargeTextIsReadAwayAndWritesLikeASmallOne) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Verdana;}}{\\colortbl\\red1\\green2\\blue3;}\\uc0 "
                     "\\qc\\f0\\cf0\\fs28 ";
    for (int i = 0; rtf.size() < platform::kLargeText; ++i)
        rtf += i % 7 == 0 ? "{\\b line " + QByteArray::number(i) + "}\\par "
                          : "line " + QByteArray::number(i) + "\\par ";
    rtf += "end}";
    QTextDocument expected;
    expected.setDefaultFont(QFont(QStringLiteral("Courier New"), 15));
    platform::readRtf(rtf, &expected);

    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    edit.setFont(QFont(QStringLiteral("Courier New"), 15));
    edit.setPlainText("old");
    QTextDocument* const before = edit.document();
    edit.setRtf(rtf);
    ASSERT_NE(edit.document(), before) << "read into a document of its own";
    EXPECT_EQ(edit.toPlainText(), expected.toPlainText());
    EXPECT_EQ(edit.document()->defaultFont(), QFont(QStringLiteral("Courier New"), 15));
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_EQ(edit.toRtf(), platform::writeRtf(expected, edit.rtfDefaults()));

    // Typing, undo, a format change and new defaults each show in the next RTF.
    edit.setFocus();
    edit.moveCursor(QTextCursor::End);
    QTextCursor c = edit.textCursor();
    c.insertText("!");
    EXPECT_TRUE(edit.toRtf().endsWith("end!}"));
    EXPECT_TRUE(edit.document()->isModified());
    edit.undo();
    EXPECT_TRUE(edit.toRtf().endsWith("end}"));
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.mergeCharFormat(italic);
    EXPECT_TRUE(edit.toRtf().endsWith("\\i end}"));
    edit.setFont(QFont(QStringLiteral("Arial"), 12));
    EXPECT_EQ(edit.toRtf(), platform::writeRtf(*edit.document(), edit.rtfDefaults()));

    // A small text afterwards goes into the same document as before.
    QTextDocument* const large = edit.document();
    edit.setRtf("{\\rtf1 small}");
    EXPECT_EQ(edit.document(), large);
    EXPECT_EQ(edit.toPlainText(), "small");
}

// A long text given again as the RTF the area last wrote of it, unchanged since (a note saved and
// shown again as stored), is not read again: the area keeps its document and its layout, and
// shows it as a text given, unmodified, nothing to undo, the caret where it was. Any other RTF,
// or the same after a change, is read.
TEST(RichTextEdit, ALongTextGivenAgainAsTheRtfItWroteIsKeptWithoutReadingItAgain) {
    QByteArray rtf = "{\\rtf1\\ansi\\uc0 ";
    for (int i = 0; rtf.size() < 2 * platform::kLargeText; ++i)
        rtf += "line " + QByteArray::number(i) + "\\par ";
    rtf += "end}";
    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    int shown = 0;
    QObject::connect(&edit, &platform::RichTextEdit::textShown, [&shown] { ++shown; });
    edit.setRtf(rtf);
    ASSERT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(edit), 1);
    QTextDocument* const doc = edit.document();

    edit.setFocus();
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("!"));
    ASSERT_TRUE(edit.document()->isModified());
    const QByteArray written = edit.toRtfWaiting();
    ASSERT_TRUE(written.endsWith("end!}"));
    const quint64 serial = edit.textSerial();
    edit.setRtf(written);
    EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(edit), 1) << "not read again";
    EXPECT_EQ(edit.document(), doc);
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("end!")));
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_EQ(edit.textCursor().position(), edit.document()->characterCount() - 1);
    EXPECT_EQ(edit.textSerial(), serial + 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(edit.toRtf(), written);
    // Typed into since, the same bytes are a text of their own again.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    edit.setRtf(written);
    EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(edit), 2);
    EXPECT_NE(edit.document(), doc);
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("end!")));
    EXPECT_FALSE(edit.toPlainText().startsWith(u'x'));
    // And other RTF is read.
    edit.setRtf(rtf);
    EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(edit), 3);
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("end")));
}

// Loading a large text returns at once: the event loop goes on while it is read, a later text
// takes the place of one still being read, and an editor that goes away while it reads drops
// what is read.
TEST(RichTextEdit, ALargeTextLoadsWithoutWaitingAndALaterTextTakesItsPlace) {
    const auto large = [](const QByteArray& word) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
        for (int i = 0; rtf.size() < platform::kLargeText; ++i)
            rtf += word + ' ' + QByteArray::number(i) + "\\par ";
        return rtf + "end}";
    };
    const QByteArray first = large("first");
    const QByteArray second = large("second");
    QTextDocument expected;
    platform::readRtf(second, &expected);

    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    int shown = 0;
    QObject::connect(&edit, &platform::RichTextEdit::textShown, [&shown] { ++shown; });
    edit.loadRtf(first);
    EXPECT_TRUE(edit.isReadingText());
    EXPECT_TRUE(edit.document()->isEmpty());
    edit.loadRtf(second);
    ASSERT_TRUE(QTest::qWaitFor([&edit] { return !edit.isReadingText(); }, 60000));
    QTest::qWait(50); // the first reading, given up, shows nothing when it ends
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(edit.toPlainText(), expected.toPlainText());
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_EQ(edit.toRtf(), platform::writeRtf(expected, edit.rtfDefaults()));

    // A small text is in place when loadRtf returns.
    edit.loadRtf("{\\rtf1 small}");
    EXPECT_FALSE(edit.isReadingText());
    EXPECT_EQ(edit.toPlainText(), "small");
    EXPECT_EQ(shown, 2);

    {
        platform::RichTextEdit gone;
        gone.loadRtf(first);
        EXPECT_TRUE(gone.isReadingText());
    }
    platform::workerPool()->waitForDone();
    QApplication::processEvents();
}

// QTextEdit gives its document its width and no page height whenever it takes a document or its
// width changes. The text is laid out in pages from the first step (a text without them would
// be laid out once without and again with them, and one taller than Qt's single page would
// never end); a large text taken from the worker is shown from its top, the caret at the start.
TEST(RichTextEdit, TheTextIsLaidOutInPagesFromTheFirstStepAndATakenTextShowsFromTheTop) {
    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    edit.setPlainText(QStringLiteral("a line of the text\n").repeated(5000));
    QList<qreal> heights;
    // Each step of the layout reports the size of the text laid out so far.
    QObject::connect(edit.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     [&edit, &heights] { heights.append(edit.document()->pageSize().height()); });
    for (const int width : {240, 360}) {
        heights.clear();
        edit.resize(width, 200);
        QApplication::processEvents();
        ASSERT_FALSE(heights.isEmpty()) << width;
        for (const qreal height : heights)
            EXPECT_GT(height, 0) << width;
    }

    edit.moveCursor(QTextCursor::End);
    ASSERT_GT(edit.verticalScrollBar()->value(), 0);
    QByteArray rtf = "{\\rtf1\\ansi\\f0 ";
    for (int i = 0; rtf.size() < platform::kLargeText; ++i)
        rtf += "line " + QByteArray::number(i) + "\\par ";
    rtf += "end}";
    edit.setRtf(rtf);
    ASSERT_FALSE(edit.isReadingText());
    EXPECT_GT(edit.document()->pageSize().height(), 0);
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(edit.toPlainText().startsWith(QStringLiteral("line 0\nline 1\n")));
}

// Plain text takes the caller's style wherever it is made: a long text on a worker while the
// editor waits for it (its timers go on meanwhile), a short one at once. Either way the text
// is in place and unmodified when the call returns, the caret at the start; the long one's
// RTF was written on the worker, and is the editor's own.
TEST(RichTextEdit, PlainTextIsShownStyledAndALongOneIsMadeOnAWorkerWhileTheEditorWaits) {
    const auto italic = [](QTextDocument* doc) {
        QTextCursor all(doc);
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setFontItalic(true);
        all.mergeCharFormat(f);
    };
    const QString line = QStringLiteral("a plain line\n");
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "long" : "short");
        // A long text of a few MB: its reading outlasts the timer's period many times over.
        const QString text =
            large ? line.repeated(40 * platform::kLargeText / line.size()) : QStringLiteral("short\ntext");
        platform::RichTextEdit edit;
        edit.resize(300, 200);
        edit.show();
        edit.setPlainText("old");
        const int readings = platform::RichTextEdit::TestSeams::readingsOnWorker(edit);
        bool ticked = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ticked = ticked || edit.isReadingText(); });
        timer.start(1);
        edit.showPlainText(text, italic);
        timer.stop();
        EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(edit), readings + (large ? 1 : 0));
        EXPECT_EQ(ticked, large) << "timers go on while a long text is made";
        EXPECT_FALSE(edit.isReadingText());
        EXPECT_EQ(edit.toPlainText(), text);
        EXPECT_FALSE(edit.document()->isModified());
        EXPECT_EQ(edit.textCursor().position(), 0);
        EXPECT_TRUE(QTextCursor(edit.document()).charFormat().fontItalic());

        QTextDocument expected;
        expected.setDefaultFont(edit.document()->defaultFont());
        expected.setPlainText(text);
        italic(&expected);
        const QByteArray rtf = platform::writeRtf(expected, edit.rtfDefaults());
        EXPECT_EQ(edit.writtenRtf().has_value(), large);
        const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
        EXPECT_EQ(edit.toRtf(), rtf);
        EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread() - writes, large ? 0u : 1u)
            << "written on the worker";
        // Written, the RTF is kept until the text changes.
        ASSERT_TRUE(edit.writtenRtf().has_value());
        EXPECT_EQ(edit.writtenRtf()->rtf, edit.toRtf());
        edit.textCursor().insertText("!");
        EXPECT_FALSE(edit.writtenRtf().has_value());
    }
}

// The text areas read on a pool of their own: with every thread of Qt's global pool busy (Qt
// converts large images there while the GUI thread waits), a long text is still read. And the
// RTF of a long text changed since it was read is written off the event loop, from a copy,
// with the text the editor writes itself.
TEST(RichTextEdit, LongTextsAreReadAndWrittenOnTheProgramsOwnWorkers) {
    QThreadPool* const global = QThreadPool::globalInstance();
    std::atomic<bool> release = false;
    for (int i = 0; i < global->maxThreadCount(); ++i)
        global->start([&release] {
            while (!release.load())
                QThread::msleep(2);
        });
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    // Long enough that writing it takes the worker a while.
    for (int i = 0; rtf.size() < 32 * platform::kLargeText; ++i)
        rtf += "{\\b bold} line " + QByteArray::number(i) + "\\par ";
    rtf += "end}";

    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    edit.loadRtf(rtf);
    const bool read = QTest::qWaitFor([&edit] { return !edit.isReadingText(); }, 20000);
    release = true;
    global->waitForDone();
    ASSERT_TRUE(read);

    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" and more"));
    ASSERT_FALSE(edit.writtenRtf());
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
    ticking.start(0);
    const QByteArray waited = edit.toRtfWaiting();
    ticking.stop();
    EXPECT_GT(ticks, 0); // the event loop went on while the worker wrote
    EXPECT_EQ(waited, platform::writeRtf(*edit.document(), edit.rtfDefaults()));
    ASSERT_TRUE(edit.writtenRtf());
    EXPECT_EQ(edit.writtenRtf()->rtf, waited);
    EXPECT_EQ(edit.toRtf(), waited);
}

namespace {

// What the bounded form copies of its characters from `from` to `to`.
QString copied(platform::BoundedTextView& view, int from, int to) {
    QTextCursor selection(view.document());
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    view.copy();
    return QApplication::clipboard()->text();
}

struct BoundedCase {
    const char* name;
    // The text, as RTF or (when empty) as plain text.
    std::function<QByteArray()> rtf;
    std::function<QString()> plain;
    // The stored characters.
    std::function<QString()> stored;
    // RTF told too long for the rich layout once read, not as it is laid out.
    bool boundedWhenRead;
    // The bound the line above the text names.
    platform::BoundedTextView::Bound bound;
};

using testsupport::hangulRun;
using testsupport::unbrokenRun;

// A paragraph of `count` unbroken runs of `length` characters with a space after each, between
// two short lines. (Each begins with a letter: Qt breaks no line between two numbers.)
QString runsBetweenLines(int count, qsizetype length) {
    QString text = QStringLiteral("first line\n");
    for (int i = 0; i < count; ++i)
        text += u'x' + unbrokenRun(length - 1) + u' ';
    return text + QStringLiteral("\nthe last line");
}

// The same as RTF.
QByteArray runsBetweenLinesRtf(int count, qsizetype length) {
    return "{\\rtf1\\ansi " + runsBetweenLines(count, length).toLatin1().replace('\n', "\\par ") + '}';
}

QString shortLines(int count) {
    QString text;
    text.reserve(count * 8);
    for (int i = 0; i < count; ++i)
        text += QString::number(i % 1000000).rightJustified(6, u'0') + u'\n';
    return text + QStringLiteral("the last line");
}

// One paragraph of words past the longest the rich layout takes, between two short lines.
QString longParagraph() {
    QString line = QStringLiteral("first line\n");
    for (int i = 0; line.size() < platform::RichTextEdit::kBoundedParagraph + 50; ++i)
        line += QStringLiteral("w") + QString::number(i) + u' ';
    return line + QStringLiteral("\nthe last line");
}

// Paragraphs of four words in letters of 200 points, each word a line of its own in a narrow
// area: a text the rich layout starts on (each paragraph counted as one line of its letters, it
// is not too tall) and that passes the bounded height as it is laid out.
QByteArray largeLetters() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs400 ";
    for (int i = 0; i < 30'000; ++i)
        rtf += "x x x x\\par ";
    return rtf + "{\\fs24 the last line}}";
}

} // namespace

// A text the rich layout cannot hold is shown whole in the bounded form, read-only, with the
// line that says so: one taller than QTextEdit's height estimate holds (found on the worker
// from its count of paragraphs, or as its layout passes the bound), and one with a paragraph
// longer than the rich layout lays out in a step. Its last line is reached by scrolling, its
// text and a copy are the stored characters (display breaks add no line end), its RTF is the
// writer's RTF of the text given, and the next text takes the rich form again.
TEST(RichTextEdit, ATextTheRichLayoutCannotHoldIsShownWholeInTheBoundedForm) {
    using Bound = platform::BoundedTextView::Bound;
    const BoundedCase cases[] = {
        {"many short lines",
         {},
         [] { return shortLines(420'000); },
         [] { return shortLines(420'000); },
         false,
         Bound::Height},
        {"a long paragraph", {}, longParagraph, longParagraph, false, Bound::Paragraph},
        {"large letters",
         largeLetters,
         {},
         [] { return testsupport::plainTextOfRtf(largeLetters()); },
         false,
         Bound::Height},
        // Qt looks for the end of a run without a break opportunity again at every line it breaks
        // inside it: minutes for a million characters.
        {"a paragraph without spaces at the bound",
         {},
         [] { return runsBetweenLines(1, platform::RichTextEdit::kBoundedParagraph - 1); },
         [] { return runsBetweenLines(1, platform::RichTextEdit::kBoundedParagraph - 1); },
         false,
         Bound::Runs},
        {"a run past the longest shown, as RTF",
         [] { return runsBetweenLinesRtf(1, 24'000); },
         {},
         [] { return runsBetweenLines(1, 24'000); },
         true,
         Bound::Runs},
        {"nine long runs in a paragraph",
         {},
         [] { return runsBetweenLines(9, 8'192); },
         [] { return runsBetweenLines(9, 8'192); },
         false,
         Bound::Runs},
        // Korean is broken at its spaces, not between its syllables.
        {"Hangul without spaces past the longest run shown",
         {},
         [] {
             return QStringLiteral("first line\n") + hangulRun(24'000) + QStringLiteral("\nthe last line");
         },
         [] {
             return QStringLiteral("first line\n") + hangulRun(24'000) + QStringLiteral("\nthe last line");
         },
         false,
         Bound::Runs},
    };
    for (const BoundedCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RichTextEdit edit;
        edit.resize(300, 200);
        edit.show();
        // Large letters make a text tall with few lines.
        edit.document()->setDefaultFont(QFont(QStringLiteral("Arial"), 40));
        QByteArray expectedRtf;
        if (c.rtf) {
            const QByteArray rtf = c.rtf();
            edit.setRtf(rtf);
            QTextDocument expected;
            expected.setDefaultFont(edit.document()->defaultFont());
            platform::readRtf(rtf, &expected);
            expectedRtf = platform::writeRtf(expected, edit.rtfDefaults());
            if (!c.boundedWhenRead) {
                EXPECT_FALSE(edit.isBounded()) << "shown in the rich form first";
                // Moved to the bounded form as its layout passed the bound.
                ASSERT_TRUE(
                    QTest::qWaitFor([&edit] { return edit.isBounded() && !edit.isReadingText(); }, 120000));
            }
        } else {
            const QString text = c.plain();
            edit.showPlainText(text, {});
            QTextDocument expected;
            expected.setDefaultFont(edit.document()->defaultFont());
            expected.setPlainText(text);
            expectedRtf = platform::writeRtf(expected, edit.rtfDefaults());
        }
        ASSERT_TRUE(edit.isBounded());
        platform::BoundedTextView* const view = edit.boundedView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_TRUE(view->notice()->isVisible());
        EXPECT_EQ(view->notice()->text(), platform::BoundedTextView::noticeText(c.bound));
        EXPECT_TRUE(edit.document()->isEmpty()) << "the rich layout holds nothing";
        const QString stored = c.stored();
        // It shows from its first line, below the line that says why, none of it under that line.
        QApplication::processEvents();
        EXPECT_GE(view->viewport()->geometry().top(), view->notice()->geometry().bottom());
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(stored.startsWith(testsupport::firstLineShown(*view).left(20)));
        EXPECT_FALSE(testsupport::firstLineShown(*view).isEmpty());
        EXPECT_EQ(edit.plainText(), stored);
        EXPECT_EQ(edit.toRtf(), expectedRtf);
        // No display block is longer than a step of the plain layout.
        const QTextDocument* const doc = view->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            ASSERT_LE(b.length() - 1, platform::BoundedTextView::kDisplayLength);

        // Every line is reached by scrolling.
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(testsupport::lastLineShown(*view), QStringLiteral("the last line"));

        // A copy over display breaks and line ends gives the stored characters.
        const int from = doc->findBlockByNumber(1).position() + 3;
        const int to = doc->findBlockByNumber(3).position() + 4;
        const int at = static_cast<int>(copied(*view, 0, from).size());
        const QString part = copied(*view, from, to);
        EXPECT_TRUE(part == stored.mid(at, part.size()));
        EXPECT_GT(part.size(), to - from - 3);
        EXPECT_TRUE(copied(*view, 0, doc->characterCount() - 1) == stored);

        // A format given to the area (the format bar's) leaves the bounded text as it is; a text
        // set into the area by other means, an empty one too, takes its place.
        const quint64 serial = edit.textSerial();
        edit.setAlignment(Qt::AlignCenter);
        edit.setFontWeight(QFont::Bold);
        EXPECT_TRUE(edit.isBounded());
        EXPECT_EQ(edit.textSerial(), serial);
        EXPECT_EQ(edit.toRtf(), expectedRtf);
        edit.setPlainText(QString());
        EXPECT_FALSE(edit.isBounded());
        EXPECT_NE(edit.textSerial(), serial);
        EXPECT_FALSE(view->isVisible());

        // The next text is shown in the rich form.
        edit.setRtf("{\\rtf1 small}");
        EXPECT_FALSE(edit.isBounded());
        EXPECT_EQ(edit.boundedView(), nullptr);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(edit.toPlainText(), "small");
    }
}

// A text the area is handed as a function that makes it (Encrypt Item's cipher text, made with
// the Shared Secret; a stored body to decode) is made once: reading the shown text again, as the
// bounded form's RTF is written from it, runs nothing of that function, and the function, with
// all it holds, is let go once its text is made.
TEST(RichTextEdit, ATextHandedAsAFunctionIsMadeOnceAndTheFunctionLetGo) {
    const QString paragraph = longParagraph();
    const QByteArray rtf = "{\\rtf1\\ansi " + paragraph.toLatin1().replace('\n', "\\par ") + '}';
    struct Case {
        const char* name;
        bool plain;
    };
    for (const Case c : {Case{"plain text", true}, Case{"RTF", false}}) {
        SCOPED_TRACE(c.name);
        platform::RichTextEdit edit;
        edit.resize(300, 200);
        edit.show();
        // Nothing written on the worker: the bounded text's RTF is written from the text given.
        edit.setWritesReadRtf(false);
        auto secret = std::make_shared<QString>(QStringLiteral("the Shared Secret"));
        const std::weak_ptr<QString> held = secret;
        std::atomic<int> made = 0;
        if (c.plain) {
            edit.showPlainText(paragraph.size(), [&made, secret = std::move(secret), paragraph] {
                ++made;
                return paragraph;
            });
        } else {
            edit.loadRtf(rtf.size(), [&made, secret = std::move(secret), rtf] {
                ++made;
                return rtf;
            });
            ASSERT_TRUE(QTest::qWaitFor([&edit] { return !edit.isReadingText(); }, 60000));
        }
        ASSERT_TRUE(edit.isBounded());
        EXPECT_EQ(made.load(), 1);
        EXPECT_TRUE(held.expired()) << "the function is let go with what it holds";

        QTextDocument expected;
        expected.setDefaultFont(edit.document()->defaultFont());
        if (c.plain)
            expected.setPlainText(paragraph);
        else
            platform::readRtf(rtf, &expected);
        const QByteArray written = platform::writeRtf(expected, edit.rtfDefaults());
        EXPECT_EQ(edit.toRtfWaiting(), written);
        EXPECT_EQ(edit.toRtf(), written);
        EXPECT_EQ(edit.plainText(), expected.toPlainText());
        EXPECT_EQ(made.load(), 1) << "the text is not made again";
    }
}

// The text areas draw for their viewport (its resolution), the first document and every one
// taken from the worker alike.
TEST(RichTextEdit, EveryDocumentIsLaidOutForTheViewport) {
    platform::RichTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    EXPECT_EQ(edit.document()->documentLayout()->paintDevice(), edit.viewport());
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    for (int i = 0; rtf.size() < platform::kLargeText; ++i)
        rtf += "line " + QByteArray::number(i) + "\\par ";
    edit.setRtf(rtf + "end}");
    EXPECT_EQ(edit.document()->documentLayout()->paintDevice(), edit.viewport());
}

namespace {

// The paragraph at the bottom of a rich area scrolled to its end.
QString lastParagraphShown(platform::RichTextEdit& edit) {
    QScrollBar* const bar = edit.verticalScrollBar();
    for (int turn = 0; turn < 5; ++turn) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    return edit.cursorForPosition(QPoint(4, edit.viewport()->height() - 4)).block().text();
}

bool laidOutToItsEnd(const QTextDocument& doc) {
    const QTextLayout* const last = doc.lastBlock().layout();
    return last && last->lineCount() > 0;
}

} // namespace

// A long text keeps every line reachable at every width, changed or not: narrowed while it
// shows its end, it keeps the width it was wrapped at and the area scrolls sideways (laid out
// again there, the large letters' words would take a line each, some 37 M px, past what Qt's
// layout and QTextEdit's scroll range hold), and a changed text is never made read-only.
TEST(RichTextEdit, ALongTextNarrowedAtItsEndKeepsEveryLineReachableChangedOrNot) {
    const QString text = testsupport::plainTextOfRtf(largeLetters());
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        platform::RichTextEdit edit;
        edit.resize(1000, 300);
        edit.show();
        edit.setRtf(largeLetters());
        ASSERT_FALSE(edit.isBounded());
        edit.moveCursor(QTextCursor::End);
        if (changed)
            QTest::keyClicks(&edit, QStringLiteral(" typed"));
        const QString last =
            changed ? QStringLiteral("the last line typed") : QStringLiteral("the last line");
        ASSERT_EQ(lastParagraphShown(edit), last);

        edit.resize(300, 300);
        // Laid out again or not, what is reached is checked below.
        static_cast<void>(QTest::qWaitFor(
            [&edit] { return edit.isBounded() || laidOutToItsEnd(*edit.document()); }, 60000));
        QApplication::processEvents();
        if (edit.isBounded()) {
            // Only a text unchanged since it was shown may take the read-only form.
            EXPECT_FALSE(changed);
            ASSERT_TRUE(QTest::qWaitFor([&edit] { return !edit.isReadingText(); }, 60000));
            EXPECT_EQ(testsupport::lastLineShown(*edit.boundedView()), last);
            continue;
        }
        EXPECT_EQ(lastParagraphShown(edit), last);
        EXPECT_EQ(edit.plainText(), changed ? text + QStringLiteral(" typed") : text);
        // The lines keep their width: the area scrolls sideways to their ends.
        EXPECT_GT(edit.horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(edit.horizontalScrollBar()->isVisible());
    }
}

// While a text moves to the bounded form (its rich layout passed the bound as it was first laid
// out, or after the area narrowed), every reader of the text waits for it, as for a first read:
// a timer that reads it meanwhile never finds it empty.
TEST(RichTextEdit, EveryReaderWaitsForATextMovingToTheBoundedForm) {
    const QString text = testsupport::plainTextOfRtf(largeLetters());
    for (const bool narrowed : {false, true}) {
        SCOPED_TRACE(narrowed ? "after the area narrowed" : "as first laid out");
        platform::RichTextEdit edit;
        edit.resize(narrowed ? 1000 : 300, 200);
        edit.show();
        edit.setRtf(largeLetters());
        ASSERT_FALSE(edit.isBounded());
        if (narrowed) {
            ASSERT_TRUE(QTest::qWaitFor([&edit] { return laidOutToItsEnd(*edit.document()); }, 120000));
            ASSERT_FALSE(edit.isBounded());
        }
        int seen = 0;
        int empty = 0;
        QTimer reader;
        reader.setInterval(1);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (!edit.isBounded())
                return;
            ++seen;
            if (edit.plainText().isEmpty() || edit.toRtfWaiting().isEmpty())
                ++empty;
        });
        reader.start();
        if (narrowed)
            edit.resize(300, 200);
        ASSERT_TRUE(QTest::qWaitFor([&edit] { return edit.isBounded() && !edit.isReadingText(); }, 120000));
        QTest::qWait(20);
        reader.stop();
        EXPECT_GT(seen, 0);
        EXPECT_EQ(empty, 0);
        EXPECT_EQ(edit.plainText(), text);
    }
}

// A text given to the area and given up for Quit while it is read is never taken for the area's:
// the area holds the text it held, in its document, changed or not (a typed edit stays an edit,
// an unchanged text unchanged), with its text serial and its RTF, and the call says so.
TEST(RichTextEdit, ATextGivenUpForQuitLeavesTheAreaAsItWas) {
    QByteArray large = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    while (large.size() <= platform::kLargeText)
        large += "a line of the text given\\par ";
    large += "end}";
    for (const bool typed : {false, true})
        for (const bool plain : {false, true}) {
            SCOPED_TRACE(std::string(typed ? "typed into" : "unchanged") +
                         (plain ? ", plain text" : ", RTF"));
            platform::RichTextEdit edit;
            edit.resize(300, 200);
            edit.show();
            ASSERT_TRUE(edit.setRtf("{\\rtf1\\ansi the text held}"));
            if (typed) {
                edit.moveCursor(QTextCursor::End);
                QTest::keyClicks(&edit, QStringLiteral(" and typed"));
            }
            const QTextDocument* const doc = edit.document();
            const QString text = edit.plainText();
            const bool modified = doc->isModified();
            const quint64 serial = edit.textSerial();
            const QByteArray rtf = edit.toRtf();

            platform::setWorkHold([](bool reading) {
                const QDeadlineTimer bound(20'000);
                while (reading && !platform::fWorkGivenUp() && !bound.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            platform::sRequestQuit();
            const bool shown = plain ? edit.showPlainText(platform::kLargeText,
                                                          [] { return QString(platform::kLargeText, u'x'); })
                                     : edit.setRtf(large);
            platform::sForgetQuitRequest();
            platform::setWorkHold({});
            platform::workerPool()->waitForDone();
            EXPECT_FALSE(shown);
            EXPECT_FALSE(edit.isReadingText());
            EXPECT_EQ(edit.document(), doc);
            EXPECT_EQ(edit.plainText(), text);
            EXPECT_EQ(doc->isModified(), modified);
            EXPECT_EQ(edit.textSerial(), serial);
            EXPECT_EQ(edit.toRtf(), rtf);
        }
}

// The bounded form's line says why in a narrow area too (the Tab View's 400 px in its 14 point
// letters): it wraps, every word shown, and the text begins below it.
TEST(RichTextEdit, TheBoundedFormsLineWrapsInANarrowArea) {
    platform::BoundedTextView view;
    view.setFont(QFont(QStringLiteral("Monaco"), 14));
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    using Bound = platform::BoundedTextView::Bound;
    for (const Bound bound : {Bound::Height, Bound::Paragraph, Bound::Runs}) {
        view.setBound(bound);
        QApplication::processEvents();
        const QLabel* const notice = view.notice();
        const QRect room = notice->contentsRect();
        const QFontMetrics metrics = notice->fontMetrics();
        const QString text = platform::BoundedTextView::noticeText(bound);
        ASSERT_GT(metrics.horizontalAdvance(text), room.width()) << "the line is longer than the area";
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10'000), Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), room.height());
        EXPECT_EQ(notice->text(), text);
        EXPECT_GE(view.viewport()->geometry().top(), notice->geometry().bottom());
    }
}

// In an area so short that the text below the line has less room than a line of it, the end of
// the scroll range still shows the last line (not a range past it, with nothing at the top).
TEST(RichTextEdit, TheBoundedFormsLastLineIsReachedInAShortArea) {
    const QFont font(QStringLiteral("Monaco"), 14);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line ") + QString::number(i) + u'\n';
    text += QStringLiteral("the last line");
    const std::unique_ptr<QTextDocument> doc =
        platform::BoundedTextView::makeBounded(text, QTextCharFormat(), font, 4);
    platform::BoundedTextView view;
    view.setFont(font);
    view.setDocument(doc.get());
    view.resize(400, 300);
    view.show();
    view.setBound(platform::BoundedTextView::Bound::Paragraph);
    QApplication::processEvents();
    const int line = QFontMetrics(font).lineSpacing();
    for (const int room : {line / 4, line / 2, line, 300}) {
        SCOPED_TRACE(room);
        view.resize(400, view.viewport()->geometry().top() + view.frameWidth() + room);
        QApplication::processEvents();
        ASSERT_EQ(view.viewport()->height(), room);
        EXPECT_EQ(testsupport::lastLineShown(view), QStringLiteral("the last line"));
    }
}

namespace {

QMimeData* plainData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

QMimeData* rtfData(const QByteArray& rtf) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    return data;
}

// RTF of `paragraphs` paragraphs of letters of `halfPoints`, every other one bold.
QByteArray rtfParagraphs(int paragraphs, int halfPoints) {
    QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs" + QByteArray::number(halfPoints) + " ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += i % 2 ? "{\\b bold " + QByteArray::number(i) + "}\\par "
                     : "plain " + QByteArray::number(i) + "\\par ";
    return rtf + "end}";
}

QString linesOf(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line ") + QString::number(i) + u'\n';
    return text;
}

// Shows `text` in `edit`, the caret at `at`.
void showWithCaretAt(platform::RichTextEdit& edit, const QString& text, int at) {
    edit.showPlainText(text, {});
    QTextCursor caret(edit.document());
    caret.setPosition(at);
    edit.setTextCursor(caret);
}

void dropOnto(platform::RichTextEdit& edit, QMimeData* data) {
    const std::unique_ptr<QMimeData> owned(data);
    const QPoint at = edit.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
}

// A drag of the selection [from, to) inside `edit`, dropped as a Move on the place of character
// `at`: the data Qt's text area makes of the selection, carried by a drag started in the area's
// viewport; whether the drop was taken as a move.
bool moveInside(platform::RichTextEdit& edit, int from, int to, int at) {
    QTextCursor selection(edit.document());
    selection.setPosition(to);
    selection.setPosition(from, QTextCursor::KeepAnchor);
    edit.setTextCursor(selection);
    edit.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QTextDocumentFragment fragment(selection);
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    const std::unique_ptr<QDrag> drag = std::make_unique<QDrag>(edit.viewport());
    drag->setMimeData(data);
    QTextCursor place(edit.document());
    place.setPosition(at);
    const QPoint point = edit.cursorRect(place).center();
    EXPECT_TRUE(edit.viewport()->rect().contains(point));
    QDragEnterEvent enter(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    // (Shift proposes a Move.)
    QDropEvent drop(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(edit.viewport(), &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::MoveAction;
}

} // namespace

// A paste or a drop that would take a note past the bounds of the rich form (its lines at their
// lowest letters taller than the height bound, a paragraph longer than the character bound, or
// one whose runs without a break opportunity weigh more than the longest run, also once joined to
// the paragraph at the caret) is not made: a box says why, and the note and
// the clipboard stay as they were. A move inside the note so refused leaves the dragged text where
// it was.
TEST(RichTextEdit, AnInsertionPastTheBoundsIsRefusedAndTheNoteAndClipboardStayAsTheyWere) {
    const QString small = QStringLiteral("a small note");
    const QString longParagraphNote =
        QStringLiteral("before ") + QStringLiteral("a ").repeated(50'000) + QStringLiteral(" after");
    const QString runNote = QStringLiteral("before ") + unbrokenRun(10'000) + QStringLiteral(" after");
    const struct {
        const char* name;
        QString note;
        int caret;
        std::function<QMimeData*()> data;
        bool drop;
        // A move of the note's characters [first, second) to the caret.
        std::pair<int, int> moved = {0, 0};
    } cases[] = {
        {"1.5 million lines", small, 2,
         [] { return plainData(QStringLiteral("line\n").repeated(1'500'000)); }, false},
        // Qt lays a 12-point line out 19 pixels high, past its reach at this many.
        {"1,141,713 short lines at 12 points", small, 2,
         [] { return plainData(QStringLiteral("line\n").repeated(1'141'712)); }, false},
        {"1.5 million lines dropped", small, 2,
         [] { return plainData(QStringLiteral("line\n").repeated(1'500'000)); }, true},
        {"a paragraph past the bound", small, 2,
         [] {
             return plainData(QStringLiteral("p ").repeated(platform::RichTextEdit::kBoundedParagraph / 2) +
                              u'p');
         },
         false},
        {"a paragraph past the bound once joined", longParagraphNote, 50'000,
         [] { return plainData(QStringLiteral("b ").repeated(500'000)); }, false},
        {"a paragraph without spaces at the bound", small, 2,
         [] { return plainData(unbrokenRun(platform::RichTextEdit::kBoundedParagraph)); }, false},
        {"a run past the longest", small, 2, [] { return plainData(unbrokenRun(platform::kLongestRun + 1)); },
         false},
        {"20,001 Hangul syllables without a space", small, 2, [] { return plainData(hangulRun(20'001)); },
         false},
        {"a run past the longest dropped", small, 2,
         [] { return plainData(unbrokenRun(platform::kLongestRun + 1)); }, true},
        {"a run past the longest once joined", runNote, 5'000, [] { return plainData(unbrokenRun(8'000)); },
         false},
        {"a run past the longest once joined after the last line", runNote, 500,
         [] { return plainData(QStringLiteral("line\n") + unbrokenRun(8'000)); }, false},
        {"five long runs in a paragraph", small, 2, [] { return plainData(runsBetweenLines(5, 8'192)); },
         false},
        {"rich text of a run past the longest", small, 2,
         [] { return rtfData(runsBetweenLinesRtf(1, platform::kLongestRun + 1)); }, false},
        {"rich text of large letters", small, 2, [] { return rtfData(rtfParagraphs(80'000, 400)); }, false},
        {"a run moved inside the note past the longest once joined",
         runNote + u'\n' + unbrokenRun(8'000),
         200,
         nullptr,
         true,
         {int(runNote.size()) + 1, int(runNote.size()) + 8'001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::presenter().clear();
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        // Only a drop needs the area on screen; the bounds are told without a layout.
        if (c.drop)
            edit.show();
        edit.showPlainText(c.note, {});
        QTextCursor caret(edit.document());
        caret.setPosition(c.caret);
        edit.setTextCursor(caret);
        QMimeData* const data = c.data ? c.data() : nullptr;
        const QString clipboardText = data ? data->text() : QString();
        if (c.moved.second > 0) {
            EXPECT_TRUE(moveInside(edit, c.moved.first, c.moved.second, c.caret));
            const QTextCursor kept = edit.textCursor();
            EXPECT_EQ(kept.selectionStart(), c.moved.first) << "the dragged text still selected";
            EXPECT_EQ(kept.selectionEnd(), c.moved.second);
        } else if (c.drop) {
            dropOnto(edit, data);
        } else {
            QApplication::clipboard()->setMimeData(data);
            edit.paste();
        }
        QApplication::processEvents();
        EXPECT_TRUE(edit.toPlainText() == c.note);
        EXPECT_FALSE(edit.document()->isModified());
        EXPECT_FALSE(edit.document()->isUndoAvailable());
        EXPECT_FALSE(edit.isBounded());
        if (!c.drop) {
            EXPECT_TRUE(QApplication::clipboard()->text() == clipboardText);
        }
        const std::vector<platform::MessageBoxSpec> boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("This Text Is Too Long to Be Put into a Note Here ..."));
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("1,048,576 characters")));
        EXPECT_EQ(boxes[0].text, platform::RichTextEdit::tooLongText());
    }
}

// A move inside the note goes in whole, short or long (read on a worker and put in a piece at a
// time), the dragged text taken out once it is in: one Undo gives the note back. Dropped on the
// dragged text itself, it stays where it is.
TEST(RichTextEdit, AMoveInsideTheNoteGoesInWholeAndOneUndoGivesTheNoteBack) {
    const QString paragraph = QStringLiteral("word ").repeated(14'000);
    const QString longNote = QStringLiteral("start\n") + paragraph + QStringLiteral("\nend");
    const struct {
        const char* name;
        QString note;
        std::pair<int, int> moved;
        int at;
        QString made;
    } cases[] = {
        {"a word", QStringLiteral("one two three"), {4, 8}, 1, QStringLiteral("otwo ne three")},
        {"a long paragraph",
         longNote,
         {6, 6 + int(paragraph.size())},
         2,
         QStringLiteral("st") + paragraph + QStringLiteral("art\n\nend")},
        {"a word dropped on itself",
         QStringLiteral("one two three"),
         {4, 8},
         6,
         QStringLiteral("one two three")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::presenter().clear();
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        edit.show();
        edit.showPlainText(c.note, {});
        QApplication::processEvents();
        EXPECT_TRUE(moveInside(edit, c.moved.first, c.moved.second, c.at));
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit.toPlainText() == c.made; }, 30'000));
        EXPECT_TRUE(testsupport::presenter().boxes().empty());
        if (c.made == c.note)
            continue;
        edit.undo();
        QApplication::processEvents();
        EXPECT_TRUE(edit.toPlainText() == c.note);
        EXPECT_FALSE(edit.document()->isUndoAvailable()) << "one step";
    }
}

// The longest run without a line break opportunity that a paste makes goes in, and a key typed
// inside it goes in too: the note stays in the rich form when shown again. One character more is
// refused. A stored text is shown in the rich form up to a longer run, some 23,170 characters
// (twice the weight), so that a few keys typed into a pasted run do not make the note read-only
// once saved; past that it is shown in the bounded form.
TEST(RichTextEdit, TheLongestRunsArePastedAndShownEditableAndOneCharacterMoreIsNot) {
    const qsizetype shownRun = qsizetype(std::sqrt(double(platform::kHeaviestShownRuns)));
    ASSERT_EQ(shownRun, 23'170);
    const struct {
        const char* name;
        bool pasted;
        QString text;
        bool rich;
    } cases[] = {
        {"shown", false, runsBetweenLines(1, shownRun), true},
        {"shown, one character more", false, runsBetweenLines(1, shownRun + 1), false},
        {"eight runs of half the pasted length shown", false, runsBetweenLines(8, platform::kLongestRun / 2),
         true},
        {"pasted", true, unbrokenRun(platform::kLongestRun), true},
        {"pasted, one character more", true, unbrokenRun(platform::kLongestRun + 1), false},
        {"four runs of half its length pasted", true, runsBetweenLines(4, platform::kLongestRun / 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::presenter().clear();
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        edit.show();
        QString expected = c.text;
        int inRun = 11 + 100; // past "first line\n"
        if (c.pasted) {
            const QString note = QStringLiteral("before  after");
            showWithCaretAt(edit, note, 7);
            paste(edit, plainData(c.text));
            expected = c.rich ? note.left(7) + c.text + note.mid(7) : note;
            inRun = c.text.startsWith(QStringLiteral("first line")) ? 7 + 11 + 100 : 7 + 100;
        } else {
            edit.showPlainText(c.text, {});
        }
        QApplication::processEvents();
        EXPECT_EQ(edit.isBounded(), !c.rich && !c.pasted);
        EXPECT_EQ(testsupport::presenter().boxes().size(), !c.rich && c.pasted ? 1u : 0u);
        EXPECT_TRUE(edit.plainText() == expected);
        if (!c.rich)
            continue;
        QTextCursor caret(edit.document());
        caret.setPosition(inRun);
        edit.setTextCursor(caret);
        QTest::keyClicks(&edit, QStringLiteral("zz"));
        QApplication::processEvents();
        EXPECT_FALSE(edit.isBounded());
        EXPECT_TRUE(edit.document()->isModified());
        const QString typed = expected.left(inRun) + QStringLiteral("zz") + expected.mid(inRun);
        EXPECT_TRUE(edit.plainText() == typed);
        if (c.pasted) {
            // As after a save, the note shown again as stored.
            edit.showPlainText(typed, {});
            EXPECT_FALSE(edit.isBounded());
        }
    }
}

// A large paste inside the bounds goes in whole, in its formats, and the event loop goes on
// meanwhile: it goes into the shown note a piece at a time, a changed text (not a text shown),
// the caret after the insertion as after any paste. Undo right after it gives the note back as
// it was, and the edits before it can still be undone.
TEST(RichTextEdit, ALargePasteGoesInWholeWhileTheEventLoopGoesOnAndUndoGivesTheNoteBack) {
    const QString lines = linesOf(200'000);
    const QString paragraph = QStringLiteral("word ").repeated(200'000);
    QTextDocument richExpected;
    platform::readRtf(rtfParagraphs(100'000, 24), &richExpected);
    const struct {
        const char* name;
        std::function<QMimeData*()> data;
        QString inserted;
    } cases[] = {
        {"200,000 lines", [&] { return plainData(lines); }, lines},
        {"a paragraph of a million characters", [&] { return plainData(paragraph); }, paragraph},
        {"rich text of 100,000 paragraphs", [] { return rtfData(rtfParagraphs(100'000, 24)); },
         richExpected.toPlainText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::presenter().clear();
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        edit.showPlainText(QStringLiteral("before after"), {});
        int shown = 0;
        QObject::connect(&edit, &platform::RichTextEdit::textShown, [&shown] { ++shown; });
        QTextCursor caret(edit.document());
        caret.setPosition(7);
        edit.setTextCursor(caret);
        QTest::keyClicks(&edit, QStringLiteral("typed "));
        ASSERT_EQ(edit.toPlainText(), QStringLiteral("before typed after"));

        QApplication::clipboard()->setMimeData(c.data());
        int turns = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&turns] { ++turns; });
        ticks.start();
        edit.paste();
        ticks.stop();
        EXPECT_GT(turns, 0) << "the event loop went on while the text was made";
        EXPECT_TRUE(testsupport::presenter().boxes().empty());
        EXPECT_TRUE(edit.toPlainText() ==
                    QStringLiteral("before typed ") + c.inserted + QStringLiteral("after"));
        EXPECT_EQ(edit.textCursor().position(), 13 + c.inserted.size());
        EXPECT_FALSE(edit.isBounded());
        EXPECT_EQ(shown, 0) << "a changed text, not one shown";
        EXPECT_TRUE(edit.document()->isModified());
        if (c.name == std::string_view("rich text of 100,000 paragraphs")) {
            const QTextBlock bold = edit.document()->findBlockByNumber(1);
            EXPECT_EQ(bold.text(), QStringLiteral("bold 1"));
            EXPECT_TRUE(bold.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
        }

        edit.undo();
        QApplication::processEvents();
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("before typed after"));
        EXPECT_EQ(edit.textCursor().position(), 13);
        for (int step = 0; step < 20 && edit.document()->isUndoAvailable(); ++step) {
            edit.undo();
            QApplication::processEvents();
        }
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("before after"));
    }
}

// Large pastes one after another at the end of a note come out in the order they were made:
// each leaves the caret after what it put in, as a short one does.
TEST(RichTextEdit, LargePastesOneAfterAnotherKeepTheirOrder) {
    platform::RichTextEdit edit;
    edit.resize(400, 300);
    edit.showPlainText(QStringLiteral("note\n"), {});
    edit.moveCursor(QTextCursor::End);
    QString expected = QStringLiteral("note\n");
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
        QString text;
        for (int i = 0; text.size() < platform::kLargeText + 1000; ++i)
            text += name + u' ' + QString::number(i) + u'\n';
        paste(edit, plainData(text));
        expected += text;
        EXPECT_EQ(edit.textCursor().position(), expected.size()) << name.toStdString();
        QTest::keyClicks(&edit, name);
        expected += name;
    }
    EXPECT_TRUE(edit.toPlainText() == expected);
}

// The check counts each line at the height Qt lays it out at, so the tallest text it lets in is
// laid out within Qt's reach: its scroll range goes to its end. One line more is refused. A
// paragraph of letters of several sizes is a line of its tallest.
TEST(RichTextEdit, WhatThePasteCheckLetsInIsReachableToItsEnd) {
    const QFont arial(QStringLiteral("Arial"), 12);
    const struct {
        const char* name;
        // The note's default font, that of the tallest letters, and the paste of `lines` lines.
        QFont font;
        QFont tallest;
        std::function<QMimeData*(int lines)> data;
    } cases[] = {
        // As tall as a million short lines in far fewer paragraphs.
        {"large letters", QFont(QStringLiteral("Arial"), 96), QFont(QStringLiteral("Arial"), 96),
         [](int lines) { return plainData(QStringLiteral("x\n").repeated(lines - 1) + u'x'); }},
        {"a letter of 1 point and one of 200 points in each paragraph", arial,
         QFont(QStringLiteral("Arial"), 200),
         [](int lines) {
             const QByteArray paragraph = "{\\fs2 x}{\\fs400 y}";
             return rtfData("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 " +
                            (paragraph + "\\par ").repeated(lines - 1) + paragraph + '}');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::presenter().clear();
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        edit.document()->setDefaultFont(c.font);
        edit.showPlainText(QString(), {});
        const QFontMetricsF metrics(c.tallest);
        const qreal pitch =
            std::ceil(metrics.ascent() + metrics.descent() + std::max<qreal>(metrics.leading(), 0));
        const qreal margins = 2 * edit.document()->documentMargin();
        const int lines = int((platform::RichTextEdit::kBoundedHeight - margins) / pitch);
        paste(edit, c.data(lines));
        ASSERT_TRUE(testsupport::presenter().boxes().empty()) << "refused";
        ASSERT_EQ(edit.document()->blockCount(), lines);
        edit.show();
        const qreal height = edit.document()->documentLayout()->documentSize().height();
        EXPECT_EQ(height, margins + lines * pitch) << "counted as Qt lays it out";
        EXPECT_LE(height, 21'474'836) << "within Qt's reach";
        QApplication::processEvents();
        QScrollBar* const bar = edit.verticalScrollBar();
        EXPECT_GE(bar->maximum() + edit.viewport()->height(), int(height) - 1) << "every line reachable";
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_EQ(edit.cursorForPosition(QPoint(5, edit.viewport()->height() - 5)).blockNumber(), lines - 1);

        // The caret at the end takes the tallest letters' format.
        edit.moveCursor(QTextCursor::End);
        paste(edit, plainData(QStringLiteral("\nx")));
        EXPECT_EQ(testsupport::presenter().boxes().size(), 1u) << "one line more is past the bound";
        EXPECT_EQ(edit.document()->blockCount(), lines);
    }
}

// A short paste, and typing, into a note of many paragraphs counts only the paragraphs it
// changes: the note's count is kept as it changes, not made again.
TEST(RichTextEdit, AShortPasteIntoATallNoteCountsOnlyWhatItChanges) {
    platform::RichTextEdit edit;
    edit.resize(400, 300);
    edit.showPlainText(linesOf(200'000), {});
    for (const int at : {edit.document()->characterCount() / 2, 0}) {
        QTextCursor caret(edit.document());
        caret.setPosition(at);
        edit.setTextCursor(caret);
        const qint64 before = platform::testSeams::paragraphsCounted();
        paste(edit, plainData(QStringLiteral("word")));
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        paste(edit, plainData(QStringLiteral("two\nlines")));
        EXPECT_LT(platform::testSeams::paragraphsCounted() - before, 50) << at;
    }
    EXPECT_EQ(edit.document()->blockCount(), 200'003);
}

// The count kept as a document changes is the count made afresh of the document as it stands.
TEST(ExtentTally, IsTheCountMadeAfreshWhateverTheChange) {
    QTextDocument doc;
    // (A document tells of its changes once it has a layout.)
    doc.setDocumentLayout(new platform::NoLayout(&doc));
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    doc.setPlainText(linesOf(500));
    const std::shared_ptr<platform::ExtentTally> tally = platform::ExtentTally::of(doc);
    QObject::connect(&doc, &QTextDocument::contentsChange,
                     [&](int from, int, int added) { tally->changed(doc, from, added); });
    const auto cursorAt = [&](int from, int to) {
        QTextCursor c(&doc);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        return c;
    };
    const auto refill = [&](int lines, qreal points) {
        doc.setPlainText(linesOf(lines));
        QTextCharFormat size;
        size.setFontPointSize(points);
        cursorAt(0, doc.characterCount() - 1).mergeCharFormat(size);
    };
    QTextCharFormat large;
    large.setFontPointSize(40);
    QTextCharFormat small;
    small.setFontPointSize(6);
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"paragraphs inserted", [&] { cursorAt(100, 100).insertText(QStringLiteral("a\nbb\nccc\n")); }},
        {"paragraphs taken out across their ends", [&] { cursorAt(50, 400).removeSelectedText(); }},
        {"two paragraphs joined", [&] { cursorAt(30, 31).removeSelectedText(); }},
        {"letters made larger", [&] { cursorAt(0, 200).mergeCharFormat(large); }},
        {"a few letters made smaller", [&] { cursorAt(10, 12).mergeCharFormat(small); }},
        {"a paragraph made long", [&] { cursorAt(20, 20).insertText(QString(5000, u'w')); }},
        {"a run past the longest typed in", [&] { cursorAt(20, 20).insertText(unbrokenRun(20'000)); }},
        {"the run broken by a space", [&] { cursorAt(10'020, 10'020).insertText(QStringLiteral(" ")); }},
        {"undone", [&] { doc.undo(); }},
        {"undone again", [&] { doc.undo(); }},
        {"redone", [&] { doc.redo(); }},
        {"all selected and replaced", [&] { cursorAt(0, doc.characterCount() - 1).insertText(linesOf(20)); }},
        {"another default font", [&] { doc.setDefaultFont(QFont(QStringLiteral("Arial"), 20)); }},
        {"cleared", [&] { doc.clear(); }},
        // A document cleared numbers its formats afresh: one number is another format now.
        // Filled afresh (as the area fills its own document for each short note): the same
        // number is another format now.
        {"refilled in letters of 6 points", [&] { refill(40, 6); }},
        {"refilled in letters of 72 points", [&] { refill(30, 72); }},
        {"a large letter among small ones", [&] { cursorAt(1, 2).mergeCharFormat(large); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        QTextDocument fresh;
        fresh.setDefaultFont(doc.defaultFont());
        QTextCursor(&fresh).insertFragment(QTextDocumentFragment(&doc));
        const platform::TextExtent made = platform::ExtentTally::of(fresh)->extent(fresh);
        const platform::TextExtent kept = tally->extent(doc);
        EXPECT_EQ(kept.leastHeight, made.leastHeight);
        EXPECT_EQ(kept.longestParagraph, made.longestParagraph);
        EXPECT_EQ(kept.heaviestRuns, made.heaviestRuns);
        if (c.name == std::string_view("a run past the longest typed in")) {
            EXPECT_GT(kept.heaviestRuns, platform::kHeaviestRuns);
        }
    }
}

namespace {

// The weight of the runs of `paragraph` as Qt's layout breaks its lines: laid out where no two
// runs fit a line, each line holds one run and the spaces after it.
qint64 weightLaidOut(const QString& paragraph) {
    QTextLayout layout(paragraph, QFont(QStringLiteral("Arial"), 12));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qint64 weight = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        qsizetype length = line.textLength();
        while (length > 0 && paragraph.at(line.textStart() + length - 1).isSpace())
            --length;
        // (Runs of a few lines weigh nothing.)
        if (length > 256)
            weight += qint64(length) * length;
    }
    layout.endLayout();
    return weight;
}

// `sample` again and again, with a run of `run` (if any) after every 40th, to past `length`.
QString repeated(const QString& sample, const QString& run, qsizetype length) {
    QString text;
    for (int i = 0; text.size() <= length; ++i)
        text += i % 40 == 39 ? run + u' ' : sample;
    return text;
}

} // namespace

// A paragraph's runs are weighed at the line break opportunities Qt's layout breaks its lines at,
// in every script: Korean at its spaces alone, Thai between its words, Han between ideographs.
TEST(TextExtent, RunsAreWeighedAtTheBreaksQtsLayoutMakes) {
    const qsizetype length = platform::kLongestRun + 1'000;
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"Hangul without spaces", hangulRun(20'001)},
        {"Hangul words",
         repeated(QStringLiteral("한국어 문장은 띄어쓰기로 나뉜다. "), hangulRun(600), length)},
        {"Hangul beside Han, Latin, digits, hyphens and brackets",
         repeated(QStringLiteral("한국中文abc-한글(테스트)123한「가」나, "), QString(), length).remove(u' ')},
        {"Thai", repeated(QStringLiteral("ภาษาไทยไม่มีการเว้นวรรคระหว่างคำ "), QString(), length).remove(u' ')},
        {"Han", repeated(QStringLiteral("中文没有空格，句子很长。"), unbrokenRun(700), length)},
        {"Latin", repeated(QStringLiteral("Words, well-known ones (and others) break lines. "),
                           unbrokenRun(900), length)},
        {"Arabic", repeated(QStringLiteral("اللغة العربية تكتب من اليمين إلى اليسار. "),
                            QStringLiteral("العربية").repeated(100), length)},
        {"Hebrew", repeated(QStringLiteral("עברית נכתבת מימין לשמאל. "),
                            QStringLiteral("עברית").repeated(100), length)},
        {"Devanagari", repeated(QStringLiteral("हिन्दी भाषा देवनागरी लिपि में लिखी जाती है। "),
                                QStringLiteral("देवनागरी").repeated(50), length)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.text.size(), platform::kLongestRun);
        EXPECT_EQ(platform::runWeight(c.text), weightLaidOut(c.text));
    }
    EXPECT_EQ(platform::runWeight(hangulRun(20'001)), qint64(20'001) * 20'001);
}

// Rich content with many pictures has them taken out in one pass over its text, not one search
// of the whole text for each picture.
TEST(RichTextEdit, ManyPicturesAreTakenOutInOnePass) {
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("w%1 <img src='data:image/png;base64,iVBORw0KGgo=' width=4 height=4>").arg(i);
    html += QStringLiteral("</p><p><img src='x.png'><img src='y.png'>end</p>");
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "short");
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        edit.showPlainText(QString(), {});
        auto* data = new QMimeData;
        data->setHtml(large ? html : html.right(40'000));
        paste(edit, data);
        const QString text = edit.toPlainText();
        EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nend")));
        if (large) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("w0 w1 w2 ")));
        }
        EXPECT_EQ(platform::TextInsertion::TestSeams::picturePasses(), 1);
    }
}

namespace {

void removeObjects(QTextDocument& doc) {
    QTextCursor object(&doc);
    while (!(object = doc.find(QString(QChar::ObjectReplacementCharacter), object)).isNull())
        object.removeSelectedText();
}

// `rtf` with `inserted` put in before the brace that ends it.
QByteArray beforeTheEnd(const QByteArray& rtf, const QByteArray& inserted) {
    const qsizetype end = rtf.lastIndexOf('}');
    return end < 0 ? rtf + inserted : rtf.left(end) + inserted + rtf.mid(end);
}

} // namespace

// Whatever its size, a paste puts into the note what one QTextCursor::insertFragment of the
// reader's document puts in (for HTML, of the document read from the RTF the writer writes of
// Qt's reading, less its objects): the same text, paragraphs and formats, paragraph by paragraph
// and format by format, at the start, in the middle and at the end of a note. Each document of
// the test data and a few shapes go in by the three paths: short; long rich text of a short
// text (read on a worker); and a long text (read there, and put in a piece at a time).
TEST(RichTextEdit, APasteOfAnySizeMakesWhatOneInsertionOfTheReadDocumentMakes) {
    struct Source {
        std::string name;
        QByteArray rtf;
        QString html;
    };
    std::vector<Source> sources;
    const QString dataDir = QStringLiteral(KESTOVA_RTF_DATA);
    QDirIterator files(dataDir, {QStringLiteral("*.rtf"), QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QLatin1String(".rtf")))
            sources.push_back({file.mid(dataDir.size()).toStdString(), readFile(file), {}});
        else
            sources.push_back(
                {file.mid(dataDir.size()).toStdString(), {}, QString::fromUtf8(readFile(file))});
    }
    ASSERT_GE(sources.size(), 12u);
    sources.push_back({"a centred title",
                       "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\qc\\f0\\fs36\\b A Title\\b0\\par"
                       "\\pard\\fs24 the body\\par end}",
                       {}});
    sources.push_back(
        {"a right-aligned first line", "{\\rtf1\\ansi\\qr\\i right\\i0\\par\\ql left\\par}", {}});
    sources.push_back({"an empty first paragraph", "{\\rtf1\\ansi\\qc\\par centred\\par}", {}});
    sources.push_back(
        {"a colour table after text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\cf2 early \\b x\\b0 \\cf0 y\\par "
         "{\\colortbl;\\red1\\green2\\blue3;\\red0\\green128\\blue0;}\\cf2 late \\b z\\b0 \\cf0 w\\par end}",
         {}});
    sources.push_back(
        {"a font table after text",
         "{\\rtf1\\ansi\\f3 early \\b x\\b0 \\f0 y\\par {\\fonttbl{\\f3\\fnil Courier New;}}\\f3 late "
         "\\b z\\b0 \\f0 w\\par end}",
         {}});
    sources.push_back(
        {"HTML of a centred title and a picture",
         {},
         QStringLiteral("<p align=center><b>Title</b></p><p>before <img src=photo.png alt=Bob's> after"
                        "</p><p>more <i>words</i></p>")});
    sources.push_back({"HTML of quotes in unquoted values",
                       {},
                       QStringLiteral("<p>x<img src=a'b.png title=\"q'\">y</p><p>z</p>")});
    sources.push_back({"HTML of a picture in a comment",
                       {},
                       QStringLiteral("<p>a<!-- <img --> b</p><p align=right>c</p>")});

    const QByteArray note =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Times New Roman;}}\\qr\\f0\\fs28 first {\\b line}"
        "\\par\\pard\\qc middle {\\i paragraph} here\\par\\pard last words}";
    QString filler;
    QByteArray fillerRtf;
    // Some 66 K characters of text.
    for (qsizetype i = 0, text = 0; text < platform::kLargeText + 2'000; ++i) {
        text += QStringLiteral("filler %1").arg(i).size() + 1;
        filler += QStringLiteral("<p>filler %1</p>").arg(i);
        fillerRtf += "\\par filler " + QByteArray::number(i);
    }
    const QByteArray pictureRtf = "{\\*\\kestovatest " + QByteArray(platform::kLargeText, 'a') + "}";
    const QString comment =
        QStringLiteral("<!--") + QString(platform::kLargeText, u'a') + QStringLiteral("-->");
    enum class Path { Short, LongShortText, LongText };
    const std::pair<Path, const char*> paths[] = {{Path::Short, "short"},
                                                  {Path::LongShortText, "long rich text of a short text"},
                                                  {Path::LongText, "long text"}};
    for (const Source& source : sources) {
        for (const auto& [path, pathName] : paths) {
            QByteArray rtf = source.rtf;
            QString html = source.html;
            if (path == Path::LongShortText) {
                rtf = rtf.isEmpty() ? rtf : beforeTheEnd(rtf, pictureRtf);
                html = html.isEmpty() ? html : html + comment;
            } else if (path == Path::LongText) {
                rtf = rtf.isEmpty() ? rtf : beforeTheEnd(rtf, fillerRtf);
                html = html.isEmpty() ? html : html + filler;
            }
            const qsizetype size = rtf.isEmpty() ? html.size() : rtf.size();
            ASSERT_EQ(size >= platform::kLargeText, path != Path::Short) << source.name;
            for (const char* place : {"start", "middle", "end"}) {
                SCOPED_TRACE(source.name + ", " + pathName + ", at the " + place);
                platform::RichTextEdit edit;
                edit.resize(400, 300);
                edit.setRtf(note);
                platform::RichTextEdit expected;
                expected.resize(400, 300);
                expected.setRtf(note);
                ASSERT_EQ(edit.toPlainText(),
                          QStringLiteral("first line\nmiddle paragraph here\nlast words"));
                const int at = place == std::string_view("start")    ? 0
                               : place == std::string_view("middle") ? 18
                                                                     : edit.document()->characterCount() - 1;

                // The reader's document, inserted at once.
                QTextDocument read;
                read.setDefaultFont(expected.document()->defaultFont());
                if (!rtf.isEmpty()) {
                    platform::readRtf(rtf, &read);
                } else {
                    QTextDocument qt;
                    qt.setDefaultFont(expected.document()->defaultFont());
                    qt.setHtml(html);
                    removeObjects(qt);
                    platform::readRtf(platform::writeRtf(qt, expected.rtfDefaults()), &read);
                }
                removeObjects(read);
                if (read.isEmpty())
                    continue; // nothing to insert
                QTextCursor into(expected.document());
                into.setPosition(at);
                into.insertFragment(QTextDocumentFragment(&read));

                QTextCursor caret(edit.document());
                caret.setPosition(at);
                edit.setTextCursor(caret);
                auto* data = new QMimeData;
                if (!rtf.isEmpty())
                    data->setData(QStringLiteral("text/rtf"), rtf);
                else
                    data->setHtml(html);
                paste(edit, data);
                QApplication::processEvents();
                EXPECT_TRUE(testsupport::presenter().boxes().empty());
                EXPECT_TRUE(edit.document()->toRawText() == expected.document()->toRawText());
                const std::vector<CopiedParagraph> made = paragraphsOf(*edit.document());
                const std::vector<CopiedParagraph> wanted = paragraphsOf(*expected.document());
                ASSERT_EQ(made.size(), wanted.size());
                for (size_t i = 0; i < made.size(); ++i) {
                    if (!(made[i] == wanted[i])) {
                        ADD_FAILURE() << "paragraph " << i << "\n made:   " << testing::PrintToString(made[i])
                                      << "\n wanted: " << testing::PrintToString(wanted[i]);
                        break;
                    }
                }
            }
        }
    }
}

// HTML's pictures are found as Qt's reader finds them: a value is quoted only when a quote is
// its first character, a comment is passed over whole, and a tag ends at the first '>' after its
// last attribute. Qt reads the HTML without its pictures into the text it reads of the HTML as
// given, less its objects (the blanks around a picture and the paragraphs as they were), and no
// picture is left.
TEST(RichTextEdit, PicturesAreFoundInHtmlAsQtsReaderFindsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"an apostrophe in an unquoted value",
         "<p>before <img src=photo.png alt=Bob's> after</p><p>more words</p><p>and more</p>"},
        {"quotes inside unquoted values", "<p>x<img src=a'b.png title=\"q'\">y</p><p>z</p>"},
        {"a picture's tag inside a comment", "<p>a<!-- <img --> b<img src=y.png>c</p><p>d</p>"},
        {"'>' inside quoted values", "<p>x<img src=\"a>b.png\" alt='c>d'>y</p><p>z</p>"},
        {"upper case over several lines", "<P>x<IMG\n  SRC=\"a.png\"\n  ALT='q'\n>y</P><P>z</P>"},
        {"an escaped quote in a single-quoted value", "<p>x<img alt='it\\'s' src=a.png>y</p><p>z</p>"},
        {"a picture's tag inside another tag's quoted value",
         "<p title=\"<img src=x.png>\">x<img src=y.png>y</p><p>z</p>"},
        {"a declaration, closing tags and a closed picture",
         "<!DOCTYPE html><html><body><p>x<img src=a.png/>y</p></body></html>"},
        {"a blank after '<'", "<p>x< img src=a.png>y</p><p>z</p>"},
        {"a name that only begins as a picture's", "<p>x<imgs src=a.png>y<img>z</p>"},
        {"a comment left open", "<p>x<!-- <img src=a.png> y</p>"},
        {"a picture left open at the end", "<p>x</p><p>y<img src=a.png"},
        // Qt puts a picture that follows a paragraph's end at the end of that paragraph.
        {"a picture between paragraphs", "<p>a</p><img src=b.png><p>b</p>"},
        {"a picture between paragraphs on a line of its own", "<h1>a</h1>\n<img src=b.png>\n<p>b</p>"},
        {"a picture alone in a division", "<div><img src=b.png></div><p>b</p>"},
        {"a picture after a table", "<table><tr><td>a</td></tr></table><img src=b.png><p>b</p>"},
        {"a picture after an inline element's end", "<p><b>a</b> <img src=b.png> c</p>"},
    };
    for (const auto& [name, html] : cases) {
        SCOPED_TRACE(name);
        QTextDocument asGiven;
        asGiven.setHtml(QString::fromUtf8(html));
        const QString without = platform::withoutPictures(QString::fromUtf8(html));
        QTextDocument read;
        read.setHtml(without);
        EXPECT_TRUE(read.toRawText().remove(QChar::ObjectReplacementCharacter) ==
                    asGiven.toRawText().remove(QChar::ObjectReplacementCharacter))
            << read.toRawText().toStdString() << " | " << asGiven.toRawText().toStdString();
        // Qt makes no picture of what is left.
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
    }
}

// A few words read from long rich text (a picture's RTF) are a short insertion: they go in as a
// short paste does, and Qt's own Undo and Redo take them out and back.
TEST(RichTextEdit, AFewWordsFromLongRichTextGoInAsAShortPasteWithUndoAndRedo) {
    platform::RichTextEdit edit;
    edit.resize(400, 300);
    showWithCaretAt(edit, QStringLiteral("before after"), 7);
    const QByteArray picture = "{\\pict\\pngblip " + QByteArray(80'000, 'a') + "}";
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs24 a few {\\b words}" + picture + " }";
    ASSERT_GE(rtf.size(), platform::kLargeText);
    paste(edit, rtfData(rtf));
    QApplication::processEvents();
    ASSERT_EQ(edit.toPlainText(), QStringLiteral("before a few words after"));
    EXPECT_EQ(edit.textCursor().position(), 19) << "after the words and the space after the picture";
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("before after"));
    EXPECT_TRUE(edit.document()->isRedoAvailable());
    edit.redo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("before a few words after"));
}

// A note that grows long by short pastes (or typing) is wrapped at a fixed width from then on, as
// a long note given to the area is: a later width change lays nothing out again.
TEST(RichTextEdit, ANoteGrownLongIsWrappedAtAFixedWidthFromThen) {
    platform::RichTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.showPlainText(QStringLiteral("a short note"), {});
    ASSERT_NE(edit.lineWrapMode(), QTextEdit::FixedPixelWidth);
    const QString piece = QStringLiteral("some words of a line\n").repeated(2'500);
    ASSERT_LT(piece.size(), platform::kLargeText);
    while (edit.document()->characterCount() < platform::RichTextEdit::kFixedWrapCharacters) {
        edit.moveCursor(QTextCursor::End);
        paste(edit, plainData(piece));
        QApplication::processEvents();
    }
    EXPECT_EQ(edit.lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(edit.lineWrapColumnOrWidth(), edit.viewport()->width());
}

// Quit asked while a large paste goes in gives the paste up: the note's RTF is the one it had
// before it (what Quit's save stores), and the Quit refused, the note is as it was before it (the
// pieces that went in, left in while the Quit goes on, then taken out).
TEST(RichTextEdit, QuitAskedDuringALargePasteLeavesTheNoteAsItWas) {
    const QString lines = linesOf(200'000);
    const struct {
        const char* name;
        std::function<QMimeData*()> data;
    } cases[] = {
        {"plain text", [&] { return plainData(lines); }},
        {"rich text", [] { return rtfData(rtfParagraphs(100'000, 24)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RichTextEdit edit;
        edit.resize(400, 300);
        showWithCaretAt(edit, QStringLiteral("before after"), 7);
        const QByteArray before = edit.toRtf();
        QApplication::clipboard()->setMimeData(c.data());
        QTimer quit;
        quit.setSingleShot(true);
        QObject::connect(&quit, &QTimer::timeout, [] { platform::sRequestQuit(); });
        quit.start(0);
        edit.paste();
        EXPECT_TRUE(platform::fQuitRequested());
        platform::sForgetQuitRequest();
        EXPECT_EQ(edit.toRtfWaiting(), before);
        EXPECT_EQ(edit.toRtf(), before);
        platform::sQuitRefused();
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("before after"));
        EXPECT_FALSE(edit.document()->isModified());
    }
}
