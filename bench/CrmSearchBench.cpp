// A broad search in the real "Contacts" window over 50,000 contacts, every one of which
// matches, with the main window open. The contacts come from the CRM database on the run's
// MariaDB server (scripts/services start <builddir>); without one they come from an SQLite
// CRM file, which the search never reads either way.
//   CrmSearchGap the longest wait of a 5 ms timer while the shown window searches (goal: at
//                most 100 ms), against the same timer in a bare event loop that runs as long
//                and does nothing else, in turns; with the worst wait of every search,
//                the window's first included
//   CrmSearch    the search with the window shown (its per-row yields let it repaint), against
//                the same search with the window hidden (nothing to repaint), timed in turns
//                in the same run; the goal is a ratio of at most 2.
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
#include "settings/CrmTestSupport.h"
#include "settings/ui/wTovrinCRM.h"
#include "store/mDataBase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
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

// A 5 ms timer that records the longest time between two of its firings.
struct GapTimer {
    QTimer ticker;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longestNs = 0;
    GapTimer() {
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] { note(); });
    }
    void note() {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            longestNs = std::max(longestNs, now - last);
        last = now;
    }
    void start() {
        longestNs = 0;
        clock.start();
        // The wait counts from the start, before the first firing.
        last = 0;
        ticker.start();
    }
    // Runs the event loop until the timer fires again: what the event loop does first after
    // the work (the window's repaint) is part of the wait.
    void settle() {
        const qint64 before = last;
        while (last == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    double stopMs() {
        // The wait up to now counts too.
        note();
        ticker.stop();
        return static_cast<double>(longestNs) / 1e6;
    }
};

// The search as the user runs it: text typed, the button pressed; every contact found.
void search(wTovrinCRM* crm) {
    crm->edtSearch()->setText(QStringLiteral("example"));
    crm->pilSearch()->ButtonAction(crm->pilSearch());
    if (crm->lstSelected()->ListCount() != kContacts)
        fail("the search did not find every contact");
}

// In turns: a search of the shown window with the timer beside it, up to the timer's first
// firing after the search, then a bare event loop as long with the same timer. The first search of the window
// is not in the median (it is the warm-up) but is in the worst wait.
void reportGap(wTovrinCRM* crm) {
    GapTimer timer;
    std::vector<double> searching;
    std::vector<double> bare;
    double worst = 0;
    for (int round = 0; round < 6; ++round) {
        QElapsedTimer took;
        took.start();
        timer.start();
        search(crm);
        timer.settle();
        const double gap = timer.stopMs();
        const qint64 ms = took.elapsed();
        worst = std::max(worst, gap);
        timer.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double idleGap = timer.stopMs();
        if (round > 0) {
            searching.push_back(gap);
            bare.push_back(idleGap);
        }
    }
    noBoxes();
    const bench::Figure measured = bench::summarise(searching);
    const bench::Figure baseline = bench::summarise(bare);
    bench::print("CrmSearchGap", kContacts, measured, &baseline);
    std::printf("CrmSearchGap %d worst %s (goal at most 100 ms)\n", kContacts,
                bench::formatMs(worst).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    benchprogram::isolateRun(work.path());
    Kestova app(argc, argv);
    bench::init(argc, argv);
    benchprogram::installDoubles();
    const bool gap = bench::selected("CrmSearchGap", kContacts);
    const bool total = bench::selected("CrmSearch", kContacts);
    if (!gap && !total)
        return 0;

    benchprogram::setUpFirstRun(work.path());
    if (!mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()))
        fail("logon failed");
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
