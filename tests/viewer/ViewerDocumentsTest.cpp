/*
 * Checks the pure helpers that sort a document into a viewer page by its file name, caption each
 * page with its count, and build the path shown for a document. These helpers need no window and
 * no store, so they can be tested without either.
 */
#include "viewer/ViewerDocuments.h"

#include <gtest/gtest.h>

using ViewerDocuments::Kind;

// The extension is whatever follows the last dot; no dot or a trailing dot gives an empty
// extension and Other. Only the last extension counts, as in "report.pdf.png", and a leading dot
// still counts, as in ".png". Matching ignores case, and "htm" and "tiff" fall to Other although
// "html" and "jpeg" are recognised.
TEST(ViewerDocuments, KindByTheTextAfterTheLastDotLetterCaseIgnored) {
    const struct {
        const char* name;
        const char* extension;
        Kind kind;
    } cases[] = {
        {"Photo.JPG", "JPG", Kind::Picture},
        {"a.jpeg", "jpeg", Kind::Picture},
        {"b.Png", "Png", Kind::Picture},
        {"c.bmp", "bmp", Kind::Picture},
        {"d.GIF", "GIF", Kind::Picture},
        {"e.tiff", "tiff", Kind::Other},
        {"notes.PDF", "PDF", Kind::PDF},
        {"page.htm", "htm", Kind::Other},
        {"page.html", "html", Kind::HTML},
        {"PAGE.HTML", "HTML", Kind::HTML},
        {"letter.v23Enc", "v23Enc", Kind::Encrypted},
        {"letter.V23ENC", "V23ENC", Kind::Encrypted},
        {"README", "", Kind::Other},
        {"name.", "", Kind::Other},
        {"", "", Kind::Other},
        {"report.pdf.png", "png", Kind::Picture},
        {"holiday.png.pdf", "pdf", Kind::PDF},
        {"archive.tar.gz", "gz", Kind::Other},
        {"a.b.c.v23enc", "v23enc", Kind::Encrypted},
        {".png", "png", Kind::Picture},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ViewerDocuments::fExtension(name), QString::fromUtf8(c.extension)) << c.name;
        EXPECT_EQ(ViewerDocuments::fKindOf(name), c.kind) << c.name;
    }
}

// A caption is the page name followed by the count in square brackets; pictures appear as
// "Images". The shown path puts a sub-folder named after the first character between the documents
// folder and the name.
TEST(ViewerDocuments, CaptionsAndTheShownPath) {
    EXPECT_EQ(ViewerDocuments::fCaption(Kind::Picture, 0), QStringLiteral("Images [0]"));
    EXPECT_EQ(ViewerDocuments::fCaption(Kind::PDF, 12), QStringLiteral("PDF [12]"));
    EXPECT_EQ(ViewerDocuments::fCaption(Kind::HTML, 1), QStringLiteral("HTML [1]"));
    EXPECT_EQ(ViewerDocuments::fCaption(Kind::Encrypted, 3), QStringLiteral("Encrypted [3]"));
    EXPECT_EQ(ViewerDocuments::fCaption(Kind::Other, 2000), QStringLiteral("Other [2000]"));
    const QString folder = QStringLiteral("file:///home/u/Documents/Kestova/Documents/");
    EXPECT_EQ(ViewerDocuments::fShownPath(folder, QStringLiteral("Budget_2012.pdf")),
              folder + QStringLiteral("B/Budget_2012.pdf"));
    EXPECT_EQ(ViewerDocuments::fShownPath(folder, QStringLiteral("a.pdf")),
              folder + QStringLiteral("a/a.pdf"));
    // Characters such as '#', '%', '?' and blanks are kept as they stand, not percent-encoded.
    EXPECT_EQ(ViewerDocuments::fShownPath(folder, QStringLiteral("7 #%?.txt")),
              folder + QStringLiteral("7/7 #%?.txt"));
    // An empty name still gets the separator, giving the folder followed by "/".
    EXPECT_EQ(ViewerDocuments::fShownPath(folder, QString()), folder + QStringLiteral("/"));
    // A first character outside the basic plane is taken whole, as the store names the folder.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(ViewerDocuments::fShownPath(folder, smile + QStringLiteral("plan.pdf")),
              folder + smile + QStringLiteral("/") + smile + QStringLiteral("plan.pdf"));
}
