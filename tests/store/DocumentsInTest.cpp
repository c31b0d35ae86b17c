#include "app/mCodeBaseExtSupport.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"
#include "common/VaultFixture.h"
#include "mainwindow/FileFixtures.h"
#include "store/mDataBase.h"
#include "store/mDocumentsIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using filefixtures::fileNames;
using filefixtures::readFile;
using filefixtures::writeFile;
using namespace mDocumentTransfer;

namespace {

bool isLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// A link's own text, as it was written.
QString linkText(const QString& link) {
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

// A real vault, its documents folder and a folder of the user's in the test's own folder.
class DocumentsIn : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        docs = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/Documents");
        downloads = testsupport::tempDir() + QStringLiteral("/Downloads");
        QDir().mkpath(docs);
        QDir().mkpath(downloads);
        useDocumentsFolder(docs);
    }
    void TearDown() override { mGeneralSettings::SETpDocumentsPath(QString()); }

    static void useDocumentsFolder(const QString& folder) {
        mGeneralSettings::SETpDocumentsPath(storetest::urlOf(folder + QStringLiteral("/")));
    }
    static mDocumentsIn::Result bringIn(const QString& source, bool copy) {
        return mDocumentsIn::fBringIn(source, QStringLiteral("7"), copy);
    }
    // The disk names the records hold.
    static QStringList recorded() {
        QStringList names;
        if (std::optional<RecordSet> rs = mDataBase::fFetchAllDocuments())
            for (; !rs->atEnd(); rs->moveNext())
                names << rs->text(QStringLiteral("doc_diskname"));
        return names;
    }
    static void reset(const QStringList& folders) {
        for (const QString& folder : folders)
            QDir(folder).removeRecursively();
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
    }
    // A Copy of `link`, which leads to `file`, brings in a file of its own with the bytes of
    // `file`; the link keeps its name and its own text, and nothing is renamed beside it. The
    // documents folder is emptied afterwards.
    void expectCopiedAsWhatItLeadsTo(const QString& link, const QString& file) {
        const QString folder = QFileInfo(link).absolutePath();
        const QStringList names = fileNames(folder);
        const QString text = linkText(link);
        const QByteArray bytes = readFile(file);
        const mDocumentsIn::Result copied = bringIn(link, true);
        EXPECT_EQ(copied.code, kTransferOK);
        const QString diskName = mDataBase::fDocumentNames(QFileInfo(link).fileName()).diskName;
        EXPECT_EQ(recorded(), QStringList{diskName});
        const QString document = mDataBase::fDocumentFile(diskName).value();
        EXPECT_FALSE(isLink(document));
        EXPECT_EQ(readFile(document), bytes);
        EXPECT_FALSE(fIsSameFile(document, file));
        EXPECT_TRUE(isLink(link));
        EXPECT_EQ(linkText(link), text);
        EXPECT_EQ(fileNames(folder), names);
        reset({docs});
        QDir().mkpath(docs);
    }

    QString docs, downloads;
};

} // namespace

// A file that already lies in the documents folder under its disk name, or lands there when
// it takes that name in place, is recorded where it is (nothing placed, nothing removed), also
// when the folder is reached through a link.
TEST_F(DocumentsIn, AFileOfTheDocumentsFolderIsRecordedWhereItIs) {
    struct Case {
        const char* name;
        QString source;   // under the documents folder as the user reaches it
        QString diskName; // where it is recorded, under the documents folder
    };
    const QString linkedDocs = testsupport::tempDir() + QStringLiteral("/LinkedDocuments");
    ASSERT_TRUE(makeLink(docs, linkedDocs));
    const QList<Case> cases{
        {"under its disk name", QStringLiteral("m/my_doc.bin"), QStringLiteral("m/my_doc.bin")},
        {"renamed onto its disk name", QStringLiteral("m/my doc.bin"), QStringLiteral("m/my_doc.bin")},
        {"a dot-file", QStringLiteral(".hidden_doc"), QStringLiteral(".hidden_doc")},
    };
    for (const bool throughLink : {false, true}) {
        for (const bool copy : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (copy ? ", copy" : ", move") +
                             (throughLink ? ", documents folder set through a link" : ""));
                // The setting names the link and the user picks the file by its real path.
                useDocumentsFolder(throughLink ? linkedDocs : docs);
                ASSERT_TRUE(writeFile(docs + QLatin1Char('/') + c.source, "the user's own"));
                const mDocumentsIn::Result result = bringIn(docs + QLatin1Char('/') + c.source, copy);
                EXPECT_EQ(result.code, kTransferOK);
                const QString diskName = QFileInfo(c.diskName).fileName();
                EXPECT_EQ(result.placed.diskName, diskName);
                EXPECT_EQ(recorded(), QStringList{diskName});
                EXPECT_EQ(readFile(docs + QLatin1Char('/') + c.diskName), QByteArray("the user's own"));
                EXPECT_EQ(fileNames(QFileInfo(docs + QLatin1Char('/') + c.diskName).absolutePath()),
                          QStringList{diskName});
                reset({docs + QStringLiteral("/m")});
                QFile::remove(docs + QStringLiteral("/.hidden_doc"));
            }
        }
    }
}

// A link under the incoming name is never taken over, whatever it points at (here the user's
// own file): it stays, and the document takes a free name.
TEST_F(DocumentsIn, ALeftoverThatIsALinkIsLeftAlone) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const QString source = downloads + QStringLiteral("/linked.txt");
        const QString leftover = docs + QStringLiteral("/l/linked.txt");
        writeFile(source, "mine");
        QDir().mkpath(docs + QStringLiteral("/l"));
        ASSERT_TRUE(makeLink(source, leftover));
        const mDocumentsIn::Result result = bringIn(source, copy);
        EXPECT_EQ(result.code, kTransferOK);
        EXPECT_EQ(result.placed.diskName, QStringLiteral("linked_(2).txt"));
        EXPECT_EQ(recorded(), QStringList{"linked_(2).txt"});
        EXPECT_TRUE(isLink(leftover));
        EXPECT_FALSE(isLink(docs + QStringLiteral("/l/linked_(2).txt")));
        EXPECT_EQ(readFile(docs + QStringLiteral("/l/linked_(2).txt")), QByteArray("mine"));
        EXPECT_EQ(QFileInfo::exists(source), copy);
        if (copy) {
            EXPECT_FALSE(fIsSameFile(source, docs + QStringLiteral("/l/linked_(2).txt")));
        }
        reset({docs + QStringLiteral("/l")});
        QFile::remove(source);
    }
}

// A link is brought in as the file it points to: a regular file of its own with its bytes.
// With a move the link goes and that file stays; with a copy both stay.
TEST_F(DocumentsIn, ALinkIsBroughtInAsTheFileItPointsTo) {
    const QString target = downloads + QStringLiteral("/real/real file.txt");
    writeFile(target, "the real bytes");
    for (const bool relative : {true, false}) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(relative ? "relative" : "absolute") + (copy ? ", copy" : ", move"));
            const QString link = downloads + QStringLiteral("/short cut.txt");
            ASSERT_TRUE(makeLink(relative ? QStringLiteral("real/real file.txt") : target, link));
            const mDocumentsIn::Result result = bringIn(link, copy);
            EXPECT_EQ(result.code, kTransferOK);
            const QString document = docs + QStringLiteral("/s/short_cut.txt");
            EXPECT_EQ(recorded(), QStringList{"short_cut.txt"});
            EXPECT_FALSE(isLink(document));
            EXPECT_EQ(readFile(document), QByteArray("the real bytes"));
            EXPECT_FALSE(fIsSameFile(document, target));
            EXPECT_EQ(readFile(target), QByteArray("the real bytes"));
            // The link keeps the disk name it took, as every source does.
            EXPECT_EQ(isLink(downloads + QStringLiteral("/short_cut.txt")), copy);
            reset({docs + QStringLiteral("/s")});
            QFile::remove(downloads + QStringLiteral("/short_cut.txt"));
        }
    }
}

// A link that leads to no file (it points nowhere, round in a loop of links, or at a path too
// long for the system) is refused for what it is, and stays as it is.
TEST_F(DocumentsIn, ALinkThatPointsNowhereIsRefusedAndKeepsItsName) {
    const QString tooLong(300, QLatin1Char('n'));
    struct Case {
        const char* name;
        QString link;
        QString target;
        QString cause;
    };
    const Case cases[] = {
        {"a link that points nowhere", downloads + QStringLiteral("/gone link.txt"),
         QStringLiteral("nowhere/gone.txt"),
         QStringLiteral("A Link to a File That Is Not There: ") + downloads +
             QStringLiteral("/nowhere/gone.txt")},
        {"a loop of links", downloads + QStringLiteral("/loop link.txt"), QStringLiteral("loop link.txt"),
         QStringLiteral("A Link in a Loop of Links, that Leads to No File: ") + downloads +
             QStringLiteral("/loop link.txt")},
        {"a link to a path too long", downloads + QStringLiteral("/long link.txt"), tooLong,
         QStringLiteral("A Link to a Path Too Long for the System: ") + downloads + QLatin1Char('/') +
             tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(makeLink(c.target, c.link));
        for (const bool copy : {false, true}) {
            const mDocumentsIn::Result result = bringIn(c.link, copy);
            EXPECT_EQ(result.code, kFileNotFound);
            EXPECT_EQ(result.cause, c.cause);
            EXPECT_TRUE(isLink(c.link));
            EXPECT_TRUE(recorded().isEmpty());
            EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
        }
    }
}

// A dot-file lies in the documents folder itself, and its free name "_(2).hidden_doc" in the
// sub-folder "_": each name is looked for in its own folder, and that folder is made.
TEST_F(DocumentsIn, ADotFilesFreeNameLiesInItsOwnSubFolder) {
    writeFile(docs + QStringLiteral("/.hidden_doc"), "someone else's");
    // The free name's sub-folder holds the first candidate already: the next one is taken.
    writeFile(docs + QStringLiteral("/_/_(2).hidden_doc"), "another one");
    const QString source = downloads + QStringLiteral("/.hidden doc");
    writeFile(source, "mine");
    const mDocumentsIn::Result result = bringIn(source, false);
    EXPECT_EQ(result.code, kTransferOK);
    EXPECT_EQ(result.placed.diskName, QStringLiteral("_(3).hidden_doc"));
    EXPECT_EQ(result.placed.viewName, QStringLiteral(" (3).hidden doc"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/_/_(3).hidden_doc")), QByteArray("mine"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/.hidden_doc")), QByteArray("someone else's"));
    EXPECT_EQ(readFile(docs + QStringLiteral("/_/_(2).hidden_doc")), QByteArray("another one"));
    EXPECT_EQ(recorded(), QStringList{"_(3).hidden_doc"});
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/.hidden_doc")));

    // With no folder "_" yet, the free name's folder is made.
    QDir(docs + QStringLiteral("/_")).removeRecursively();
    storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
    writeFile(source, "mine again");
    EXPECT_EQ(bringIn(source, true).code, kTransferOK);
    EXPECT_EQ(readFile(docs + QStringLiteral("/_/_(2).hidden_doc")), QByteArray("mine again"));
}

// A sub-folder that cannot be made (a file stands at its name, which stops even a user who may
// write everywhere) is named as that with the system's cause, and nothing moves.
TEST_F(DocumentsIn, ASubFolderThatCannotBeMadeIsSaidSo) {
    struct Case {
        const char* name;
        QString fileName;
        QString blocked; // the sub-folder a file stands in the way of
        QString leftover;
    };
    const QList<Case> cases{
        {"the name's own", QStringLiteral("note.txt"), QStringLiteral("n"), QString()},
        {"a free name's", QStringLiteral(".hidden doc"), QStringLiteral("_"), QStringLiteral(".hidden_doc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(docs + QLatin1Char('/') + c.blocked, "a file, not a folder");
        if (!c.leftover.isEmpty())
            writeFile(docs + QLatin1Char('/') + c.leftover, "someone else's");
        const QString source = downloads + QLatin1Char('/') + c.fileName;
        writeFile(source, "mine");
        const mDocumentsIn::Result result = bringIn(source, false);
        EXPECT_EQ(result.code, kFolderNotMade);
        EXPECT_EQ(result.cause, docs + QLatin1Char('/') + c.blocked + QStringLiteral("\rFile exists"));
        EXPECT_EQ(fInErrorText(result.code, c.fileName, result.cause),
                  QStringLiteral("An Error Occured: 106 : Cannot Make the Documents Sub-Folder ...\r") +
                      c.fileName + QLatin1Char('\r') + result.cause);
        EXPECT_EQ(readFile(source), QByteArray("mine"));
        EXPECT_EQ(readFile(docs + QLatin1Char('/') + c.blocked), QByteArray("a file, not a folder"));
        EXPECT_TRUE(recorded().isEmpty());
    }
}

// The names the In asks the store for: each recorded name alike to the incoming one, with
// letter case ignored as Qt ignores it (every letter) or in another form of its accents.
TEST_F(DocumentsIn, TheStoreGivesTheRecordedNamesAlikeToAName) {
    const QStringList names{
        QStringLiteral("Report.PDF"),          QStringLiteral("report.pdf"),
        QStringLiteral("report.pdf.bak"),      QStringLiteral("reporT_2.pdf"),
        QStringLiteral("\u212Aey.txt"),        QStringLiteral("KEY.txt"),
        QStringLiteral("\u017Fcan.txt"),       QStringLiteral("\u00C9t\u00E9.txt"), // composed
        QStringLiteral("e\u0301te\u0301.TXT"), QStringLiteral("ete.txt"),
        QStringLiteral("\u00E9t\u00E9s.txt"),
    };
    for (const QString& name : names)
        storetest::addDocument(7, name, name);
    const auto alike = [](const QString& name) {
        QStringList found =
            mDataBase::fFetchDiskNamesAlike(name).value_or(QStringList{QStringLiteral("failed")});
        found.sort();
        return found;
    };
    EXPECT_EQ(alike(QStringLiteral("REPORT.pdf")), (QStringList{"Report.PDF", "report.pdf"}));
    EXPECT_EQ(alike(QStringLiteral("key.txt")), (QStringList{"KEY.txt", QStringLiteral("\u212Aey.txt")}));
    EXPECT_EQ(alike(QStringLiteral("Scan.txt")), QStringList{QStringLiteral("\u017Fcan.txt")});
    EXPECT_EQ(alike(QStringLiteral("\u00E9t\u00E9.txt")),
              (QStringList{QStringLiteral("e\u0301te\u0301.TXT"), QStringLiteral("\u00C9t\u00E9.txt")}));
    EXPECT_EQ(alike(QStringLiteral("none.txt")), QStringList());
}

// Every character that letter case or a decomposition makes into an ASCII character is found
// in the place of that character, at the start of a name and inside it; and no character
// becomes an ASCII character beside another, nor one that ends in an ASCII character after
// others (the lookup's beginnings and endings rely on all three).
TEST_F(DocumentsIn, EveryLookAlikeOfAnAsciiCharacterIsFound) {
    QList<QPair<QString, QChar>> lookAlikes;
    for (char32_t u = 0x80; u < 0x110000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        // (Built by hand: fromUcs4 drops a byte order mark.)
        const QChar units[] = {QChar(QChar::highSurrogate(u)), QChar(QChar::lowSurrogate(u))};
        const QString character = u < 0x10000 ? QString(QChar(char16_t(u))) : QString(units, 2);
        for (const QString& seen :
             {character.toCaseFolded(), character.normalized(QString::NormalizationForm_D).toCaseFolded()}) {
            if (seen.back().unicode() < 0x80) {
                EXPECT_EQ(seen.size(), 1) << "U+" << std::hex << uint32_t(u);
            }
            if (seen[0].unicode() >= 0x80)
                continue;
            for (qsizetype i = 1; i < seen.size(); ++i) {
                EXPECT_GE(seen[i].unicode(), 0x80) << "U+" << std::hex << uint32_t(u);
            }
            if (seen.size() == 1)
                lookAlikes.append({character, seen[0]});
        }
    }
    ASSERT_FALSE(lookAlikes.isEmpty());
    for (const auto& [character, ascii] : lookAlikes) {
        SCOPED_TRACE(character.toStdString());
        for (const QString& around : {QStringLiteral("%1ab.txt"), QStringLiteral("ab%1cd.txt")}) {
            storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
            const QString name = around.arg(character);
            storetest::addDocument(7, name, name);
            EXPECT_EQ(mDataBase::fFetchDiskNamesAlike(around.arg(ascii)), QStringList{name});
        }
    }
}

// The lookup's forms, a whole name, a beginning and an ending alone, are ones the index
// answers (the last by reading the index, which holds the names alone, not the rows).
TEST_F(DocumentsIn, TheLookupOfANameReadsTheIndex) {
    const QList<QPair<QString, QVariantList>> lookups{
        {QStringLiteral("WHERE doc_diskname = ? COLLATE NOCASE"), {QStringLiteral("report.pdf")}},
        {QStringLiteral("WHERE doc_diskname >= ? COLLATE NOCASE AND doc_diskname < ? COLLATE NOCASE"),
         {QStringLiteral("re"), QStringLiteral("rf")}},
        {QStringLiteral("WHERE doc_diskname LIKE ? ESCAPE '\\'"), {QStringLiteral("%.pdf")}},
    };
    for (const auto& [where, values] : lookups) {
        const QString plan =
            storetest::row(
                QStringLiteral("EXPLAIN QUERY PLAN SELECT doc_diskname FROM bas_doc_main ") + where, values)
                .join(QLatin1Char(' '));
        EXPECT_TRUE(plan.contains(mDataBase::fDiskNameIndexName())) << plan.toStdString();
    }
}

namespace {

// What is left at a path, to see that a refused source stays as it was.
QString kindAt(const QString& path) {
    const Entry entry = fEntryAt(path);
    return fEntryText(entry);
}

} // namespace

// Only a regular file comes in. A named pipe, a socket, a device and a folder, and links to
// them, are refused with Copy and with Move before anything is renamed, opened or read: the
// call returns (a pipe no one writes cannot hold it), nothing is recorded or placed, and the
// source stays under its own name as it was.
TEST_F(DocumentsIn, OnlyARegularFileComesIn) {
    struct Case {
        const char* name;
        QString fileName;
        std::function<bool(const QString&)> make;
        QString what; // as the cause names it
    };
    const QString elsewhere = testsupport::tempDir() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(filefixtures::makePipe(elsewhere + QStringLiteral("/the pipe")));
    const QList<Case> cases{
        {"a named pipe", QStringLiteral("a pipe.txt"), filefixtures::makePipe,
         QStringLiteral("a Named Pipe (FIFO)")},
        {"a link to a named pipe", QStringLiteral("pipe link.txt"),
         [&](const QString& path) { return makeLink(elsewhere + QStringLiteral("/the pipe"), path); },
         QStringLiteral("a Link to a Named Pipe (FIFO)")},
        {"a socket", QStringLiteral("a socket"), filefixtures::makeSocketEntry, QStringLiteral("a Socket")},
        {"a link to a device", QStringLiteral("null device"),
         [](const QString& path) { return makeLink(QStringLiteral("/dev/null"), path); },
         QStringLiteral("a Link to a Device")},
        {"a folder", QStringLiteral("a folder"),
         [](const QString& path) { return writeFile(path + QStringLiteral("/inside.txt"), "inside"); },
         QStringLiteral("a Folder")},
    };
    for (const Case& c : cases) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (copy ? ", copy" : ", move"));
            const QString source = downloads + QLatin1Char('/') + c.fileName;
            ASSERT_TRUE(c.make(source));
            const QString before = kindAt(source);
            mDocumentsIn::Result result;
            {
                const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
                result = bringIn(source, copy);
                EXPECT_FALSE(watchdog.fired()) << "the In waited on a pipe";
            }
            EXPECT_EQ(result.code, kNotAFile);
            EXPECT_EQ(result.cause, QStringLiteral("This Is ") + c.what +
                                        QStringLiteral(", Not a File: Only Files Can Be Attached ..."));
            EXPECT_EQ(kindAt(source), before);
            EXPECT_EQ(QDir(downloads).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{c.fileName});
            EXPECT_TRUE(recorded().isEmpty());
            EXPECT_EQ(
                QDir(docs).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList());
            reset({docs + QStringLiteral("/a"), docs + QStringLiteral("/p"), docs + QStringLiteral("/n")});
            QDir(source).removeRecursively();
            QFile::remove(source);
        }
    }
    EXPECT_EQ(kindAt(elsewhere + QStringLiteral("/the pipe")), QStringLiteral("a Named Pipe (FIFO)"));
    // A folder named with a closing "/" (as some drops name one) is a folder too.
    EXPECT_EQ(bringIn(elsewhere + QLatin1Char('/'), true).code, kNotAFile);
    EXPECT_EQ(
        fInErrorText(kNotAFile, QStringLiteral("a pipe.txt"),
                     fNotAFileCause(fEntryAt(elsewhere + QStringLiteral("/the pipe")))),
        QStringLiteral("An Error Occured: 107 : Not a File ...\ra pipe.txt\rThis Is a Named Pipe (FIFO), Not "
                       "a File: Only Files Can Be Attached ..."));
}

// A named pipe whose name a regular leftover holds in the documents folder is not read to
// compare it with the leftover (nobody writes it): it is refused, and the leftover stays.
TEST_F(DocumentsIn, APipeWhoseNameALeftoverHoldsIsRefusedUnread) {
    const QString leftover = docs + QStringLiteral("/p/pipe.txt");
    ASSERT_TRUE(writeFile(leftover, "left over"));
    const QString source = downloads + QStringLiteral("/pipe.txt");
    ASSERT_TRUE(filefixtures::makePipe(source));
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        mDocumentsIn::Result result;
        {
            const filefixtures::PipeWatchdog watchdog(testsupport::tempDir());
            result = bringIn(source, copy);
            EXPECT_FALSE(watchdog.fired()) << "the In waited on a pipe";
        }
        EXPECT_EQ(result.code, kNotAFile);
        EXPECT_EQ(kindAt(source), QStringLiteral("a Named Pipe (FIFO)"));
        EXPECT_EQ(readFile(leftover), QByteArray("left over"));
        EXPECT_EQ(fileNames(docs + QStringLiteral("/p")), QStringList{"pipe.txt"});
        EXPECT_TRUE(recorded().isEmpty());
    }
}

// The program's own files, by device and inode (a further name of one too), are refused for a
// Move and stay where they are; a Copy brings a copy of each in as it stands and leaves the
// file under its own name. Any other file of the same folders comes in as ever.
TEST_F(DocumentsIn, TheProgramsOwnFilesAreCopiedInButNeverMoved) {
    const QString support = mCodeBaseExt::fRequireSupportFilesFolder();
    mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
    ASSERT_TRUE(QFileInfo::exists(mGeneralSettings::fPreferencesFile()));
    ASSERT_TRUE(writeFile(support + QStringLiteral("/Kestova_Cache.v23"), "the window cache"));
    ASSERT_TRUE(writeFile(support + QStringLiteral("/Starter Vault"), "a support file"));
    // The datafile the preferences name, and its journal.
    const QString named = testsupport::tempDir() + QStringLiteral("/Named Vault/Kestova DB");
    ASSERT_TRUE(writeFile(named, "the named datafile"));
    ASSERT_TRUE(writeFile(named + QStringLiteral("-journal"), "its journal"));
    mGeneralSettings::SETpDBPath(storetest::urlOf(named));
    // A further name of the datafile in use, in the user's own folder.
    const QString hardLink = downloads + QStringLiteral("/my vault.db");
    ASSERT_EQ(::link(QFile::encodeName(m_datafile).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QStringList own{m_datafile,
                          hardLink,
                          named,
                          named + QStringLiteral("-journal"),
                          mGeneralSettings::fPreferencesFile(),
                          support + QStringLiteral("/Kestova_Cache.v23"),
                          support + QStringLiteral("/Starter Vault")};
    for (const QString& file : own) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(file));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        const QByteArray bytes = readFile(file);
        const mDocumentsIn::Result moved = bringIn(file, false);
        EXPECT_EQ(moved.code, kProgramsOwnFile);
        EXPECT_EQ(
            fInErrorText(moved.code, QFileInfo(file).fileName(), moved.cause),
            QStringLiteral("An Error Occured: 108 : Kestova's Own File ...\r") + QFileInfo(file).fileName() +
                QStringLiteral("\rKestova Keeps this File Itself (its Vault Datafile, Preferences, Window "
                               "Cache or Support Files): Only a Copy of It Can Be Attached ..."));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(recorded().isEmpty());

        const mDocumentsIn::Result copied = bringIn(file, true);
        EXPECT_EQ(copied.code, kTransferOK);
        const QString diskName = mDataBase::fDocumentNames(QFileInfo(file).fileName()).diskName;
        EXPECT_EQ(recorded(), QStringList{diskName});
        EXPECT_EQ(readFile(mDataBase::fDocumentFile(diskName).value()), bytes);
        EXPECT_FALSE(fIsSameFile(mDataBase::fDocumentFile(diskName).value(), file));
        // The file keeps its own name, as the program knows it.
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        reset({docs});
        QDir().mkpath(docs);
    }
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6); // the vault in use is whole
    // A datafile that lies at its own document place is not recorded there (an Out with Move
    // would take it away): a copy comes in under a free name, and the file stays.
    const QString inPlace = docs + QStringLiteral("/K/Kestova_DB");
    ASSERT_TRUE(writeFile(inPlace, "a datafile in the documents folder"));
    mGeneralSettings::SETpDBPath(storetest::urlOf(inPlace));
    EXPECT_EQ(bringIn(inPlace, false).code, kProgramsOwnFile);
    const mDocumentsIn::Result beside = bringIn(inPlace, true);
    EXPECT_EQ(beside.code, kTransferOK);
    EXPECT_EQ(recorded(), QStringList{"Kestova_DB_(2)"});
    EXPECT_EQ(fileNames(docs + QStringLiteral("/K")), (QStringList{"Kestova_DB", "Kestova_DB_(2)"}));
    EXPECT_FALSE(fIsSameFile(inPlace, docs + QStringLiteral("/K/Kestova_DB_(2)")));
    reset({docs});
    QDir().mkpath(docs);
    // The user's own files beside them are not the program's.
    const QString notes = QFileInfo(m_datafile).absolutePath() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(writeFile(notes, "notes"));
    EXPECT_FALSE(mDocumentsIn::fIsProgramsOwnFile(notes));
    EXPECT_EQ(bringIn(notes, false).code, kTransferOK);
    EXPECT_FALSE(QFileInfo::exists(notes));
    // A symbolic link to the datafile is brought in as a copy, and a move takes only the link.
    const QString link = downloads + QStringLiteral("/vault link");
    ASSERT_TRUE(makeLink(m_datafile, link));
    EXPECT_FALSE(mDocumentsIn::fIsProgramsOwnFile(link));
    EXPECT_EQ(bringIn(link, false).code, kTransferOK);
    EXPECT_FALSE(isLink(link) || isLink(downloads + QStringLiteral("/vault_link")));
    EXPECT_TRUE(QFileInfo(m_datafile).isFile());
}

// A vault or preferences file kept elsewhere (a synced folder, another disk) with a symbolic
// link at the program's own place: the link is the program's way to its file. A move of the
// link is refused and the link stays as it was; a copy brings in what it leads to and leaves
// the link as it is, its name included. The file it leads to is the program's own as well.
TEST_F(DocumentsIn, ALinkAtTheProgramsOwnPlaceIsRefusedForAMoveAndCopiedAsWhatItLeadsTo) {
    const QString support = mCodeBaseExt::fRequireSupportFilesFolder();
    const QString synced = testsupport::tempDir() + QStringLiteral("/Synced");
    QDir().mkpath(synced);
    // The vault in use, logged on through a link at the datafile's place.
    const QString database = testsupport::tempDir() + QStringLiteral("/Documents/Kestova/Database");
    QDir().mkpath(database);
    const QString datafileLink = database + QStringLiteral("/Kestova_DB");
    ASSERT_TRUE(makeLink(m_datafile, datafileLink));
    ASSERT_TRUE(mDataBase::fLogonToDatabase(storetest::urlOf(datafileLink)));
    mGeneralSettings::SETpDBPath(storetest::urlOf(datafileLink));
    // The preferences, kept in the synced folder with a link at their place.
    mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
    const QString prefsLink = mGeneralSettings::fPreferencesFile();
    const QString prefs = synced + QStringLiteral("/Kestova_Preferences.v23");
    ASSERT_TRUE(QFile::rename(prefsLink, prefs));
    ASSERT_TRUE(makeLink(prefs, prefsLink));
    struct Case {
        QString link;
        QString file; // what it leads to
    };
    for (const Case& c : {Case{datafileLink, m_datafile}, Case{prefsLink, prefs}}) {
        SCOPED_TRACE(c.link.toStdString());
        const QString folder = QFileInfo(c.link).absolutePath();
        const QStringList names = fileNames(folder);
        EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(c.link));
        EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(c.file));
        for (const QString& source : {c.link, c.file}) {
            const mDocumentsIn::Result moved = bringIn(source, false);
            EXPECT_EQ(moved.code, kProgramsOwnFile);
            EXPECT_EQ(
                fInErrorText(moved.code, QString(), moved.cause),
                QStringLiteral("An Error Occured: 108 : Kestova's Own File ...\rKestova Keeps this File "
                               "Itself (its Vault Datafile, Preferences, Window Cache or Support Files): "
                               "Only a Copy of It Can Be Attached ..."));
        }
        EXPECT_TRUE(isLink(c.link));
        EXPECT_EQ(QFileInfo(c.link).symLinkTarget(), c.file);
        EXPECT_EQ(fileNames(folder), names);
        EXPECT_TRUE(recorded().isEmpty());
        expectCopiedAsWhatItLeadsTo(c.link, c.file);
    }
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6); // the vault in use is whole
    // A link to the datafile elsewhere is no place of the program's: a move takes only the link.
    const QString elsewhere = downloads + QStringLiteral("/vault link");
    ASSERT_TRUE(makeLink(datafileLink, elsewhere));
    EXPECT_FALSE(mDocumentsIn::fIsProgramsOwnFile(elsewhere));
}

// A vault and preferences file kept at the end of a chain of links (the program's place leads
// to a link in a synced folder, which leads to the file on another disk): every link of the
// chain is the program's way to its file, not only the first. A move of any of them is
// refused and the chain stays whole; a copy brings in what the chain leads to and leaves the
// link as it is. The journal SQLite makes for the vault stands beside the file at the end, and
// is the program's too.
TEST_F(DocumentsIn, EveryLinkOfAChainFromTheProgramsOwnPlaceIsRefusedForAMoveAndCopiedAsWhatItLeadsTo) {
    const QString root = testsupport::tempDir();
    for (const QString& folder : {QStringLiteral("/Mid"), QStringLiteral("/RealPlace"),
                                  QStringLiteral("/Documents/Kestova/Database")})
        QDir().mkpath(root + folder);
    // The vault in use: Database/Kestova_DB -> Mid/Kestova_DB -> ../RealPlace/Kestova_DB, the
    // second link written relative to its own folder.
    const QString vault = root + QStringLiteral("/RealPlace/Kestova_DB");
    ASSERT_TRUE(QFile::copy(m_datafile, vault));
    const QString datafileLink = root + QStringLiteral("/Documents/Kestova/Database/Kestova_DB");
    const QString datafileMid = root + QStringLiteral("/Mid/Kestova_DB");
    ASSERT_TRUE(makeLink(QStringLiteral("../RealPlace/Kestova_DB"), datafileMid));
    ASSERT_TRUE(makeLink(datafileMid, datafileLink));
    ASSERT_TRUE(mDataBase::fLogonToDatabase(storetest::urlOf(datafileLink)));
    mGeneralSettings::SETpDBPath(storetest::urlOf(datafileLink));
    // The preferences: their place -> Mid/Kestova_Preferences.v23 -> RealPlace/....
    mGeneralSettings::sSavePrefs(mGeneralSettings::fPrefs());
    const QString prefsLink = mGeneralSettings::fPreferencesFile();
    const QString prefs = root + QStringLiteral("/RealPlace/Kestova_Preferences.v23");
    const QString prefsMid = root + QStringLiteral("/Mid/Kestova_Preferences.v23");
    ASSERT_TRUE(QFile::rename(prefsLink, prefs));
    ASSERT_TRUE(makeLink(prefs, prefsMid));
    ASSERT_TRUE(makeLink(prefsMid, prefsLink));
    ASSERT_EQ(readFile(prefsLink), readFile(prefs));

    struct Case {
        QString link;
        QString leadsTo; // the link's own text
        QString file;    // what the chain leads to
    };
    for (const Case& c : {Case{datafileMid, QStringLiteral("../RealPlace/Kestova_DB"), vault},
                          Case{prefsMid, prefs, prefs}}) {
        SCOPED_TRACE(c.link.toStdString());
        const QString folder = QFileInfo(c.link).absolutePath();
        const QStringList names = fileNames(folder);
        EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(c.link));
        const mDocumentsIn::Result moved = bringIn(c.link, false);
        EXPECT_EQ(moved.code, kProgramsOwnFile);
        EXPECT_EQ(moved.cause, mDocumentsIn::fProgramsOwnFileCause());
        EXPECT_TRUE(isLink(c.link));
        EXPECT_EQ(QFile::symLinkTarget(c.link), c.file);
        EXPECT_EQ(linkText(c.link), c.leadsTo);
        EXPECT_EQ(fileNames(folder), names);
        EXPECT_TRUE(recorded().isEmpty());
        expectCopiedAsWhatItLeadsTo(c.link, c.file);
    }
    // The next start still reaches both files through their chains.
    EXPECT_TRUE(QFileInfo(datafileLink).isFile());
    EXPECT_TRUE(QFileInfo(prefsLink).isFile());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);

    // Another program writing the vault through the program's place: SQLite makes the journal
    // beside the file at the chain's end. A move of it (a hot journal, were the writer to
    // end now) is refused and it stays.
    sqlite3* writer = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(datafileLink).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN; INSERT INTO bas_cat_main (cat_category) VALUES ('x')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const QString journal = vault + QStringLiteral("-journal");
    EXPECT_TRUE(QFileInfo(journal).isFile());
    EXPECT_FALSE(QFileInfo::exists(datafileLink + QStringLiteral("-journal")));
    EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(journal));
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &before), 0);
    EXPECT_EQ(bringIn(journal, false).code, kProgramsOwnFile);
    struct stat after {};
    EXPECT_EQ(::lstat(QFile::encodeName(journal).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // The write-ahead log and shared memory of a vault in that mode stand there too.
    for (const char* end : {"-wal", "-shm"}) {
        const QString file = vault + QLatin1String(end);
        ASSERT_TRUE(writeFile(file, "the vault's"));
        EXPECT_TRUE(mDocumentsIn::fIsProgramsOwnFile(file)) << end;
        EXPECT_EQ(bringIn(file, false).code, kProgramsOwnFile) << end;
        EXPECT_TRUE(QFileInfo(file).isFile()) << end;
    }
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_cat_main")), 6);
    // A file of the user's beside them is not the program's.
    const QString beside = root + QStringLiteral("/RealPlace/Kestova_DB-notes");
    ASSERT_TRUE(writeFile(beside, "mine"));
    EXPECT_FALSE(mDocumentsIn::fIsProgramsOwnFile(beside));
}

// A Copy from a folder that cannot be written (read-only media) takes the file's disk name
// without renaming it there: the copy is made from its own name and the source stays as it
// was. A Move from there stays refused (it could not remove the source), and says why: the
// media is read-only, whether or not the name needs a rename. The media is a folder whose
// changes of names the system refuses as read-only (which no permission could stop a
// privileged user making), and one the user may not write where the system says so.
TEST_F(DocumentsIn, ACopyFromAReadOnlyFolderComesInAndLeavesItsSource) {
    const QString media = testsupport::tempDir() + QStringLiteral("/Card");
    struct Case {
        const char* name;
        QString fileName;
        QString diskName;
        int error; // what the system says of a change of names on the media
    };
    const QList<Case> cases{
        {"read-only media, a name that needs a rename", QStringLiteral("My Report.pdf"),
         QStringLiteral("My_Report.pdf"), EROFS},
        {"read-only media, a name that needs none", QStringLiteral("Report.pdf"),
         QStringLiteral("Report.pdf"), EROFS},
        {"a folder the user may not write", QStringLiteral("My Report.pdf"), QStringLiteral("My_Report.pdf"),
         EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset({docs, media});
        QDir().mkpath(docs);
        const QString source = media + QLatin1Char('/') + c.fileName;
        ASSERT_TRUE(writeFile(source, "the report"));
        if (c.error == EROFS) {
            SETpFolderFault([media](const QString& folder) { return folder == media ? EROFS : 0; });
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(media).constData(), 0555), 0);
            if (::access(QFile::encodeName(media).constData(), W_OK) == 0) {
                ::chmod(QFile::encodeName(media).constData(), 0755);
                continue; // rights that ignore permissions: the read-only media rows stand for it
            }
        }
        const mDocumentsIn::Result moved = bringIn(source, false);
        EXPECT_EQ(moved.code, kAccessDenied);
        EXPECT_EQ(moved.cause, qt_error_string(c.error));
        EXPECT_TRUE(recorded().isEmpty());
        const mDocumentsIn::Result copied = bringIn(source, true);
        SETpFolderFault({});
        ::chmod(QFile::encodeName(media).constData(), 0755);
        EXPECT_EQ(copied.code, kTransferOK);
        EXPECT_EQ(copied.placed.diskName, c.diskName);
        EXPECT_EQ(recorded(), QStringList{c.diskName});
        EXPECT_EQ(readFile(mDataBase::fDocumentFile(c.diskName).value()), QByteArray("the report"));
        EXPECT_EQ(fileNames(media), QStringList{c.fileName});
        EXPECT_EQ(readFile(source), QByteArray("the report"));
    }
}
