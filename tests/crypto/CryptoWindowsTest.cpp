// The secret windows driven on the offscreen platform: the Shared Secret entry, the item
// sheets in the real main window on a real vault, the Batch File Encryption window and the
// Decrypt File window.
#include "../mainwindow/MainWindowFixture.h"

#include "CryptoTestSupport.h"
#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/ui/ItemSheetOwner.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "controls/ui/PillButton.h"
#include "crypto/mEncryptionINT.h"
#include "crypto/ui/cSharedSecretEntry.h"
#include "crypto/ui/wBatchFileEncryption.h"
#include "crypto/ui/wDecryptFile.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "mainwindow/ui/cMainCommands.h"
#include "platform/Folders.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

using namespace cryptotest;

// Types `text` into a field one character at a time, as a keyboard does: a character
// outside the Basic Multilingual Plane arrives as one key event holding both its halves.
void typeCharacters(QWidget* field, const QString& text) {
    // Walks the text in UTF-16 units but sends one key event per character, so the field sees
    // exactly what a keyboard would deliver.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate that has a following unit takes two units. For "🔑🔑", which is 4 units,
        // n is 2 at i = 0 and at i = 2, so two events are sent. A lone trailing high surrogate is
        // sent as a one-unit event.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        // Skips the low half. The loop's own ++i then lands on the next character.
        i += n - 1;
        // Key_unknown with the character as the event text makes the line edit insert the text
        // itself rather than act on a key code. This is how a character with no Qt key constant
        // gets typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(field, &release);
    }
}

// Concatenates `text` `times` times. A count of zero or less gives an empty string.
QString repeated(const QString& text, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

// ---- the Shared Secret entry ----

class SecretEntryTest : public testing::Test {
protected:
    // Empties the presenter so that boxTexts() and beepCount() see only this test's boxes. Each
    // test gets a new entry on a new form.
    void SetUp() override {
        testsupport::presenter().clear();
        // The entry is a child of `form`, so it is deleted together with the fixture.
        entry = new cSharedSecretEntry(&form);
    }
    QWidget form;
    cSharedSecretEntry* entry = nullptr;
};

// Types a secret of each length at the first and last value of every rating band and checks the
// info line for each.
TEST_F(SecretEntryTest, RatingAtTheBandEdges) {
    // Before anything is typed, the info line is empty, not "Key Length:  0".
    EXPECT_TRUE(entry->sttInfo->text().isEmpty());
    QTest::keyClicks(entry->edtSecretConfirm, QStringLiteral("abc"));
    EXPECT_TRUE(entry->sttInfo->text().isEmpty()); // the confirmation never rates
    const QString weakest = QStringLiteral("     Security Rating:  Weakest");
    const QString weak = QStringLiteral("     Security Rating:  Weak     Encryption:  64 Bit");
    const QString strong = QStringLiteral("     Security Rating:  Strong     Encryption:  128 Bit");
    const QString veryStrong = QStringLiteral("     Security Rating:  Very Strong     Encryption:  192 Bit");
    const QString excellent256 = QStringLiteral("     Security Rating:  Excellent     Encryption:  256 Bit");
    const QString excellent384 = QStringLiteral("     Security Rating:  Excellent     Encryption:  384 Bit");
    // Each pair is a length and the text expected after "Key Length:  n". Lengths 1 to 3 show the
    // length alone. From 4 on, a band spans eight lengths up to 32, then 32–47 and 48–56.
    const std::vector<std::pair<int, QString>> table = {
        {1, {}},
        {3, {}},
        {4, weakest},
        {7, weakest},
        {8, weak},
        {15, weak},
        {16, strong},
        {23, strong},
        {24, veryStrong},
        {31, veryStrong},
        {32, excellent256},
        {47, excellent256},
        {48, excellent384},
        {56, excellent384},
    };
    // Each entry starts from an empty field. For example, length 16 expects "Key Length:  16"
    // followed by the Strong / 128 Bit text.
    for (const auto& [length, band] : table) {
        entry->edtSecret->clear();
        QTest::keyClicks(entry->edtSecret, QString(length, QLatin1Char('s')));
        EXPECT_EQ(entry->sttInfo->text(), QStringLiteral("Key Length:  ") + QString::number(length) + band);
    }
    // The field already holds 56 characters here, so one more key press must be refused.
    QTest::keyClick(entry->edtSecret, Qt::Key_X); // no 57th character
    EXPECT_EQ(entry->edtSecret->text().size(), 56);
    // After a clear, the info line shows the length 0 with no rating. Compare this with the empty
    // line before any input.
    entry->edtSecret->clear();
    EXPECT_EQ(entry->sttInfo->text(), QStringLiteral("Key Length:  0"));
    // Typing alone never raises a message box.
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Checks that both the displayed length and the 56 limit count characters, where a character
// outside the BMP takes two UTF-16 units.
TEST_F(SecretEntryTest, LengthsCountCharactersNotUtf16Units) {
    const QString key = QStringLiteral("\U0001F511"); // one character, two UTF-16 units
    typeCharacters(entry->edtSecret, key + key);
    typeCharacters(entry->edtSecretConfirm, key + key);
    EXPECT_EQ(entry->edtSecret->text(), key + key);
    // Two key characters take 4 UTF-16 units, yet the line reports 2.
    EXPECT_EQ(entry->sttInfo->text(), QStringLiteral("Key Length:  2"));
    // The flag only says the two fields are equal. The gate still refuses, because 2 characters
    // fall below the minimum of 4. The length message is shown, not a match message.
    EXPECT_TRUE(entry->pKeysMatch);
    EXPECT_FALSE(entry->fConfirmKeysMatch());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Please Input a Shared Secret of 4-56 Characters before Proceeding ...")});

    // The limit is 56 characters, whatever their size: the field takes no 57th.
    const QString full = repeated(key, 55) + QLatin1Char('a');
    // `full` is 55 two-unit characters plus "a". That makes 56 characters in 111 units, which is
    // exactly the limit.
    entry->edtSecret->clear();
    typeCharacters(entry->edtSecret, full);
    EXPECT_EQ(entry->edtSecret->text(), full);
    EXPECT_EQ(entry->sttInfo->text(),
              QStringLiteral("Key Length:  56") +
                  QStringLiteral("     Security Rating:  Excellent     Encryption:  384 Bit"));
    // A surrogate pair and a plain letter typed at the end are both refused once the field holds
    // 56 characters.
    typeCharacters(entry->edtSecret, key + QStringLiteral("b"));
    EXPECT_EQ(entry->edtSecret->text(), full);
    // The cursor position is in UTF-16 units, so 4 sits after the second key character. Typing in
    // the middle is refused too.
    entry->edtSecret->setCursorPosition(4);
    typeCharacters(entry->edtSecret, QStringLiteral("c"));
    EXPECT_EQ(entry->edtSecret->text(), full);

    // A paste keeps what fits, as the line edit's own limit would.
    entry->edtSecret->clear();
    // 60 pasted characters are cut to the first 56, not refused outright.
    entry->edtSecret->insert(repeated(key, 60));
    EXPECT_EQ(entry->edtSecret->text(), repeated(key, 56));
    entry->edtSecret->clear();
    // 50 key characters take 100 units. Position 2 sits after the first of them. Only 6 of the 10
    // digits fit (50 + 6 = 56), and they go in at the cursor.
    entry->edtSecret->insert(repeated(key, 50));
    entry->edtSecret->setCursorPosition(2);
    entry->edtSecret->insert(QStringLiteral("0123456789"));
    EXPECT_EQ(entry->edtSecret->text(), key + QStringLiteral("012345") + repeated(key, 49));
    // The cursor ends after what was kept: 2 units for the key plus 6 digits gives 8.
    EXPECT_EQ(entry->edtSecret->cursorPosition(), 8);

    // The secret windows' single fields have the same limit.
    QLineEdit* single = cSharedSecretEntry::fNewSecretField(&form);
    single->insert(repeated(key, 57));
    EXPECT_EQ(single->text(), repeated(key, 56));
}

// Runs the gate over pairs of secret and confirmation. It checks the result, the single box and
// beep, and which message wins when both rules fail.
TEST_F(SecretEntryTest, GateMessagesAndTheirPriority) {
    const QString tooShort =
        QStringLiteral("Please Input a Shared Secret of 4-56 Characters before Proceeding ...");
    const QString mismatch = QStringLiteral("Shared Secret and Confirmation Must Match ...");
    // One row of the table. `confirmFirst` reverses the typing order, to show the outcome does not
    // depend on it.
    struct Case {
        QString secret, confirm;
        bool confirmFirst;
        QString message; // empty: the gate opens
    };
    // "abc"/"xyz" fails on length and on match, yet only the length message shows, so length is
    // checked first. The letter-case-only difference in "Secret Key"/"sECRET kEY" opens the gate.
    const std::vector<Case> cases = {
        {QString(), QString(), false, tooShort},
        {QStringLiteral("abc"), QStringLiteral("abc"), false, tooShort},
        {QStringLiteral("abc"), QStringLiteral("xyz"), false, tooShort},
        {QStringLiteral("abcd"), QString(), false, mismatch},
        {QStringLiteral("abcd"), QStringLiteral("abce"), false, mismatch},
        {QStringLiteral("Secret Key"), QStringLiteral("sECRET kEY"), false, QString()},
        {QStringLiteral("Secret Key"), QStringLiteral("Secret Key"), true, QString()},
    };
    // Every case starts with an empty presenter and both fields cleared. The counts and box list
    // then belong to that case alone.
    for (const Case& c : cases) {
        testsupport::presenter().clear();
        entry->edtSecret->clear();
        entry->edtSecretConfirm->clear();
        if (c.confirmFirst) {
            QTest::keyClicks(entry->edtSecretConfirm, c.confirm);
            QTest::keyClicks(entry->edtSecret, c.secret);
        } else {
            QTest::keyClicks(entry->edtSecret, c.secret);
            QTest::keyClicks(entry->edtSecretConfirm, c.confirm);
        }
        // The streamed secret names the failing row in the test output.
        EXPECT_EQ(entry->fConfirmKeysMatch(), c.message.isEmpty()) << c.secret.toStdString();
        EXPECT_EQ(boxTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A refused gate beeps exactly once. An open gate does not beep.
        EXPECT_EQ(testsupport::presenter().beepCount(), c.message.isEmpty() ? 0 : 1);
        // The key is the secret field's text, in its own letter case.
        EXPECT_EQ(entry->fSecret(), c.secret);
    }
    // A change in either field turns the flag at once.
    QTest::keyClick(entry->edtSecretConfirm, Qt::Key_Z);
    // The last case left "Secret Key" in both fields. A Z added to the confirmation alone clears
    // the flag without calling the gate.
    EXPECT_FALSE(entry->pKeysMatch);
    QTest::keyClick(entry->edtSecret, Qt::Key_Z);
    // Adding Z to the secret makes the two fields equal again, so the flag is set again.
    EXPECT_TRUE(entry->pKeysMatch);
}

// ---- the item sheets in the main window ----

class ItemSheetsTest : public MainWindowTest {
protected:
    // Opens the main window on an item with bold and plain text, and returns the item key.
    int32_t openOnStyledItem() {
        // The body's first word, "Bold", is bold, and "\b0" turns bold off for the rest. One space
        // after "\b0" ends the control word and the second space is text, so the plain text reads
        // "Bold plain text".
        const QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg256{\\fonttbl\\f0 Arial;}{\\colortbl\\red0\\green0\\blue0;}"
            "\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold\\b0  plain text}";
        // The item is filed under the INBOX category. Its key is returned so the tests can read
        // its stored row.
        const int32_t key =
            addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Styled"), storedBody(rtf));
        // The window has to be open before clickNode can select the item and load its body into
        // txtData.
        openWindow();
        clickNode(QStringLiteral("Styled"));
        return key;
    }
    // wDecryptFile is a single shared instance. Deleting any leftover one before the base
    // tear-down keeps it out of the next test.
    void TearDown() override {
        if (wDecryptFile::exists())
            delete wDecryptFile::instance();
        MainWindowTest::TearDown();
    }
    // Opens the main window on a new item `title` whose one document is plan.pdf ("the plan,
    // in full") encrypted with "file secret"; returns the document's file.
    QString openOnItemWithEncryptedPlan(const QString& title) {
        // Writes the plain file into the temporary folder as the source for encryption.
        const QString source = testsupport::tempDir() + QStringLiteral("/plan.pdf");
        EXPECT_TRUE(writeFile(source, "the plan, in full"));
        // fEncryptFile takes its source from AppState().pfolFile. Its output lands on the Desktop
        // as plan.v23Enc, which the rename below picks up.
        AppState().pfolFile = source;
        EXPECT_TRUE(mEncryptionINT::fEncryptFile(QStringLiteral("file secret")));
        // fDocumentFile gives the path a document with this disk name has in the documents store.
        // The value is empty when none can be formed.
        const QString document = mDataBase::fDocumentFile(QStringLiteral("plan.v23Enc")).value_or(QString());
        EXPECT_FALSE(document.isEmpty());
        // The rename below fails if the target folder does not yet exist, so the folder is created
        // first.
        QDir().mkpath(QFileInfo(document).absolutePath());
        EXPECT_TRUE(QFile::rename(platform::desktopFolder() + QStringLiteral("/plan.v23Enc"), document));
        // The item's own body is just "x". Its single document is registered under plan.v23Enc,
        // matching the file moved above.
        const int32_t item = addItem(categoryKey(QStringLiteral("INBOX")), title, storedBody("x"));
        addDocument(item, QStringLiteral("plan.v23Enc"), QStringLiteral("plan.v23Enc"));
        openWindow();
        clickNode(title);
        // The selected item must show exactly its one document, or doubleClickDocument(0) would
        // hit something else.
        EXPECT_EQ(w->lstDocuments->ListCount(), 1);
        return document;
    }
    // A click and a double click on a row of the documents list.
    void doubleClickDocument(int row) {
        // Clicks at the centre of the row's first cell.
        const QPoint at = w->lstDocuments->cellRect(row, 0).center();
        // A plain click selects the row before the double click acts on it.
        QTest::mouseClick(w->lstDocuments->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->lstDocuments->viewport(), Qt::LeftButton, {}, at);
        // Runs any work the double click queued, such as opening the Decrypt File window.
        QApplication::processEvents();
    }
    // A cursor's charFormat is the format of the character before it. Position 1 therefore reports
    // the first letter, the "B" of "Bold".
    bool firstCharacterBold() const {
        QTextCursor cursor(w->txtData->document());
        cursor.setPosition(1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }
};

// Encrypts an item through the sheet, saves it, then decrypts it with a wrong and then the right
// secret. It checks the text, the locking and the stored row after each step.
TEST_F(ItemSheetsTest, EncryptSaveAndDecryptInTheMainWindow) {
    const int32_t key = openOnStyledItem();
    ASSERT_TRUE(firstCharacterBold());
    // Keeps the RTF as it is before encryption. The cipher text must decrypt back to exactly this.
    const QString originalRtf = QString::fromUtf8(w->txtData->toRtf());

    // Encryption menu -> the sheet, window-modal to the main window.
    ASSERT_TRUE(w->commands()._EncryptionEncryptItem_Action());
    // openSheetOf returns the sheet of that type open on `w`, or null when there is none.
    auto* encrypt = openSheetOf<wEncryptItem>(w);
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(encrypt->isVisible());
    EXPECT_EQ(encrypt->size(), QSize(514, 150));
    // A second request while the sheet is open must not create a second one.
    w->commands()._EncryptionEncryptItem_Action(); // asked again: the same sheet
    EXPECT_EQ(w->findChildren<wEncryptItem*>().size(), 1);

    // A confirmation that differs in letter case only; Return encrypts.
    QTest::keyClicks(encrypt->edtSecret, QStringLiteral("Secret Key"));
    // The confirmation differs from the secret in letter case only, which the gate accepts.
    QTest::keyClicks(encrypt->edtSecretConfirm, QStringLiteral("SECRET key"));
    QTest::keyClick(encrypt->edtSecretConfirm, Qt::Key_Return);
    QApplication::processEvents();
    // A successful encryption closes the sheet.
    EXPECT_EQ(openSheetOf<wEncryptItem>(w), nullptr);
    const QString shown = w->txtData->toPlainText();
    // The encrypted body is shown with a marker line in front of the cipher text.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("***ENCRYPTED***\n")));
    // Locked: read-only, still to be selected and copied.
    EXPECT_TRUE(w->txtData->isEnabled());
    EXPECT_TRUE(w->txtData->isReadOnly());
    // The main window sets its flag on encryption as well. The grid-like owner at the end of the
    // file shows an owner that does not.
    EXPECT_TRUE(w->GETpJustDecrypted());
    // Decrypting with the exact secret returns the saved RTF. The confirmation's case-changed
    // spelling fails as WrongSecret, so the key itself keeps its letter case.
    EXPECT_EQ(mEncryptionINT::fDecryptItemText(QStringLiteral("Secret Key"), shown).text, originalRtf);
    EXPECT_EQ(mEncryptionINT::fDecryptItemText(QStringLiteral("SECRET key"), shown).outcome,
              mEncryptionINT::ItemDecryption::Outcome::WrongSecret);
    EXPECT_TRUE(boxTexts().isEmpty());

    // File > Save stores the encrypted form (the RTF of the encrypted text).
    ASSERT_TRUE(w->commands()._FileSave_Action());
    // Field 10 of the item's row holds the stored body. fBodyText takes its text out.
    const QString storedText = mItemBody::fBodyText(itemRow(key).value(10));
    QTextDocument stored;
    // The stored body is RTF. Read back, its plain text must equal what was shown, marker
    // included.
    platform::readRtf(QStringView(storedText), &stored);
    EXPECT_EQ(stored.toPlainText(), shown);
    // Snapshot of the saved row. Later steps compare against it to prove that decrypting writes
    // nothing.
    const QStringList savedRow = itemRow(key);

    // A wrong secret: refused, the sheet closes, the text and its state stay, nothing saved.
    w->SETpJustDecrypted(false);
    w->txtData->setEnabled(false);
    ASSERT_TRUE(w->commands()._EncryptionDecryptItem_Action());
    auto* decrypt = openSheetOf<wDecryptItem>(w);
    ASSERT_NE(decrypt, nullptr);
    EXPECT_EQ(decrypt->windowModality(), Qt::WindowModal);
    QTest::keyClicks(decrypt->edtSecret, QStringLiteral("wrong secret"));
    QTest::mouseClick(decrypt->pbDecrypt, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("The Shared Secret appears to be Incorrect ...")});
    // Unlike the encrypt gate, which keeps its sheet, a wrong secret closes the decrypt sheet.
    EXPECT_EQ(openSheetOf<wDecryptItem>(w), nullptr);
    EXPECT_EQ(w->txtData->toPlainText(), shown);
    EXPECT_FALSE(w->txtData->isEnabled());
    EXPECT_FALSE(w->GETpJustDecrypted());
    EXPECT_EQ(itemRow(key), savedRow);

    // The right secret: the styled text is back, editable, and not saved automatically.
    testsupport::presenter().clear();
    w->commands()._EncryptionDecryptItem_Action();
    decrypt = openSheetOf<wDecryptItem>(w);
    ASSERT_NE(decrypt, nullptr);
    // A new sheet opens with an empty secret field. The wrong secret typed before is not kept.
    EXPECT_TRUE(decrypt->edtSecret->text().isEmpty());
    QTest::keyClicks(decrypt->edtSecret, QStringLiteral("Secret Key"));
    QTest::keyClick(decrypt->edtSecret, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(boxTexts().isEmpty());
    // The plain text and the bold first letter both come back, so the decrypted RTF is loaded as
    // rich text.
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("Bold plain text"));
    EXPECT_TRUE(firstCharacterBold());
    EXPECT_TRUE(w->txtData->isEnabled());
    EXPECT_TRUE(w->GETpJustDecrypted());
    // Decryption changes only what is shown. The stored row stays as saved until the next explicit
    // save.
    EXPECT_EQ(itemRow(key), savedRow);
}

// Checks that a refused gate and an Escape both leave the body and its state untouched.
TEST_F(ItemSheetsTest, CancelEscapeAndTheGateLeaveTheItemAlone) {
    openOnStyledItem();
    const QString text = w->txtData->toPlainText();
    w->commands()._EncryptionEncryptItem_Action();
    auto* sheet = openSheetOf<wEncryptItem>(w);
    ASSERT_NE(sheet, nullptr);
    // The gate refuses: the sheet stays with what was typed.
    QTest::keyClicks(sheet->edtSecret, QStringLiteral("abc"));
    // "abc" is too short. The gate refuses, and the sheet stays open with the typed text still in
    // it.
    QTest::mouseClick(sheet->pbEncrypt, Qt::LeftButton);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Please Input a Shared Secret of 4-56 Characters before Proceeding ...")});
    EXPECT_EQ(openSheetOf<wEncryptItem>(w), sheet);
    EXPECT_EQ(sheet->edtSecret->text(), QStringLiteral("abc"));
    // Escape: closed, nothing changed, its place stored under "Encrypt File".
    QTest::keyClick(sheet->edtSecret, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(openSheetOf<wEncryptItem>(w), nullptr);
    EXPECT_EQ(w->txtData->toPlainText(), text);
    EXPECT_TRUE(w->txtData->isEnabled());
    EXPECT_FALSE(w->GETpJustDecrypted());
    // The sheet stores its position on close under the name "Encrypt File", not under a name of
    // its own.
    EXPECT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Encrypt File")));
}

// Puts in the main window's body a cipher text whose plain form is not RTF, then decrypts it.
TEST_F(ItemSheetsTest, APlainTextResultTakesTheOwnersDefaultStyle) {
    openOnStyledItem();
    // fEncryptString produces cipher text directly, without any RTF step. The decrypted result is
    // plain text.
    w->txtData->setPlainText(
        mEncryptionINT::fEncryptString(QStringLiteral("plain key"), QStringLiteral("just text")));
    w->commands()._EncryptionDecryptItem_Action();
    auto* sheet = openSheetOf<wDecryptItem>(w);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->edtSecret, QStringLiteral("plain key"));
    QTest::mouseClick(sheet->pbDecrypt, Qt::LeftButton);
    // Plain text that is not RTF is loaded as plain text and then given the owner's default style.
    // For the main window that is Arial 12, as checked below.
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("just text"));
    QTextCursor cursor(w->txtData->document());
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 12);
}

// ---- the Decrypt File window from the documents list ----

TEST_F(ItemSheetsTest, DecryptFileWindowFromADocumentsDoubleClick) {
    // An encrypted document attached to an item.
    const QString document = openOnItemWithEncryptedPlan(QStringLiteral("With file"));
    // The same source path the helper wrote. Only its path is needed here.
    const QString source = testsupport::tempDir() + QStringLiteral("/plan.pdf");
    ASSERT_FALSE(document.isEmpty());

    // Row 0 is the item's only document.
    doubleClickDocument(0);
    ASSERT_TRUE(wDecryptFile::exists());
    wDecryptFile* window = wDecryptFile::instance();
    // fFile is the window's target: the stored document that was double-clicked.
    EXPECT_EQ(window->fFile(), document);
    EXPECT_TRUE(window->sttFile->text().contains(QStringLiteral("plan")));
    // Another document in hand meanwhile does not change the target.
    AppState().pfolFile = source;
    QTest::keyClicks(window->edtSecret, QStringLiteral("file secret"));
    QTest::mouseClick(window->pbDecrypt, Qt::LeftButton);
    QApplication::processEvents();
    // After a successful decryption, the window is either gone or marked closed.
    EXPECT_FALSE(wDecryptFile::exists() && !wDecryptFile::instance()->fIsClosed());
    // The output takes the name plan.pdf, which the encrypted file carries inside it. It does not
    // come from the document's disk name.
    EXPECT_EQ(readAll(platform::desktopFolder() + QStringLiteral("/plan.pdf")),
              QByteArray("the plan, in full"));
    EXPECT_TRUE(boxTexts().isEmpty());
    // The window stores its position under "Decrypt File".
    EXPECT_TRUE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Decrypt File")));
}

// ---- encrypted dot-files as documents ----

TEST_F(ItemSheetsTest, EncryptedDotFilesComeInOpenAndGoOut) {
    // ".bashrc" and ".profile" encrypt to ".v23Enc" and, beside it, " (2).v23Enc".
    const QString sources = testsupport::tempDir() + QStringLiteral("/sources");
    // The dot-files are written in a folder of their own inside the temporary folder.
    QDir().mkpath(sources);
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral(".bashrc"), "alias ll='ls -l'"}, {QStringLiteral(".profile"), "umask 022"}};
    // Each file is encrypted from pfolFile. The second output meets an existing ".v23Enc" on the
    // Desktop and is named " (2).v23Enc".
    for (const auto& [name, content] : files) {
        ASSERT_TRUE(writeFile(sources + QLatin1Char('/') + name, content));
        AppState().pfolFile = sources + QLatin1Char('/') + name;
        ASSERT_TRUE(mEncryptionINT::fEncryptFile(QStringLiteral("dot secret")));
    }
    const QString desktop = platform::desktopFolder();
    // QDir::Name sorts the space before the dot, so " (2).v23Enc" comes first.
    ASSERT_EQ(desktopNames(), (QStringList{QStringLiteral(" (2).v23Enc"), QStringLiteral(".v23Enc")}));

    // In, both: the first lies directly in the documents folder, the second under "_".
    addItem(categoryKey(QStringLiteral("INBOX")), QStringLiteral("Dots"), storedBody("x"));
    openWindow();
    clickNode(QStringLiteral("Dots"));
    w->documentsPane().SETpDelay(0);
    for (const QString& name : {QStringLiteral(".v23Enc"), QStringLiteral(" (2).v23Enc")}) {
        // answerNext queues the path the next file dialog returns. Each click on the In pill then
        // takes that Desktop file into the item.
        testsupport::fileDialogs().answerNext(desktop + QLatin1Char('/') + name);
        QTest::mouseClick(w->pilIn, Qt::LeftButton, {}, QPoint(50, 9));
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    ASSERT_EQ(w->lstDocuments->ListCount(), 2);
    // The parent folder of subfolder "a" is the documents folder. The expected paths of both files
    // are built from it.
    const QString folder =
        QFileInfo(mDataBase::fDocumentSubFolder(QStringLiteral("a")).value()).absolutePath();
    const QString first = folder + QStringLiteral("/.v23Enc");
    // The second file's disk name is "_(2).v23Enc", with its leading space turned into "_", and it
    // lies in the "_" subfolder.
    const QString second = folder + QStringLiteral("/_/_(2).v23Enc");
    EXPECT_EQ(mDataBase::fDocumentFile(QStringLiteral(".v23Enc")), first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    // Taking the files in moves them off the Desktop.
    EXPECT_TRUE(desktopNames().isEmpty());

    // A double click on each opens Decrypt File, which brings its dot-file back.
    const auto rowOfDisk = [this](const QString& disk) {
        for (int row = 0; row < w->lstDocuments->ListCount(); ++row)
            if (w->lstDocuments->CellTag(row, 0).toString() == disk)
                return row;
        return -1;
    };
    for (const QString& disk : {QStringLiteral(".v23Enc"), QStringLiteral("_(2).v23Enc")}) {
        const int row = rowOfDisk(disk);
        ASSERT_GE(row, 0) << disk.toStdString();
        doubleClickDocument(row);
        ASSERT_TRUE(wDecryptFile::exists() && !wDecryptFile::instance()->fIsClosed()) << disk.toStdString();
        // The QPointer turns null if the window deletes itself. The delete below then does
        // nothing.
        QPointer<wDecryptFile> window = wDecryptFile::instance();
        EXPECT_EQ(window->fFile(), disk == QStringLiteral(".v23Enc") ? first : second);
        QTest::keyClicks(window->edtSecret, QStringLiteral("dot secret"));
        QTest::mouseClick(window->pbDecrypt, Qt::LeftButton);
        QApplication::processEvents();
        // Deleting the window makes the next double click build a new one for the next file.
        delete window.data(); // closed: never shown again
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    // Each dot-file comes back onto the Desktop under its original name and with its original
    // content.
    for (const auto& [name, content] : files)
        EXPECT_EQ(readAll(desktop + QLatin1Char('/') + name), content) << name.toStdString();

    // Out (Move), one after the other: each goes to the Desktop under its disk name.
    for (const QString& disk : {QStringLiteral(".v23Enc"), QStringLiteral("_(2).v23Enc")}) {
        // Rows are found by disk name again on each pass, because moving the first one out changes
        // the list.
        w->lstDocuments->setListIndex(rowOfDisk(disk));
        // The Out pill moves the selected document to the Desktop under its disk name, not its
        // original name.
        QTest::mouseClick(w->pilOut, Qt::LeftButton, {}, QPoint(50, 9));
        EXPECT_TRUE(QFileInfo::exists(desktop + QLatin1Char('/') + disk)) << disk.toStdString();
    }
    EXPECT_EQ(w->lstDocuments->ListCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    // The last 100 bytes of the encrypted .bashrc are the name followed by '*' padding: 7 + 93 =
    // 100.
    EXPECT_EQ(readAll(desktop + QStringLiteral("/.v23Enc")).right(100),
              QByteArray(".bashrc") + QByteArray(93, '*'));
}

// ---- where the sheets and Decrypt File open ----

TEST_F(ItemSheetsTest, SheetsOpenOnTheWindowTheyBelongTo) {
    // An item with an encrypted document.
    ASSERT_FALSE(openOnItemWithEncryptedPlan(QStringLiteral("Placed")).isEmpty());

    // The screen's usable area, used later to move the window near its bottom-right corner.
    const QRect area = w->screen()->availableGeometry();
    // A sheet's top stands on its owner's client area, centred from left to right.
    const auto expectOnOwner = [this](QWidget* sheet) {
        SCOPED_TRACE(sheet->windowTitle().toStdString());
        const QRect frame = sheet->frameGeometry();
        EXPECT_EQ(frame.top(), w->geometry().top());
        EXPECT_LE(std::abs(frame.center().x() - w->frameGeometry().center().x()), 3);
    };
    // Moves the window to a known place away from the screen edges, and waits until it is really
    // there.
    w->move(QPoint(310, 170));
    QApplication::processEvents();
    ASSERT_EQ(w->frameGeometry().topLeft(), QPoint(310, 170));

    w->commands()._EncryptionEncryptItem_Action();
    auto* encrypt = openSheetOf<wEncryptItem>(w);
    ASSERT_NE(encrypt, nullptr);
    expectOnOwner(encrypt);
    encrypt->close();
    QApplication::processEvents();
    // The decrypt sheet is opened on an encrypted body, made here with its own key.
    w->txtData->setPlainText(mEncryptionINT::fEncryptString(QStringLiteral("a key"), QStringLiteral("x")));
    w->commands()._EncryptionDecryptItem_Action();
    auto* decrypt = openSheetOf<wDecryptItem>(w);
    ASSERT_NE(decrypt, nullptr);
    expectOnOwner(decrypt);
    decrypt->close();
    QApplication::processEvents();

    // Decrypt File sits on the window whose document was double-clicked.
    doubleClickDocument(0);
    // The double click opens Decrypt File on the main window, which must place it like the sheets.
    ASSERT_TRUE(wDecryptFile::exists());
    expectOnOwner(wDecryptFile::instance());
    // Removed again so a later double click would build a new instance.
    delete wDecryptFile::instance();

    // Near the screen's edge the sheet stays whole on the screen.
    w->move(QPoint(area.right() - w->frameGeometry().width() / 2, area.bottom() - 40));
    QApplication::processEvents();
    // Replaces the encrypted body with plain text so encryption can run again.
    w->txtData->setPlainText(QStringLiteral("plain again"));
    w->commands()._EncryptionEncryptItem_Action();
    encrypt = openSheetOf<wEncryptItem>(w);
    ASSERT_NE(encrypt, nullptr);
    // The sheet is pushed inside the area and rests against its right and bottom edges.
    EXPECT_TRUE(area.contains(encrypt->frameGeometry()))
        << encrypt->frameGeometry().x() << "," << encrypt->frameGeometry().y();
    EXPECT_EQ(encrypt->frameGeometry().right(), area.right());
    EXPECT_EQ(encrypt->frameGeometry().bottom(), area.bottom());
    encrypt->close();
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Checks that a too-short secret makes Decrypt File write nothing and still close.
TEST_F(ItemSheetsTest, DecryptFileWithAShortSecretWritesNothingAndCloses) {
    const QString file = testsupport::tempDir() + QStringLiteral("/x.v23Enc");
    // A dummy .v23Enc file. The gate refuses before its contents are ever read.
    ASSERT_TRUE(writeFile(file, QByteArray(100, '*')));
    AppState().pfolFile = file;
    // sOpen opens Decrypt File on AppState().pfolFile.
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::DecryptFile));
    wDecryptFile* window = wDecryptFile::instance();
    // The "Shared Secret" caption must show whole within its label's width.
    for (QLabel* caption : window->findChildren<QLabel*>()) {
        if (caption->text() == QStringLiteral("Shared Secret")) {
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width());
        }
    }
    QTest::keyClicks(window->edtSecret, QStringLiteral("abc"));
    QTest::keyClick(window->edtSecret, Qt::Key_Return);
    QApplication::processEvents();
    // The message differs from the item sheets' length message.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("A Shared Secret of 4-56 Characters is Required ...")});
    EXPECT_TRUE(desktopNames().isEmpty());
    // Unlike the encrypt-item sheet, a refused gate still closes this window.
    EXPECT_TRUE(!wDecryptFile::exists() || wDecryptFile::instance()->fIsClosed());
}

TEST_F(ItemSheetsTest, DecryptFileOfALargeFileKeepsTheProgramGoingUnderTheWaitCursor) {
    // Four full chunks plus 2 bytes, so a fifth, partial chunk is also handled.
    QByteArray bytes(mEncryptionINT::kChunkBytes * 4 + 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 17 % 253);
    const QString source = testsupport::tempDir() + QStringLiteral("/big.bin");
    ASSERT_TRUE(writeFile(source, bytes));
    // fEncryptFileAt returns the path of the file it made, or nothing on failure.
    const auto made = mEncryptionINT::fEncryptFileAt(source, QStringLiteral("file secret"));
    ASSERT_TRUE(made);
    const QString encrypted = testsupport::tempDir() + QStringLiteral("/big.v23Enc");
    // Moves the output into the temporary folder with a .v23Enc name, so the decrypted result can
    // land on the Desktop.
    ASSERT_TRUE(QFile::rename(*made, encrypted));
    AppState().pfolFile = encrypted;
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::DecryptFile));
    wDecryptFile* window = wDecryptFile::instance();
    QTest::keyClicks(window->edtSecret, QStringLiteral("file secret"));
    int turns = 0;
    int waitCursors = 0;
    // A zero-interval timer fires on each turn of the event loop. It counts the turns taken during
    // the click and checks the cursor on each.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++turns;
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++waitCursors;
    });
    timer.start();
    // click() runs the decryption before it returns. The timer can fire only if the decryption
    // runs the event loop between chunks.
    window->pbDecrypt->click();
    timer.stop();
    EXPECT_GE(turns, 1);
    // The wait cursor was up on every turn the loop made.
    EXPECT_EQ(waitCursors, turns);
    // The cursor override is removed once decryption ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The decrypted big.bin on the Desktop is byte for byte the original.
    EXPECT_EQ(readAll(platform::desktopFolder() + QStringLiteral("/big.bin")), bytes);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ---- the Batch File Encryption window ----

class BatchWindowTest : public testing::Test {
protected:
    // Each test starts with new user folders and an empty presenter, and opens the window through
    // mWindowLinks.
    void SetUp() override {
        testsupport::freshUserFolders();
        testsupport::presenter().clear();
        ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::BatchFileEncryption));
        window = wBatchFileEncryption::instance();
    }
    void TearDown() override {
        // Removes any onShow hook so it cannot act in a later test, then deletes the window if it
        // is still there.
        testsupport::presenter().onShow = nullptr;
        if (wBatchFileEncryption::exists())
            delete wBatchFileEncryption::instance();
    }
    // Writes `bytes` to `name` in the temporary folder and returns the path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = testsupport::tempDir() + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Drops the paths on the band; returns whether the band took the drop.
    bool drop(const QStringList& paths, QPoint at = QPoint(200, 60)) {
        // Strings starting with "http" become web URLs. All others become local-file URLs.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << (p.startsWith(QLatin1String("http")) ? QUrl(p) : QUrl::fromLocalFile(p));
        data.setUrls(urls);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the band's event handler: the application delivers drop events only
        // while a platform drag is running.
        static_cast<QObject*>(window->band)->event(&event);
        // Accepted means the band took the drop. The files themselves are handled later, when
        // queued work runs.
        return event.isAccepted();
    }
    // Lets the queued drop run to its end.
    void waitForDrop() {
        // Allows up to 50 event loop turns and never stops before the third, so queued work gets
        // to start. After that it stops once the window is gone or no longer busy.
        for (int i = 0; i < 50; ++i) {
            QApplication::processEvents();
            if (i >= 2 && (!wBatchFileEncryption::exists() || !window->fBusy()))
                break;
        }
    }
    void setSecret(const QString& secret, const QString& confirm) {
        QTest::keyClicks(window->edtSecret, secret);
        QTest::keyClicks(window->edtSecretConfirm, confirm);
    }
    wBatchFileEncryption* window = nullptr;
};

// Checks the window's size, stay-on-top flag, drop band and caption widths right after it opens.
TEST_F(BatchWindowTest, FormAndPlace) {
    EXPECT_EQ(window->size(), QSize(525, 245));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->band->acceptDrops());
    EXPECT_EQ(window->band->geometry(), QRect(20, 0, 485, 129));
    // The captions beside the secret fields show whole with this desktop's small font.
    for (QLabel* caption : {window->sttSharedSecret, window->sttConfirm}) {
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
            << caption->text().toStdString();
        // Both captions are 80 pixels wide and must still fit their text.
        EXPECT_EQ(caption->width(), 80);
    }
    // Opening the window stores no position. None is expected under "Batch File Encryption" yet.
    EXPECT_FALSE(mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("Batch File Encryption")));
}

// Drops five entries: two readable files, a missing file, a folder and a web URL. Only the two
// files are encrypted, and only the missing one raises a box.
TEST_F(BatchWindowTest, ThreeFilesWithTheSecondUnreadable) {
    const QString first = file(QStringLiteral("one.txt"), "first file");
    const QString second = testsupport::tempDir() + QStringLiteral("/two.txt"); // not there
    const QString third = file(QStringLiteral("three.doc"), "third file");
    const QString folder = testsupport::tempDir() + QStringLiteral("/folder");
    QDir().mkpath(folder);
    // The confirmation differs in letter case only, which the gate accepts.
    setSecret(QStringLiteral("Batch Secret"), QStringLiteral("batch SECRET"));
    // The secret is read once per drop: an edit while the second file's warning is up does
    // not change the key of the third.
    testsupport::presenter().onShow = [this](const platform::MessageBoxSpec&) {
        window->edtSecret->setText(QStringLiteral("changed meanwhile"));
        // A new drop during a running one is refused.
        EXPECT_FALSE(drop({testsupport::tempDir() + QStringLiteral("/one.txt")})); // a second drop is refused
    };
    ASSERT_TRUE(drop({first, second, folder, QStringLiteral("https://example.com/x"), third}));
    waitForDrop();
    // The box gives the problem, a carriage return, then the file's name. The folder and the URL
    // cause no box.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Problem Opening File for READ ...\rtwo.txt")});
    EXPECT_EQ(desktopNames(), (QStringList{QStringLiteral("one.v23Enc"), QStringLiteral("three.v23Enc")}));
    // The last file handled is left as the app's current file.
    EXPECT_EQ(AppState().pfolFile, third);
    // Both decrypt with the secret as it was typed when the drop began.
    testsupport::presenter().onShow = nullptr;
    // The encrypted files are moved off the Desktop before decryption, and each is decrypted with
    // the secret typed before the drop. The edit made during the drop does not count.
    for (const QString& name : {QStringLiteral("one.v23Enc"), QStringLiteral("three.v23Enc")}) {
        const QString moved = testsupport::tempDir() + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::rename(platform::desktopFolder() + QLatin1Char('/') + name, moved));
        ASSERT_TRUE(mEncryptionINT::fDecryptFileAt(moved, QStringLiteral("Batch Secret")));
    }
    EXPECT_EQ(readAll(platform::desktopFolder() + QStringLiteral("/one.txt")), QByteArray("first file"));
    EXPECT_EQ(readAll(platform::desktopFolder() + QStringLiteral("/three.doc")), QByteArray("third file"));
}

// Checks that the gate message appears once per drop, not once per dropped file.
TEST_F(BatchWindowTest, TheGateRunsOncePerDrop) {
    const QString a = file(QStringLiteral("a.txt"), "a");
    const QString b = file(QStringLiteral("b.txt"), "b");
    ASSERT_TRUE(drop({a, b}));
    waitForDrop();
    // With no secret typed, two files give one length message.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Please Input a Shared Secret of 4-56 Characters before Proceeding ...")});
    testsupport::presenter().clear();
    setSecret(QStringLiteral("abcd"), QStringLiteral("abce"));
    ASSERT_TRUE(drop({a, b}));
    waitForDrop();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Shared Secret and Confirmation Must Match ...")});
    // A refused gate encrypts none of the files.
    EXPECT_TRUE(desktopNames().isEmpty());
}

// Closing the window from within the first file's box must stop the drop before the second file.
TEST_F(BatchWindowTest, ClosingDuringADropEndsItCleanly) {
    const QString a = testsupport::tempDir() + QStringLiteral("/missing.txt");
    const QString b = file(QStringLiteral("b.txt"), "b");
    setSecret(QStringLiteral("abcd"), QStringLiteral("abcd"));
    testsupport::presenter().onShow = [this](const platform::MessageBoxSpec&) { window->close(); };
    ASSERT_TRUE(drop({a, b}));
    waitForDrop();
    EXPECT_TRUE(desktopNames().isEmpty());
    // Only the missing first file's box is shown. b.txt is never encrypted.
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(BatchWindowTest, ALargeFileKeepsTheProgramGoingUnderTheWaitCursor) {
    // Four chunks of the file cipher: the event loop runs between them (a timer fires, the
    // window could repaint), the wait cursor shows, and a second drop is still refused.
    QByteArray bytes(mEncryptionINT::kChunkBytes * 4 + 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 % 251);
    const QString big = file(QStringLiteral("big.bin"), bytes);
    const QString other = file(QStringLiteral("other.txt"), "other");
    setSecret(QStringLiteral("large drop"), QStringLiteral("large drop"));
    int turnsWhileBusy = 0;
    int waitCursors = 0;
    int secondDropsTaken = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Counts only the turns that happen while an encryption is running.
        if (!wBatchFileEncryption::exists() || !window->fBusy())
            return;
        ++turnsWhileBusy;
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++waitCursors;
        // Tries a second drop on each busy turn. Every such attempt must be refused.
        if (drop({other}))
            ++secondDropsTaken;
    });
    timer.start();
    ASSERT_TRUE(drop({big}));
    waitForDrop();
    timer.stop();
    // The window is idle again when the drop ends.
    EXPECT_FALSE(window->fBusy());
    EXPECT_GE(turnsWhileBusy, 1);
    EXPECT_EQ(waitCursors, turnsWhileBusy);
    EXPECT_EQ(secondDropsTaken, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(desktopNames(), QStringList{QStringLiteral("big.v23Enc")});
    EXPECT_TRUE(boxTexts().isEmpty());
    // A drop whose file fails: the wait cursor goes all the same.
    ASSERT_TRUE(drop({testsupport::tempDir() + QStringLiteral("/missing.txt")}));
    waitForDrop();
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- a second owner: the sheets work on any editor through the owner interface ----

namespace {
// An editor window in the manner of the grid view: encrypting leaves its flag as it was, and its
// default style is Verdana 14.
struct GridLikeEditor {
    // The window is the parent of the text area, so destroying the editor destroys the text area
    // with it.
    QWidget window;
    platform::RichTextEdit* text = new platform::RichTextEdit(&window);
    bool justDecrypted = false;
};

// Adapts GridLikeEditor to ItemSheetOwner. It holds a reference only, so the editor must outlive
// every owner object made from it.
class GridLikeOwner : public ItemSheetOwner {
public:
    explicit GridLikeOwner(GridLikeEditor& e) : m_e(e) {}
    QWidget* fWindow() const override { return &m_e.window; }
    platform::RichTextEdit* fTextArea() const override { return m_e.text; }
    // kGridViewStyle gives decrypted plain text this owner's default, Verdana 14.
    void sSetDefaultRTFSettings() override {
        mItemBody::sApplyDefaultStyle(m_e.text->document(), mItemBody::kGridViewStyle);
    }
    void SETpJustDecrypted(bool value) override { m_e.justDecrypted = value; }
    // False makes encryption leave the owner's flag unchanged. Decryption still sets it.
    bool fEncryptSetsJustDecrypted() const override { return false; }

private:
    GridLikeEditor& m_e;
};
} // namespace

// Runs both sheets on an editor that is not the main window. The sheets follow the owner's rules
// for parenting, the flag and default style.
TEST(ItemSheetOwnerTest, ASecondOwnerGetsItsOwnRules) {
    testsupport::presenter().clear();
    // Held in a unique_ptr so the editor can be destroyed while a sheet is still open.
    auto owned = std::make_unique<GridLikeEditor>();
    GridLikeEditor& editor = *owned;
    editor.window.show();
    editor.text->setPlainText(QStringLiteral("grid text"));

    // sOpenFor parents the sheet to the owner's fWindow().
    auto* encrypt = wEncryptItem::sOpenFor(std::make_unique<GridLikeOwner>(editor));
    EXPECT_EQ(encrypt->parentWidget(), &editor.window);
    QTest::keyClicks(encrypt->edtSecret, QStringLiteral("grid key"));
    QTest::keyClicks(encrypt->edtSecretConfirm, QStringLiteral("grid key"));
    QTest::mouseClick(encrypt->pbEncrypt, Qt::LeftButton);
    EXPECT_TRUE(mItemBody::fBeginsWithEncryptedMarker(editor.text->toPlainText()));
    // This owner's body stays enabled after encryption, and its flag stays false.
    EXPECT_TRUE(editor.text->isEnabled()); // not locked, flag as it was
    EXPECT_FALSE(editor.justDecrypted);

    // A result that is not RTF takes this owner's default style.
    editor.text->setPlainText(
        mEncryptionINT::fEncryptString(QStringLiteral("grid key"), QStringLiteral("plain")));
    // Decryption sets the flag here, even though encryption did not.
    auto* decrypt = wDecryptItem::sOpenFor(std::make_unique<GridLikeOwner>(editor));
    QTest::keyClicks(decrypt->edtSecret, QStringLiteral("grid key"));
    QTest::mouseClick(decrypt->pbDecrypt, Qt::LeftButton);
    EXPECT_EQ(editor.text->toPlainText(), QStringLiteral("plain"));
    QTextCursor cursor(editor.text->document());
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 14);
    EXPECT_TRUE(editor.justDecrypted);

    // Closing the owner's window takes an open sheet with it.
    QPointer<wDecryptItem> open = wDecryptItem::sOpenFor(std::make_unique<GridLikeOwner>(editor));
    EXPECT_FALSE(open.isNull());
    // Destroying the editor destroys its window and the child sheet, so the QPointer turns null.
    owned.reset();
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(boxTexts().isEmpty());
}
