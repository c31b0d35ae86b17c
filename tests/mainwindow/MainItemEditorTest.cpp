// The main window's item editor around a text changed in place and a refused save: leaving
// an encryption that is not saved, text typed after a decryption, and the fields after a
// refusal.
#include "LongBodies.h"
#include "MainWindowFixture.h"

#include "app/ui/mWindowLinks.h"
#include "common/EventLoopTurns.h"
#include "common/TestSupport.h"
#include "controls/ui/ActionBar.h"
#include "crypto/ui/wEncryptItem.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QString kEncryptionKept =
    QStringLiteral("The Encryption of this Item Has Not Been Saved ...\r"
                   "The Item Is Still Stored Unencrypted: Please Save It, or Revert ...");
const QString kEncryptionSaveFailed =
    QStringLiteral("The Encryption of this Item Has Not Been Saved ...\r"
                   "The Item Is Still Stored Unencrypted: Please Revert ...");
const QString kEditKept = QStringLiteral("The Changes to this Item Have Not Been Saved ...\r"
                                         "Please Correct and Save Them, or Revert ...");
const QString kDecryptedEditKept =
    QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...\r"
                   "The Item Is Still Stored Encrypted: Please Save Them, or Revert ...");
const QString kNotAccepted =
    QStringLiteral("Your Update Was Not Accepted ... This Record Has Been Altered Elsewhere ...");
const QString kNoLongerExists =
    QStringLiteral("This Item No Longer Exists: It Was Deleted in Another Window ...\r"
                   "Your Changes Stay Here to be Copied ...");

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
        for (int i = 0; i < 4; ++i)
            left.push_back(addItem(inbox, QStringLiteral("Left %1").arg(i), storedBody("body")));
        locked = addItem(inbox, QStringLiteral("Locked"), kStoredEncrypted);
        openWindow();
        clickNode(QStringLiteral("Note"));
        ASSERT_EQ(w->itemEditor().row().pk, QString::number(note));
    }

    // The "+" button of the item action bar (its first 30-pixel slot).
    void pressAdd() {
        QTest::mouseClick(w->abMain, Qt::LeftButton, {}, QPoint(15, 11));
        QApplication::processEvents();
    }
    bool newItemBegun() const {
        return !w->itemEditor().row().fIsStored() && w->txtTitle->text() == ItemEditor::kNewItemTitle;
    }

    static inline const QString kStoredEncrypted = QStringLiteral("***ENCRYPTED***\rQUJDREVGR0g=");
    int32_t inbox = 0;
    int32_t note = 0;
    int32_t other = 0;
    int32_t locked = 0;
    std::vector<int32_t> refused;
    std::vector<int32_t> left;
};

TEST_F(MainItemEditorTest, AnEncryptionLeftUnsavedKeepsTheItemOnScreenUntilSaveOrRevert) {
    encryptShownItem();
    EXPECT_TRUE(w->GETpJustDecrypted());
    // Locked: read-only, still to be selected and copied.
    EXPECT_TRUE(w->txtData->isEnabled());
    EXPECT_TRUE(w->txtData->isReadOnly());

    // Choosing another item: the message, and the item stays, still stored in clear.
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{kEncryptionKept});
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(note));
    EXPECT_TRUE(mItemBody::fBeginsWithEncryptedMarker(w->txtData->toPlainText()));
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
        // An item deleted meanwhile is said to be gone, not given as an error code.
        QStringList expected;
        if (c.deleteMeanwhile)
            expected << kNoLongerExists;
        else
            expected << kNotAccepted
                     << QStringLiteral("Error Updating Record: ") + QString::number(key) +
                            QStringLiteral("\rResult: ") + QString::number(c.result);
        EXPECT_EQ(boxTexts(), expected);
        EXPECT_TRUE(w->txtTitle->isEnabled());
        EXPECT_TRUE(w->txtData->isEnabled());
        EXPECT_TRUE(w->txtData->textInteractionFlags() & Qt::TextSelectableByMouse);
        w->_UtilitiesRevert_Action();
        w->SETpJustDecrypted(false);
    }
}

// "+" and File > New leave the shown item first, as choosing another item does: an edit is
// saved, one that cannot be saved stays with its message, an unsaved encryption stays, and a
// decryption left unchanged is dropped; the new item begins with no state of the old one.
TEST_F(MainItemEditorTest, ANewItemLeavesTheShownItemFirst) {
    clickNode(QStringLiteral("INBOX")); // the category of the new items
    const std::function<void()> add = [this] { pressAdd(); };
    const std::function<void()> fileNew = [this] {
        EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileNew")));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        const std::function<void()>& begin;
        QStringList boxes;
        bool saved; // the item's change is stored
    } cases[] = {
        {"an edit, saved first",
         [this] { w->txtData->textCursor().insertText(QStringLiteral("typed ")); },
         add,
         {},
         true},
        {"an edit that cannot be saved", [this] { w->txtTitle->clear(); }, fileNew, {kEditKept}, false},
        {"an encryption not saved", [this] { encryptShownItem(); }, add, {kEncryptionKept}, false},
        {"a decryption left unchanged",
         [this] {
             w->txtData->setPlainText(QStringLiteral("decrypted"));
             w->SETpJustDecrypted(true);
         },
         fileNew,
         {},
         false},
    };
    size_t i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = left.at(i);
        clickNode(QStringLiteral("Left %1").arg(i++));
        ASSERT_EQ(w->itemEditor().row().pk, QString::number(key));
        c.change();
        testsupport::presenter().clear();
        c.begin();
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(storedText(key).contains(QStringLiteral("typed ")), c.saved);
        EXPECT_EQ(newItemBegun(), c.boxes.isEmpty());
        if (!c.boxes.isEmpty()) {
            // Still the item, as it was typed or changed.
            EXPECT_EQ(w->itemEditor().row().pk, QString::number(key));
            w->_UtilitiesRevert_Action();
            c.begin();
            EXPECT_TRUE(newItemBegun());
        }
        // The new item has no state of the one before: typed, it is saved on leaving.
        EXPECT_FALSE(w->GETpJustDecrypted());
        EXPECT_TRUE(w->txtData->isEnabled());
        testsupport::presenter().clear();
        w->txtTitle->setText(QStringLiteral("Fresh ") + QString::fromLatin1(c.name));
        w->txtData->setPlainText(QStringLiteral("fresh text"));
        clickNode(QStringLiteral("Other"));
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
        EXPECT_EQ(mDataBase::fFetchItembyTitle(QStringLiteral("Fresh ") + QString::fromLatin1(c.name))
                      ->recordCount(),
                  1);
    }
    // Nothing is left to keep the program from quitting.
    pressAdd();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(m_quitStatus, QList<int>({0}));
}

// After the store refused the save of an encryption, saving again cannot help: leaving says
// to revert. A new encryption, not saved yet, gets the usual message again.
TEST_F(MainItemEditorTest, AnEncryptionWhoseSaveWasRefusedAsksForRevert) {
    encryptShownItem();
    setItemToken(note, QStringLiteral("elsewhere"));
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{kEncryptionSaveFailed});
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(note));
    EXPECT_EQ(storedText(note), QStringLiteral("text"));

    w->_UtilitiesRevert_Action();
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
    clickNode(QStringLiteral("Note"));
    encryptShownItem();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{kEncryptionKept});
}

// Text typed after a decryption whose save the store refused, another window having saved the
// item meanwhile: saving again cannot help, so leaving says to copy the text and revert.
TEST_F(MainItemEditorTest, ADecryptedEditWhoseSaveWasRefusedAsksToCopyItAndRevert) {
    const QString decryptedEditRefused =
        QStringLiteral("The Changes to this Decrypted Item Have Not Been Saved ...\r"
                       "They Cannot Be Saved: Copy Your Text, Then Revert ...");
    clickNode(QStringLiteral("Locked"));
    // As the decrypt sheet leaves it, then typed into.
    w->txtData->setPlainText(QStringLiteral("decrypted secret"));
    w->txtData->setEnabled(true);
    w->txtData->setReadOnly(false);
    w->SETpJustDecrypted(true);
    QTextCursor cursor(w->txtData->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" typed"));
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QStringLiteral("Single"),
                                     QStringLiteral("Locked"), QString(), storedBody("changed elsewhere"),
                                     inbox, locked),
              locked);

    testsupport::presenter().clear();
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    ASSERT_EQ(boxTexts().value(0), kNotAccepted);
    EXPECT_EQ(storedText(locked), QStringLiteral("changed elsewhere"));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_EQ(boxTexts(), QStringList{decryptedEditRefused});
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(locked));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("decrypted secret typed"));
    testsupport::presenter().clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxTexts(), QStringList{decryptedEditRefused});

    // Revert shows the item as stored now, and leaving is free again.
    w->_UtilitiesRevert_Action();
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("changed elsewhere"));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Other"));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
}

// Revert shows a stored encrypted body as the item was first shown: locked, also after a
// decryption or a refused save opened the text area.
TEST_F(MainItemEditorTest, RevertShowsAStoredEncryptedBodyLocked) {
    clickNode(QStringLiteral("Locked"));
    ASSERT_TRUE(w->txtData->isReadOnly());
    // As the decrypt sheet leaves it.
    w->txtData->setPlainText(QStringLiteral("decrypted"));
    w->txtData->setEnabled(true);
    w->txtData->setReadOnly(false);
    w->SETpJustDecrypted(true);
    w->_UtilitiesRevert_Action();
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("***ENCRYPTED***\nQUJDREVGR0g="));
    EXPECT_TRUE(w->txtData->isReadOnly());
    EXPECT_TRUE(w->txtTitle->isEnabled());

    // A refused save of a new title keeps the encrypted text locked, and so does Revert.
    w->txtTitle->setText(QStringLiteral("Locked, renamed"));
    setItemToken(locked, QStringLiteral("elsewhere"));
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
    EXPECT_TRUE(w->txtData->isReadOnly());
    EXPECT_TRUE(w->txtTitle->isEnabled());
    w->_UtilitiesRevert_Action();
    EXPECT_TRUE(w->txtData->isReadOnly());
    EXPECT_EQ(itemRow(locked).value(10), kStoredEncrypted);
}

// Another window deleted the shown item and tells the windows so: with nothing unsaved the
// item is let go of and the messages say so; an edit stays, and leaving it says the item is gone.
TEST_F(MainItemEditorTest, AnItemDeletedElsewhereIsLetGoOfUnlessAnEditStays) {
    ASSERT_TRUE(mDataBase::fDeleteItemByPk(note));
    mWindowLinks::sItemChanged(note, mWindowLinks::ItemChange::Row);
    EXPECT_FALSE(w->itemEditor().row().fIsStored());
    EXPECT_TRUE(w->txtTitle->text().isEmpty());
    EXPECT_EQ(messages().value(0),
              QStringLiteral("Deleted in Another Window: Record ID - ") + QString::number(note));
    EXPECT_EQ(rowOf(QStringLiteral("Note")), -1);
    EXPECT_TRUE(boxTexts().isEmpty());

    clickNode(QStringLiteral("Other"));
    w->txtData->textCursor().insertText(QStringLiteral("mine "));
    ASSERT_TRUE(mDataBase::fDeleteItemByPk(other));
    mWindowLinks::sItemChanged(other, mWindowLinks::ItemChange::Row);
    EXPECT_EQ(w->itemEditor().row().pk, QString::number(other));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("mine other"));
    const int items = mDataBase::fCountRecords(QStringLiteral("bas_vau_main"));
    testsupport::presenter().clear();
    clickNode(QStringLiteral("Locked"));
    EXPECT_EQ(boxTexts(),
              QStringList({kNoLongerExists, QStringLiteral("The Changes to this Item Have Not Been "
                                                           "Saved ...\rThe Item Was Deleted in "
                                                           "Another Window: Copy Your Text, Then "
                                                           "Revert ...")}));
    EXPECT_EQ(w->txtData->toPlainText(), QStringLiteral("mine other"));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), items);
}

TEST_F(MainItemEditorTest, ALockedItemThatIsDeletedLeavesTheEditorUnlocked) {
    // Deleted in another window, then one encrypted and saved here deleted with "-": the empty
    // editor holds nothing locked.
    for (const bool elsewhere : {true, false}) {
        clickNode(elsewhere ? QStringLiteral("Locked") : QStringLiteral("Other"));
        if (!elsewhere) {
            encryptShownItem();
            ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        }
        const int32_t key = elsewhere ? locked : other;
        ASSERT_EQ(w->itemEditor().row().pk, QString::number(key)) << elsewhere;
        ASSERT_TRUE(w->txtData->isReadOnly()) << elsewhere;
        if (elsewhere) {
            ASSERT_TRUE(mDataBase::fDeleteItemByPk(key));
            mWindowLinks::sItemChanged(key, mWindowLinks::ItemChange::Row);
        } else {
            pressRemove();
        }
        EXPECT_FALSE(w->itemEditor().row().fIsStored()) << elsewhere;
        EXPECT_FALSE(w->txtData->isReadOnly()) << elsewhere;
    }
}

// A long body is read on a worker while the window waits for it (a plain text styled there),
// and the originals and the lock are those of the new text: a long text in the encrypted form
// is shown locked, and an item left as shown, long or short, writes no RTF and stores nothing;
// neither does a letter typed and taken out again, whatever the body (a picture that the
// reader leaves out of another program's RTF stays stored). A letter typed into a long plain
// note is a change of one letter (the text is not laid out whole again), and it is saved.
TEST_F(MainWindowTest, ALongBodyIsReadOnAWorkerAndAnItemLeftAsShownIsNeitherWrittenNorStored) {
    const QString text = longbodies::plainText();
    const QString cipher = longbodies::encryptedForm();
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    while (rtf.size() < platform::kLargeText)
        rtf += "{\\b a bold} line\\par ";
    rtf += "end}";
    const QByteArray foreign = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs20 Before "
                               "{\\pict\\pngblip\\picw4\\pich4 89504e470d0a1a0a}after}";
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t plain = addItem(inbox, QStringLiteral("Long plain"), storedBody(text.toUtf8()));
    addItem(inbox, QStringLiteral("Long cipher"), cipher);
    addItem(inbox, QStringLiteral("Long RTF"), storedBody(rtf));
    addItem(inbox, QStringLiteral("Foreign"), storedBody(foreign));
    addItem(inbox, QStringLiteral("Short"), storedBody("short"));
    openWindow();
    w->show();
    const auto asShown = [](const QString& plainText) {
        QTextDocument doc;
        doc.setPlainText(plainText);
        return doc.toPlainText();
    };

    const struct {
        const char* title;
        bool long_;
        QString shown; // empty: not checked
        bool locked;
    } cases[] = {
        {"Long plain", true, asShown(text), false},
        {"Long cipher", true, asShown(cipher), true},
        {"Long RTF", true, {}, false},
        {"Foreign", false, QStringLiteral("Before after"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromLatin1(c.title);
        clickNode(QStringLiteral("Short"));
        const int readings = platform::RichTextEdit::TestSeams::readingsOnWorker(*w->txtData);
        const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
        clickNode(title);
        // Read on a worker, and in place when the click is over.
        EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(*w->txtData),
                  readings + (c.long_ ? 1 : 0));
        EXPECT_FALSE(w->txtData->isReadingText());
        ASSERT_EQ(w->itemEditor().row().title, title);
        const int32_t key = w->itemEditor().row().key();
        const QStringList stored = itemRow(key);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(w->txtData->toPlainText(), c.shown);
        }
        EXPECT_EQ(w->txtData->isReadOnly(), c.locked);
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
        clickNode(QStringLiteral("Short"));
        EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread(), writes)
            << "nothing written to show and leave it";
        EXPECT_EQ(itemRow(key), stored);
        if (c.locked)
            continue;

        clickNode(title);
        w->txtData->setFocus();
        QTest::keyClick(w->txtData, Qt::Key_Z);
        QTest::keyClick(w->txtData, Qt::Key_Backspace);
        ASSERT_TRUE(w->txtData->document()->isModified());
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
        clickNode(QStringLiteral("Short"));
        EXPECT_EQ(itemRow(key), stored);
    }
    EXPECT_TRUE(boxTexts().isEmpty());

    clickNode(QStringLiteral("Long plain"));
    EXPECT_EQ(QTextCursor(w->txtData->document()).charFormat().fontFamilies().toStringList(),
              QStringList{mItemBody::kMainWindowStyle.family});
    std::pair<int, int> change;
    QObject::connect(w->txtData->document(), &QTextDocument::contentsChange,
                     [&change](int, int removed, int added) {
                         change = {removed, added};
                     });
    w->txtData->setFocus();
    QTest::keyClick(w->txtData, Qt::Key_Z);
    EXPECT_EQ(change, std::make_pair(0, 1)) << "a change of one letter";
    EXPECT_TRUE(w->itemEditor().fHasUnsavedChange());
    clickNode(QStringLiteral("Short"));
    EXPECT_EQ(storetest::shownBodyText(itemRow(plain).value(10)), QStringLiteral("z") + text);
    EXPECT_EQ(mItemBody::fClassify(itemRow(plain).value(10)), mItemBody::Kind::Rtf);
}

// A large row is read and its body decoded on a worker from the click on: the event loop turns
// before the row is held, and the body shown is the stored one. Revert decodes before it puts
// anything back. A changed long note's save writes its RTF on a worker (none written here),
// stores the writer's bytes as before and reads the row back there. A read that fails is said,
// and the editor holds no item, its fields disabled.
TEST_F(MainWindowTest, ALargeRowIsReadAndWrittenOffTheEventLoopAndAFailedReadLetsTheItemGo) {
    using testturns::EventLoopTurns;
    const QByteArray rtf = longbodies::rtf();
    const QString text = longbodies::plainText();
    const int32_t inbox = categoryKey(QStringLiteral("INBOX"));
    const int32_t longRtf = addItem(inbox, QStringLiteral("Long RTF"), storedBody(rtf));
    addItem(inbox, QStringLiteral("Long plain"), storedBody(text.toUtf8()));
    addItem(inbox, QStringLiteral("Short"), storedBody("short"));
    openWindow();
    w->show();
    QTextDocument fromRtf;
    platform::readRtf(rtf, &fromRtf);
    QTextDocument fromText;
    fromText.setPlainText(text);

    const struct {
        const char* title;
        QString shown;
    } cases[] = {{"Long RTF", fromRtf.toPlainText()}, {"Long plain", fromText.toPlainText()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        clickNode(QStringLiteral("Short"));
        EventLoopTurns<QString> turns([this] { return w->itemEditor().row().pk; });
        clickNode(QString::fromLatin1(c.title));
        EXPECT_TRUE(turns.sawAny([](const QString& pk) { return pk.isEmpty(); })) << "read before it is held";
        EXPECT_EQ(w->itemEditor().row().title, QString::fromLatin1(c.title));
        EXPECT_EQ(w->txtData->toPlainText(), c.shown);
        EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
    }

    clickNode(QStringLiteral("Long RTF"));
    w->txtTitle->setText(QStringLiteral("Edited"));
    w->txtData->setFocus();
    QTest::keyClick(w->txtData, Qt::Key_Z);
    {
        EventLoopTurns<QString> turns([this] { return w->txtTitle->text(); });
        ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("UtilitiesRevert")));
        EXPECT_TRUE(turns.sawAny([](const QString& title) { return title == QStringLiteral("Edited"); }))
            << "decoded before anything is put back";
    }
    EXPECT_EQ(w->txtTitle->text(), QStringLiteral("Long RTF"));
    EXPECT_EQ(w->txtData->toPlainText(), fromRtf.toPlainText());
    EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());

    QTest::keyClick(w->txtData, Qt::Key_Z);
    const QString before = itemRow(longRtf).value(10);
    const QString written =
        storedBody(platform::writeRtf(*w->txtData->document(), w->txtData->rtfDefaults()));
    const QString oldToken = w->itemEditor().row().updateToken;
    const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
    {
        EventLoopTurns<std::pair<QString, QString>> turns(
            [&] { return std::make_pair(itemRow(longRtf).value(10), w->itemEditor().row().updateToken); });
        EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        EXPECT_TRUE(turns.sawAny([&](const auto& seen) { return seen.first == before; }))
            << "before the store";
        EXPECT_TRUE(turns.sawAny([&](const auto& seen) {
            return seen.first == written && seen.second == oldToken;
        })) << "read back on a worker";
    }
    EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread(), writes) << "no RTF written on the event loop";
    EXPECT_EQ(itemRow(longRtf).value(10), written);
    EXPECT_NE(w->itemEditor().row().updateToken, oldToken);
    EXPECT_TRUE(w->txtData->toPlainText().startsWith(QStringLiteral("z")));
    EXPECT_FALSE(w->itemEditor().fHasUnsavedChange());
    EXPECT_TRUE(boxTexts().isEmpty());

    // The row's table made unreadable.
    longbodies::expectAFailedReadLetsTheItemGo([this] { clickNode(QStringLiteral("Long plain")); },
                                               w->itemEditor(), w->txtTitle, w->txtData);
}
