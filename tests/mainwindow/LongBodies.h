#pragma once

// Bodies just long enough for an editor to read them on a worker, for the tests of both item
// editors (the main window's and the grid view's).

#include "common/VaultFixture.h"
#include "platform/rtf/Base64Lines.h"
#include "platform/ui/RichTextEdit.h"
#include "store/ItemEditor.h"

#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace longbodies {

// Plain text of short lines.
inline QString plainText() {
    const QString line = QStringLiteral("a line of plain text\n");
    return line.repeated(platform::kLargeText / line.size() + 1);
}

// RTF of short paragraphs, of just enough characters for the text areas to write it on a worker.
inline QByteArray rtf() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    const QByteArray paragraph = "a {\\b bold} line of a long note\\par ";
    for (qsizetype characters = 0; characters <= platform::kLargeText; characters += 26)
        rtf += paragraph;
    return rtf + "end}";
}

// The encrypted form, stored verbatim: the marker, a line end and Base64 in lines.
inline QString encryptedForm() {
    return QStringLiteral("***ENCRYPTED***\r") +
           QString::fromLatin1(platform::toBase64Lines(QByteArray(platform::kLargeText, 'k')));
}

// With the item table made unreadable, `choose` (a click on an item) says that the item could
// not be read, and the editor holds no item: its fields empty and disabled.
inline void expectAFailedReadLetsTheItemGo(const std::function<void()>& choose, const ItemEditor& editor,
                                           const QLineEdit* title, const platform::RichTextEdit* text) {
    storetest::exec(QStringLiteral("ALTER TABLE bas_vau_main RENAME TO bas_vau_away"));
    choose();
    const QStringList boxes = storetest::boxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral(
        "This Item Could Not Be Read from the Vault ...\rError Message: no such table: bas_vau_main")));
    EXPECT_FALSE(editor.row().fIsStored());
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_TRUE(text->document()->isEmpty());
    EXPECT_FALSE(title->isEnabled());
    EXPECT_FALSE(text->isEnabled());
    storetest::exec(QStringLiteral("ALTER TABLE bas_vau_away RENAME TO bas_vau_main"));
}

} // namespace longbodies
