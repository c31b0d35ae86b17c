#include "MainWindowFixture.h"

#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QTest>
#include <QTextDocument>

// An item whose body another program wrote (a code page, binary data, a header and a
// footnote) shows every word, and an edit saved from the main window keeps every one of them.
TEST_F(MainWindowTest, AnItemOfAnotherProgramsRtfKeepsEveryWordThroughAnEditAndASave) {
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
                           "{\\header Headword}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 "
                           "{\\pict\\jpegblip\\bin4 \xc3\xa9\xc3\xa9}Bodyword{\\footnote Noteword} end}";
    const QStringList words{QStringLiteral("Headword"),
                            QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442"),
                            QStringLiteral("Bodyword"), QStringLiteral("[Noteword]"), QStringLiteral("end")};
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t key = addItem(inbox, QStringLiteral("Foreign"), storedBody(rtf));
    addItem(inbox, QStringLiteral("Other"), storedBody("other"));
    openWindow();
    w->show();
    const auto expectEveryWord = [&](const QString& text, const QStringList& expected) {
        for (const QString& word : expected)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
    };

    clickNode(QStringLiteral("Foreign"));
    expectEveryWord(w->txtData->toPlainText(), words);
    w->txtData->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtData, QStringLiteral(" typed"));
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));

    // Shown again from the vault, after another item.
    clickNode(QStringLiteral("Other"));
    clickNode(QStringLiteral("Foreign"));
    const QStringList saved = words + QStringList{QStringLiteral("typed")};
    expectEveryWord(w->txtData->toPlainText(), saved);
    EXPECT_EQ(mItemBody::fClassify(itemRow(key).value(10)), mItemBody::Kind::Rtf);
    expectEveryWord(storetest::shownBodyText(itemRow(key).value(10)), saved);
}
