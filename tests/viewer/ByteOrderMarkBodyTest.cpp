#include "../mainwindow/MainWindowFixture.h"
#include "app/mCodeBaseCsh.h"
#include "app/ui/mWindowLinks.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "viewer/ui/wTabView.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tab view the window links open for `categoryPk`, shown at tab 0 with its body read.
wTabView* openTabViewOf(wMain* w, int32_t categoryPk) {
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Tab View"), 270, 600, 10, 50, 100,
                                                   QString());
    w->pCategoryPk = categoryPk;
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<wTabView*>(widget)) {
            view->tp1()->setCurrentIndex(0);
            const txtTab* area = view->txt1(0);
            EXPECT_TRUE(area && QTest::qWaitFor([area] { return !area->isReadingText(); }, 60000));
            return view;
        }
    }
    ADD_FAILURE() << "no tab view";
    return nullptr;
}

} // namespace

// A body that another program began with a UTF-8 byte order mark before its RTF header is RTF
// in every window: the main window and the tab view show its text, the find and replace
// changes the words they show, and a save keeps them.
TEST_F(MainWindowTest, ABodyWithAByteOrderMarkIsReadAsRtfInEveryWindow) {
    // Raw bytes of Windows-1252 (not UTF-8) and a header whose version number is long.
    const QByteArray rtf = "\xEF\xBB\xBF{\\rtf0000000000001\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello caf\xe9 "
                           "world{\\b  bold}}";
    const QString shown = QString::fromUtf8("Hello caf\u00e9 world bold");
    const int32_t category = addCategory(QStringLiteral("Foreign bodies"));
    const int32_t key = addItem(category, QStringLiteral("Marked"), storedBody(rtf));
    addItem(category, QStringLiteral("Other"), storedBody("other"));
    openWindow();
    w->show();

    clickNode(QStringLiteral("Marked"));
    EXPECT_EQ(w->txtData->toPlainText(), shown);
    wTabView* view = openTabViewOf(w, category);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->txt1(0)->toPlainText(), shown);
    delete view;

    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("WORLD"), QStringLiteral("there")), 1);
    const QByteArray replaced = mItemBody::fDecode(itemRow(key).value(10));
    EXPECT_EQ(replaced, QByteArray(rtf).replace("world", "there"));
    clickNode(QStringLiteral("Other"));
    clickNode(QStringLiteral("Marked"));
    EXPECT_EQ(w->txtData->toPlainText(),
              QString(shown).replace(QStringLiteral("world"), QStringLiteral("there")));

    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" typed"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    const QString saved = itemRow(key).value(10);
    EXPECT_EQ(mItemBody::fClassify(saved), mItemBody::Kind::Rtf);
    EXPECT_EQ(storetest::shownBodyText(saved),
              QString(shown).replace(QStringLiteral("world"), QStringLiteral("there")) +
                  QStringLiteral(" typed"));
}
