/*
 * Checks how a picked file's name becomes a disk name and a view name, and where a document's file
 * and its sub-folder lie under the documents folder: the sub-folder is named by the disk name's
 * first character. Names that would leave the folder, or a documents folder that is empty or
 * blank, give no place at all. Also checks platform::fileInFolder on its own and the test for
 * encrypted documents.
 */
#include "common/VaultFixture.h"

#include "platform/SafeFileName.h"
#include "store/mDataBase.h"

#include <QDir>

namespace {

TEST(DocumentNames, NamesFromThePickedFile) {
    // The apostrophe is dropped from both names; spaces become underscores in the disk name, and
    // underscores become spaces in the view name.
    const mDataBase::DocumentNames n = mDataBase::fDocumentNames(QStringLiteral("Q3 Plan's_notes final.pdf"));
    EXPECT_EQ(n.diskName, QStringLiteral("Q3_Plans_notes_final.pdf"));
    EXPECT_EQ(n.viewName, QStringLiteral("Q3 Plans notes final.pdf"));
    // The view name must lead back to the same disk name.
    EXPECT_EQ(mDataBase::fDiskNameFromViewName(n.viewName), n.diskName);

    const QString docs = QStringLiteral("file:///home/u/Documents/Kestova/Documents/");
    // "Q3_Plans_notes_final.pdf" starts with "Q", so it lies in the sub-folder "Q".
    EXPECT_EQ(mDataBase::fDocumentFile(n.diskName, docs),
              QStringLiteral("/home/u/Documents/Kestova/Documents/Q/Q3_Plans_notes_final.pdf"));
    EXPECT_EQ(mDataBase::fDocumentSubFolder(QStringLiteral("a.txt"), docs),
              QStringLiteral("/home/u/Documents/Kestova/Documents/a"));
    // The sub-folder keeps the first character's case, so "a.txt" and "A.txt" go to different
    // folders.
    EXPECT_EQ(mDataBase::fDocumentSubFolder(QStringLiteral("A.txt"), docs),
              QStringLiteral("/home/u/Documents/Kestova/Documents/A"));
    // A folder given as a path, and a folder whose URL is percent-encoded.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("r.pdf"), QStringLiteral("/tmp/d")),
              QStringLiteral("/tmp/d/r/r.pdf"));
    // The folder URL is percent-decoded ("my%20docs" gives "my docs"), while the name itself is
    // not decoded.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("r.pdf"), QStringLiteral("file:///tmp/my%20docs/")),
              QStringLiteral("/tmp/my docs/r/r.pdf"));
    // Characters with a meaning in URLs stay part of the name.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("50%_#1?.pdf"), docs),
              QStringLiteral("/home/u/Documents/Kestova/Documents/5/50%_#1?.pdf"));
}

TEST(DocumentNames, HostileNamesAreRefused) {
    const QString docs = QStringLiteral("file:///home/u/Documents/Kestova/Documents/");
    // Covers empty and dot-only names, parent steps, absolute paths, both kinds of slash and an
    // embedded NUL character.
    const QString hostile[] = {QString(),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QStringLiteral("../../etc/passwd"),
                               QStringLiteral("a/../../b"),
                               QStringLiteral("/etc/passwd"),
                               QStringLiteral("..\\x.txt"),
                               QStringLiteral("x\\y"),
                               QStringLiteral("nul") + QChar(0) + QStringLiteral(".txt"),
                               QStringLiteral("./x"),
                               QStringLiteral(".\\x")};
    for (const QString& name : hostile) {
        // Both lookups return an empty optional rather than a path.
        EXPECT_FALSE(mDataBase::fDocumentFile(name, docs).has_value()) << name.toStdString();
        EXPECT_FALSE(mDataBase::fDocumentSubFolder(name, docs).has_value()) << name.toStdString();
    }
    // Names made from hostile picks are refused where they are placed.
    EXPECT_FALSE(
        mDataBase::fDocumentFile(mDataBase::fDocumentNames(QStringLiteral("../up.txt")).diskName, docs));
    // Without a documents folder there is no place.
    EXPECT_FALSE(mDataBase::fDocumentFile(QStringLiteral("a.txt"), QString()).has_value());
    // A folder of blanks counts as no documents folder.
    EXPECT_FALSE(mDataBase::fDocumentFile(QStringLiteral("a.txt"), QStringLiteral("   ")).has_value());
    // Dots further in are ordinary characters.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral("a..b"), docs),
              QStringLiteral("/home/u/Documents/Kestova/Documents/a/a..b"));
}

TEST(DocumentNames, ANameBeginningWithADotLiesInTheDocumentsFolder) {
    // Its first-character folder is "." itself: documents folder + "./" + name.
    const QString docs = QStringLiteral("file:///home/u/Documents/Kestova/Documents/");
    // The expected folder has no trailing slash, although the URL has one.
    const QString folder = QStringLiteral("/home/u/Documents/Kestova/Documents");
    for (const QString& name :
         {QStringLiteral(".v23Enc"), QStringLiteral(".hidden"), QStringLiteral("..a")}) {
        // The first character "." names the documents folder itself, so a dot-name has no
        // sub-folder of its own; "..a" follows the same rule.
        EXPECT_EQ(mDataBase::fDocumentSubFolder(name, docs), folder) << name.toStdString();
        EXPECT_EQ(mDataBase::fDocumentFile(name, docs), folder + QLatin1Char('/') + name)
            << name.toStdString();
    }
    // A plain path with a trailing slash gives the same single slash before the name.
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral(".v23Enc"), QStringLiteral("/tmp/d/")),
              QStringLiteral("/tmp/d/.v23Enc"));
}

TEST(SafeFileName, OnlyPlainNamesInsideTheFolder) {
    struct Case {
        QString folder;
        QString name;
        std::optional<QString> expected;
    };
    // The folder is normalized ("/tmp/out/../x" becomes "/tmp/x"), but the name must be one plain
    // entry: dot names, an empty name, any slash and an empty folder give nothing.
    const Case cases[] = {
        {"/tmp/out", "a.txt", QString("/tmp/out/a.txt")},
        {"/tmp/out/", "a b.txt", QString("/tmp/out/a b.txt")},
        {"/tmp/out/../x", "a", QString("/tmp/x/a")},
        {"/", "a", QString("/a")},
        {"/tmp/out", "..", std::nullopt},
        {"/tmp/out", ".", std::nullopt},
        {"/tmp/out", "", std::nullopt},
        {"/tmp/out", "a/b", std::nullopt},
        {"/tmp/out", "a\\b", std::nullopt},
        {"", "a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fileInFolder(c.folder, c.name), c.expected)
            << c.folder.toStdString() << " + " << c.name.toStdString();
}

TEST(DocumentNames, EncryptedDocuments) {
    EXPECT_TRUE(mDataBase::fIsEncryptedDocument(QStringLiteral("plan.v23Enc")));
    // The suffix is matched without regard to letter case.
    EXPECT_TRUE(mDataBase::fIsEncryptedDocument(QStringLiteral("PLAN.V23ENC")));
    EXPECT_FALSE(mDataBase::fIsEncryptedDocument(QStringLiteral("plan.v23Enc.pdf")));
    // Only a final ".v23Enc" counts; the same text elsewhere in the name, or a bare name with no
    // dot, does not.
    EXPECT_FALSE(mDataBase::fIsEncryptedDocument(QStringLiteral("v23Enc")));
}

} // namespace
