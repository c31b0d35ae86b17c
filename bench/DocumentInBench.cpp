// Bringing one file in (mDocumentsIn::fBringIn, a move on one file system) into a vault that
// holds 0 and 200,000 other document records, against the bare work of the same In timed in
// turns with it: the file linked into its sub-folder and the folder synced, one row inserted
// through the sqlite3 C API, the source removed. DocumentIn brings in a name of ASCII letters
// (looked up in the disk-name index); DocumentInAccented one that begins with an accented
// letter, whose lookup reads every disk name.
//
// Run: scripts/bench [FILTER]   (for example "DocumentIn 200000")

#include "BenchReport.h"
#include "BenchVault.h"

#include "app/KestovaState.h"
#include "app/mDocumentTransfer.h"
#include "app/mGeneralSettings.h"
#include "store/mDataBase.h"
#include "store/mDocumentsIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <string>

namespace {

constexpr int kSizes[] = {0, 200000};

// A vault with `documents` document records of varied names, spread over the letters.
std::string makeDocumentVault(const QString& folder, int documents) {
    const std::string path = (folder + QStringLiteral("/vault_%1").arg(documents)).toStdString();
    bench::makeVault(path, 100);
    sqlite3* db = nullptr;
    bench::check(sqlite3_open(path.c_str(), &db), db, "open vault");
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
                           "INSERT INTO bas_doc_main (doc_vau_pk, doc_date, doc_viewname, doc_diskname) "
                           "VALUES (?, '2026/01/02  03:04:05', ?, ?)",
                           -1, &insert, nullptr),
        db, "prepare document");
    static const char* words[] = {"report", "scan",     "invoice", "photo",
                                  "letter", "contract", "notes",   "plan"};
    for (int i = 0; i < documents; ++i) {
        const std::string disk = std::string(1, char('a' + i % 26)) + "_" + words[i % 8] + "_" +
                                 std::to_string(i) + (i % 3 ? ".pdf" : ".jpg");
        std::string view = disk;
        for (char& c : view)
            c = c == '_' ? ' ' : c;
        sqlite3_bind_int(insert, 1, 1 + i % 100);
        sqlite3_bind_text(insert, 2, view.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, disk.c_str(), -1, SQLITE_TRANSIENT);
        bench::check(sqlite3_step(insert), db, "insert document");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return path;
}

void documentIn(const char* name, const QString& fileName, const QString& work, int documents) {
    if (!bench::selected(name, documents))
        return;
    const std::string path = makeDocumentVault(work, documents);
    if (!mDataBase::fLogonToDatabase(QString::fromStdString(path)))
        bench::fail("logon failed");
    sqlite3* raw = nullptr;
    bench::check(sqlite3_open(path.c_str(), &raw), raw, "open vault");

    const QString docs = work + QStringLiteral("/Documents");
    const QString downloads = work + QStringLiteral("/Downloads");
    QDir().mkpath(docs);
    QDir().mkpath(downloads);
    mGeneralSettings::SETpDocumentsPath(QUrl::fromLocalFile(docs + QStringLiteral("/")).toString());
    const mDataBase::DocumentNames names = mDataBase::fDocumentNames(fileName);
    const QString source = downloads + QLatin1Char('/') + names.diskName;
    const QString placed = mDataBase::fDocumentFile(names.diskName).value_or(QString());
    const QString subFolder = mDataBase::fDocumentSubFolder(names.diskName).value_or(QString());
    QDir().mkpath(subFolder);
    const QByteArray content(64 * 1024, 'd');
    const QByteArray disk = names.diskName.toUtf8();
    const QByteArray view = names.viewName.toUtf8();

    // Each run starts from the file in the user's folder and neither its row nor its copy.
    const auto prepare = [&] {
        QFile::remove(placed);
        sqlite3_stmt* remove = nullptr;
        bench::check(
            sqlite3_prepare_v2(raw, "DELETE FROM bas_doc_main WHERE doc_diskname = ?", -1, &remove, nullptr),
            raw, "prepare delete");
        sqlite3_bind_text(remove, 1, disk.constData(), -1, SQLITE_TRANSIENT);
        bench::check(sqlite3_step(remove), raw, "delete document");
        sqlite3_finalize(remove);
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            bench::fail("cannot write the source");
    };
    const bench::FigurePair figures = bench::measureInTurns(
        [&] {
            if (mDocumentsIn::fBringIn(source, QStringLiteral("1"), false).code != 0)
                bench::fail("the In failed");
        },
        [&] {
            if (mDocumentTransfer::fPlace(source, placed, false) != 0)
                bench::fail("the bare placing failed");
            sqlite3_stmt* insert = nullptr;
            bench::check(sqlite3_prepare_v2(raw,
                                            "INSERT INTO bas_doc_main (doc_updguid, doc_vau_pk, doc_date, "
                                            "doc_viewname, doc_diskname) VALUES ('Virgin', 1, "
                                            "'2026/01/02  03:04:05', ?, ?)",
                                            -1, &insert, nullptr),
                         raw, "prepare insert");
            sqlite3_bind_text(insert, 1, view.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, disk.constData(), -1, SQLITE_TRANSIENT);
            bench::check(sqlite3_step(insert), raw, "insert");
            sqlite3_finalize(insert);
            if (mDocumentTransfer::fRemoveSource(source) != 0)
                bench::fail("the bare removal failed");
        },
        7, 2, prepare, prepare);
    bench::print(name, documents, figures.a, &figures.b);
    sqlite3_close(raw);
    AppState().pDB.close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::init(argc, argv);
    for (const int documents : kSizes) {
        {
            QTemporaryDir work;
            documentIn("DocumentIn", QStringLiteral("Year End Report.pdf"), work.path(), documents);
        }
        {
            QTemporaryDir work;
            documentIn("DocumentInAccented", QStringLiteral("\u00c9t\u00e9 2024.pdf"), work.path(),
                       documents);
        }
    }
    return 0;
}
