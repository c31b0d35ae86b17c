// The program's own tables of windows and menus, walked whole: a window name without the
// opener the start-up registers, or a menu row that reaches no handler, compiles and links
// and then does nothing when chosen.
#include "GridViewFixture.h"

#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "platform/Seam.h"

#include <QWidget>
#include <stdexcept>
#include <vector>

namespace {

using mWindowLinks::Window;

// Every typed window name, as the windows' patterns have them (a name without its pattern
// does not compile): the names run from 0 up, and the first number past them has no pattern.
std::vector<Window> everyWindowName() {
    std::vector<Window> names;
    for (int number = 0;; ++number) {
        const auto name = static_cast<Window>(number);
        try {
            KestovaWindow::fPatternOf(name);
        } catch (const std::invalid_argument&) {
            return names;
        }
        names.push_back(name);
    }
}

// A front window that takes every row of a menu bar and notes the rows that reach it.
class RowRecorder : public QWidget, public MenuCommandTarget {
public:
    explicit RowRecorder(const std::vector<mMenu::ItemSpec>& rows) : QWidget(nullptr, Qt::Window) {
        for (const mMenu::ItemSpec& row : rows)
            AddMenuHandler(row.name, [this, name = row.name] {
                reached << name;
                return true;
            });
    }
    QStringList reached;
};

// The rows a bar hands on to its window: every row but the separators, the quit item (the
// application's) and those the bar carries out itself (the Edit items, on the focused field).
template <class Dispatch>
QStringList rowsForTheWindow(const std::vector<mMenu::ItemSpec>& rows, RowRecorder& recorder,
                             Dispatch dispatch) {
    for (const mMenu::ItemSpec& row : rows)
        if (row.role != mMenu::Role::Separator && row.role != mMenu::Role::Quit)
            dispatch(row.name);
    return recorder.reached;
}

} // namespace

TEST(WindowTables, EveryWindowNameOpensButTheWindowsNoLinkOpens) {
    // The program's own openers, as the start-up registered them.
    platform::resetSeams();
    const std::vector<Window> names = everyWindowName();
    ASSERT_GT(names.size(), static_cast<size_t>(Window::Main));
    // The last names of the table are the windows that no link opens (the main window, shown
    // by the start-up, and the download window, shown by the update check).
    for (const Window name : names) {
        const bool byLink = static_cast<int>(name) < static_cast<int>(Window::Main);
        EXPECT_EQ(mWindowLinks::fIsRegistered(name), byLink)
            << "window " << static_cast<int>(name) << " ("
            << KestovaWindow::fPatternOf(name).windowName.toStdString() << ")";
    }
}

TEST_F(GridViewTest, EveryMenuRowTheBarHandsToItsWindowHasItsHandler) {
    // The main window's bar hands a row to the front window.
    RowRecorder front(mMenu::fItems());
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    const QStringList forMain = rowsForTheWindow(mMenu::fItems(), front, mMenu::fDispatch);
    front.close();
    EXPECT_FALSE(forMain.contains(QStringLiteral("EditCopy"))) << "the Edit items stay with the bar";
    ASSERT_FALSE(forMain.isEmpty());
    wMain* mainWindow = openWindow();
    for (const QString& name : forMain)
        EXPECT_TRUE(mainWindow->fHasMenuHandler(name)) << "main window: " << name.toStdString();

    // The grid view's bar hands a row to the grid view.
    RowRecorder grid(mGridView::fItems());
    mGridView bar(&grid);
    const QStringList forGrid =
        rowsForTheWindow(mGridView::fItems(), grid, [&bar](const QString& name) { bar.fDispatch(name); });
    ASSERT_FALSE(forGrid.isEmpty());
    openGrid();
    for (const QString& name : forGrid)
        EXPECT_TRUE(g->fHasMenuHandler(name)) << "grid view: " << name.toStdString();
}
