#pragma once

#include "app/ui/mMenu.h"

#include <QMenuBar>
#include <vector>

class MenuCommandTarget;

// The grid view's own menu bar: File, Edit, Encryption, Utilities and Data Tools. A chosen
// Edit item acts on the focused text field; any other goes to the handler of its name in
// the grid view the bar belongs to.
class mGridView : public QMenuBar {
    Q_OBJECT
public:
    explicit mGridView(MenuCommandTarget* target, QWidget* parent = nullptr);

    static const std::vector<mMenu::MenuSpec>& fMenus();
    static const std::vector<mMenu::ItemSpec>& fItems();

    // Sends the command of the item of that name where it belongs; true when handled.
    bool fDispatch(const QString& itemName);

    // The menu or item of that name in the bar (menus and items alike).
    QAction* fItem(const QString& name) const;
    QMenu* fMenu(const QString& menuName) const;

private:
    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void sBuildMenu(int index);

    MenuCommandTarget* m_target;
};
