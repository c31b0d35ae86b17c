/*
 * Builds the program's menu bar from two static tables, one of menus and one of items, and routes
 * each chosen item by its name. `instance()` creates the bar on first use. Its constructor builds
 * the six menus in table order, and each item's action calls `fDispatch` with the item's name.
 * `fDispatch` sends names starting with "Edit" to the focused text widget and "FileQuit" to a
 * close-all-then-exit sequence. Any other name goes to the active window when that window is a
 * `MenuCommandTarget`, whose handlers were registered with `AddMenuHandler`.
 */
#include "app/ui/mMenu.h"

#include "platform/Wait.h"
#include "platform/ui/PopupMenu.h"
#include "store/mDataBase.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <type_traits>

// `QHash::insert` replaces an earlier handler of the same name, so the last registration wins.
void MenuCommandTarget::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
    m_handlers.insert(itemName, std::move(handler));
}

bool MenuCommandTarget::fHasMenuHandler(const QString& itemName) const {
    return m_handlers.contains(itemName);
}

bool MenuCommandTarget::fHandleMenuCommand(const QString& itemName) {
    const auto it = m_handlers.constFind(itemName);
    // An empty `std::function` stored under the name counts as no handler, so it is never called.
    if (it == m_handlers.constEnd() || !*it)
        return false;
    return (*it)();
}

// The order of the names follows the hash, not the order of registration.
QStringList MenuCommandTarget::fMenuHandlerNames() const {
    return m_handlers.keys();
}

namespace {

using Role = mMenu::Role;

// Matches the header's rule for separators: an empty name and the caption "-".
mMenu::ItemSpec sep(const char* menu) {
    return {QString::fromLatin1(menu), {}, QStringLiteral("-"), {}, Role::Separator};
}

// Captions are read as UTF-8, so they may hold non-Latin text; names and shortcuts are read as
// Latin-1.
mMenu::ItemSpec item(const char* menu, const char* name, const char* caption, const char* shortcut = "",
                     Role role = Role::Plain) {
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QString::fromUtf8(caption),
            QString::fromLatin1(shortcut), role};
}

// `Plain` and `Separator` both map to `NoRole`, but separators never reach this, since
// `sBuildMenu` handles them first.
QAction::MenuRole qtRole(Role role) {
    switch (role) {
    case Role::ApplicationMenu:
        return QAction::ApplicationSpecificRole;
    case Role::Preferences:
        return QAction::PreferencesRole;
    case Role::Quit:
        return QAction::QuitRole;
    default:
        // Plain items stay where they are: no guessing of roles from the caption.
        return QAction::NoRole;
    }
}

// The six standard edit commands on the focused text field or text area. A read-only text
// (a locked encrypted item) is only copied and selected: Undo, like Delete, leaves it alone.
template <typename Edit> void runEditCommand(Edit* edit, const QString& itemName) {
    // Only Undo and Delete check `isReadOnly` here; the other commands are passed to the widget as
    // they are. A name matching none of the six does nothing.
    if (itemName == QLatin1String("EditUndo") && !edit->isReadOnly())
        edit->undo();
    else if (itemName == QLatin1String("EditCut"))
        edit->cut();
    else if (itemName == QLatin1String("EditCopy"))
        edit->copy();
    else if (itemName == QLatin1String("EditPaste"))
        edit->paste();
    else if (itemName == QLatin1String("EditSelectAll"))
        edit->selectAll();
    else if (itemName == QLatin1String("EditClear") && !edit->isReadOnly()) {
        // Deletes the selection, nothing when there is none.
        if constexpr (std::is_same_v<Edit, QLineEdit>) {
            // `QLineEdit::del` removes the character after the cursor when nothing is selected, so
            // it is called only with a selection.
            if (edit->hasSelectedText())
                edit->del();
        } else {
            // The cursor returned is a copy, but it edits the same document; with no selection it
            // removes nothing.
            edit->textCursor().removeSelectedText();
        }
    }
}

bool editCommand(const QString& itemName) {
    QWidget* focus = QApplication::focusWidget();
    // A spin box edits through its inner line edit, so the command goes there. If no such child
    // exists, the casts below see null and the command returns false.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        focus = spin->findChild<QLineEdit*>();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        runEditCommand(line, itemName);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        runEditCommand(text, itemName);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        runEditCommand(plain, itemName);
    else
        return false;
    // True means a text widget had the focus, even when the name matched no command, e.g.
    // "EditFoo".
    return true;
}

} // namespace

// The position in this list is the index `sBuildMenu` takes, so this order is the bar's
// left-to-right order.
const std::vector<mMenu::MenuSpec>& mMenu::fMenus() {
    static const std::vector<MenuSpec> menus{
        {QStringLiteral("FileMenu"), QStringLiteral("&File")},
        {QStringLiteral("EditMenu"), QStringLiteral("&Edit")},
        {QStringLiteral("EncryptionMenu"), QStringLiteral("Encryption")},
        {QStringLiteral("WindowsMenu"), QStringLiteral("Windows")},
        {QStringLiteral("UtilitiesMenu"), QStringLiteral("Actions")},
        {QStringLiteral("HelpMenu"), QStringLiteral("Help")},
    };
    return menus;
}

// Each item joins the menu whose name equals its `menuName`; an item naming no menu is never
// built. Within a menu, items appear in this order.
const std::vector<mMenu::ItemSpec>& mMenu::fItems() {
    static const std::vector<ItemSpec> items{
        item("FileMenu", "FileCheckForUpdates", "Check For Updates ...", "", Role::ApplicationMenu),
        sep("FileMenu"),
        item("FileMenu", "FileNew", "New", "Cmd+N"),
        item("FileMenu", "FileSave", "Save", "Cmd+S"),
        sep("FileMenu"),
        item("FileMenu", "ActionsSaveasRTFDocument", "Save as RTF Document"),
        sep("FileMenu"),
        item("FileMenu", "FileQuit", "&Quit", "Cmd+Q", Role::Quit),
        item("EditMenu", "EditUndo", "&Undo", "Cmd+Z"),
        sep("EditMenu"),
        item("EditMenu", "EditCut", "Cu&t", "Cmd+X"),
        item("EditMenu", "EditCopy", "&Copy", "Cmd+C"),
        item("EditMenu", "EditPaste", "&Paste", "Cmd+V"),
        item("EditMenu", "EditClear", "&Delete"),
        sep("EditMenu"),
        item("EditMenu", "EditSelectAll", "Select &All", "Cmd+A"),
        item("EncryptionMenu", "EncryptionEncryptItem", "Encrypt Item", "Cmd+E"),
        item("EncryptionMenu", "EncryptionDecryptItem", "Decrypt Item", "Cmd+D"),
        sep("EncryptionMenu"),
        item("EncryptionMenu", "EncryptionBatchFileEncryption", "Batch File Encryption", "Cmd+B"),
        item("WindowsMenu", "UtilitiesAssociatetoCRMContact", "CRM Contacts", "Cmd+L"),
        item("WindowsMenu", "UtilitiesGridView", "Grid View", "Cmd+G"),
        item("WindowsMenu", "UtilitiesViewer", "Viewer", "Cmd+H"),
        item("WindowsMenu", "ActionsTabView", "Tab View", "Cmd+T"),
        sep("WindowsMenu"),
        item("WindowsMenu", "UtilitiesViewWindowSettings", "View Window Settings"),
        item("WindowsMenu", "UtilitiesSetup", "System Setup"),
        item("UtilitiesMenu", "UtilitiesReadtoMe", "Read to Me", "Cmd+R"),
        sep("UtilitiesMenu"),
        item("UtilitiesMenu", "UtilitiesRevert", "Revert"),
        item("UtilitiesMenu", "UtilitiesRefresh", "Refresh", "Cmd+W"),
        item("HelpMenu", "HelpAbout", "About", "", Role::ApplicationMenu),
        item("HelpMenu", "QDLPreferences", "Preferences", "", Role::Preferences),
        sep("HelpMenu"),
        item("HelpMenu", "HelpMorvaneWebsite", "Publishers Website"),
        item("HelpMenu", "HelpMorvaneBlog", "Publishers Blog"),
        sep("HelpMenu"),
        item("HelpMenu", "HelpProductRegistration", "Developers Blog"),
        sep("HelpMenu"),
        item("HelpMenu", "HelpTwittermorvane", "Twitter @kestovavault"),
    };
    return items;
}

// "Cmd+S" becomes "Ctrl+S" and is parsed as portable text. An empty text gives an empty sequence,
// which leaves the action with no shortcut.
QKeySequence mMenu::fShortcut(const QString& cmdText) {
    if (cmdText.isEmpty())
        return {};
    QString keys = cmdText;
    // Qt's "Ctrl" is the Command key on the Mac and Control elsewhere.
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence(keys, QKeySequence::PortableText);
}

// The `QPointer` turns null when the bar is destroyed, for example with a window that adopted it,
// and that null is what makes `instance()` build a new bar.
QPointer<mMenu>& mMenu::sInstance() {
    static QPointer<mMenu> bar;
    return bar;
}

mMenu* mMenu::instance() {
    QPointer<mMenu>& bar = sInstance();
    // The bar is created without a parent, so until a window adopts it, it is a top-level widget.
    if (!bar)
        bar = new mMenu();
    return bar;
}

bool mMenu::exists() {
    return !sInstance().isNull();
}

mMenu::mMenu() : QMenuBar(nullptr) {
    setObjectName(QStringLiteral("mMenu"));
    Constructor();
}

// The call order fixes the menus' order in the bar: indices 0 to 5 are File to Help.
void mMenu::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
}

void mMenu::Untitled0() {
    sBuildMenu(0);
}
void mMenu::Untitled1() {
    sBuildMenu(1);
}
void mMenu::Untitled2() {
    sBuildMenu(2);
}
void mMenu::Untitled3() {
    sBuildMenu(3);
}
void mMenu::Untitled4() {
    sBuildMenu(4);
}
void mMenu::Untitled5() {
    sBuildMenu(5);
}

void mMenu::sBuildMenu(int index) {
    // The bool returned by `fDispatch` is dropped here; an unhandled command simply does nothing.
    sBuildMenu(this, index, fMenus(), fItems(), [](const QString& name) { fDispatch(name); });
}

void mMenu::sBuildMenu(QMenuBar* bar, int index, const std::vector<MenuSpec>& menus,
                       const std::vector<ItemSpec>& items,
                       const std::function<void(const QString&)>& dispatch) {
    // `at` throws `std::out_of_range` for an index outside `menus`.
    const MenuSpec& request = menus.at(std::size_t(index));
    auto* menu = new QMenu(request.caption, bar);
    menu->setObjectName(request.name);
    menu->menuAction()->setObjectName(request.name);
    bar->addMenu(menu);
    for (const ItemSpec& it : items) {
        if (it.menuName != request.name)
            continue;
        // `fMenuOf` returns the first menu of that name in the bar. If the bar already held a menu
        // with the same name, the items go to that earlier menu.
        QMenu* owner = fMenuOf(bar, it.menuName);
        if (it.role == Role::Separator) {
            owner->addSeparator();
            continue;
        }
        QAction* action = owner->addAction(it.caption);
        action->setObjectName(it.name);
        action->setMenuRole(qtRole(it.role));
        action->setShortcut(fShortcut(it.shortcut));
        // Quit's key quits from every window of the program, as an application's menu bar
        // does, not only from the window that holds the bar. It is the one Quit key: a second
        // shortcut of the same key anywhere would make Qt fire neither.
        if (it.role == Role::Quit)
            action->setShortcutContext(Qt::ApplicationShortcut);
        action->setEnabled(true);
        // The name is copied into the lambda, so the connection does not refer to the spec vector.
        // With the bar as context object, the connection ends when the bar is destroyed.
        const QString name = it.name;
        connect(action, &QAction::triggered, bar, [name, dispatch] { dispatch(name); });
    }
}

QMenu* mMenu::fMenu(const QString& menuName) const {
    return fMenuOf(this, menuName);
}

QAction* mMenu::fItem(const QString& itemName) const {
    return fItemOf(this, itemName);
}

// Only the bar's top-level menus are searched, and the first match wins.
QMenu* mMenu::fMenuOf(const QMenuBar* bar, const QString& menuName) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->objectName() == menuName)
            return a->menu();
    return nullptr;
}

// Searches one level down, menu by menu in bar order; an item inside a nested submenu is not
// found.
QAction* mMenu::fItemOf(const QMenuBar* bar, const QString& itemName) {
    for (QAction* m : bar->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->objectName() == itemName)
                    return a;
    return nullptr;
}

bool mMenu::fEditCommand(const QString& itemName) {
    return editCommand(itemName);
}

bool mMenu::fDispatch(const QString& itemName) {
    // Every "Edit…" name ends here: when no text widget has the focus, it returns false and no
    // window handler sees the command.
    if (itemName.startsWith(QLatin1String("Edit")))
        return editCommand(itemName);
    if (itemName == QLatin1String("FileQuit")) {
        // A find and replace still searching is given up; one already committing completes
        // first. The windows close after it.
        mDataBase::sGiveUpFindReplace();
        // This sends a close event to each window, and a window may ignore it.
        QApplication::closeAllWindows();
        // Menu bars and menus are skipped because a parentless bar is itself a top-level widget,
        // and it would otherwise look like a window that refused to close.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !qobject_cast<QMenuBar*>(w) && !qobject_cast<QMenu*>(w)) {
                // A window refused to close: the quit stops here, and what was given up for it
                // and left as it stood is undone.
                platform::sQuitRefused();
                return true;
            }
        // Runs only when every other window has closed; it ends the event loop with status 0.
        QCoreApplication::exit(0);
        return true;
    }
    // Null when no window is active or the active window is not a `MenuCommandTarget`; either way
    // the command is reported as not handled.
    auto* target = dynamic_cast<MenuCommandTarget*>(QApplication::activeWindow());
    if (!target)
        return false;
    return target->fHandleMenuCommand(itemName);
}

QMenu* EditMenu() {
    // Goes through `instance()`, so this builds the bar if none exists yet.
    return mMenu::instance()->fMenu(QStringLiteral("EditMenu"));
}

void sUseEditMenuAsContextMenu(QWidget* field, std::function<QMenu*()> editMenu) {
    // No provider given: the application's Edit menu is used.
    if (!editMenu)
        editMenu = EditMenu;
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [field, editMenu](const QPoint& pos) {
                         // The field takes the focus first, because the Edit commands act on
                         // `QApplication::focusWidget()`, so they then apply to this field.
                         field->setFocus(Qt::MouseFocusReason);
                         // The provider is asked on every click, so a rebuilt bar's menu is used.
                         // A null menu shows nothing.
                         if (QMenu* menu = editMenu())
                             platform::popUpMenu(*menu, field->mapToGlobal(pos));
                     });
}
