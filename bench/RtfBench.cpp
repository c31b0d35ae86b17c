// Writing and reading about 1 MB of styled text as RTF, and the visible-text replace on it.
//
// Qt has no RTF of its own, so no bare library does the same work: the baseline of the write
// and the read is Qt's HTML export and import of the same document (toHtml / setHtml),
// another format, and the figures' names say so. Their ratio compares our RTF with the
// format Qt itself writes and reads; it is not the cost of a layer over a library.
//
// Run: scripts/bench [FILTER]   (N is the number of characters of the document)

#include "BenchReport.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// About 1 MB of text in paragraphs of a few sentences, every few words another style.
const QTextDocument& styledDocument() {
    static QTextDocument* doc = [] {
        auto* d = new QTextDocument;
        d->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
        QTextCursor c(d);
        const QStringList words = {"vault",    "note",        "caf\u00e9", "item",
                                   "{braces}", "back\\slash", "Kestova",   "\u65e5\u672c",
                                   "text",     "styled",      "paragraph", "\u20ac5"};
        const QStringList fonts = {"Arial", "Verdana", "Courier New", "Times New Roman"};
        const QList<QColor> colours = {Qt::black, Qt::red, QColor(0, 0, 128), QColor(0, 128, 0)};
        int n = 0;
        while (d->characterCount() < 1'000'000) {
            QTextCharFormat f;
            f.setFontWeight(n % 3 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(n % 5 == 0);
            f.setFontUnderline(n % 7 == 0);
            f.setFontFamilies({fonts[n % fonts.size()]});
            f.setFontPointSize(10 + n % 4 * 2);
            f.setForeground(colours[n % colours.size()]);
            QString run;
            for (int w = 0; w < 6; ++w)
                run += words[(n * 7 + w) % words.size()] + ' ';
            c.insertText(run, f);
            if (++n % 8 == 0) {
                QTextBlockFormat b;
                b.setAlignment(n % 24 == 0 ? Qt::AlignHCenter : n % 16 == 0 ? Qt::AlignRight : Qt::AlignLeft);
                c.insertBlock(b);
            }
        }
        return d;
    }();
    return *doc;
}

volatile qsizetype gSink = 0;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::init(argc, argv);
    const QTextDocument& doc = styledDocument();
    const long long n = doc.characterCount();
    if (bench::selected("RtfWriteAgainstQtHtmlExport", n)) {
        const bench::FigurePair write = bench::measureInTurns([&] { gSink = platform::writeRtf(doc).size(); },
                                                              [&] { gSink = doc.toHtml().size(); });
        bench::print("RtfWriteAgainstQtHtmlExport", n, write.a, &write.b);
    }
    if (bench::selected("RtfReadAgainstQtHtmlImport", n)) {
        const QByteArray rtf = platform::writeRtf(doc);
        const QString html = doc.toHtml();
        const bench::FigurePair read = bench::measureInTurns(
            [&] {
                QTextDocument d;
                platform::readRtf(rtf, &d);
                gSink = d.characterCount();
            },
            [&] {
                QTextDocument d;
                d.setHtml(html);
                gSink = d.characterCount();
            });
        bench::print("RtfReadAgainstQtHtmlImport", n, read.a, &read.b);
    }
    // The global find and replace on one large body: a word that occurs about 14,000 times.
    if (bench::selected("RtfReplaceVisibleText", n)) {
        const QString rtf = QString::fromLatin1(platform::writeRtf(doc));
        const bench::Figure f = bench::measure([&] {
            const platform::RtfReplaceResult r = platform::replaceRtfVisibleText(rtf, u"NOTE", u"memo");
            gSink = r.count;
        });
        bench::print("RtfReplaceVisibleText", n, f);
    }
    return 0;
}
