#include "platform/rtf/RtfWriter.h"

#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"
#include "platform/rtf/RtfEscape.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace rtfdetail {

namespace {

// Writes the decimal digits of `v` at `p` and returns the end.
char* writeNumber(char* p, int v) {
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    char digits[12];
    int k = 0;
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (k > 0)
        *p++ = digits[--k];
    return p;
}

// The number of bytes the escaped form of `text` takes at most.
qsizetype escapedLength(QStringView text, int fallbackCount) {
    qsizetype length = 1; // a delimiting blank before the first plain character
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        length += c < 0x80 ? (c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n' ? 4 : 2)
                           : (c == 0x2028 || c == 0x2029 ? 4 : 8 + fallbackCount);
    }
    return length;
}

} // namespace

void appendEscaped(QByteArray& out, QStringView text, bool& afterControlWord, int fallbackCount) {
    const qsizetype n = text.size();
    const qsizetype old = out.size();
    const qsizetype need = old + escapedLength(text, fallbackCount);
    if (out.capacity() < need)
        out.reserve(qMax(need, out.capacity() + out.capacity() / 2));
    out.resize(need);
    char* const begin = out.data();
    char* p = begin + old;
    bool open = afterControlWord;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = text[k].unicode();
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'{' && c != u'}') {
            if (open)
                *p++ = ' ';
            open = false;
            *p++ = char(c);
        } else if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
            if (c == u'\r' && k + 1 < n && text[k + 1] == u'\n')
                ++k;
            std::memcpy(p, "\\par", 4);
            p += 4;
            open = true;
        } else if (c == 0) {
            continue;
        } else if (c > 127) {
            *p++ = '\\';
            *p++ = 'u';
            p = writeNumber(p, c > 32767 ? int(c) - 65536 : int(c));
            open = true;
            for (int f = 0; f < fallbackCount; ++f) {
                *p++ = '?';
                open = false;
            }
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            *p++ = '\\';
            *p++ = char(c);
            open = false;
        } else {
            // Other characters up to 127 (tab, control characters, DEL) stand as they are.
            if (open)
                *p++ = ' ';
            open = false;
            *p++ = char(c);
        }
    }
    afterControlWord = open;
    out.truncate(p - begin);
}

} // namespace rtfdetail

void appendRtfEscapedText(QByteArray& out, QStringView text, bool& afterControlWord) {
    rtfdetail::appendEscaped(out, text, afterControlWord, 0);
}

RtfDefaults RtfDefaults::fromDocument(const QTextDocument& doc) {
    RtfDefaults d;
    const QFont f = doc.defaultFont();
    d.fontFamily = f.family();
    if (f.pointSizeF() > 0)
        d.pointSize = f.pointSizeF();
    return d;
}

namespace {

enum class Align { Left, Centre, Right };

Align alignOf(const QTextBlockFormat& format) {
    const Qt::Alignment a = format.alignment();
    if (a & Qt::AlignHCenter)
        return Align::Centre;
    if (a & Qt::AlignRight)
        return Align::Right;
    return Align::Left;
}

// The paragraphs of a document as the writer reads them: for each, its alignment and its runs,
// each run's length, text and format (by its index in the document's formats, and itself).
// `paragraph(align, runs)` is called for each in turn until it returns false; `runs(run)` calls
// `run` for each run of the paragraph.
class DocumentParagraphs {
public:
    explicit DocumentParagraphs(const QTextDocument& doc) : m_doc(doc) {}

    template <class Paragraph> void forEach(Paragraph&& paragraph) const {
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const auto runs = [&block](auto&& run) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    if (fragment.isValid())
                        run(Run{fragment});
                }
            };
            if (!paragraph(alignOf(block.blockFormat()), runs))
                return;
        }
    }

private:
    struct Run {
        const QTextFragment& fragment;
        qsizetype length() const { return fragment.length(); }
        QString text() const { return fragment.text(); }
        int formatIndex() const { return fragment.charFormatIndex(); }
        QTextCharFormat format() const { return fragment.charFormat(); }
    };
    const QTextDocument& m_doc;
};

// The same of a copy of a document (DocumentCopy), which holds what the writer reads of it.
class CopiedParagraphs {
public:
    explicit CopiedParagraphs(const DocumentCopy& copy) : m_copy(copy) {}

    template <class Paragraph> void forEach(Paragraph&& paragraph) const {
        // The alignment of each paragraph format, worked out once per format.
        std::vector<int> aligns(size_t(m_copy.formats.size()), -1);
        for (size_t b = 0; b < m_copy.blocks.size(); ++b) {
            const DocumentCopy::Block& block = m_copy.blocks[b];
            Align align = Align::Left;
            if (block.blockFormat >= 0 && size_t(block.blockFormat) < aligns.size()) {
                int& known = aligns[size_t(block.blockFormat)];
                if (known < 0)
                    known = int(alignOf(m_copy.formats[block.blockFormat].toBlockFormat()));
                align = Align(known);
            }
            const size_t end =
                b + 1 < m_copy.blocks.size() ? size_t(m_copy.blocks[b + 1].firstRun) : m_copy.runs.size();
            const auto runs = [&](auto&& run) {
                for (size_t r = size_t(block.firstRun); r < end; ++r)
                    run(Run{m_copy, m_copy.runs[r]});
            };
            if (!paragraph(align, runs))
                return;
        }
    }

private:
    struct Run {
        const DocumentCopy& copy;
        const DocumentCopy::Run& run;
        qsizetype length() const { return run.length; }
        QString text() const { return copy.text.mid(run.position, run.length); }
        int formatIndex() const { return run.charFormat; }
        QTextCharFormat format() const { return copy.formats.value(run.charFormat).toCharFormat(); }
    };
    const DocumentCopy& m_copy;
};

const char* alignWord(Align a) {
    switch (a) {
    case Align::Centre:
        return "\\qc";
    case Align::Right:
        return "\\qr";
    case Align::Left:
        break;
    }
    return "\\ql";
}

struct Attributes {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = 0;
    int colour = 0;
    int halfPoints = 24;
};

class Writer {
public:
    explicit Writer(const RtfDefaults& defaults) : defaults_(defaults) {}

    static constexpr qsizetype kBlocksBetweenLooks = 1024;

    template <class Paragraphs> QByteArray write(const Paragraphs& paragraphs) {
        // The runs are written first, into a buffer bounded by the text's size that never
        // grows, so that the tables hold exactly what the written runs use, numbered in order
        // of first use; the header and the tables then go before them.
        qsizetype bound = 8;
        paragraphs.forEach([&bound](Align, const auto& runs) {
            runs([&bound](const auto& run) { bound += 48 + run.length() * 9; });
            bound += 8;
            return true;
        });
        QByteArray runs;
        runs.reserve(bound);
        qsizetype blocks = 0;
        paragraphs.forEach([&](Align align, const auto& runsOf) {
            // A reading on a worker given up ends here, every so many paragraphs: what was
            // written is not used.
            if (++blocks % kBlocksBetweenLooks == 0 && fWorkGivenUp())
                return false;
            if (blocks > 1)
                writeParagraphEnd(runs);
            runsOf([&](const auto& run) {
                QString text = run.text();
                text.remove(QChar(0)); // a NUL is no character of the text
                // A line end that begins the fragment ends its paragraph as a paragraph end
                // does, before the run's words: the text after it is written as the reader gives
                // it back, a paragraph of its own. Line ends further in stand within the run.
                QStringView rest(text);
                while (!rest.isEmpty() && isLineEnd(rest.front())) {
                    writeEmptyParagraphAlignment(runs, align);
                    writeParagraphEnd(runs);
                    rest = rest.sliced(rest.startsWith(u"\r\n") ? 2 : 1);
                }
                if (!rest.isEmpty())
                    writeRun(runs, rest, attributesOf(run), align);
            });
            writeEmptyParagraphAlignment(runs, align);
            return true;
        });
        runs.append('}');

        qsizetype head = 64;
        for (const QString& font : fonts_)
            head += 16 + font.size() * 9;
        head += qsizetype(colours_.size()) * 32;
        QByteArray out;
        out.reserve(head + runs.size());
        out.append("{\\rtf1\\ansi\\ansicpg256{\\fonttbl");
        for (qsizetype k = 0; k < qsizetype(fonts_.size()); ++k) {
            out.append("{\\f").append(QByteArray::number(k)).append("\\fnil ");
            appendFontName(out, fonts_[k]);
            out.append(";}");
        }
        out.append("}{\\colortbl");
        for (QRgb c : colours_) {
            out.append("\\red").append(QByteArray::number(qRed(c)));
            out.append("\\green").append(QByteArray::number(qGreen(c)));
            out.append("\\blue").append(QByteArray::number(qBlue(c)));
            out.append(';');
        }
        out.append("}\\uc0 ");
        out.append(runs);
        return out;
    }

private:
    static bool isLineEnd(QChar c) {
        const char16_t u = c.unicode();
        return u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029;
    }

    // One run: the words of what changed since the previous run, then its escaped text.
    void writeRun(QByteArray& out, QStringView text, const Attributes& a, Align align) {
        const qsizetype before = out.size();
        if (paragraphStart_ && (firstRun_ || align != previousAlign_)) {
            out.append(alignWord(align));
            previousAlign_ = align;
        }
        paragraphStart_ = false;
        if (firstRun_ || a.bold != previous_.bold)
            out.append(a.bold ? "\\b" : "\\b0");
        if (firstRun_ || a.italic != previous_.italic)
            out.append(a.italic ? "\\i" : "\\i0");
        if (firstRun_ || a.underline != previous_.underline)
            out.append(a.underline ? "\\ul" : "\\ul0");
        if (firstRun_ || a.font != previous_.font)
            out.append("\\f").append(QByteArray::number(a.font));
        if (firstRun_ || a.colour != previous_.colour)
            out.append("\\cf").append(QByteArray::number(a.colour));
        if (firstRun_ || a.halfPoints != previous_.halfPoints)
            out.append("\\fs").append(QByteArray::number(a.halfPoints));
        if (out.size() != before) {
            out.append(' ');
            afterControlWord_ = false;
        }
        previous_ = a;
        firstRun_ = false;
        rtfdetail::appendEscaped(out, text, afterControlWord_, 0);
    }

    // An empty paragraph keeps its alignment; it has no run to carry attributes.
    void writeEmptyParagraphAlignment(QByteArray& out, Align align) {
        if (paragraphStart_ && align != previousAlign_) {
            out.append(alignWord(align)).append(' ');
            previousAlign_ = align;
            afterControlWord_ = false;
        }
    }

    void writeParagraphEnd(QByteArray& out) {
        out.append("\\par");
        afterControlWord_ = true;
        paragraphStart_ = true;
    }

    // The attributes of a run's format, worked out once per format of the document (its
    // font and colour numbered in the tables as the runs first use them).
    template <class Run> Attributes attributesOf(const Run& run) {
        const int index = run.formatIndex();
        if (index < 0)
            return attributesOf(run.format());
        if (size_t(index) >= known_.size())
            known_.resize(size_t(index) + 1);
        Known& k = known_[size_t(index)];
        if (!k.valid) {
            k.attributes = attributesOf(run.format());
            k.valid = true;
        }
        return k.attributes;
    }

    Attributes attributesOf(const QTextCharFormat& f) {
        Attributes a;
        a.bold = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold;
        a.italic = f.fontItalic();
        a.underline = f.fontUnderline();

        QString family = fontName(f.property(QTextFormat::FontFamilies).toStringList().value(0));
        if (family.isEmpty())
            family = fontName(f.property(QTextFormat::FontFamily).toString());
        if (family.isEmpty())
            family = fontName(defaults_.fontFamily);
        a.font = fontIndex(family);

        QColor colour = defaults_.colour;
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            colour = f.foreground().color();
        a.colour = colourIndex(colour.isValid() ? colour.rgb() : qRgb(0, 0, 0));

        qreal points = defaults_.pointSize;
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            points = f.fontPointSize();
        else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
            points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
        const double half = std::round(points * 2.0); // half away from zero
        a.halfPoints = int(qBound(1.0, half, 3276.0));
        return a;
    }

    // The number of `key` in a table numbered from 0 in order of first use.
    template <class T> static int tableIndex(std::vector<T>& table, QHash<T, int>& index, const T& key) {
        const auto it = index.constFind(key);
        if (it != index.constEnd())
            return it.value();
        const int k = int(table.size());
        table.push_back(key);
        index.insert(key, k);
        return k;
    }

    // A family as the font table holds it: no NUL, no blanks around it.
    static QString fontName(QString family) { return family.remove(QChar(0)).trimmed(); }

    int fontIndex(const QString& family) { return tableIndex(fonts_, fontIndex_, family); }
    int colourIndex(QRgb rgb) {
        return tableIndex(colours_, colourIndex_, qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    }

    // A font name sits before the table's "\uc0": characters above 127 carry one fallback
    // character, and ";" (which ends the name) is written as a hex escape.
    static void appendFontName(QByteArray& out, const QString& name) {
        for (QChar ch : name) {
            const char16_t c = ch.unicode();
            if (c == 0)
                continue;
            if (c > 127) {
                out.append("\\u").append(QByteArray::number(c > 32767 ? int(c) - 65536 : int(c))).append('?');
            } else if (c == u'\\' || c == u'{' || c == u'}') {
                out.append('\\').append(char(c));
            } else if (c == u';' || c < 0x20) {
                out.append("\\'").append(QByteArray::number(int(c), 16).rightJustified(2, '0'));
            } else {
                out.append(char(c));
            }
        }
    }

    struct Known {
        Attributes attributes;
        bool valid = false;
    };
    std::vector<Known> known_; // by format index

    RtfDefaults defaults_;
    // Where the runs have got to.
    bool afterControlWord_ = false;
    bool firstRun_ = true;
    bool paragraphStart_ = true;
    Align previousAlign_ = Align::Left;
    Attributes previous_;
    std::vector<QString> fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<QRgb> colours_;
    QHash<QRgb, int> colourIndex_;
};

thread_local quint64 tWrites = 0;

} // namespace

QByteArray writeRtf(const QTextDocument& doc, const RtfDefaults& defaults) {
    ++tWrites;
    return Writer(defaults).write(DocumentParagraphs(doc));
}

QByteArray writeRtf(const DocumentCopy& copy, const RtfDefaults& defaults) {
    ++tWrites;
    return Writer(defaults).write(CopiedParagraphs(copy));
}

quint64 testSeams::rtfWritesOnThisThread() {
    return tWrites;
}

QByteArray writeRtf(const QTextDocument& doc) {
    return writeRtf(doc, RtfDefaults::fromDocument(doc));
}

} // namespace platform
