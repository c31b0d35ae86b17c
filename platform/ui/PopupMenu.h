#pragma once

#include <QPoint>
#include <functional>

class QAction;
class QMenu;

// Every popup menu the program shows (contextual menus, the menus of pill buttons) goes
// through this one place, so a test can choose an entry instead of a person.
namespace platform {

// Pops `menu` up modally at `globalPosition` and returns the entry chosen (null when the
// menu was dismissed), which has been triggered, as QMenu::exec does.
QAction* popUpMenu(QMenu& menu, const QPoint& globalPosition);

// For tests: `choose` answers every popup menu in place of a person, with the entry to
// trigger (null dismisses the menu); popUpMenu then triggers it. An empty function puts the
// real menu back.
using MenuChooser = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;
void setMenuChooser(MenuChooser choose);

// The entry of `menu` (or of one of its submenus) with this object name, or null.
QAction* fMenuEntry(const QMenu& menu, const QString& objectName);

} // namespace platform
