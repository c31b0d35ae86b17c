#pragma once

#include "common/VaultFixture.h"
#include "mainwindow/ui/wMain.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

using storetest::addCategory;
using storetest::addDocument;
using storetest::addItem;
using storetest::categoryKey;
using storetest::itemRow;
using storetest::removeAllCategories;
using storetest::setItemToken;
using storetest::storedBody;

// The window of type `S` that `owner` has open as a direct child (an item sheet), nullptr when
// none is open.
template <class S> S* openSheetOf(QWidget* owner) {
    S* found = nullptr;
    for (S* s : owner->findChildren<S*>(QString(), Qt::FindDirectChildrenOnly))
        if (!s->fIsClosed())
            found = s;
    return found;
}

// A real vault, set up as the first run sets it up, in a temporary Documents folder, a
// temporary application folder with its window-position cache, and the real main window.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the main window (as the start-up does).
    wMain* openWindow();
    // The row of the sidebar showing `name`, expanding its category first when the name
    // is an item not yet shown; -1 when it is not in the list.
    int rowOf(const QString& name);
    // A plain click on the name of a sidebar row, and a double click.
    void clickNode(const QString& name);
    void doubleClickNode(const QString& name);
    // The "-" button of the item action bar.
    void pressRemove();
    // Encrypt Item on the shown item through its sheet, as the user does (not saved).
    void encryptShownItem();
    // The window becomes the active window again.
    void activate();
    // The sidebar as "level:name" or "level:name (badge)", one entry per row.
    QStringList sidebarRows();
    // The message list, newest first.
    QStringList messages();
    // The explanations of the message boxes shown so far.
    QStringList boxTexts();

    wMain* w = nullptr;
    QList<int> m_quitStatus;
};
