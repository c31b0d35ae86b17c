/*
 * Turns paragraph specs into a QTextDocument and turns documents back into views that tests
 * compare with gtest, plus printers that make failed comparisons readable. build clears the
 * document, sets Arial 12 as its default font and inserts each paragraph's runs, setting only the
 * attributes a run asks for. describe then gives one attribute record per UTF-16 unit and fills
 * unset family and size from the default font and unset colour with black. paragraphsOf instead
 * keeps Qt's own block and character formats.
 */
#include "RtfTestSupport.h"

#include <QFile>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

namespace rtftest {

void build(QTextDocument& doc, const std::vector<Paragraph>& paragraphs) {
    doc.clear();
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor c(&doc);
    bool first = true;
    for (const Paragraph& p : paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(p.align);
        // The first paragraph takes the empty block that a cleared document already holds;
        // inserting a block for it would leave an extra empty paragraph first.
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        first = false;
        for (const TextRun& r : p.runs) {
            QTextCharFormat f;
            if (r.bold)
                f.setFontWeight(QFont::Bold);
            if (r.italic)
                f.setFontItalic(true);
            if (r.underline)
                f.setFontUnderline(true);
            // An empty family, a size of zero or less, or an invalid colour leaves that property
            // off the format, so the writer and describe fall back to the defaults.
            if (!r.family.isEmpty())
                f.setFontFamilies({r.family});
            if (r.points > 0)
                f.setFontPointSize(r.points);
            if (r.colour.isValid())
                f.setForeground(r.colour);
            c.insertText(r.text, f);
        }
    }
}

std::vector<ParagraphView> describe(const QTextDocument& doc) {
    std::vector<ParagraphView> out;
    const QFont def = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        ParagraphView p;
        const Qt::Alignment a = b.blockFormat().alignment();
        // Alignments without the horizontal-centre or right bit, such as justify, count as left.
        p.align = (a & Qt::AlignHCenter) ? "centre" : (a & Qt::AlignRight) ? "right" : "left";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            CharAttributes ca;
            // Only a weight of Bold or heavier counts as bold, so DemiBold (600) is not bold.
            ca.bold = f.fontWeight() >= QFont::Bold;
            ca.italic = f.fontItalic();
            ca.underline = f.fontUnderline();
            ca.family = f.fontFamilies().toStringList().value(0, def.family());
            // fontPointSize gives 0 when no size is set, which selects the default's size.
            ca.points = f.fontPointSize() > 0 ? f.fontPointSize() : def.pointSizeF();
            ca.colour =
                f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgb() : qRgb(0, 0, 0);
            // A character outside the basic plane gives two records, one per surrogate, each with
            // the same attributes.
            for (QChar ch : fr.text()) {
                ca.ch = ch;
                p.chars.push_back(ca);
            }
        }
        out.push_back(p);
    }
    return out;
}

void PrintTo(const ParagraphView& p, std::ostream* os) {
    *os << p.align << ": ";
    for (const CharAttributes& c : p.chars) {
        *os << "[" << QString(c.ch).toStdString() << (c.bold ? " b" : "") << (c.italic ? " i" : "")
            << (c.underline ? " u" : "") << " " << c.family.toStdString() << " " << c.points << " "
            << QColor(c.colour).name().toStdString() << "]";
    }
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::vector<CopiedParagraph> paragraphsOf(const QTextDocument& doc) {
    std::vector<CopiedParagraph> paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        CopiedParagraph p{block.blockFormat(), block.charFormat(), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Qt can split text of one format into several fragments; merging neighbours of equal
            // format makes the comparison independent of that split.
            if (!p.runs.empty() && p.runs.back().second == fragment.charFormat())
                p.runs.back().first += fragment.text();
            else
                p.runs.emplace_back(fragment.text(), fragment.charFormat());
        }
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

namespace {

void printFormat(const QTextFormat& format, std::ostream* os) {
    *os << "{";
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        *os << " " << std::hex << it.key() << std::dec << "=" << it.value().toString().toStdString();
    *os << " }";
}

} // namespace

void PrintTo(const CopiedParagraph& p, std::ostream* os) {
    *os << "paragraph ";
    printFormat(p.blockFormat, os);
    printFormat(p.charFormat, os);
    for (const auto& [text, format] : p.runs) {
        *os << " \"" << text.left(40).toStdString() << (text.size() > 40 ? "..." : "") << "\" ";
        printFormat(format, os);
    }
}

} // namespace rtftest

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
