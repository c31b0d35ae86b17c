/*
 * Builds the grid view's menu bar from two static tables, one of menus and one of items tagged
 * with their menu's name, and routes chosen items by name. The constructor builds the five menus
 * in table order through sBuildMenu. sBuildMenu hands both tables to mMenu::sBuildMenu, then
 * copies the separators' names onto the built separator actions so that fItem can find them. A
 * chosen item reaches fDispatch: names starting with "Edit" go to mMenu's edit handling, and the
 * rest go to the MenuCommandTarget given at construction.
 */
#include "gridview/ui/mGridView.h"

#include <QMenu>

namespace {

using Role = mMenu::Role;

// A separator spec has caption "-", no shortcut and the Separator role; its name serves only for
// lookup once sBuildMenu has copied it onto the separator action.
mMenu::ItemSpec sep(const char* menu, const char* name) {
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QStringLiteral("-"), {}, Role::Separator};
}

// A plain item spec; the caption is read as UTF-8, and the shortcut defaults to an empty string.
mMenu::ItemSpec item(const char* menu, const char* name, const char* caption, const char* shortcut = "") {
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QString::fromUtf8(caption),
            QString::fromLatin1(shortcut), Role::Plain};
}

} // namespace

// Built once on the first call and shared afterwards; the position in this vector is the index
// that sBuildMenu takes (0 File through 4 Data Tools).
const std::vector<mMenu::MenuSpec>& mGridView::fMenus() {
    static const std::vector<mMenu::MenuSpec> menus{
        {QStringLiteral("FileMenu"), QStringLiteral("&File")},
        {QStringLiteral("EditMenu"), QStringLiteral("&Edit")},
        {QStringLiteral("EncryptionMenu"), QStringLiteral("Encryption")},
        {QStringLiteral("UtilitiesMenu"), QStringLiteral("Utilities")},
        {QStringLiteral("DataToolsMenu"), QStringLiteral("Data Tools")},
    };
    return menus;
}

// Each item belongs to the menu named in its first field; within a menu, the separators' order
// here must match their order in the built menu, because sBuildMenu pairs them by position.
const std::vector<mMenu::ItemSpec>& mGridView::fItems() {
    static const std::vector<mMenu::ItemSpec> items{
        item("FileMenu", "FileSave", "Save", "Cmd+S"),
        item("EditMenu", "EditUndo", "&Undo", "Cmd+Z"),
        sep("EditMenu", "UntitledMenu1"),
        item("EditMenu", "EditCut", "Cu&t", "Cmd+X"),
        item("EditMenu", "EditCopy", "&Copy", "Cmd+C"),
        item("EditMenu", "EditPaste", "&Paste", "Cmd+V"),
        item("EditMenu", "EditClear", "&Delete"),
        sep("EditMenu", "UntitledMenu0"),
        item("EditMenu", "EditSelectAll", "Select &All", "Cmd+A"),
        item("EncryptionMenu", "EncryptionEncryptItem", "Encrypt Item", "Cmd+E"),
        item("EncryptionMenu", "EncryptionDecryptItem", "Decrypt Item", "Cmd+D"),
        item("UtilitiesMenu", "UtilitiesViewer", "Viewer", "Cmd+H"),
        sep("UtilitiesMenu", "UntitledSeparator"),
        item("UtilitiesMenu", "UtilitiesRevert", "Revert"),
        item("DataToolsMenu", "DataToolsGlobalFindandReplace", "Global Find and Replace", "Cmd+R"),
    };
    return items;
}

mGridView::mGridView(MenuCommandTarget* target, QWidget* parent) : QMenuBar(parent), m_target(target) {
    setObjectName(QStringLiteral("mGridView"));
    // The bar stays in the window on every platform (the grid view is not the main window).
    setNativeMenuBar(false);
    Constructor();
}

void mGridView::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

void mGridView::Untitled0() {
    sBuildMenu(0);
}
void mGridView::Untitled1() {
    sBuildMenu(1);
}
void mGridView::Untitled2() {
    sBuildMenu(2);
}
void mGridView::Untitled3() {
    sBuildMenu(3);
}
void mGridView::Untitled4() {
    sBuildMenu(4);
}

void mGridView::sBuildMenu(int index) {
    mMenu::sBuildMenu(this, index, fMenus(), fItems(), [this](const QString& name) { fDispatch(name); });
    // Separators carry their names too, so every name of the bar can be looked up.
    QMenu* menu = fMenu(fMenus().at(std::size_t(index)).name);
    // Gathers this menu's separator names in table order. The loop below gives the nth separator
    // action the nth name; any separator action beyond the list stays unnamed.
    std::vector<QString> separators;
    for (const mMenu::ItemSpec& it : fItems())
        if (it.menuName == menu->objectName() && it.role == Role::Separator)
            separators.push_back(it.name);
    size_t next = 0;
    for (QAction* a : menu->actions())
        if (a->isSeparator() && next < separators.size())
            a->setObjectName(separators[next++]);
}

// For example, "EditCopy" goes to mMenu::fEditCommand and "FileSave" goes to m_target; with no
// target the result is false.
bool mGridView::fDispatch(const QString& itemName) {
    if (itemName.startsWith(QLatin1String("Edit")))
        return mMenu::fEditCommand(itemName);
    return m_target && m_target->fHandleMenuCommand(itemName);
}

QMenu* mGridView::fMenu(const QString& menuName) const {
    return mMenu::fMenuOf(this, menuName);
}

// Menus are tried first, so "EditMenu" yields the menu's own action; any other name is looked up
// among the items.
QAction* mGridView::fItem(const QString& name) const {
    if (QMenu* menu = fMenu(name))
        return menu->menuAction();
    return mMenu::fItemOf(this, name);
}
