#pragma once

#include "mainwindow/wMain.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A real vault, set up as the first run sets it up, in a temporary Documents folder, a
// temporary application folder with its window-position cache, and the real main window.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Vault rows made through the store.
    static int32_t addCategory(const QString& name);
    // The key of a category of the starter vault (INBOX, Personal, Work, Ideas, Reference,
    // ^Archive).
    static int32_t categoryKey(const QString& name);
    // Removes the starter vault's categories.
    static void removeAllCategories();
    static int32_t addItem(int32_t categoryPk, const QString& title, const QString& storedBody);
    static int32_t addDocument(int32_t itemPk, const QString& viewName, const QString& diskName);
    // The stored row of an item (11 texts), empty when there is none.
    static QStringList itemRow(int32_t itemPk);
    static void setItemToken(int32_t itemPk, const QString& token);

    // The stored body of an RTF text and of a plain text.
    static QString storedBody(const QByteArray& bytes);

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
