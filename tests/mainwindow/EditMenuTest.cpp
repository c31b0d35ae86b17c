/*
 * Drives the main window's body editor through its contextual popup menu. popUpOnBody installs a
 * menu chooser that records every offered entry and picks one by object name, sends a mouse
 * context-menu event to the editor's viewport, then removes the chooser. The test then selects
 * all, cuts, undoes and dismisses the menu, checking the body text after each step and that no
 * message box appeared.
 */
#include "MainWindowFixture.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/RichTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// A contextual click on the item body, with the popup menu answered by `entry` (an object
// name; empty dismisses the menu). Returns the entries the menu offered, "-" for separators.
QStringList popUpOnBody(wMain* w, const QString& entry) {
    QStringList offered;
    // The chooser captures `offered` and `entry` by reference, so it must be removed before this
    // function returns; the empty chooser set at the end does that.
    platform::setMenuChooser([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : menu.actions())
            offered << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return entry.isEmpty() ? nullptr : platform::fMenuEntry(menu, entry);
    });
    QWidget* viewport = w->txtData->viewport();
    // (10, 10) is in viewport coordinates, and the global position is derived from the same point,
    // so both positions in the event name one spot.
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    platform::setMenuChooser({});
    return offered;
}

} // namespace

TEST_F(MainWindowTest, TheBodysEditPopupMenuActsOnTheBody) {
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    addItem(inbox, QStringLiteral("Note"), storedBody("alpha beta"));
    openWindow();
    clickNode(QStringLiteral("Note"));
    ASSERT_TRUE(w->txtData->isEnabled());
    ASSERT_EQ(w->txtData->toPlainText(), QStringLiteral("alpha beta"));
    w->txtData->setFocus();

    const QStringList offered = popUpOnBody(w, QStringLiteral("select-all"));
    for (const char* entry :
         {"edit-undo", "edit-cut", "edit-copy", "edit-paste", "edit-delete", "select-all"})
        EXPECT_TRUE(offered.contains(QLatin1String(entry)))
            << entry << ": " << offered.join(' ').toStdString();
    EXPECT_EQ(w->txtData->textCursor().selectedText(), QStringLiteral("alpha beta"));

    // The selection left by select-all is still in place, so cut takes the whole body and undo
    // restores all of it.
    popUpOnBody(w, QStringLiteral("edit-cut"));
    EXPECT_TRUE(w->txtData->toPlainText().isEmpty());
    popUpOnBody(w, QStringLiteral("edit-undo"));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("alpha beta"));

    // A dismissed menu changes nothing.
    popUpOnBody(w, QString());
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("alpha beta"));
    // No step, the dismissed menu included, raised a message box.
    EXPECT_TRUE(boxTexts().isEmpty());
}
