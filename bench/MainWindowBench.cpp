// The main window over generated vaults of 1,000, 10,000 and 100,000 items in 20 categories
// (styled RTF bodies of about 2 KB), shown on Qt's offscreen platform: start-up to the first
// paint (timed in turns with the start on the empty vault), the sidebar build (the refresh
// alone, which reads the categories and their counts, and the refresh with every category's
// items built), an item switch with every category open (each larger vault timed in turns with
// the smallest), the first save of a new item in a session, and the first logon of a vault
// made before the duplicate-title check's index (the logon makes it).
//
// Run: scripts/bench [FILTER]   (for example "MainSidebarBuild 100000")
// Everything lives in a temporary folder (home, Documents, application folder); message boxes
// are recorded, never shown, and any box ends the run.

#include "BenchProgram.h"
#include "BenchReport.h"
#include "BenchVault.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "controls/ui/NvSourceList.h"
#include "mainwindow/ui/cMainCommands.h"
#include "mainwindow/ui/wMain.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::fail;
using bench::kCategories;
using bench::text;
using benchprogram::noBoxes;

const benchprogram::Run* gWork = nullptr;
const QString& vault(int items) {
    static std::map<int, QString> made;
    auto it = made.find(items);
    if (it == made.end()) {
        const QString path = gWork->path() + QStringLiteral("/vault_%1.sqlite").arg(items);
        bench::makeVault(path.toStdString(), items);
        it = made.emplace(items, path).first;
    }
    return it->second;
}

void logon(const QString& path) {
    if (!mDataBase::fLogonToDatabase(path))
        fail("logon failed: " + path.toStdString());
}

// Notes the first paint of any widget of the main window.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            qobject_cast<wMain*>(static_cast<QWidget*>(o)->window()))
            painted = true;
        return false;
    }
};

// The application folder, the special folders and the first-run vault, as the program has
// them before its main window opens.
void prepareApplication() {
    static bool done = false;
    if (done)
        return;
    done = true;
    {
        benchprogram::setUpFirstRun(gWork->path());
        logon(mGeneralSettings::GETpDBPath());
        wMain::setQuitHandler([](int) {});
    }
}

void closeWindow() {
    if (wMain::exists())
        delete wMain::instance();
    QApplication::processEvents();
}

// Logs on to the vault of `items` items and opens the main window, once per size.
wMain* windowOn(int items) {
    static int shown = -1;
    if (shown != items || !wMain::exists()) {
        closeWindow();
        logon(vault(items));
        wMain::instance();
        QApplication::processEvents();
        shown = items;
    }
    noBoxes();
    return wMain::instance();
}

// From the logon to the first paint of the shown main window on the vault of `items` items,
// timed in turns with the same start on the empty vault (the pair's second figure).
bench::FigurePair startup(int items) {
    prepareApplication();
    vault(items);
    vault(0);
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    const auto startOn = [&watch](int n) {
        return [&watch, n] {
            logon(vault(n));
            wMain::instance();
            while (!watch.painted)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        };
    };
    const auto reset = [&watch] {
        closeWindow();
        watch.painted = false;
    };
    const bench::FigurePair f = bench::measureInTurns(startOn(items), startOn(0), 5, 1, reset, reset);
    qApp->removeEventFilter(&watch);
    closeWindow();
    noBoxes();
    return f;
}

// What the sidebar shows, read through the sqlite3 C API into plain structs: the categories
// of each section in the sidebar's order, and the keys and titles of each one's items.
struct RawNode {
    int64_t key;
    std::string title;
};
struct RawCategory {
    int64_t key;
    std::string name;
    std::vector<RawNode> items;
};

// The categories of each section in the sidebar's order, and the item count of each.
std::vector<RawCategory> rawCategories(sqlite3* db, std::vector<std::pair<int64_t, int64_t>>& counts) {
    static const char* sections[] = {
        "SELECT cat_pk, cat_category FROM bas_cat_main WHERE cat_category = UPPER('Inbox') ORDER BY "
        "UPPER(cat_category)",
        "SELECT cat_pk, cat_category FROM bas_cat_main WHERE (cat_category LIKE '^%') ORDER BY "
        "UPPER(cat_category)",
        "SELECT cat_pk, cat_category FROM bas_cat_main WHERE (cat_category NOT LIKE '^%' and cat_category <> "
        "UPPER('Inbox')) ORDER BY UPPER(cat_category)"};
    std::vector<RawCategory> all;
    for (const char* sql : sections) {
        sqlite3_stmt* cats = nullptr;
        bench::check(sqlite3_prepare_v2(db, sql, -1, &cats, nullptr), db, "prepare categories");
        while (sqlite3_step(cats) == SQLITE_ROW)
            all.push_back({sqlite3_column_int64(cats, 0), text(cats, 1), {}});
        sqlite3_finalize(cats);
    }
    sqlite3_stmt* count = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
                           "SELECT cat_pk, (SELECT count(*) FROM bas_vau_main WHERE vau_cat_pk = cat_pk) "
                           "FROM bas_cat_main",
                           -1, &count, nullptr),
        db, "prepare count");
    counts.clear();
    while (sqlite3_step(count) == SQLITE_ROW)
        counts.emplace_back(sqlite3_column_int64(count, 0), sqlite3_column_int64(count, 1));
    sqlite3_finalize(count);
    return all;
}

// rawCategories, then the keys and titles of every category's items.
size_t rawSidebar(sqlite3* db) {
    std::vector<std::pair<int64_t, int64_t>> counts;
    std::vector<RawCategory> all = rawCategories(db, counts);
    sqlite3_stmt* items = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
                           "SELECT vau_pk, vau_title FROM bas_vau_main WHERE vau_cat_pk = ? ORDER BY "
                           "upper(vau_title), vau_pk",
                           -1, &items, nullptr),
        db, "prepare items");
    size_t n = 0;
    for (RawCategory& c : all) {
        sqlite3_bind_int64(items, 1, c.key);
        while (sqlite3_step(items) == SQLITE_ROW)
            c.items.push_back({sqlite3_column_int64(items, 0), text(items, 1)});
        sqlite3_reset(items);
        n += c.items.size();
    }
    sqlite3_finalize(items);
    return n;
}

// Builds the items of every category.
void buildEverything(NvSourceList* list) {
    for (const char* section : {"AWAITING ACTION", "SPECIAL CATEGORIES", "MY CATEGORIES"})
        list->BuildPendingChildren(list->GetSection(QString::fromLatin1(section)));
}

// The refresh as the user waits for it: the categories and their badges.
void sidebarRefresh(int items) {
    const char* name = "MainSidebarRefresh";
    if (!bench::selected(name, items))
        return;
    wMain* w = windowOn(items);
    const bench::Figure f = bench::measure([w] {
        w->commands()._UtilitiesRefresh_Action();
        QApplication::processEvents();
    });
    noBoxes();
    NvSourceListItemPtr mine = w->NvSL1->GetSection(QStringLiteral("MY CATEGORIES"));
    int badges = 0;
    for (const auto& category : mine->Children)
        badges += category->BadgeCount;
    if (badges != items)
        fail("the badges count " + std::to_string(badges) + " items");
    sqlite3* db = nullptr;
    bench::check(sqlite3_open(vault(items).toUtf8().constData(), &db), db, "open vault");
    const bench::Figure raw = bench::measure([db] {
        std::vector<std::pair<int64_t, int64_t>> counts;
        if (rawCategories(db, counts).size() != kCategories)
            fail("raw categories: wrong count");
    });
    sqlite3_close(db);
    bench::print(name, items, f, &raw);
}

// The refresh and the items of every category built: all the sidebar can show.
void sidebarBuild(int items) {
    const char* name = "MainSidebarBuild";
    if (!bench::selected(name, items))
        return;
    wMain* w = windowOn(items);
    const bench::Figure f = bench::measure([w] {
        w->commands()._UtilitiesRefresh_Action();
        buildEverything(w->NvSL1);
        QApplication::processEvents();
    });
    noBoxes();
    // Every item has its node: the categories and the items.
    NvSourceListItemPtr mine = w->NvSL1->GetSection(QStringLiteral("MY CATEGORIES"));
    int nodes = 0;
    for (const auto& category : mine->Children)
        nodes += 1 + static_cast<int>(category->Children.size());
    if (nodes != kCategories + items)
        fail("the sidebar holds " + std::to_string(nodes) + " nodes");
    sqlite3* db = nullptr;
    bench::check(sqlite3_open(vault(items).toUtf8().constData(), &db), db, "open vault");
    const bench::Figure raw = bench::measure([db, items] {
        if (rawSidebar(db) != static_cast<size_t>(items))
            fail("raw sidebar: wrong count");
    });
    sqlite3_close(db);
    bench::print(name, items, f, &raw);
}

// Opens every section and every category in it.
void openEverything(NvSourceList* list) {
    for (const char* section : {"AWAITING ACTION", "SPECIAL CATEGORIES", "MY CATEGORIES"}) {
        NvSourceListItemPtr node = list->GetSection(QString::fromLatin1(section));
        if (!node)
            fail("no section " + std::string(section));
        node->setExpanded(true);
        for (const auto& category : node->Children)
            category->setExpanded(true);
    }
    list->Rebuild();
}

void clickRow(NvSourceList* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(row, 0).center());
    QApplication::processEvents();
}

// Item switches on the window over `items` items: a click on an item row of the sidebar shows
// that item; two items are clicked in turn.
class ItemSwitch {
public:
    static constexpr int kClicks = 9;

    explicit ItemSwitch(int items) : m_items(items) {}

    // Shows the window over this side's vault with every category open, and clicks each of
    // the two items once (a first show reads what later ones reuse).
    void prepare() {
        wMain* w = windowOn(m_items);
        m_list = w->NvSL1;
        openEverything(m_list);
        QApplication::processEvents();
        m_rows.clear();
        for (int row = 0; row < m_list->ListCount() && m_rows.size() < 2; ++row) {
            NvSourceListItemPtr node = m_list->ItemAtRowNumber(row);
            if (node && node->Level == 2)
                m_rows.push_back(row);
        }
        if (m_rows.size() < 2)
            fail("no items to switch between");
        run(2);
    }
    // kClicks switches.
    void run() { run(kClicks); }

private:
    void run(int clicks) {
        for (int i = 0; i < clicks; ++i)
            clickRow(m_list, m_rows[++m_turn % 2]);
        if (m_list->ListIndex() != m_rows[m_turn % 2])
            fail("the click did not select the item");
        noBoxes();
    }

    int m_items;
    NvSourceList* m_list = nullptr;
    std::vector<int> m_rows;
    int m_turn = 0;
};

// A figure of whole turns of item switches as the time of one switch.
bench::Figure perSwitch(const bench::Figure& turns) {
    std::vector<double> runs;
    for (const double ms : turns.runsMs)
        runs.push_back(ms / ItemSwitch::kClicks);
    return bench::summarise(std::move(runs));
}

// Item switches at each larger size against the same at the smallest, the two sides timed in
// turns (each turn opens its side's window first, outside the timing).
void itemSwitches() {
    const char* name = "MainItemSwitch";
    const int reference = bench::kSizes[0];
    bool referencePrinted = false;
    for (const int n : bench::kSizes) {
        if (n == reference || !bench::selected(name, n))
            continue;
        ItemSwitch large(n);
        ItemSwitch small(reference);
        const auto [turns, referenceTurns] =
            bench::measureInTurns([&] { large.run(); }, [&] { small.run(); }, 5, 1, [&] { large.prepare(); },
                                  [&] { small.prepare(); });
        const bench::Figure f = perSwitch(turns);
        const bench::Figure ref = perSwitch(referenceTurns);
        if (!referencePrinted) {
            bench::print(name, reference, ref);
            referencePrinted = true;
        }
        bench::printAgainst(name, n, f, ref);
    }
}

// A new item, titled afresh each time, saved into the first category as the first save of a
// session: before each run the window closes, the vault is logged on to afresh and the window
// opens again, so that nothing an earlier save read or kept helps the measured one.
bench::Figure saveNew(int items) {
    static int serial = 0;
    wMain* w = nullptr;
    const bench::Figure f = bench::measure(
        [&w] {
            w->fHandleMenuCommand(QStringLiteral("FileSave"));
            QApplication::processEvents();
            if (w->itemEditor().row().pk.isEmpty())
                fail("the new item was not saved");
        },
        5, 1,
        [&] {
            closeWindow();
            w = windowOn(items);
            NvSourceList* list = w->NvSL1;
            NvSourceListItemPtr mine = list->GetSection(QStringLiteral("MY CATEGORIES"));
            if (!mine || mine->Children.empty())
                fail("no category to save into");
            if (!mine->Expanded())
                list->ExpandSection(QStringLiteral("MY CATEGORIES"));
            const int categoryRow = list->RowNumberOfItem(mine->Children.front());
            if (categoryRow < 0)
                fail("the category is not shown");
            clickRow(list, categoryRow);
            w->fHandleMenuCommand(QStringLiteral("FileNew"));
            w->txtTitle->setText(QStringLiteral("Bench new item %1").arg(++serial));
            QTest::keyClicks(w->txtData, QStringLiteral("A new item's body."));
        });
    noBoxes();
    return f;
}

// The first logon of a vault made before the duplicate-title check's index: the logon makes
// the index (reading the item table once), against the bare library's CREATE INDEX on the
// same vault, in turns; before each run the index is dropped and every connection closed.
void titleIndexBuild(int items) {
    const char* name = "MainLogonTitleIndexBuild";
    if (!bench::selected(name, items))
        return;
    closeWindow();
    const QString path = vault(items);
    const std::string index = mDataBase::fTitleIndexName().toStdString();
    const auto onVault = [&path](const std::string& sql) {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open(path.toUtf8().constData(), &db), db, "open vault");
        bench::check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
        sqlite3_close(db);
    };
    const auto dropIndex = [&] {
        AppState().pDB.close();
        onVault("DROP INDEX IF EXISTS " + index);
    };
    const auto [logonFigure, raw] = bench::measureInTurns(
        [&] {
            logon(path);
            AppState().pDB.close();
        },
        [&] { onVault("CREATE INDEX " + index + " ON bas_vau_main (vau_title COLLATE NOCASE)"); }, 5, 1,
        dropIndex, dropIndex);
    // The logon made the index: the next one finds it.
    dropIndex();
    logon(path);
    sqlite3* db = nullptr;
    bench::check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    const bool made = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (!made)
        fail("the logon did not make the title index");
    noBoxes();
    bench::print(name, items, logonFigure, &raw);
}

} // namespace

int main(int argc, char** argv) {
    benchprogram::Run work(argc, argv);
    gWork = &work;
    prepareApplication();

    const int reference = bench::kSizes[0];
    const bool startups = bench::selected("MainStartupFirstPaint", 0) ||
                          bench::selected("MainStartupFirstPaint", bench::kSizes[2]);
    if (startups) {
        bench::print("MainStartupFirstPaint", 0, startup(0).a);
        for (const int n : bench::kSizes)
            if (bench::selected("MainStartupFirstPaint", n)) {
                const bench::FigurePair turns = startup(n);
                bench::printAgainst("MainStartupFirstPaint", n, turns.a, turns.b);
            }
    }
    for (const int n : bench::kSizes)
        titleIndexBuild(n);
    for (const int n : bench::kSizes)
        sidebarRefresh(n);
    for (const int n : bench::kSizes)
        sidebarBuild(n);
    itemSwitches();
    {
        const char* name = "MainSaveNewItem";
        bool any = false;
        for (const int n : bench::kSizes)
            any = any || bench::selected(name, n);
        if (any) {
            const bench::Figure ref = saveNew(reference);
            bench::print(name, reference, ref);
            for (const int n : bench::kSizes)
                if (n != reference && bench::selected(name, n))
                    bench::printAgainst(name, n, saveNew(n), ref);
        }
    }
    closeWindow();
    AppState().pDB.close();
    return 0;
}
