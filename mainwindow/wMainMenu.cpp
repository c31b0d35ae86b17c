// The menu commands the main window's editor serves.
#include "mainwindow/wMain.h"

// Each editor command runs its routine and returns true, so the menu bar treats it as handled.
bool wMain::_FileNew_Action() {
    sNew();
    return true;
}

bool wMain::_FileSave_Action() {
    sSave();
    return true;
}

// Refresh rebuilds the categories and items from scratch through sBuildCategoriesAndItems.
bool wMain::_UtilitiesRefresh_Action() {
    sBuildCategoriesAndItems();
    return true;
}

void wMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesRefresh"), [this] { return _UtilitiesRefresh_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesRevert"), [this] { return _UtilitiesRevert_Action(); });
}
