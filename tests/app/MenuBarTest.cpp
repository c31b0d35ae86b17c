/*
 * Checks the program's single menu bar and its file types. kBar lists every expected menu action
 * in order, and the first test walks the bar's menus against it row by row. HandlerWindow puts the
 * shared bar into a main window and registers handlers that record their names in calls, so tests
 * can see which window received a command. The other tests trigger items, press shortcuts, pop up
 * the edit menu as a context menu, run quit through a nested event loop, and check the Any and
 * TextRTF file types. The bar is one instance shared by all tests, so each window hands it back
 * when it is destroyed.
 */
#include "app/mFileTypes.h"
#include "app/ui/mMenu.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One expected action: a caption of "-" marks a separator, and a null caption means the text is
// checked only by its prefix.
struct Row {
    const char* menu;
    const char* name; // "" for a separator
    const char* caption;
    const char* shortcut;
    QAction::MenuRole role;
};

constexpr auto P = QAction::NoRole;
constexpr auto App = QAction::ApplicationSpecificRole;

// Rows must follow the bar's order exactly, with each menu's rows contiguous, since the first test
// reads them with one running index across all menus.
const Row kBar[] = {
    {"FileMenu", "FileCheckForUpdates", "Check For Updates ...", "", App},
    {"FileMenu", "", "-", "", P},
    {"FileMenu", "FileNew", "New", "Ctrl+N", P},
    {"FileMenu", "FileSave", "Save", "Ctrl+S", P},
    {"FileMenu", "", "-", "", P},
    {"FileMenu", "ActionsSaveasRTFDocument", "Save as RTF Document", "", P},
    {"FileMenu", "", "-", "", P},
    {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", QAction::QuitRole},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", P},
    {"EditMenu", "", "-", "", P},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", P},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", P},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", P},
    {"EditMenu", "EditClear", "&Delete", "", P},
    {"EditMenu", "", "-", "", P},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", P},
    {"EncryptionMenu", "EncryptionEncryptItem", "Encrypt Item", "Ctrl+E", P},
    {"EncryptionMenu", "EncryptionDecryptItem", "Decrypt Item", "Ctrl+D", P},
    {"EncryptionMenu", "", "-", "", P},
    {"EncryptionMenu", "EncryptionBatchFileEncryption", "Batch File Encryption", "Ctrl+B", P},
    {"WindowsMenu", "UtilitiesAssociatetoCRMContact", "CRM Contacts", "Ctrl+L", P},
    {"WindowsMenu", "UtilitiesGridView", "Grid View", "Ctrl+G", P},
    {"WindowsMenu", "UtilitiesViewer", "Viewer", "Ctrl+H", P},
    {"WindowsMenu", "ActionsTabView", "Tab View", "Ctrl+T", P},
    {"WindowsMenu", "", "-", "", P},
    {"WindowsMenu", "UtilitiesViewWindowSettings", "View Window Settings", "", P},
    {"WindowsMenu", "UtilitiesSetup", "System Setup", "", P},
    {"UtilitiesMenu", "UtilitiesReadtoMe", "Read to Me", "Ctrl+R", P},
    {"UtilitiesMenu", "", "-", "", P},
    {"UtilitiesMenu", "UtilitiesRevert", "Revert", "", P},
    {"UtilitiesMenu", "UtilitiesRefresh", "Refresh", "Ctrl+W", P},
    {"HelpMenu", "HelpAbout", "About", "", App},
    {"HelpMenu", "QDLPreferences", "Preferences", "", QAction::PreferencesRole},
    {"HelpMenu", "", "-", "", P},
    {"HelpMenu", "HelpMorvaneWebsite", "Publishers Website", "", P},
    {"HelpMenu", "HelpMorvaneBlog", "Publishers Blog", "", P},
    {"HelpMenu", "", "-", "", P},
    {"HelpMenu", "HelpProductRegistration", "Developers Blog", "", P},
    {"HelpMenu", "", "-", "", P},
    {"HelpMenu", "HelpTwittermorvane", nullptr, "", P},
};

// A front window with the menu bar and some handlers that count their calls.
class HandlerWindow : public QMainWindow, public MenuCommandTarget {
public:
    // setMenuBar makes the window the bar's parent, which is why the destructor takes it back.
    HandlerWindow() {
        setMenuBar(mMenu::instance());
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(edit = new QLineEdit(central));
        layout->addWidget(area = new QTextEdit(central));
        setCentralWidget(central);
        resize(400, 200);
    }
    // Unparenting before QMainWindow's own destruction keeps child deletion from destroying the
    // bar that later tests still get from mMenu::instance().
    ~HandlerWindow() override {
        // The bar outlives the window, as the program's single bar does.
        if (auto* bar = menuBar())
            bar->setParent(nullptr);
    }
    // Each handler appends its command name to calls, so a test can compare which commands arrived
    // and in what order.
    void addCounting(const QString& name) {
        AddMenuHandler(name, [this, name] {
            calls << name;
            return true;
        });
    }
    QLineEdit* edit = nullptr;
    QTextEdit* area = nullptr;
    QStringList calls;
};

// The commands below go to the active window, so each test waits here until w is really active.
void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

TEST(MenuBar, SixMenusWithTheirItemsCaptionsShortcutsSeparatorsAndRolesInOrder) {
    mMenu* bar = mMenu::instance();
    EXPECT_EQ(mMenu::instance(), bar);
    const QList<QAction*> menus = bar->actions();
    const QStringList names{"FileMenu",    "EditMenu",      "EncryptionMenu",
                            "WindowsMenu", "UtilitiesMenu", "HelpMenu"};
    const QStringList captions{"&File", "&Edit", "Encryption", "Windows", "Actions", "Help"};
    ASSERT_EQ(menus.size(), 6);
    // A single cursor into kBar across all six menus; the final check proves that every row was
    // used.
    std::size_t row = 0;
    for (int m = 0; m < 6; ++m) {
        QMenu* menu = menus[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), names[m]);
        EXPECT_EQ(menu->title(), captions[m]);
        // The six top-level menus carry no shortcut of their own.
        EXPECT_TRUE(menus[m]->shortcut().isEmpty());
        EXPECT_EQ(bar->fMenu(names[m]), menu);
        for (QAction* a : menu->actions()) {
            ASSERT_LT(row, std::size(kBar));
            const Row& r = kBar[row++];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(names[m], QLatin1String(r.menu));
            EXPECT_TRUE(a->isEnabled());
            // The caption is tested for null first because the Twitter row has none.
            if (r.caption && QLatin1String(r.caption) == QLatin1String("-")) {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            EXPECT_FALSE(a->isSeparator());
            EXPECT_EQ(a->menuRole(), r.role);
            // An empty shortcut string yields an empty QKeySequence, so rows with "" expect no
            // shortcut.
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut)));
            EXPECT_EQ(a->objectName(), QLatin1String(r.name));
            EXPECT_EQ(bar->fItem(a->objectName()), a);
            if (r.caption) {
                EXPECT_EQ(a->text(), QLatin1String(r.caption));
            } else { // the word Twitter, a blank, an at sign and the account handle
                EXPECT_TRUE(a->text().startsWith(QStringLiteral("Twitter @")));
                // More than 9 characters means the 9 of "Twitter @" plus at least one character of
                // handle.
                EXPECT_GT(a->text().size(), 9);
            }
        }
    }
    EXPECT_EQ(row, std::size(kBar));
}

TEST(MenuBar, ACommandReachesTheFrontWindowsHandlerByNameAndAnUnhandledOneDoesNothing) {
    HandlerWindow front;
    front.addCounting(QStringLiteral("FileSave"));
    front.addCounting(QStringLiteral("HelpAbout"));
    // The back window does have a FileNew handler, so the test can show that a command is not
    // passed on to it.
    HandlerWindow back;
    back.addCounting(QStringLiteral("FileNew"));
    back.show();
    showActive(front);

    mMenu::instance()->fItem(QStringLiteral("FileSave"))->trigger();
    mMenu::instance()->fItem(QStringLiteral("HelpAbout"))->trigger();
    EXPECT_EQ(front.calls, (QStringList{"FileSave", "HelpAbout"}));
    // The front window has no handler for New: nothing happens, not even in another window.
    EXPECT_FALSE(mMenu::fDispatch(QStringLiteral("FileNew")));
    // Triggering the item takes the same route and must leave the back window's list empty.
    mMenu::instance()->fItem(QStringLiteral("FileNew"))->trigger();
    EXPECT_TRUE(back.calls.isEmpty());
    // The front window's list stays at its two entries, so New reached no one.
    EXPECT_EQ(front.calls.size(), 2);
}

TEST(MenuBar, AShortcutKeyRunsItsCommand) {
    HandlerWindow front;
    front.addCounting(QStringLiteral("FileSave"));
    front.addCounting(QStringLiteral("UtilitiesRefresh"));
    showActive(front);
    // Ctrl+S and Ctrl+W are the shortcuts of FileSave and UtilitiesRefresh in kBar.
    QTest::keyClick(&front, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&front, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(front.calls, (QStringList{"FileSave", "UtilitiesRefresh"}));
}

// No handlers are registered, so the edit items act on whichever text widget has focus.
TEST(MenuBar, EditItemsActOnTheFocusedTextField) {
    HandlerWindow front;
    showActive(front);
    front.edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), front.edit);
    front.edit->setText(QStringLiteral("alpha beta"));
    auto run = [](const char* name) { mMenu::instance()->fItem(QString::fromLatin1(name))->trigger(); };

    run("EditSelectAll");
    EXPECT_EQ(front.edit->selectedText(), QStringLiteral("alpha beta"));
    // The copied "alpha beta" is what the later paste inserts.
    run("EditCopy");
    // Selecting 0 to 6 takes "alpha " (six characters), so clearing leaves "beta".
    front.edit->setSelection(0, 6);
    run("EditClear");
    EXPECT_EQ(front.edit->text(), QStringLiteral("beta"));
    run("EditClear"); // no selection: nothing is deleted
    EXPECT_EQ(front.edit->text(), QStringLiteral("beta"));
    // After the clear the cursor sits at 0, so the pasted text goes before "beta", giving "alpha
    // betabeta".
    run("EditPaste");
    EXPECT_EQ(front.edit->text(), QStringLiteral("alpha beta") + QStringLiteral("beta"));
    run("EditUndo");
    EXPECT_EQ(front.edit->text(), QStringLiteral("beta"));
    // Selecting the first two characters of "beta" and cutting leaves "ta".
    front.edit->setSelection(0, 2);
    run("EditCut");
    EXPECT_EQ(front.edit->text(), QStringLiteral("ta"));

    // A styled text area takes the same commands.
    front.area->setPlainText(QStringLiteral("one two"));
    front.area->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), front.area);
    // Select all plus clear empties the area, and a single undo must bring back the whole text.
    run("EditSelectAll");
    run("EditClear");
    EXPECT_TRUE(front.area->toPlainText().isEmpty());
    run("EditUndo");
    EXPECT_EQ(front.area->toPlainText(), QStringLiteral("one two"));
}

TEST(MenuBar, EditMenuIsTheBarsEditMenuAndPopsUpOnTextFields) {
    QMenu* edit = EditMenu();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit, mMenu::instance()->fMenu(QStringLiteral("EditMenu")));
    QStringList items;
    for (QAction* a : edit->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(items, (QStringList{"EditUndo", "-", "EditCut", "EditCopy", "EditPaste", "EditClear", "-",
                                  "EditSelectAll"}));

    HandlerWindow front;
    showActive(front);
    sUseEditMenuAsContextMenu(front.edit);
    front.edit->setText(QStringLiteral("gamma"));
    bool shown = false;
    // The zero-delay timer has to fire during the emit below for shown to be true, so the popup
    // runs its own event loop; the timer records visibility, picks the last item and closes the
    // menu so the emit returns.
    QTimer::singleShot(0, edit, [&] {
        shown = edit->isVisible();
        // The last action is EditSelectAll, as the list checked above shows.
        edit->actions().last()->trigger(); // Select All
        edit->close();
    });
    emit front.edit->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(shown);
    EXPECT_EQ(front.edit->selectedText(), QStringLiteral("gamma"));
}

TEST(MenuBar, QuitStopsWhenAWindowRefusesToCloseAndElseEndsWithStatusZero) {
    class Stubborn : public QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    } stubborn;
    stubborn.show();
    // The quit command counts as handled, yet the window that refuses to close stays up.
    EXPECT_TRUE(mMenu::fDispatch(QStringLiteral("FileQuit")));
    EXPECT_TRUE(stubborn.isVisible());
    // The stubborn window is hidden so it cannot block the second quit.
    stubborn.hide();

    QWidget plain;
    plain.show();
    // The timers end with this test: a safety timer left armed would quit a later test's loop.
    QObject context;
    // The command is posted through a zero timer so it runs inside the exec loop it is meant to
    // end.
    QTimer::singleShot(0, &context, [] { mMenu::fDispatch(QStringLiteral("FileQuit")); });
    // Exit code 7 after 5 s marks a quit that never came and fails the check below instead of
    // hanging the run.
    QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(plain.isVisible());
}

TEST(FileTypes, AnyAcceptsEveryFileAndTextRTFFiltersRtf) {
    // The file types are set up before any of them is read.
    _InitFileTypes();
    const FileType& any = FileTypes1::Any();
    EXPECT_EQ(any.name, QStringLiteral("special/any"));
    EXPECT_TRUE(any.extensions.isEmpty());
    EXPECT_EQ(any.macType, QStringLiteral("????"));
    EXPECT_EQ(any.macCreator, QStringLiteral("????"));
    EXPECT_EQ(any.fDialogFilter(), QStringLiteral("All Files (*)"));
    // Any accepts names with no extension, with several dots, with only a leading dot, and in
    // upper case.
    for (const char* f : {"report.pdf", "noextension", "archive.tar.gz", ".hidden", "Note.RTF"})
        EXPECT_TRUE(any.fAccepts(QString::fromLatin1(f))) << f;

    const FileType& rtf = TextTypes::TextRTF();
    EXPECT_EQ(rtf.name, QStringLiteral("TextRTF"));
    EXPECT_EQ(rtf.extensions, QStringList{".rtf"});
    EXPECT_EQ(rtf.macType, QStringLiteral("RTF "));
    EXPECT_EQ(rtf.macCreator, QStringLiteral("????"));
    EXPECT_EQ(rtf.fDialogFilter(), QStringLiteral("TextRTF (*.rtf)"));
    // The extension match ignores case, and a bare "rtf" without its dot is refused.
    EXPECT_TRUE(rtf.fAccepts(QStringLiteral("Letter.RTF")));
    EXPECT_FALSE(rtf.fAccepts(QStringLiteral("letter.txt")));
    EXPECT_FALSE(rtf.fAccepts(QStringLiteral("rtf")));
    // Each call returns the same object, not a copy.
    EXPECT_EQ(&TextTypes::TextRTF(), &rtf);
}
