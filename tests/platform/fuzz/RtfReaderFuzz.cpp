// libFuzzer target for the RTF reader, the visible-text view and the find and replace.
//
// Any input, as text and as bytes: reading it, its visible-text view and a replace over it
// must not crash, and the view's map must be consistent. A replace in the bytes of any body
// leaves the visible text outside the matches as it was, and the bytes outside the matches too
// but for the separators the reader needs; a match that holds a character the reader placed
// (the brackets around a footnote or comment) is left alone, and words that hold or touch such
// a character are tried on every input that has one. Its normal form write(read(input)) must be a fixed
// point of read-then-write, and replacing in the normal form must change its visible text exactly as
// replacing in that text does.

#include "platform/rtf/RtfInterpreter.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfVisibleText.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// The characters of a view that bytes of the body stand for, paragraph breaks left out: not
// the brackets of a note, and no break of a header, footer or text box, which follow what
// text the note or block keeps (a block left empty makes no paragraph).
QString ownText(const platform::RtfVisibleText& view, qsizetype from, qsizetype to) {
    QString out;
    for (qsizetype k = from; k < to; ++k) {
        if (view.start[size_t(k)] != view.end[size_t(k)] && view.text[k] != u'\n')
            out.append(view.text[k]);
    }
    return out;
}

// The "{\*" of a body whose brace opens a group: after an escaped brace ("\{\*") the "\*"
// marks nothing.
qsizetype destinationMarkers(const QByteArray& rtf) {
    qsizetype count = 0;
    for (qsizetype at = rtf.indexOf("{\\*"); at >= 0; at = rtf.indexOf("{\\*", at + 1)) {
        qsizetype backslashes = 0;
        while (backslashes < at && rtf[at - backslashes - 1] == '\\')
            ++backslashes;
        count += backslashes % 2 == 0 ? 1 : 0;
    }
    return count;
}

bool isPlaced(const platform::RtfVisibleText& view, qsizetype k) {
    return view.start[size_t(k)] == view.end[size_t(k)];
}

// A replace on the bytes of `input` of `word`, by a replacement the writer escapes as itself.
// A match that holds a character the reader placed (a note's bracket) is no text of the body:
// it is neither replaced nor counted, and a body with no other match stays as it was.
void checkBytesReplace(const QByteArray& input, const platform::RtfVisibleText& view, const QString& word,
                       size_t seed) {
    static const char* const replacements[] = {"x", "", "7", "-"};
    const QByteArray replacement = replacements[seed / 5 % 4];

    // The body as the replace leaves it without any separator: the source outside the
    // matches, the replacement where each match begins.
    QByteArray naive;
    std::vector<QByteArray> outside;
    qsizetype junctions = 0;
    qsizetype copied = 0;
    int count = 0;
    QString expected;
    qsizetype shownFrom = 0;
    const auto keep = [&](qsizetype to) {
        if (to > copied) {
            outside.push_back(input.sliced(copied, to - copied));
            naive.append(outside.back());
        }
    };
    // The matches from the left, each after the one before; one that holds a placed character
    // is passed over by one character.
    qsizetype next = 0;
    for (qsizetype p = view.text.indexOf(word, 0, Qt::CaseInsensitive); p >= 0;
         p = view.text.indexOf(word, next, Qt::CaseInsensitive)) {
        bool placed = false;
        for (qsizetype k = p; k < p + word.size(); ++k)
            placed = placed || isPlaced(view, k);
        if (placed) {
            next = p + 1;
            continue;
        }
        next = p + word.size();
        keep(view.start[size_t(p)]);
        naive.append(replacement);
        copied = view.end[size_t(p)];
        for (qsizetype k = p + 1; k < p + word.size(); ++k) {
            keep(view.start[size_t(k)]);
            copied = view.end[size_t(k)];
        }
        junctions += word.size() + 1;
        expected += ownText(view, shownFrom, p) + QString::fromLatin1(replacement);
        shownFrom = p + word.size();
        ++count;
    }
    keep(input.size());
    expected += ownText(view, shownFrom, view.text.size());

    const platform::RtfBytesReplaceResult r =
        platform::replaceRtfVisibleText(QByteArrayView(input), word, QString::fromLatin1(replacement));
    check(r.count == count, "the replace finds every match");
    if (count == 0) {
        check(r.rtf == input, "a body without a match is kept");
        return;
    }
    // Raw bytes are read as UTF-8 when the whole body is UTF-8: a replace that makes a body
    // UTF-8, or no longer UTF-8, reads all of them anew (not checked here).
    if (platform::rtfdetail::isValidUtf8(input) != platform::rtfdetail::isValidUtf8(r.rtf))
        return;
    // A byte order mark that the removed text leaves at the start is read as a mark, no longer as
    // text (only bodies that begin with the header, after a mark or not, reach the replace).
    const QByteArray mark("\xEF\xBB\xBF");
    if (r.rtf.startsWith(mark) != input.startsWith(mark))
        return;
    const platform::RtfVisibleText after = platform::rtfVisibleText(QByteArrayView(r.rtf));
    const QString shown = ownText(after, 0, after.text.size());
    if (shown != expected)
        std::fprintf(stderr, "word: %s\nreplacement: %s\nafter: %s\nexpected: %s\nshown: %s\n",
                     qPrintable(word), replacement.constData(), r.rtf.constData(), qPrintable(expected),
                     qPrintable(shown));
    check(shown == expected, "the text outside the matches is kept");
    // Every byte outside the matches, in order; besides them only the replacements and
    // separators (a blank, a line end or an empty group), at most one where a match was.
    qsizetype at = 0;
    for (const QByteArray& piece : outside) {
        const qsizetype found = r.rtf.indexOf(piece, at);
        check(found >= 0, "the bytes outside the matches are kept in order");
        at = found + piece.size();
    }
    const qsizetype separators = r.rtf.size() - naive.size();
    check(separators >= 0 && separators <= 2 * junctions, "at most one separator where a match was");
    // An empty group after a lead byte that stood alone is written whatever byte follows: only
    // blanks and line ends are checked for being needed. A "{" that the removed text kept from
    // a "\*" is kept from it: joined, they would make a destination marker the body did not
    // have, which reads the same only for destinations the reader happens to know.
    if (separators > 0 && r.rtf.count("{}") == naive.count("{}") &&
        destinationMarkers(naive) == destinationMarkers(input)) {
        const platform::RtfVisibleText unseparated = platform::rtfVisibleText(QByteArrayView(naive));
        check(ownText(unseparated, 0, unseparated.text.size()) != expected, "a separator is needed");
    }
}

// A word of the visible text chosen by `seed`, and words that hold or touch a character the
// reader placed (the brackets around a note): the bracket alone, with what precedes it, with
// what follows it, and the whole note.
void checkBytesReplace(const QByteArray& input, const platform::RtfVisibleText& view, size_t seed) {
    const qsizetype n = view.text.size();
    if (n == 0)
        return;
    const qsizetype from = qsizetype(seed % size_t(n));
    checkBytesReplace(input, view, view.text.mid(from, 1 + qsizetype(seed / 7 % 3)), seed);
    qsizetype k = from;
    while (k < n && (!isPlaced(view, k) || view.text[k] == u'\n'))
        ++k;
    if (k == n)
        return;
    const qsizetype around = 1 + qsizetype(seed / 3 % 4);
    checkBytesReplace(input, view, view.text.mid(k, 1), seed);
    checkBytesReplace(input, view, view.text.mid(qMax<qsizetype>(0, k - around), around + 1), seed + 5);
    checkBytesReplace(input, view, view.text.mid(k, around + 1), seed + 10);
    qsizetype close = k + 1;
    while (close < n && !isPlaced(view, close))
        ++close;
    checkBytesReplace(input, view, view.text.mid(k, close + 1 - k).left(99), seed + 15);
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
    checkBytesReplace(input, byteView, size);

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
