// The main window's editor on notes too long for the rich layout: shown whole in the bounded
// form, read-only, and never written from there.
#include "MainWindowFixture.h"

#include "app/ui/mWindowLinks.h"
#include "common/BoundedTextSupport.h"
#include "common/TestSupport.h"
#include "crypto/mEncryptionINT.h"
#include "crypto/ui/wDecryptItem.h"
#include "mainwindow/ui/cMainCommands.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {

// RTF as another program writes it (the writer's would be other bytes), of 120,000 paragraphs
// in letters of 200 points: some 36 million pixels, past what Qt's layout places at all.
QByteArray tallRtf() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs400 ";
    for (int i = 0; i < 120'000; ++i)
        rtf += "x\\par\n";
    return rtf + "{\\fs20 the last line}}";
}

// Plain text with one paragraph longer than the rich layout lays out in a step.
QString longLine() {
    QString text = QStringLiteral("the first line\n");
    for (int i = 0; text.size() <= platform::RichTextEdit::kBoundedParagraph + 20; ++i)
        text += QStringLiteral("word") + QString::number(i) + QLatin1Char(' ');
    return text + QStringLiteral("\nthe last line");
}

// A note whose cipher text is one line longer than the rich layout takes.
QString secretNote() {
    return QStringLiteral("a line of the secret note\n").repeated(36'000) + QStringLiteral("the end");
}

class BoundedItemTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        inbox = categoryKey(QStringLiteral("INBOX"));
        other = addItem(inbox, QStringLiteral("Other"), storedBody("other"));
        tall = addItem(inbox, QStringLiteral("Tall"), storedBody(tallRtf()));
        longLineItem = addItem(inbox, QStringLiteral("Long line"), storedBody(longLine().toUtf8()));
        secret = addItem(inbox, QStringLiteral("Secret"), storedBody(secretNote().toUtf8()));
        openWindow();
        activate();
    }
    int32_t inbox = 0;
    int32_t other = 0;
    int32_t tall = 0;
    int32_t longLineItem = 0;
    int32_t secret = 0;
};

} // namespace

// A note taller than Qt's layout places and one with a paragraph past the character bound are
// shown whole in the bounded form, read-only, with the line that says why. Their body is never
// written from it: leaving and Save store nothing of the text, a changed title is saved with
// the stored body byte for byte, and Revert shows the stored form again. A copy gives the
// stored characters.
TEST_F(BoundedItemTest, ANoteTooLongForTheRichLayoutIsShownWholeAndItsBodyNeverWrittenFromThere) {
    const struct {
        const char* title;
        int32_t key;
        QString text;
    } cases[] = {
        {"Tall", tall, QStringLiteral("x\n").repeated(120'000) + QStringLiteral("the last line")},
        {"Long line", longLineItem, longLine()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromLatin1(c.title);
        const int32_t key = c.key;
        const QString stored = itemRow(key).value(10);
        clickNode(title);
        ASSERT_EQ(w->itemEditor().row().key(), key);
        platform::RichTextEdit* const area = w->txtData;
        ASSERT_TRUE(area->isBounded());
        platform::BoundedTextView* const view = area->boundedView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_TRUE(view->notice()->isVisible());
        EXPECT_TRUE(area->plainText() == c.text);
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());

        // Every line is reached.
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(testsupport::lastLineShown(*view), QStringLiteral("the last line"));

        // The focus goes to the bounded form, and a copy of it all gives the stored characters.
        area->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), view);
        view->selectAll();
        view->copy();
        EXPECT_TRUE(QApplication::clipboard()->text() == c.text);

        // Leaving stores nothing; coming back shows the same.
        testsupport::presenter().clear();
        clickNode(QStringLiteral("Other"));
        EXPECT_EQ(w->itemEditor().row().key(), other);
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_FALSE(area->isBounded());
        EXPECT_TRUE(itemRow(key).value(10) == stored);
        clickNode(title);
        ASSERT_TRUE(area->isBounded());

        // A changed title is saved, with the body as it was stored.
        w->txtTitle->setText(title + QStringLiteral(" renamed"));
        EXPECT_TRUE(w->itemEditor().fHasUnsavedChange());
        EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        EXPECT_EQ(itemRow(key).value(8), title + QStringLiteral(" renamed"));
        EXPECT_TRUE(itemRow(key).value(10) == stored) << "the body byte for byte";
        EXPECT_TRUE(area->isBounded());
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());

        // Revert shows the stored form.
        w->_UtilitiesRevert_Action();
        EXPECT_TRUE(area->isBounded());
        EXPECT_TRUE(area->plainText() == c.text);
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
        EXPECT_TRUE(itemRow(key).value(10) == stored);
        clickNode(QStringLiteral("Other"));
    }
}

// Encrypt Item on a long item: its cipher text, one line longer than the rich layout takes, is
// shown in the bounded form, locked. Save stores it as it is (the writer's RTF of that text),
// the item shown again holds the same cipher text, and Decrypt Item deciphers the exact cipher
// text (never the lines broken for display) back to the text encrypted.
TEST_F(BoundedItemTest, ALongEncryptedItemIsShownSavedAndDecryptedOnItsExactCipherText) {
    const QString text = secretNote();
    const int32_t key = secret;
    clickNode(QStringLiteral("Secret"));
    ASSERT_EQ(w->itemEditor().row().key(), key);
    platform::RichTextEdit* const area = w->txtData;
    ASSERT_FALSE(area->isBounded());
    const QString originalRtf = QString::fromUtf8(area->toRtf());

    encryptShownItem();
    ASSERT_TRUE(area->isBounded());
    EXPECT_TRUE(area->boundedView()->isReadOnly());
    const QString cipher = area->plainText();
    ASSERT_GT(cipher.size(), platform::RichTextEdit::kBoundedParagraph);
    EXPECT_TRUE(mEncryptionINT::fDecryptItemText(QStringLiteral("main secret"), cipher).text == originalRtf);
    EXPECT_TRUE(w->itemEditor().fHasUnsavedChange());

    // Save stores the cipher text as it is.
    ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    const QString stored = itemRow(key).value(10);
    EXPECT_TRUE(mItemBody::fIsEncryptedBody(stored));
    QTextDocument storedDoc;
    platform::readRtf(QStringView(mItemBody::fBodyText(stored)), &storedDoc);
    EXPECT_TRUE(storedDoc.toPlainText() == cipher);

    // Shown again, the same cipher text, bounded and locked; leaving it stores nothing.
    clickNode(QStringLiteral("Other"));
    clickNode(QStringLiteral("Secret"));
    ASSERT_TRUE(area->isBounded());
    EXPECT_TRUE(area->plainText() == cipher);
    EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(itemRow(key).value(10) == stored);
    clickNode(QStringLiteral("Secret"));

    // Decrypt Item deciphers it: the note is back, in the rich form, not saved.
    // Offered by the Encryption menu, which sees the cipher text of the bounded form.
    EXPECT_FALSE(w->commands()._EncryptionEncryptItem_Action());
    ASSERT_TRUE(w->commands()._EncryptionDecryptItem_Action());
    auto* decrypt = openSheetOf<wDecryptItem>(w);
    ASSERT_NE(decrypt, nullptr);
    QTest::keyClicks(decrypt->edtSecret, QStringLiteral("main secret"));
    decrypt->pbDecrypt->click();
    QApplication::processEvents();
    EXPECT_FALSE(area->isBounded());
    EXPECT_TRUE(area->plainText() == text);
    EXPECT_FALSE(area->isReadOnly());
    EXPECT_TRUE(w->GETpJustDecrypted());
    EXPECT_TRUE(itemRow(key).value(10) == stored);
}
