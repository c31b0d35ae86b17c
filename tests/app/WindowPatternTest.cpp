/*
 * Tests the base window class against the cache and the screen. A Pattern (name, choice of place
 * on open, what to do on close, background, fixed place) decides where a window opens, whether its
 * place is stored when it closes, and how it is painted. The fixture prepares a fresh cache file
 * with its table and a 1920 by 1200 screen. wTest counts its own open and close events, and
 * wTestWithBars adds bars above the form. Free tests cover the per-class pattern table, the
 * gradient colour function and the single-instance helpers.
 */
#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/KestovaWindow.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Lock = platform::Lock;

// A small window on the base: 400 by 300, which is also its minimum size.
class wTest : public KestovaWindow {
public:
    // The form's initial and minimum size are both 400 by 300. The edit box is locked left, top
    // and right, so it widens with the form and keeps its 10-pixel margins.
    explicit wTest(const Pattern& pattern) : KestovaWindow(pattern) {
        setFormSize(QSize(400, 300), QSize(400, 300), QSize(32000, 32000));
        edtName = new QLineEdit(form());
        place(edtName, QRect(10, 10, 380, 22), Lock::Left | Lock::Top | Lock::Right);
    }
    QLineEdit* edtName;
    // Counts Event_Open calls, so a second show can be seen not to open the window again.
    int opened = 0;
    int closed = 0;
    // The geometry at the moment of Event_Open, which shows whether placement happened before it.
    QRect placeAtOpen;
    // Returned by Event_CancelClose; true keeps the window open.
    bool refuseClose = false;

protected:
    void Event_Open() override {
        ++opened;
        placeAtOpen = geometry();
    }
    bool Event_CancelClose() override { return refuseClose; }
    void Event_Close() override { ++closed; }
};

// The same window with a menu bar and a toolbar above its form.
class wTestWithBars : public wTest {
public:
    // Adds a menu bar and a toolbar 40 high above the form, then gives the form size again; the
    // tests expect the form itself to stay 400 by 300.
    explicit wTestWithBars(const Pattern& pattern) : wTest(pattern) {
        auto* menus = new QMenuBar(this);
        menus->addMenu(QStringLiteral("File"));
        setWindowMenuBar(menus);
        auto* toolbar = new QWidget(this);
        toolbar->setFixedHeight(40);
        addBarAboveForm(toolbar);
        setFormSize(QSize(400, 300), QSize(400, 300), QSize(32000, 32000));
    }
};

KestovaWindow::Pattern pattern(KestovaWindow::OnOpen onOpen,
                               KestovaWindow::Background background = KestovaWindow::Background::Gradient) {
    KestovaWindow::Pattern p;
    // The name is also the cache row name that cacheRow and cached use.
    p.windowName = QStringLiteral("Test Window");
    p.onOpen = onOpen;
    p.background = background;
    // Used only by FixedPlace, which puts the window's top-left here.
    p.fixedPlace = QPoint(100, 120);
    return p;
}

class WindowPattern : public testing::Test {
protected:
    void SetUp() override {
        const QString app = testsupport::tempDir() + QStringLiteral("/app");
        QDir().mkpath(app + QStringLiteral("/SupportFiles"));
        platform::setApplicationFolder(app);
        mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
        mCodeBaseGlv::SETpMainScreenWidth(1920);
        mCodeBaseGlv::SETpMainScreenHeight(1200);
        // As in the cache tests, an empty file in SupportFiles is made into the cache before each
        // test.
        QFile(app + QStringLiteral("/SupportFiles/Kestova_Cache.v23")).open(QIODevice::WriteOnly);
        mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    }
    // Takes left, top, width, height in QRect order and passes them in the module's order of
    // height, width, left, top.
    static void cacheRow(int left, int top, int width, int height) {
        mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Test Window"), height, width, left,
                                                       top, 100, QStringLiteral(""));
    }
    // A null QRect stands for "no row", and also for a row the fetch reads as missing.
    static QRect cached() {
        if (!mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Test Window")))
            return {};
        return QRect(mCodeBaseGlv::GETpWinLeft(), mCodeBaseGlv::GETpWinTop(), mCodeBaseGlv::GETpWinWidth(),
                     mCodeBaseGlv::GETpWinHeight());
    }
    // Waiting until the window is exposed means its placement has been applied. The returned
    // pointer owns the window, so a temporary one dies at the end of its expression.
    static std::unique_ptr<wTest> open(KestovaWindow::OnOpen onOpen = KestovaWindow::OnOpen::Restore,
                                       KestovaWindow::Background bg = KestovaWindow::Background::Gradient) {
        auto w = std::make_unique<wTest>(pattern(onOpen, bg));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};

TEST_F(WindowPattern, RestoresFromTheCacheAndStoresOnClose) {
    cacheRow(300, 200, 500, 400);
    auto w = open();
    EXPECT_EQ(w->geometry(), QRect(300, 200, 500, 400));
    EXPECT_EQ(w->opened, 1);
    EXPECT_EQ(w->placeAtOpen, QRect(300, 200, 500, 400))
        << "the place is restored before the window's own open";

    // The short wait lets the move and resize take effect before the window is closed and its
    // geometry stored.
    w->setGeometry(120, 130, 640, 480);
    QTest::qWait(10);
    w->hide();
    // Hiding and showing again must not run Event_Open a second time.
    w->show(); // a second show is no second open
    EXPECT_EQ(w->opened, 1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(w->closed, 1);
    EXPECT_EQ(cached(), QRect(120, 130, 640, 480));
}

// Traced cases: with no row the window takes its minimum size at (10, 50). A row at (5, 20) is
// pushed to (10, 50) but keeps its size; 100 by 50 grows to 400 by 300; an all-zero row counts as
// none. A row reaching past the screen at (1900, 1150) is kept as it is.
TEST_F(WindowPattern, PlacementKeepsTheMarginsAndTheMinimumSize) {
    struct Case {
        const char* name;
        QRect row; // empty: no row
        QRect expected;
    } cases[] = {
        {"no row", QRect(), QRect(10, 50, 400, 300)},
        {"too far up and left", QRect(5, 20, 500, 400), QRect(10, 50, 500, 400)},
        {"inside the margins", QRect(300, 200, 500, 400), QRect(300, 200, 500, 400)},
        {"smaller than the minimum", QRect(300, 200, 100, 50), QRect(300, 200, 400, 300)},
        {"a reset row", QRect(0, 0, 0, 0), QRect(10, 50, 400, 300)},
        {"no upper bound", QRect(1900, 1150, 900, 700), QRect(1900, 1150, 900, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Test Window"));
        if (!c.row.isNull())
            cacheRow(c.row.x(), c.row.y(), c.row.width(), c.row.height());
        wTest w(pattern(KestovaWindow::OnOpen::Restore));
        // Placement is called directly here, without showing the window.
        w.sGetWindowPosition();
        EXPECT_EQ(w.geometry(), c.expected);
    }
}

// A window with bars above its form is stored, restored, clamped and centred by its form's
// size; a row of an older outer size is read as any row.
TEST_F(WindowPattern, AWindowWithBarsIsPlacedByItsFormSize) {
    struct Case {
        const char* name;
        QRect row;  // empty: no row
        QRect form; // the window's left and top, the form's size
    } cases[] = {
        {"no row", QRect(), QRect(10, 50, 400, 300)},
        {"a row", QRect(300, 200, 500, 400), QRect(300, 200, 500, 400)},
        {"smaller than the minimum", QRect(300, 200, 100, 50), QRect(300, 200, 400, 300)},
        {"an older row of the outer size", QRect(300, 200, 500, 476), QRect(300, 200, 500, 476)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Test Window"));
        if (!c.row.isNull())
            cacheRow(c.row.x(), c.row.y(), c.row.width(), c.row.height());
        wTestWithBars w(pattern(KestovaWindow::OnOpen::Restore));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(QRect(w.geometry().topLeft(), w.form()->size()), c.form);
        // The window is taller than the form plus the 40-pixel toolbar because the menu bar is
        // above the form too.
        EXPECT_GT(w.height(), w.form()->height() + 40); // the bars are inside the window
        EXPECT_TRUE(w.close());
        // On close the row stores the window's top-left with the form's size, so it matches what
        // the next restore expects.
        EXPECT_EQ(cached(), c.form);
    }
    // Centred by the form's minimum size, as a window without bars.
    wTestWithBars centred(pattern(KestovaWindow::OnOpen::Centre));
    centred.show();
    // Centred by the form's minimum: (1920 - 400) / 2 = 760 and (1200 - 300) / 2 = 450.
    EXPECT_EQ(centred.geometry().topLeft(), QPoint(760, 450));
    EXPECT_EQ(centred.form()->size(), QSize(400, 300));
}

// Damaged rows never stop the program or hide the window: it opens at its form's place.
TEST_F(WindowPattern, ARowOffEveryScreenOrBeyondAnyNumberGivesTheFormsPlace) {
    // Each row is left, top, width, height; the middle row's left plus width, and the last row's
    // top plus height, go past the range of int.
    const int rows[][4] = {
        {-15536, -25536, 500, 400},
        {2147483000, 50, 2147483647, 400},
        {10, 2147483000, 500, 2147483647},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        mCodeBaseCsh::SQL_s_Cache_DeleteWindowRecord(QStringLiteral("Test Window"));
        // Written as a damaged file holds it, past the checks of the store.
        {
            // A connection of its own, closed and removed before the window reads the file so the
            // two never share one.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(testsupport::tempDir() +
                               QStringLiteral("/app/SupportFiles/Kestova_Cache.v23"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(
                QStringLiteral("INSERT INTO csh_win_main VALUES ('Test Window', ?, ?, ?, ?, 100, '')")));
            // Binding r[3], r[2], r[0], r[1] gives height, width, left, top, the column order of
            // the table.
            for (int v : {r[3], r[2], r[0], r[1]})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        wTest w(pattern(KestovaWindow::OnOpen::Restore));
        w.show();
        EXPECT_EQ(w.geometry(), QRect(10, 50, 400, 300));
    }
}

// When Event_CancelClose refuses, close returns false, the window stays visible, Event_Close never
// runs and no row is written.
TEST_F(WindowPattern, RefusedCloseStoresNothing) {
    auto w = open();
    w->refuseClose = true;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->closed, 0);
    EXPECT_TRUE(cached().isNull());
}

TEST_F(WindowPattern, EachWindowsChoiceOfPlace) {
    cacheRow(300, 200, 500, 400);
    // Centre ignores the row and centres the 400 by 300 minimum.
    EXPECT_EQ(open(KestovaWindow::OnOpen::Centre)->geometry(), QRect(760, 450, 400, 300));
    EXPECT_EQ(open(KestovaWindow::OnOpen::FixedPlace)->geometry().topLeft(), QPoint(100, 120));
    // With the platform the tests start with, RestoreUnlessMac does not take the cached place;
    // after the platform is set to "W" it does.
    EXPECT_NE(open(KestovaWindow::OnOpen::RestoreUnlessMac)->geometry(), QRect(300, 200, 500, 400));
    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    EXPECT_EQ(open(KestovaWindow::OnOpen::RestoreUnlessMac)->geometry(), QRect(300, 200, 500, 400));
}

TEST_F(WindowPattern, ANamelessOrNonStoringWindowStoresNothing) {
    // One pattern has no name and one stores nothing on close; after both close the table is still
    // empty.
    auto nameless = pattern(KestovaWindow::OnOpen::System);
    nameless.windowName.clear();
    auto notStoring = pattern(KestovaWindow::OnOpen::Centre);
    notStoring.onClose = KestovaWindow::OnClose::Nothing;
    for (const auto& p : {nameless, notStoring}) {
        wTest w(p);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.close();
    }
    EXPECT_TRUE(cached().isNull());
    EXPECT_TRUE(mCodeBaseCsh::SQL_f_Cache_FetchAllWindowSettings()->empty());
}

TEST(WindowPatterns, EachWindowClassHasItsChoices) {
    using W = KestovaWindow;
    using mWindowLinks::Window;
    struct Case {
        Window window;
        const char* name;
        W::OnOpen onOpen;
        W::OnClose onClose;
        W::Background background;
        W::OnResize onResize;
    } cases[] = {
        {Window::Main, "Main", W::OnOpen::Restore, W::OnClose::Store, W::Background::Plain,
         W::OnResize::Refresh},
        {Window::TovrinCRM, "TovrinCRM Contacts", W::OnOpen::Restore, W::OnClose::Store,
         W::Background::Gradient, W::OnResize::Nothing},
        {Window::DecryptItemGV, "Decrypt File", W::OnOpen::RestoreUnlessMac, W::OnClose::Store,
         W::Background::Gradient, W::OnResize::Nothing},
        {Window::About, "About", W::OnOpen::FixedPlace, W::OnClose::Store, W::Background::Gradient,
         W::OnResize::Refresh},
        {Window::ViewWinSettings, "View Window Settings", W::OnOpen::Centre, W::OnClose::Nothing,
         W::Background::Gradient, W::OnResize::Refresh},
        {Window::AutoUpdate, "", W::OnOpen::System, W::OnClose::Nothing, W::Background::Plain,
         W::OnResize::Nothing},
    };
    for (const Case& c : cases) {
        // Each window class maps to a fixed Pattern. The cases check the name and the four choices
        // together, and the class number is printed on failure.
        const W::Pattern p = W::fPatternOf(c.window);
        EXPECT_EQ(p.windowName, QString::fromLatin1(c.name));
        EXPECT_TRUE(p.onOpen == c.onOpen && p.onClose == c.onClose && p.background == c.background &&
                    p.onResize == c.onResize)
            << static_cast<int>(c.window);
    }
    EXPECT_EQ(W::fPatternOf(Window::About).fixedPlace, QPoint(100, 120));
    // These pairs share a name and so share one cache row.
    EXPECT_EQ(W::fPatternOf(Window::EncryptItemGV).windowName, W::fPatternOf(Window::EncryptItem).windowName);
    EXPECT_EQ(W::fPatternOf(Window::CloseViewer).windowName, W::fPatternOf(Window::Viewer).windowName);
    // A value outside the enumeration throws invalid_argument instead of returning a pattern.
    EXPECT_THROW(W::fPatternOf(static_cast<Window>(-1)), std::invalid_argument);
}

TEST(Gradient, RowColoursFromTopToBottom) {
    const QColor white(0xFF, 0xFF, 0xFF), grey(0xCC, 0xCC, 0xCC);
    // A row's colour runs from the top colour at row 0 to the bottom colour at row equal to the
    // height. Halfway from 0xFF to 0xCC gives 0xE5.
    EXPECT_EQ(KestovaWindow::fGradientRowColour(white, grey, 0, 100), white);
    EXPECT_EQ(KestovaWindow::fGradientRowColour(white, grey, 100, 100), grey);
    EXPECT_EQ(KestovaWindow::fGradientRowColour(white, grey, 50, 100), QColor(0xE5, 0xE5, 0xE5));
    // A zero height gives the top colour.
    EXPECT_EQ(KestovaWindow::fGradientRowColour(white, grey, 0, 0), white)
        << "a zero height divides by nothing";
    const QColor up(0x10, 0x80, 0xF0), down(0xF0, 0x80, 0x10);
    EXPECT_EQ(KestovaWindow::fGradientRowColour(up, down, 7, 7), down);
    // With the same colour at both ends every row gets that colour.
    EXPECT_EQ(KestovaWindow::fGradientRowColour(up, up, 3, 7), up);
}

TEST_F(WindowPattern, GradientIsPaintedOnlyOnTheMac) {
    // Sampled beside the window's one control.
    const auto rowColour = [](const QImage& image, int y) { return image.pixelColor(2, y); };
    {
        auto w = open();
        const QImage image = w->grab().toImage();
        const int h = image.height();
        ASSERT_EQ(h, w->height());
        EXPECT_EQ(rowColour(image, 0), QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(rowColour(image, h - 1), KestovaWindow::fGradientRowColour(
                                               QColor(0xFF, 0xFF, 0xFF), QColor(0xCC, 0xCC, 0xCC), h - 1, h));
        // For a window 300 high, row 299 of 300 still comes out at 0xCC in red.
        EXPECT_EQ(rowColour(image, h - 1).red(), 0xCC);
        for (int y = 1; y < h; ++y) {
            const QColor above = rowColour(image, y - 1), here = rowColour(image, y);
            // No channel grows from one row to the next, and the right edge matches the left, so
            // the gradient runs top to bottom only.
            ASSERT_LE(here.red(), above.red()) << y;
            ASSERT_LE(here.green(), above.green()) << y;
            ASSERT_LE(here.blue(), above.blue()) << y;
            ASSERT_EQ(here, image.pixelColor(image.width() - 3, y)) << "one colour per row";
        }
    }
    // A plain background has one colour top to bottom, the palette's window colour.
    const auto plain = [&](KestovaWindow& w) {
        const QImage image = w.grab().toImage();
        EXPECT_EQ(rowColour(image, 0), rowColour(image, image.height() - 1));
        EXPECT_EQ(rowColour(image, 0), w.palette().window().color());
    };
    plain(*open(KestovaWindow::OnOpen::Restore, KestovaWindow::Background::Plain));
    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    // On platform "W", a Gradient pattern is painted plain as well.
    plain(*open());
}

TEST_F(WindowPattern, ControlsFollowTheWindowSize) {
    auto w = open();
    EXPECT_EQ(w->edtName->geometry(), QRect(10, 10, 380, 22));
    // At 600 by 500 the form follows the window, and the edit box grows from 380 to 580 wide,
    // keeping its right margin of 10.
    w->resize(600, 500);
    QTest::qWait(10);
    EXPECT_EQ(w->form()->size(), QSize(600, 500));
    EXPECT_EQ(w->edtName->geometry(), QRect(10, 10, 580, 22));
    w->resize(100, 100);
    EXPECT_EQ(w->size(), QSize(400, 300)) << "never smaller than the form's minimum";
}

TEST_F(WindowPattern, MenuBarSitsAboveTheForm) {
    wTest w(pattern(KestovaWindow::OnOpen::Restore));
    auto* bar = new QMenuBar(&w);
    bar->addMenu(QStringLiteral("File"));
    w.setWindowMenuBar(bar);
    // The maximum width is 500, while the maximum height stays large.
    w.setFormSize(QSize(400, 300), QSize(400, 300), QSize(500, 32000));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.form()->size(), QSize(400, 300));
    // The window is the form plus the menu bar, and the form starts just below the bar.
    EXPECT_EQ(w.height(), 300 + bar->height());
    EXPECT_EQ(w.form()->y(), bar->height());
    EXPECT_EQ(w.edtName->geometry(), QRect(10, 10, 380, 22));
    w.resize(900, 700);
    EXPECT_EQ(w.size(), QSize(500, 700)) << "the form's maximum width holds";
}

TEST(WindowInstance, CreatedOnFirstUseAndAnewAfterDeletion) {
    struct wSingle : KestovaWindow {
        // Deletes itself on close, so the instance helpers must notice the deletion.
        wSingle() : KestovaWindow(KestovaWindow::fPatternOf(mWindowLinks::Window::AutoUpdate)) {
            setAttribute(Qt::WA_DeleteOnClose);
        }
    };
    EXPECT_FALSE(windowExists<wSingle>());
    // The first call creates the window; later calls return the same one.
    wSingle* first = windowInstance<wSingle>();
    EXPECT_TRUE(windowExists<wSingle>());
    EXPECT_EQ(windowInstance<wSingle>(), first);
    first->show();
    first->close();
    // WA_DeleteOnClose deletes only once the deferred-delete event is processed, and after that
    // windowExists reports none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windowExists<wSingle>());
    wSingle* second = windowInstance<wSingle>();
    EXPECT_TRUE(windowExists<wSingle>());
    // This second instance is never closed, so it is deleted by hand.
    delete second;
}

} // namespace
