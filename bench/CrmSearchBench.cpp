// A broad search in the real "Contacts" window over 50,000 contacts, every one of which
// matches, with the main window open. The contacts come from the CRM database on the run's
// MariaDB server (scripts/services start <builddir>); without one they come from an SQLite
// CRM file, which the search never reads either way.
//   CrmSearchGap the longest wait of a 5 ms timer while the shown window searches, up to its
//                first firing after the search (the repaint counts) (goal: at most 100 ms),
//                against the same timer in a bare event loop that runs as long and does
//                nothing else, in turns (bench/EventLoopGap.h); with the worst wait of every
//                search, the window's first included
//   CrmSearch    the search with the window shown (its per-row yields let it repaint), against
//                the same search with the window hidden (nothing to repaint), timed in turns
//                in the same run; the goal is a ratio of at most 2.
//
// Run: scripts/bench CrmSearch (or build/bench/bin/bench_crmsearch [FILTER]).
// Everything lives in a temporary folder; message boxes are recorded, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "EventLoopGap.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "controls/ui/PillButton.h"
#include "mainwindow/ui/wMain.h"
#include "settings/CrmTestSupport.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kContacts = 50000;
using bench::fail;
using benchprogram::noBoxes;

// Contact i: every e-mail address holds "example".
crmtest::ContactRow contact(int i) {
    static const char* types[] = {"Client", "Lead", "Supplier"};
    return {i + 1, QStringLiteral("Lastname%1").arg(i), QStringLiteral("Company %1 Ltd").arg(i % 997),
            QStringLiteral("person%1@example.test").arg(i), QString::fromLatin1(types[i % 3])};
}

// The server's contacts table holds `count` contacts, written a thousand to a statement.
void fillServer(const crmtest::MySqlServer& server, int count) {
    QStringList statements{QStringLiteral("DELETE FROM bas_con_main")};
    for (int first = 0; first < count; first += 1000) {
        QStringList rows;
        for (int i = first; i < std::min(count, first + 1000); ++i) {
            const crmtest::ContactRow c = contact(i);
            rows << QStringLiteral("(%1, '%2', '%3', '%4', '%5')")
                        .arg(QString::number(c.pk), c.lastName, c.company, c.email, c.type);
        }
        statements << QStringLiteral("INSERT INTO bas_con_main VALUES ") + rows.join(QLatin1Char(','));
    }
    QString error;
    if (!crmtest::adminExec(server, statements, &error))
        fail("cannot fill the server's contacts: " + error.toStdString());
}

// Points the preferences at the contacts: the MariaDB server when there is one, else an
// SQLite CRM file made in `folder`.
void setUpContacts(const QString& folder) {
    QString whyNot;
    const std::optional<crmtest::MySqlServer> server = crmtest::mysqlServer(&whyNot);
    if (server) {
        fillServer(*server, kContacts);
        qputenv("KESTOVA_CRM_PASSWORD", server->password.toUtf8());
        crmtest::setCRMSettings(QString(), QStringLiteral("MySQL"), server->host,
                                QString::number(server->port));
        std::printf("CrmSearch: contacts on the MariaDB server at %s:%d\n", qPrintable(server->host),
                    server->port);
    } else {
        const QString file = folder + QStringLiteral("/TovrinCRM_DB");
        std::vector<crmtest::ContactRow> rows;
        rows.reserve(kContacts);
        for (int i = 0; i < kContacts; ++i)
            rows.push_back(contact(i));
        crmtest::makeSQLiteCRM(file, rows);
        crmtest::setCRMSettings(QUrl::fromLocalFile(file).toString(), QStringLiteral("SQLite"), QString(),
                                QStringLiteral("3306"));
        std::printf("CrmSearch: no MariaDB server (%s): contacts in an SQLite CRM file\n",
                    qPrintable(whyNot));
    }
    std::fflush(stdout);
}

// The search as the user runs it: text typed, the button pressed; every contact found.
void search(wTovrinCRM* crm) {
    crm->edtSearch()->setText(QStringLiteral("example"));
    crm->pilSearch()->ButtonAction(crm->pilSearch());
    if (crm->lstSelected()->ListCount() != kContacts)
        fail("the search did not find every contact");
}

// The longest wait of the event loop while the shown window searches, in turns with a bare
// event loop; the window's first search is the warm-up.
void reportGap(wTovrinCRM* crm) {
    const bench::GapFigures figures = bench::measureGapsInTurns([crm] { search(crm); });
    noBoxes();
    bench::printGaps("CrmSearchGap", kContacts, figures);
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    const bool gap = bench::selected("CrmSearchGap", kContacts);
    const bool total = bench::selected("CrmSearch", kContacts);
    if (!gap && !total)
        return 0;

    benchprogram::setUpAndLogOn(work.path());
    setUpContacts(work.path());
    wMain::setQuitHandler([](int) {});
    wMain::instance()->show();
    QApplication::processEvents();

    wTovrinCRM* crm = wTovrinCRM::instance();
    QApplication::processEvents();
    if (crm->lstContacts()->ListCount() != kContacts)
        fail("the window did not list every contact");
    noBoxes();

    if (gap)
        reportGap(crm);
    if (total) {
        const auto shown = [crm] {
            crm->show();
            QApplication::processEvents();
        };
        const auto hidden = [crm] {
            crm->hide();
            QApplication::processEvents();
        };
        const auto run = [crm] { search(crm); };
        const bench::FigurePair figures = bench::measureInTurns(run, run, 5, 1, shown, hidden);
        noBoxes();
        bench::print("CrmSearch", kContacts, figures.a, &figures.b);
        std::printf("CrmSearch goal: ratio at most 2\n");
        std::fflush(stdout);
    }

    crm->close();
    delete wMain::instance();
    AppState().pDB.close();
    return 0;
}
