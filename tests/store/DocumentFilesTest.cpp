// Where a document's file stands, as Out asks before it takes a file out or lets a record go:
// real folders, files and links in the test's temporary folder.
#include "common/TestSupport.h"
#include "common/VaultFixture.h"

#include "app/mGeneralSettings.h"
#include "store/mDataBase.h"
#include "store/mDocumentFiles.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>

using mDocumentFiles::FileState;

namespace {

bool makeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("bytes") == 5;
}

bool makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Takes every right to `path` away; false when the test runs with rights that ignore them.
bool lockOut(const QString& path) {
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    return ::access(QFile::encodeName(path).constData(), R_OK) != 0;
}

void unlock(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

const char* stateName(FileState state) {
    switch (state) {
    case FileState::Present:
        return "present";
    case FileState::NotInFolder:
        return "not in the folder";
    case FileState::Unreachable:
        return "unreachable";
    }
    return "?";
}

} // namespace

// Only a documents folder that can be listed, with the document's sub-folder missing or
// listed without the name, says "not in the folder"; every other doubt is "unreachable".
TEST(DocumentFiles, AFileIsNotInTheFolderOnlyWhenAListableFolderLacksIt) {
    const QString root = testsupport::tempDir();
    const QString docs = root + QStringLiteral("/Documents");
    const QString sub = docs + QStringLiteral("/g");
    struct Case {
        const char* name;
        QString diskName;
        std::function<bool()> arrange; // false: the case cannot be made here
        FileState state;
        QString folder; // the folder looked in, for a name that stays in the folder
    };
    const QList<Case> cases{
        {"the file is there", QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/gone.txt")); }, FileState::Present, sub},
        {"a link to a file", QStringLiteral("gone.txt"),
         [&] {
             return makeFile(root + QStringLiteral("/elsewhere.txt")) &&
                    makeLink(root + QStringLiteral("/elsewhere.txt"), sub + QStringLiteral("/gone.txt"));
         },
         FileState::Present, sub},
        {"the sub-folder lacks the name", QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/other.txt")); }, FileState::NotInFolder, sub},
        {"no sub-folder (a new, empty documents folder)", QStringLiteral("gone.txt"), [] { return true; },
         FileState::NotInFolder, sub},
        {"the name in another letter case", QStringLiteral("gone.txt"),
         [&] { return makeFile(sub + QStringLiteral("/Gone.txt")); }, FileState::NotInFolder, sub},
        {"the sub-folder in another letter case", QStringLiteral("gone.txt"),
         [&] { return makeFile(docs + QStringLiteral("/G/gone.txt")); }, FileState::NotInFolder, sub},
        {"a dot-file lies in the documents folder itself", QStringLiteral(".hidden"), [] { return true; },
         FileState::NotInFolder, docs},
        {"no documents folder", QStringLiteral("gone.txt"), [&] { return QDir(docs).removeRecursively(); },
         FileState::Unreachable, sub},
        {"the documents folder cannot be listed", QStringLiteral("gone.txt"), [&] { return lockOut(docs); },
         FileState::Unreachable, sub},
        {"the sub-folder cannot be listed", QStringLiteral("gone.txt"),
         [&] { return QDir().mkpath(sub) && lockOut(sub); }, FileState::Unreachable, sub},
        {"the sub-folder is a link that leads nowhere", QStringLiteral("gone.txt"),
         [&] { return makeLink(root + QStringLiteral("/unmounted/g"), sub); }, FileState::Unreachable, sub},
        {"the sub-folder is a file", QStringLiteral("gone.txt"), [&] { return makeFile(sub); },
         FileState::Unreachable, sub},
        {"a link that leads nowhere under the name", QStringLiteral("gone.txt"),
         [&] {
             return QDir().mkpath(sub) &&
                    makeLink(root + QStringLiteral("/nowhere"), sub + QStringLiteral("/gone.txt"));
         },
         FileState::Unreachable, sub},
        {"a folder under the name", QStringLiteral("gone.txt"),
         [&] { return QDir().mkpath(sub + QStringLiteral("/gone.txt")); }, FileState::Unreachable, sub},
        {"a name that would leave the folder", QStringLiteral("../gone.txt"), [] { return true; },
         FileState::Unreachable, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(docs));
        if (!c.arrange()) {
            unlock(docs);
            unlock(sub);
            continue; // rights that ignore permissions: this case cannot be made
        }
        const mDocumentFiles::FileLookup lookup =
            mDocumentFiles::fLookUp(c.diskName, storetest::urlOf(docs + QStringLiteral("/")));
        unlock(docs);
        unlock(sub);
        EXPECT_STREQ(stateName(lookup.state), stateName(c.state));
        EXPECT_EQ(lookup.folder, c.folder);
        EXPECT_EQ(lookup.file, c.folder.isEmpty() ? QString() : c.folder + QLatin1Char('/') + c.diskName);
    }
    // Without a documents folder set, nothing can be said.
    EXPECT_EQ(mDocumentFiles::fLookUp(QStringLiteral("gone.txt"), QString()).state, FileState::Unreachable);
}

class DocumentFilesVault : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        docs = testsupport::tempDir() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
        mGeneralSettings::SETpDocumentsPath(storetest::urlOf(docs + QStringLiteral("/")));
    }
    void TearDown() override { mGeneralSettings::SETpDocumentsPath(QString()); }
    static bool recordExists(int32_t documentPk) {
        return storetest::scalar(QStringLiteral("SELECT count(*) FROM bas_doc_main WHERE doc_pk = ?"),
                                 {documentPk})
                   .toInt() == 1;
    }
    QString docs;
};

// The record goes only while the file is still not in the folder when the user has answered:
// a file that came back, or a folder that went, keeps it.
TEST_F(DocumentFilesVault, ARecordGoesOnlyWhileItsFileIsStillNotInTheFolder) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        FileState state;
    };
    const QList<Case> cases{
        {"still not there", [] {}, FileState::NotInFolder},
        {"the disk came back", [&] { makeFile(docs + QStringLiteral("/g/gone.txt")); }, FileState::Present},
        {"the folder went", [&] { QDir(docs).removeRecursively(); }, FileState::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(docs);
        const int32_t document =
            storetest::addDocument(7, QStringLiteral("gone.txt"), QStringLiteral("gone.txt"));
        ASSERT_EQ(mDocumentFiles::fLookUp(QStringLiteral("gone.txt")).state, FileState::NotInFolder);
        c.meanwhile();
        bool removed = true;
        const mDocumentFiles::FileLookup lookup =
            mDocumentFiles::fRemoveRecordOfMissingFile(document, QStringLiteral("gone.txt"), removed);
        EXPECT_STREQ(stateName(lookup.state), stateName(c.state));
        EXPECT_EQ(removed, c.state == FileState::NotInFolder);
        EXPECT_EQ(recordExists(document), c.state != FileState::NotInFolder);
        EXPECT_TRUE(storetest::boxTexts().isEmpty());
        storetest::exec(QStringLiteral("DELETE FROM bas_doc_main"));
        QDir(docs).removeRecursively();
    }
}
