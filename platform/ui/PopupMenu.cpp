#include "platform/ui/PopupMenu.h"

#include "platform/Seam.h"

#include <QAction>
#include <QMenu>

namespace platform {

namespace {
Seam<MenuChooser>& chooser() {
    static Seam<MenuChooser> s;
    return s;
}
} // namespace

QAction* popUpMenu(QMenu& menu, const QPoint& globalPosition) {
    const MenuChooser& choose = chooser().get();
    if (!choose)
        return menu.exec(globalPosition);
    // As the real menu does: the entries are brought up to date before it shows, and the
    // chosen one is triggered.
    emit menu.aboutToShow();
    QAction* chosen = choose(menu, globalPosition);
    emit menu.aboutToHide();
    if (chosen && !chosen->isEnabled())
        return nullptr; // a person cannot choose it either
    if (chosen)
        chosen->trigger();
    return chosen;
}

void setMenuChooser(MenuChooser choose) {
    chooser().install(std::move(choose));
}

QAction* fMenuEntry(const QMenu& menu, const QString& objectName) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == objectName)
            return action;
        if (action->menu())
            if (QAction* inner = fMenuEntry(*action->menu(), objectName))
                return inner;
    }
    return nullptr;
}

} // namespace platform
