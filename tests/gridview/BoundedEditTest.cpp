// Both item editors on an ordinary note shown in the bounded form: nothing the user does to it
// reaches the note's stored bytes.
#include "GridViewFixture.h"

#include "mainwindow/ui/cFormatBar.h"
#include "platform/ui/BoundedTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QToolButton>
#include <string_view>

namespace {

// Plain text with one paragraph longer than the rich layout takes.
QString noteWithALongLine() {
    QString text = QStringLiteral("the first line\n");
    for (int i = 0; text.size() <= platform::RichTextEdit::kBoundedParagraph + 20; ++i)
        text += QStringLiteral("word") + QString::number(i) + QLatin1Char(' ');
    return text + QStringLiteral("\nthe last line");
}

void dropText(QWidget* target, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void commitInputMethodText(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

} // namespace

// A long ordinary note in the bounded form, in the main window and in the grid view: letters,
// Return, Backspace, Delete, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Y, input-method text and a dropped text,
// sent to the focused bounded form and to the text area under it, change nothing (the area's
// read-only flag is off, as the editors' lock leaves it), nor does the format bar; leaving the
// item and Save store the body as it was, and the note stays in the bounded form.
TEST_F(GridViewTest, NoKeyPasteOrDropReachesANoteInTheBoundedForm) {
    const QString text = noteWithALongLine();
    addItem(inbox, QStringLiteral("Other"), storedBody(rtfOf(QStringLiteral("other words"))));
    openWindow();
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"letter", Qt::Key_X, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
    };
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid view" : "main window");
        const QString title = grid ? QStringLiteral("Grid long") : QStringLiteral("Main long");
        const int32_t key = addItem(inbox, title, storedBody(text.toUtf8()));
        if (grid)
            openGrid();
        platform::RichTextEdit* const area = grid ? g->txtData : w->txtData;
        const auto show = [&](const QString& name) {
            if (grid)
                choose(name);
            else
                clickNode(name);
        };
        const auto save = [&] {
            return grid ? g->_FileSave_Action() : w->fHandleMenuCommand(QStringLiteral("FileSave"));
        };
        const QStringList stored = itemRow(key);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        // Everything sent, first to the bounded form with the focus, then to the area under it.
        const auto sendEverything = [&](const char* to) {
            SCOPED_TRACE(to);
            for (const auto& k : keys) {
                SCOPED_TRACE(k.name);
                ASSERT_TRUE(area->isBounded());
                QWidget* const target =
                    std::string_view(to) == "view" ? static_cast<QWidget*>(area->boundedView()) : area;
                QTest::keyClick(target, k.key, k.modifiers);
                QApplication::processEvents();
                ASSERT_TRUE(area->isBounded());
                EXPECT_TRUE(area->plainText() == text);
            }
            ASSERT_TRUE(area->isBounded());
            QWidget* const target =
                std::string_view(to) == "view" ? static_cast<QWidget*>(area->boundedView()) : area;
            commitInputMethodText(target, QStringLiteral("typed"));
            QWidget* const viewport =
                std::string_view(to) == "view" ? area->boundedView()->viewport() : area->viewport();
            dropText(viewport, QStringLiteral("dropped"));
            QApplication::processEvents();
            ASSERT_TRUE(area->isBounded());
            EXPECT_TRUE(area->plainText() == text);
            EXPECT_TRUE(area->document()->isEmpty());
        };

        show(title);
        ASSERT_TRUE(area->isBounded());
        ASSERT_FALSE(area->isReadOnly()) << "an ordinary note: the lock leaves the area writable";
        area->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), area->boundedView());
        sendEverything("view");
        sendEverything("area");
        if (!grid) {
            w->formatBar().BoldButton->click();
            w->formatBar().ItalicButton->click();
        }
        EXPECT_FALSE(grid ? g->itemEditor().fHasUnsavedChange() : w->itemEditor().fHasUnsavedChange());

        // Leaving stores nothing; shown again, the same note, still bounded.
        show(QStringLiteral("Other"));
        EXPECT_EQ(itemRow(key), stored);
        show(title);
        ASSERT_TRUE(area->isBounded());
        sendEverything("view");
        sendEverything("area");
        EXPECT_TRUE(save());
        EXPECT_EQ(itemRow(key).value(10), stored.value(10)) << "the body byte for byte";
        show(QStringLiteral("Other"));
        EXPECT_EQ(itemRow(key).value(10), stored.value(10));
        show(title);
        EXPECT_TRUE(area->isBounded());
        EXPECT_TRUE(area->plainText() == text);
        show(QStringLiteral("Other"));
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}
