// Writing and reading about 1 MB of styled text as RTF, against Qt's own HTML export and
// import of the same document (toHtml / setHtml).

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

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

void RtfWrite(benchmark::State& state) {
    const QTextDocument& doc = styledDocument();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = platform::writeRtf(doc);
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.constData());
    }
    state.counters["output_bytes"] = double(bytes);
    state.counters["characters"] = double(doc.characterCount());
}

void HtmlWrite(benchmark::State& state) {
    const QTextDocument& doc = styledDocument();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString html = doc.toHtml();
        bytes = html.toUtf8().size();
        benchmark::DoNotOptimize(html.constData());
    }
    state.counters["output_bytes"] = double(bytes);
}

void RtfRead(benchmark::State& state) {
    const QByteArray rtf = platform::writeRtf(styledDocument());
    for (auto _ : state) {
        QTextDocument doc;
        platform::readRtf(rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}

void HtmlRead(benchmark::State& state) {
    const QString html = styledDocument().toHtml();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}

// The global find and replace on one large body: a word that occurs about 14,000 times.
void RtfReplaceVisibleText(benchmark::State& state) {
    const QString rtf = QString::fromLatin1(platform::writeRtf(styledDocument()));
    int count = 0;
    for (auto _ : state) {
        const platform::RtfReplaceResult r = platform::replaceRtfVisibleText(rtf, u"NOTE", u"memo");
        count = r.count;
        benchmark::DoNotOptimize(r.rtf.constData());
    }
    state.counters["occurrences"] = count;
}

BENCHMARK(RtfWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfRead)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfReplaceVisibleText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
