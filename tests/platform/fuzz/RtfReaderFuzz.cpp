// libFuzzer target for the RTF reader and the visible-text view.
//
// Any input, as text and as bytes: reading it, its visible-text view and a replace over it
// must not crash, and the view's map must be consistent. Its normal form write(read(input)) must be a fixed
// point of read-then-write, and replacing in the normal form must change its visible text exactly as
// replacing in that text does.

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

void checkView(const platform::RtfVisibleText& view, qsizetype sourceSize) {
    const size_t n = size_t(view.text.size());
    check(view.start.size() == n && view.end.size() == n && view.fallbackCount.size() == n, "view sizes");
    qsizetype previous = 0;
    for (size_t i = 0; i < n; ++i) {
        check(previous <= view.start[i] && view.start[i] <= view.end[i] && view.end[i] <= sourceSize,
              "view ranges in order");
        previous = view.end[i];
    }
}

QByteArray normalForm(const QByteArray& rtf) {
    QTextDocument doc;
    platform::readRtf(rtf, &doc);
    return platform::writeRtf(doc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString source = platform::decodeRtfBytes(input);
    const platform::RtfVisibleText view = platform::rtfVisibleText(source);
    checkView(view, source.size());
    const QStringView find = QStringView(view.text).left(3);
    platform::replaceRtfVisibleText(source, find, u"x");

    // The same on the bytes, as a stored body is read and replaced in.
    const platform::RtfVisibleText byteView = platform::rtfVisibleText(QByteArrayView(input));
    checkView(byteView, input.size());
    platform::replaceRtfVisibleText(QByteArrayView(input), QStringView(byteView.text).left(3), u"x");

    const QByteArray normal = normalForm(input);
    const QByteArray again = normalForm(normal);
    if (again != normal)
        std::fprintf(stderr, "once: %s\ntwice: %s\n", normal.constData(), again.constData());
    check(again == normal, "write(read(x)) is a fixed point");

    const QString rtf = QString::fromLatin1(normal);
    const platform::RtfVisibleText normalView = platform::rtfVisibleText(rtf);
    checkView(normalView, rtf.size());
    if (normalView.text.isEmpty())
        return 0;
    const qsizetype from = qsizetype(size % size_t(normalView.text.size()));
    QString needle = normalView.text.mid(from, 1 + qsizetype(size % 3));
    // A typed text never holds half of a surrogate pair.
    if (needle.front().isLowSurrogate())
        needle.remove(0, 1);
    if (!needle.isEmpty() && needle.back().isHighSurrogate())
        needle.chop(1);
    if (needle.isEmpty())
        return 0;
    const QString replacement = QString::fromUtf8("r{\\}\u00e9\U0001F600");
    const platform::RtfReplaceResult r = platform::replaceRtfVisibleText(rtf, needle, replacement);
    QString expected = normalView.text;
    expected.replace(needle, replacement, Qt::CaseInsensitive);
    check(r.count > 0, "the needle is found");
    const QString actual = platform::rtfVisibleText(r.rtf).text;
    if (actual != expected) {
        std::fprintf(stderr, "needle: %s\nbefore: %s\nafter: %s\nexpected: %s\nactual: %s\n",
                     qPrintable(needle), normal.constData(), qPrintable(r.rtf), qPrintable(expected),
                     qPrintable(actual));
    }
    check(actual == expected, "replace changes exactly the visible text");
    return 0;
}
