// The Quit key in any window of the program quits as the menu's Quit command does: every window
// closes, the main window saving its shown item first.
#include "../gridview/GridViewFixture.h"

#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "common/WindowSystemInput.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace {

using Window = mWindowLinks::Window;

// The shown window of that name, nullptr when none is shown.
QWidget* shownWindow(Window window) {
    const QString name = KestovaWindow::fPatternOf(window).windowName;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const auto* kestova = qobject_cast<const KestovaWindow*>(top);
        if (kestova && kestova->windowName() == name && top->isVisible())
            return top;
    }
    return nullptr;
}

// Every shortcut of the program's widgets and actions on the key, outside the menu's Quit item.
QStringList otherShortcutsOf(const QKeySequence& key, const QAction* quit) {
    QStringList found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QAction* action : top->findChildren<QAction*>())
            if (action != quit && action->shortcuts().contains(key))
                found << action->objectName();
        for (const QAction* action : top->actions())
            if (action != quit && action->shortcuts().contains(key))
                found << top->objectName() + QStringLiteral(" holds ") + action->objectName();
        for (const QShortcut* shortcut : top->findChildren<QShortcut*>())
            if (shortcut->keys().contains(key))
                found << shortcut->parent()->objectName();
    }
    return found;
}

} // namespace

class QuitKeyTest : public GridViewTest {};

// Ctrl+Q in each window the program opens (the grid view, the viewer, the Tab View, Preferences,
// Window Settings, System Setup, Contacts, Find and Replace, About) quits: the windows close, and
// the main window's shown item, edited, is saved first. No window holds a second shortcut of the
// key, which would make Qt fire neither.
TEST_F(QuitKeyTest, CtrlQInEveryWindowQuitsWithTheShownItemSaved) {
    const struct {
        const char* name;
        Window window;
    } windows[] = {
        {"the grid view", Window::GridView},
        {"the viewer", Window::Viewer},
        {"the Tab View", Window::TabView},
        {"Preferences", Window::GeneralSettings},
        {"Window Settings", Window::ViewWinSettings},
        {"System Setup", Window::SystemSetup},
        {"Contacts", Window::TovrinCRM},
        {"Find and Replace", Window::FindReplace},
        {"About", Window::About},
    };
    const QKeySequence quitKey(Qt::CTRL | Qt::Key_Q);
    int made = 0;
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        const QString title = QStringLiteral("Note ") + QString::number(++made);
        const int32_t key = addItem(inbox, title, storedBody("text"));
        openWindow();
        activate();
        clickNode(title);
        ASSERT_EQ(w->txtTitle->text(), title);
        w->txtTitle->setText(title + QStringLiteral(" saved at the quit"));

        ASSERT_TRUE(mWindowLinks::sOpen(c.window));
        const QPointer<QWidget> window = shownWindow(c.window);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QAction* quit = mMenu::instance()->fItem(QStringLiteral("FileQuit"));
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->shortcut(), quitKey);
        EXPECT_TRUE(otherShortcutsOf(quitKey, quit).isEmpty())
            << otherShortcutsOf(quitKey, quit).join(QLatin1Char('|')).toStdString();

        windowsystem::typeKey(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_quitStatus.isEmpty(); }, 20000));
        EXPECT_EQ(m_quitStatus, QList<int>{0});
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(shownWindow(c.window), nullptr);
        EXPECT_EQ(itemRow(key).value(8), title + QStringLiteral(" saved at the quit"));

        // The quit asked the application to leave its event loops: a run of the main loop takes
        // that back, so that later loops run.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
        delete wMain::instance();
        m_quitStatus.clear();
        testsupport::presenter().clear();
    }
}
