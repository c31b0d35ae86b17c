#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Helpers for the RTF tests: documents built run by run, and a flat description of a
// document (paragraphs with their alignment, characters with their attributes) to compare.
namespace rtftest {

// A run of text with attributes; a field left at its default is not set on the format.
struct TextRun {
    TextRun(const QString& t = {}) : text(t) {}
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family;   // empty: not set
    qreal points = 0; // 0: not set
    QColor colour;    // invalid: not set
};

struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    std::vector<TextRun> runs;
};

// A document of the given paragraphs with the default font Arial 12.
void build(QTextDocument& doc, const std::vector<Paragraph>& paragraphs);

// The effective attributes of one character.
struct CharAttributes {
    QChar ch;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family;
    qreal points = 0;
    QRgb colour = 0;
    bool operator==(const CharAttributes&) const = default;
};

struct ParagraphView {
    std::string align; // "left", "centre" or "right"
    std::vector<CharAttributes> chars;
    bool operator==(const ParagraphView&) const = default;
};

// The document as paragraphs of characters with effective attributes (unset font, size and
// colour take the document's default font and black).
std::vector<ParagraphView> describe(const QTextDocument& doc);

void PrintTo(const ParagraphView& p, std::ostream* os);

QByteArray readFile(const QString& path);

// A document's paragraphs as plain data: the paragraph's own formats and its text in runs of one
// character format (neighbouring fragments of one format joined, as the places Qt splits them
// are its own).
struct CopiedParagraph {
    QTextFormat blockFormat;
    QTextFormat charFormat;
    std::vector<std::pair<QString, QTextFormat>> runs;
    bool operator==(const CopiedParagraph&) const = default;
};

std::vector<CopiedParagraph> paragraphsOf(const QTextDocument& doc);

void PrintTo(const CopiedParagraph& p, std::ostream* os);

} // namespace rtftest

// Readable QString values in test failures.
void PrintTo(const QString& s, std::ostream* os);
