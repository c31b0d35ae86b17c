// A broad search in the real "Contacts" window over an SQLite CRM file of 50,000 contacts,
// every one of which matches, with the main window open:
//   CrmSearch   the search with the window shown (its per-row yields let it repaint), against
//               the same search with the window hidden (nothing to repaint), timed in turns
//               in the same run; the goal is a ratio of at most 2.
//
// Run: scripts/bench CrmSearch (or build/bench/bin/bench_crmsearch [FILTER]).
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "controls/ui/PillButton.h"
#include "mainwindow/ui/wMain.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <cstdio>

namespace {

constexpr int kContacts = 50000;
using bench::fail;
using benchprogram::noBoxes;

// The CRM's contacts table with `count` contacts; every e-mail address holds "example".
void makeCRM(const QString& path, int count) {
    const QString name = QStringLiteral("bench-crm-make");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            fail("cannot make the CRM file");
        QSqlQuery q(db);
        if (!q.exec(
                QStringLiteral("CREATE TABLE bas_con_main (con_pk INTEGER PRIMARY KEY, con_last_name TEXT, "
                               "con_company_name TEXT, con_email TEXT, con_type TEXT)")))
            fail("cannot make the contacts table");
        static const char* types[] = {"Client", "Lead", "Supplier"};
        db.transaction();
        if (!q.prepare(QStringLiteral("INSERT INTO bas_con_main VALUES (?, ?, ?, ?, ?)")))
            fail("cannot prepare the contacts");
        for (int i = 0; i < count; ++i) {
            q.addBindValue(i + 1);
            q.addBindValue(QStringLiteral("Lastname%1").arg(i));
            q.addBindValue(QStringLiteral("Company %1 Ltd").arg(i % 997));
            q.addBindValue(QStringLiteral("person%1@example.test").arg(i));
            q.addBindValue(QString::fromLatin1(types[i % 3]));
            if (!q.exec())
                fail("cannot write a contact");
        }
        db.commit();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    benchprogram::isolateRun(work.path());
    Kestova app(argc, argv);
    bench::init(argc, argv);
    benchprogram::installDoubles();
    if (!bench::selected("CrmSearch", kContacts))
        return 0;

    benchprogram::setUpFirstRun(work.path());
    if (!mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()))
        fail("logon failed");
    const QString crmFile = work.path() + QStringLiteral("/TovrinCRM_DB");
    makeCRM(crmFile, kContacts);
    mGeneralSettings::Preferences prefs = mGeneralSettings::fPrefs();
    prefs.crmPath = QUrl::fromLocalFile(crmFile).toString();
    prefs.dbType = QStringLiteral("SQLite");
    prefs.hostName = QString();
    prefs.port = QStringLiteral("3306");
    mGeneralSettings::sSavePrefs(prefs);
    wMain::setQuitHandler([](int) {});
    wMain::instance()->show();
    QApplication::processEvents();

    wTovrinCRM* crm = wTovrinCRM::instance();
    QApplication::processEvents();
    if (crm->lstContacts()->ListCount() != kContacts)
        fail("the window did not list every contact");
    noBoxes();

    const auto search = [crm] {
        crm->edtSearch()->setText(QStringLiteral("example"));
        crm->pilSearch()->ButtonAction(crm->pilSearch());
        if (crm->lstSelected()->ListCount() != kContacts)
            fail("the search did not find every contact");
    };
    const auto shown = [crm] {
        crm->show();
        QApplication::processEvents();
    };
    const auto hidden = [crm] {
        crm->hide();
        QApplication::processEvents();
    };
    const bench::FigurePair figures = bench::measureInTurns(search, search, 5, 1, shown, hidden);
    noBoxes();
    bench::print("CrmSearch", kContacts, figures.a, &figures.b);
    std::printf("CrmSearch goal: ratio at most 2\n");
    std::fflush(stdout);

    crm->close();
    delete wMain::instance();
    AppState().pDB.close();
    return 0;
}
