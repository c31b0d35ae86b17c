// The main window's item editor around a text changed in place and a refused save: leaving
// an encryption that is not saved, text typed after a decryption, and the fields after a
// refusal.
#include "MainWindowFixture.h"

#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <vector>

namespace {

const QString kEncryptionKept =
    QStringLiteral("The Encryption of this Item Has Not Been Saved ...\r"
                   "The Item Is Still Stored Unencrypted: Please Save It, or Revert ...");
const QString kDecryptedEditKept =
    QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...\r"
                   "The Item Is Still Stored Encrypted: Please Save Them, or Revert ...");
const QString kNotAccepted =
    QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...");

QString storedText(int32_t key) {
    const QStringList row = itemRow(key);
    return row.isEmpty() ? QString() : mItemBody::fBodyText(row[10]);
}

} // namespace

class MainItemEditorTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        inbox = categoryKey(QStringLiteral("INBOX"));
        note = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
        other = addItem(inbox, QStringLiteral("Other"), storedBody("other"));
        for (int i = 0; i < 3; ++i)
            refused.push_back(addItem(inbox, QStringLiteral("Refused %1").arg(i), storedBody("x")));
        openWindow();
        clickNode(QStringLiteral("Note"));
        ASSERT_EQ(w->itemEditor().row().pk, QString::number(note));
    }

    int32_t inbox = 0;
    int32_t note = 0;
    int32_t other = 0;
    std::vector<int32_t> refused;
};

TEST_F(MainItemEditorTest, AnEncryptionLeftUnsavedKeepsTheItemOnScreenUntilSaveOrRevert) {
    encryptShownItem();
    EXPECT_TRUE(w->GETpJustDecrypted());
    EXPECT_FALSE(w->txtData->isEnabled());

    // Choosing another item: the message, and the item stays, still stored in clear.
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{kEncryptionKept});
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(note));
    EXPECT_TRUE(mItemBody::fIsEncryptedText(w->txtData->toPlainText()));
    EXPECT_EQ(storedText(note), QStringLiteral("text"));

    // Closing the window: the same message, and the window stays.
    testsupport::presenter().clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxTexts(), QStringList{kEncryptionKept});
    EXPECT_TRUE(m_quitStatus.isEmpty());
    EXPECT_EQ(storedText(note), QStringLiteral("text"));

    // Revert drops the encryption: the item's text is back, editable, and leaving is free.
    testsupport::presenter().clear();
    w->_UtilitiesRevert_Action();
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("text"));
    EXPECT_TRUE(w->txtData->isEnabled());
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
    EXPECT_EQ(storedText(note), QStringLiteral("text"));

    // Save stores the encryption; leaving afterwards is silent.
    clickNode(QStringLiteral("Note"));
    encryptShownItem();
    const QString encrypted = w->txtData->toPlainText();
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(storedText(note).contains(QStringLiteral("***ENCRYPTED***")));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
    clickNode(QStringLiteral("Note"));
    EXPECT_EQ(w->txtData->toPlainText(), encrypted);
}

TEST_F(MainItemEditorTest, TextTypedAfterADecryptionIsAnEditThatIsNotDroppedSilently) {
    // As the decrypt sheet leaves it.
    w->txtData->setPlainText(QStringLiteral("decrypted secret"));
    w->SETpJustDecrypted(true);
    QTextCursor cursor(w->txtData->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" typed"));

    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{kDecryptedEditKept});
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(note));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("decrypted secret typed"));
    EXPECT_EQ(storedText(note), QStringLiteral("text"));

    testsupport::presenter().clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxTexts(), QStringList{kDecryptedEditKept});
    EXPECT_TRUE(m_quitStatus.isEmpty());

    // Save stores what is typed.
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(storedText(note).contains(QStringLiteral("decrypted secret typed")));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));

    // A decryption left unchanged is left in silence; the vault keeps its form.
    w->txtData->setPlainText(QStringLiteral("other decrypted"));
    w->SETpJustDecrypted(true);
    clickNode(QStringLiteral("Note"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(storedText(other), QStringLiteral("other"));
}

TEST_F(MainItemEditorTest, ARefusedSaveLeavesTheFieldsEnabledAndTheTextSelectable) {
    struct Case {
        const char* name;
        bool encryptFirst;
        bool deleteMeanwhile;
        int result;
    } cases[] = {
        {"a conflicting token", false, false, -1},
        {"an encryption with a conflicting token", true, false, -1},
        {"an item deleted meanwhile", false, true, -2},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = refused.at(static_cast<size_t>(i));
        clickNode(QStringLiteral("Refused %1").arg(i++));
        ASSERT_EQ(w->itemEditor().row().pk, QString::number(key));
        if (c.encryptFirst)
            encryptShownItem();
        else
            w->txtData->textCursor().insertText(QStringLiteral("mine "));
        if (c.deleteMeanwhile)
            ASSERT_TRUE(mDataBase::fDeleteItemByPk(key));
        else
            setItemToken(key, QStringLiteral("elsewhere"));
        testsupport::presenter().clear();
        EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        QStringList expected;
        if (!c.deleteMeanwhile)
            expected << kNotAccepted;
        expected << QStringLiteral("Error Updating Record: ") + QString::number(key) +
                        QStringLiteral("\rResult: ") + QString::number(c.result);
        EXPECT_EQ(boxTexts(), expected);
        EXPECT_TRUE(w->txtTitle->isEnabled());
        EXPECT_TRUE(w->txtData->isEnabled());
        EXPECT_TRUE(w->txtData->textInteractionFlags() & Qt::TextSelectableByMouse);
        w->_UtilitiesRevert_Action();
        w->SETpJustDecrypted(false);
    }
}
