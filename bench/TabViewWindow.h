#pragma once

// Opening a Tab View in a benchmark as the menu command does, on a category of the main window.

#include "BenchReport.h"

#include "app/ui/mWindowLinks.h"
#include "mainwindow/ui/wMain.h"
#include "viewer/ui/wTabView.h"

#include <QApplication>
#include <QPointer>

namespace bench {

// Opens a Tab View on the category `category` as Windows > Tab View does and returns the window
// just opened (its first tab's body still being read).
inline QPointer<wTabView> openTabViewOn(wMain* w, int32_t category) {
    w->pCategoryPk = category;
    const QWidgetList before = QApplication::topLevelWidgets();
    if (!mWindowLinks::sOpen(mWindowLinks::Window::TabView))
        fail("the Tab View did not open");
    QPointer<wTabView> view;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* opened = qobject_cast<wTabView*>(widget); opened && !before.contains(opened))
            view = opened;
    if (!view)
        fail("no Tab View");
    return view;
}

} // namespace bench
