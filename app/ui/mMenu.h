#pragma once

#include <QHash>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// A window that handles menu commands: it keeps one handler per menu item name. A handler
// returns true when it handled the command.
class MenuCommandTarget {
public:
    virtual ~MenuCommandTarget() = default;

    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool fHasMenuHandler(const QString& itemName) const;
    // Runs the handler of `itemName`; false when there is none or it declined.
    bool fHandleMenuCommand(const QString& itemName);
    QStringList fMenuHandlerNames() const;

private:
    QHash<QString, std::function<bool()>> m_handlers;
};

// The program's menu bar: File, Edit, Encryption, Windows, Actions and Help, built once.
// A chosen command goes to the front window's handler of the item's name; the Edit items
// act on the focused text field, the quit item asks the application to quit.
class mMenu : public QMenuBar {
    Q_OBJECT
public:
    // What an item is.
    enum class Role { Plain, Separator, ApplicationMenu, Preferences, Quit };
    struct ItemSpec {
        QString menuName; // the menu that holds the item
        QString name;     // empty for a separator
        QString caption;  // "-" for a separator
        QString shortcut; // "Cmd+N", or empty for none
        Role role;
    };
    struct MenuSpec {
        QString name;
        QString caption;
    };

    // The single instance, created on first use. The main window adopts it as its own
    // menu bar; when that window is gone the next call builds the bar anew.
    static mMenu* instance();
    static bool exists();

    // The bar's contents in order.
    static const std::vector<MenuSpec>& fMenus();
    static const std::vector<ItemSpec>& fItems();
    // "Cmd+X" as a key sequence: Cmd is the platform's command key (Control off the Mac).
    static QKeySequence fShortcut(const QString& cmdText);

    // Sends the command of item `itemName` where it belongs: the Edit items to the focused
    // text field, the quit item to the application, any other to the front window's
    // handler (nothing happens when the front window has none). True when it was handled.
    static bool fDispatch(const QString& itemName);

    // The menu or item of that name in the bar.
    QMenu* fMenu(const QString& menuName) const;
    QAction* fItem(const QString& itemName) const;

    // What every menu bar of the program shares. Builds menu `index` of `menus` with its
    // items of `items` into `bar`; a chosen item calls `dispatch` with the item's name.
    static void sBuildMenu(QMenuBar* bar, int index, const std::vector<MenuSpec>& menus,
                           const std::vector<ItemSpec>& items,
                           const std::function<void(const QString&)>& dispatch);
    // The menu or item of that name in `bar`; nothing when the bar lacks it.
    static QMenu* fMenuOf(const QMenuBar* bar, const QString& menuName);
    static QAction* fItemOf(const QMenuBar* bar, const QString& itemName);
    // Runs an Edit item ("EditUndo", "EditCut" ...) on the focused text field; false when
    // no text field has the focus.
    static bool fEditCommand(const QString& itemName);

private:
    mMenu();
    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void sBuildMenu(int index);

    static QPointer<mMenu>& sInstance();
};

// The Edit menu of the application's menu bar, for text fields to pop up as their
// contextual menu.
QMenu* EditMenu();
// Makes `field` pop up the Edit menu on a contextual click at the mouse position: the
// application's, or the one `editMenu` gives (a window with a menu bar of its own).
void sUseEditMenuAsContextMenu(QWidget* field, std::function<QMenu*()> editMenu = {});
