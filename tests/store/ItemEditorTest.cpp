// The item editor's rules without a window: the save cases of both editors (the main
// window's and the grid view's), the unsaved-change test and leaving a text changed in place.
#include "common/EventLoopTurns.h"
#include "common/VaultFixture.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "store/ItemEditor.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace storetest;
using Kind = SaveOutcome::Kind;
using Leaving = ItemEditor::Leaving;

namespace {

// The two editors differ in their default style and in what an encryption in place does:
// the main window keeps it unsaved until Save, the grid view saves it like any other edit.
struct EditorKind {
    const char* name;
    mItemBody::TextStyle style;
    bool encryptionStaysUnsaved;
};

const EditorKind kEditors[] = {
    {"MainWindow", mItemBody::kMainWindowStyle, true},
    {"GridView", mItemBody::kGridViewStyle, false},
};

const QString kEncryptedText = QStringLiteral("***ENCRYPTED***\rAAECAwQFBgc=");

// A letter typed at the end of the text and taken out again: the text is as it was, the
// document reports itself modified.
void typeAndTakeOut(QTextDocument& doc) {
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("x"));
    cursor.deletePreviousChar();
    ASSERT_TRUE(doc.isModified());
}

class ItemEditorTest : public VaultTest, public testing::WithParamInterface<EditorKind> {
public:
    void SetUp() override {
        VaultTest::SetUp();
        inbox = categoryKey(QStringLiteral("INBOX"));
        work = categoryKey(QStringLiteral("Work"));
        ASSERT_GT(inbox, 0);
        ASSERT_GT(work, 0);
    }

    // An editor showing the stored item `key`.
    struct Shown {
        QTextDocument doc;
        DocumentItemFields fields;
        ItemEditor editor;
        explicit Shown(const mItemBody::TextStyle& style) : fields(&doc, style), editor(fields) {}
    };
    std::unique_ptr<Shown> show(int32_t key) {
        auto shown = std::make_unique<Shown>(GetParam().style);
        EXPECT_TRUE(shown->editor.fLoad(key));
        shown->editor.sShow();
        return shown;
    }
    // The text as an Encrypt Item sheet leaves it.
    void encryptInPlace(Shown& s) {
        s.fields.sSetPlainText(kEncryptedText);
        if (GetParam().encryptionStaysUnsaved)
            s.editor.sMarkEncrypted();
    }

    int32_t inbox = 0;
    int32_t work = 0;
};

} // namespace

TEST_P(ItemEditorTest, SaveCases) {
    struct Case {
        const char* name;
        // Arranges the vault and the editor of item `key` (a new editor for a new item).
        std::function<void(ItemEditorTest&, Shown&, int32_t key)> act;
        bool newItem;
        int32_t insertCategory; // 0: the INBOX
        Kind kind;
        int32_t result; // for Failed and TitleCheckFailed
        // What the vault then holds for the item (title, decoded visible body start).
        std::function<void(ItemEditorTest&, Shown&, int32_t key)> check;
    };
    const std::vector<Case> cases = {
        {"a change of letter case alone",
         [](ItemEditorTest&, Shown& s, int32_t) { s.fields.sSetTitle(QStringLiteral("NOTE 1")); }, false, 0,
         Kind::Saved, 0,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_EQ(itemRow(key).value(8), QStringLiteral("NOTE 1"));
             EXPECT_EQ(s.editor.row().title, QStringLiteral("NOTE 1"));
             EXPECT_FALSE(s.editor.fHasUnsavedChange());
         }},
        {"a change of letter case in the text alone",
         [](ItemEditorTest&, Shown& s, int32_t) { s.fields.sSetPlainText(QStringLiteral("TEXT 2")); }, false,
         0, Kind::Saved, 0,
         [](ItemEditorTest&, Shown&, int32_t key) {
             EXPECT_EQ(mItemBody::fBodyText(itemRow(key).value(10)).contains(QStringLiteral("TEXT 2")), true);
         }},
        {"an unchanged item", [](ItemEditorTest&, Shown&, int32_t) {}, false, 0, Kind::Unaltered, 0,
         [](ItemEditorTest&, Shown&, int32_t key) {
             EXPECT_EQ(mItemBody::fBodyText(itemRow(key).value(10)), QStringLiteral("text 3"));
         }},
        {"a refused title",
         [](ItemEditorTest&, Shown& s, int32_t) { s.fields.sSetTitle(QStringLiteral("new item ...")); },
         false, 0, Kind::InvalidTitle, 0,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Note 4"));
             EXPECT_TRUE(s.editor.fHasUnsavedChange());
         }},
        {"an empty title", [](ItemEditorTest&, Shown& s, int32_t) { s.fields.sSetTitle(QString()); }, false,
         0, Kind::TitleRequired, 0,
         [](ItemEditorTest&, Shown&, int32_t key) {
             EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Note 5"));
         }},
        {"a duplicate title (letter case ignored)",
         [](ItemEditorTest&, Shown& s, int32_t) {
             s.fields.sSetTitle(QStringLiteral("note 1"));
             s.fields.sSetPlainText(QStringLiteral("new"));
         },
         true, 0, Kind::TitleExists, 0,
         [](ItemEditorTest&, Shown& s, int32_t) {
             EXPECT_EQ(mDataBase::fFetchItembyTitle(QStringLiteral("NOTE 1"))->recordCount(), 1);
             EXPECT_FALSE(s.editor.row().fIsStored());
         }},
        {"a new item",
         [](ItemEditorTest&, Shown& s, int32_t) {
             s.fields.sSetTitle(QStringLiteral("Fresh 7"));
             s.fields.sSetPlainText(QStringLiteral("new"));
         },
         true, 0, Kind::Saved, 0,
         [](ItemEditorTest& t, Shown& s, int32_t) {
             ASSERT_TRUE(s.editor.row().fIsStored());
             EXPECT_EQ(s.editor.row().categoryKey(), t.inbox);
             EXPECT_EQ(s.editor.row().updateToken, QStringLiteral("Virgin"));
         }},
        {"a missing category",
         [](ItemEditorTest&, Shown& s, int32_t) {
             s.fields.sSetTitle(QStringLiteral("Fresh 8"));
             s.fields.sSetPlainText(QStringLiteral("new"));
         },
         true, 9999, Kind::CategoryMissing, 0,
         [](ItemEditorTest&, Shown&, int32_t) {
             EXPECT_EQ(mDataBase::fFetchItembyTitle(QStringLiteral("Fresh 8"))->recordCount(), 0);
         }},
        {"a conflicting token",
         [](ItemEditorTest&, Shown& s, int32_t key) {
             setItemToken(key, QStringLiteral("12345"));
             s.fields.sSetPlainText(QStringLiteral("mine"));
         },
         false, 0, Kind::Failed, -1,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_EQ(mItemBody::fBodyText(itemRow(key).value(10)), QStringLiteral("text 9"));
             EXPECT_EQ(boxTexts(),
                       QStringList{QStringLiteral("WARNING:|Your Update Was Not Accepted ... This "
                                                  "Record Has Been Altered Elsewhere ...")});
             // The edit is still there, unsaved.
             EXPECT_EQ(s.fields.fPlainText(), QStringLiteral("mine"));
             EXPECT_TRUE(s.editor.fHasUnsavedChange());
             EXPECT_EQ(s.editor.fSaveErrorText(-1), QStringLiteral("Error Updating Record: ") +
                                                        QString::number(key) +
                                                        QStringLiteral("\rResult: -1"));
         }},
        {"an item deleted meanwhile",
         [](ItemEditorTest&, Shown& s, int32_t key) {
             ASSERT_TRUE(mDataBase::fDeleteItemByPk(key));
             s.fields.sSetPlainText(QStringLiteral("mine"));
         },
         false, 0, Kind::Failed, -2,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_TRUE(itemRow(key).isEmpty());
             EXPECT_TRUE(boxTexts().isEmpty());
             EXPECT_TRUE(s.editor.fHasUnsavedChange());
         }},
        {"a category moved elsewhere",
         [](ItemEditorTest& t, Shown& s, int32_t key) {
             ASSERT_EQ(mDataBase::fUpdateCategory4Item(key, t.work), 0);
             s.fields.sSetPlainText(QStringLiteral("mine"));
         },
         false, 0, Kind::Failed, -1,
         [](ItemEditorTest& t, Shown&, int32_t key) {
             // The move stands: the editor's old category is not written back.
             EXPECT_EQ(itemRow(key).value(2), QString::number(t.work));
             EXPECT_EQ(mItemBody::fBodyText(itemRow(key).value(10)), QStringLiteral("text 11"));
         }},
        {"just decrypted, saved with Save",
         [](ItemEditorTest&, Shown& s, int32_t) {
             s.fields.sSetPlainText(QStringLiteral("the secret"));
             s.editor.sMarkDecrypted();
             EXPECT_EQ(s.editor.fOnLeaving(), Leaving::Drop);
             s.fields.sSetPlainText(QStringLiteral("the secret, edited"));
             EXPECT_EQ(s.editor.fOnLeaving(), Leaving::KeepDecryptedEdit);
         },
         false, 0, Kind::Saved, 0,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_EQ(
                 mItemBody::fBodyText(itemRow(key).value(10)).contains(QStringLiteral("the secret, edited")),
                 true);
             // Stored: the editor leaves it like any other item.
             EXPECT_FALSE(s.editor.fJustDecrypted());
             EXPECT_EQ(s.editor.fOnLeaving(), Leaving::Save);
         }},
        {"just encrypted, saved with Save",
         [](ItemEditorTest& t, Shown& s, int32_t) {
             t.encryptInPlace(s);
             EXPECT_EQ(s.editor.fOnLeaving(),
                       t.GetParam().encryptionStaysUnsaved ? Leaving::KeepEncryption : Leaving::Save);
         },
         false, 0, Kind::Saved, 0,
         [](ItemEditorTest&, Shown& s, int32_t key) {
             EXPECT_TRUE(mItemBody::fBeginsWithEncryptedMarker(s.fields.fPlainText()));
             const QString stored = itemRow(key).value(10);
             EXPECT_TRUE(mItemBody::fIsRtfText(mItemBody::fBodyText(stored)));
             EXPECT_FALSE(s.editor.fJustDecrypted());
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(std::string(GetParam().name) + ": " + c.name);
        testsupport::presenter().clear();
        const int32_t key = addItem(inbox, QStringLiteral("Note %1").arg(n),
                                    storedBody(QStringLiteral("text %1").arg(n).toUtf8()));
        ASSERT_GT(key, 0);
        std::unique_ptr<Shown> s = c.newItem ? std::make_unique<Shown>(GetParam().style) : show(key);
        c.act(*this, *s, key);
        const SaveOutcome outcome = s->editor.fSave(c.insertCategory ? c.insertCategory : inbox);
        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::Failed) {
            EXPECT_EQ(outcome.result, c.result);
        }
        if (c.kind == Kind::Saved) {
            EXPECT_GT(outcome.result, 0);
            EXPECT_TRUE(outcome.reloaded);
            EXPECT_EQ(outcome.insert, c.newItem);
        }
        c.check(*this, *s, key);
    }
}

TEST_P(ItemEditorTest, LeavingATextChangedInPlace) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    const QString stored = itemRow(key).value(10);

    // Encrypted in place: the main window keeps it until Save or Revert, the grid view saves it.
    std::unique_ptr<Shown> s = show(key);
    encryptInPlace(*s);
    if (GetParam().encryptionStaysUnsaved) {
        EXPECT_EQ(s->editor.fOnLeaving(), Leaving::KeepEncryption);
        s->editor.sRevert();
        EXPECT_EQ(s->editor.fOnLeaving(), Leaving::Save);
        EXPECT_FALSE(s->editor.fHasUnsavedChange());
        EXPECT_EQ(s->fields.fPlainText(), QStringLiteral("text"));
    } else {
        EXPECT_EQ(s->editor.fOnLeaving(), Leaving::Save);
    }
    EXPECT_EQ(itemRow(key).value(10), stored);

    // Decrypted in place and left unchanged: nothing to save, the vault keeps its form.
    s = show(key);
    s->fields.sSetPlainText(QStringLiteral("decrypted"));
    s->editor.sMarkDecrypted();
    EXPECT_TRUE(s->editor.fJustDecrypted());
    EXPECT_TRUE(s->editor.fHasUnsavedChange());
    EXPECT_EQ(s->editor.fOnLeaving(), Leaving::Drop);
    // Typed after the decryption: an edit, even a change of letter case alone.
    s->fields.sSetPlainText(QStringLiteral("DECRYPTED"));
    EXPECT_EQ(s->editor.fOnLeaving(), Leaving::KeepDecryptedEdit);
    s->fields.sSetPlainText(QStringLiteral("decrypted"));
    s->fields.sSetTitle(QStringLiteral("NOTE"));
    EXPECT_EQ(s->editor.fOnLeaving(), Leaving::KeepDecryptedEdit);
    EXPECT_EQ(itemRow(key).value(10), stored);

    // A title typed before the decryption is an edit too: it is not the stored title.
    s = show(key);
    s->fields.sSetTitle(QStringLiteral("Renamed"));
    s->fields.sSetPlainText(QStringLiteral("decrypted"));
    s->editor.sMarkDecrypted();
    EXPECT_EQ(s->editor.fOnLeaving(), Leaving::KeepDecryptedEdit);
    s->fields.sSetTitle(QStringLiteral("Note"));
    EXPECT_EQ(s->editor.fOnLeaving(), Leaving::Drop);
    EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Note"));
}

// The in-place state belongs to the item it was made on: clearing the editor (a new item
// begun, another item chosen) ends it, and the next item is left and saved as usual.
TEST_P(ItemEditorTest, ClearingTheEditorEndsTheInPlaceState) {
    const int32_t key = addItem(inbox, QStringLiteral("Note"), storedBody("text"));
    int n = 0;
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted in place" : "decrypted in place");
        std::unique_ptr<Shown> s = show(key);
        s->fields.sSetPlainText(encrypted ? kEncryptedText : QStringLiteral("decrypted"));
        s->editor.sMarkDecrypted();
        if (encrypted)
            s->editor.sMarkEncrypted();
        s->editor.sClear();
        EXPECT_EQ(s->editor.fInPlace(), ItemEditor::InPlace::None);
        EXPECT_FALSE(s->editor.fJustDecrypted());
        // A new item typed into the cleared editor.
        s->fields.sSetTitle(QStringLiteral("Fresh %1").arg(++n));
        s->fields.sSetPlainText(QStringLiteral("new text"));
        EXPECT_EQ(s->editor.fOnLeaving(), Leaving::Save);
        EXPECT_EQ(s->editor.fLeave([&] { return s->editor.fSave(inbox).fStored(); }),
                  ItemEditor::LeaveResult::Leave);
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(mDataBase::fFetchItembyTitle(QStringLiteral("Fresh %1").arg(n))->recordCount(), 1);
    }
    EXPECT_EQ(itemRow(key).value(10), storedBody("text"));
}

#if defined(__GLIBC__)
// A cleared editor holds nothing of the item it showed: the body of a long item (here its
// encrypted form, some 48 MB as text) goes with it, and the memory it took goes back to the
// system (a block that large is mapped on its own and unmapped when freed).
TEST_P(ItemEditorTest, ClearingTheEditorLetsTheShownBodyGo) {
    constexpr qsizetype kBase64 = 24 << 20;
    const auto mapped = [] { return qint64(mallinfo2().hblkhd); };
    int32_t key = 0;
    {
        const QString stored = QStringLiteral("***ENCRYPTED***\r") + QString(kBase64, QLatin1Char('A'));
        ASSERT_TRUE(mItemBody::fIsEncryptedBody(stored));
        key = addItem(inbox, QStringLiteral("Locked"), stored);
    }
    const qint64 before = mapped();
    Shown s(GetParam().style);
    ASSERT_TRUE(s.editor.fLoad(key));
    s.editor.sShow();
    ASSERT_GE(s.doc.characterCount(), kBase64);
    EXPECT_GE(mapped() - before, 2 * kBase64) << "the body is held while shown";
    s.editor.sClear();
    EXPECT_TRUE(s.doc.isEmpty());
    EXPECT_TRUE(s.editor.row().pk.isEmpty());
    EXPECT_LT(mapped() - before, kBase64) << "the body is let go";
}
#endif

TEST_P(ItemEditorTest, ShowingAStoredValue) {
    struct Case {
        QString stored;
        bool storedEncrypted;
        QString text;
    } cases[] = {
        {storedBody(
             "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\b Bold}"),
         false, QStringLiteral("Bold")},
        {storedBody("plain words"), false, QStringLiteral("plain words")},
        {QStringLiteral("***encrypted***\rQUJD"), true, QStringLiteral("***encrypted***\nQUJD")},
        // The encrypted form as the editors store it, and a note that only begins with the
        // marker (shown as stored, not locked).
        {storedBody("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\uc0 ***ENCRYPTED***\\par QUJD}"), true,
         QStringLiteral("***ENCRYPTED***\nQUJD")},
        {QStringLiteral("***encrypted note"), false, QStringLiteral("***encrypted note")},
    };
    for (const Case& c : cases) {
        const int32_t key = addItem(inbox, QStringLiteral("Shown ") + c.text, c.stored);
        auto s = std::make_unique<Shown>(GetParam().style);
        ASSERT_TRUE(s->editor.fLoad(key));
        s->editor.sShow();
        EXPECT_EQ(s->editor.fStoredEncrypted(), c.storedEncrypted);
        EXPECT_EQ(s->fields.fPlainText(), c.text);
        EXPECT_EQ(s->fields.fTitle(), QStringLiteral("Shown ") + c.text);
        EXPECT_FALSE(s->editor.fHasUnsavedChange());
        if (c.text == QStringLiteral("plain words")) {
            // Plain text in the editor's default style.
            EXPECT_EQ(s->doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                      QStringList{GetParam().style.family});
        }
    }
    // No row for the key: the editor keeps what it held.
    auto s = std::make_unique<Shown>(GetParam().style);
    EXPECT_FALSE(s->editor.fLoad(99999));
    EXPECT_FALSE(s->editor.row().fIsStored());
    // With no stored item, typed text is an edit; the "New Item ..." title alone is not.
    s->fields.sSetTitle(ItemEditor::kNewItemTitle);
    EXPECT_FALSE(s->editor.fHasUnsavedChange());
    s->fields.sSetPlainText(QStringLiteral("x"));
    EXPECT_TRUE(s->editor.fHasUnsavedChange());
}

TEST_P(ItemEditorTest, ARenewedTokenComesOnlyWithTheTextItGuards) {
    using Renewal = ItemEditor::Renewal;
    // Renews the item's token elsewhere, as the Contacts window and the grid view's move do.
    const auto link = [](int32_t key) {
        ASSERT_EQ(mDataBase::fUpdateItemWithCRMLink(itemRow(key).value(1), QString::number(key), 7), key);
    };
    const auto move = [this](int32_t key) { ASSERT_EQ(mDataBase::fUpdateCategory4Item(key, work), 0); };
    // Another editor of the same item saves its edit.
    const auto savedElsewhere = [this](int32_t key, const QString& title, const QString& text) {
        std::unique_ptr<Shown> other = show(key);
        if (!title.isEmpty())
            other->fields.sSetTitle(title);
        if (!text.isEmpty())
            other->fields.sSetPlainText(text);
        ASSERT_EQ(other->editor.fSave(inbox).kind, Kind::Saved);
    };
    struct Case {
        const char* name;
        // What the editor does, then what happens elsewhere (ending with the renewal).
        std::function<void(ItemEditorTest&, Shown&)> typing;
        std::function<void(int32_t key)> elsewhere;
        Renewal renewal;
        Kind save;
        QString storedText; // the vault's visible text after the editor's save
    };
    const std::vector<Case> cases = {
        {"typing, then a link",
         [](ItemEditorTest&, Shown& s) { s.fields.sSetPlainText(QStringLiteral("mine")); }, link,
         Renewal::Taken, Kind::Saved, QStringLiteral("mine")},
        {"typing, then a move", [](ItemEditorTest&, Shown& s) { s.fields.sSetTitle(QStringLiteral("Mine")); },
         move, Renewal::Taken, Kind::Saved, QStringLiteral("stored")},
        {"typing; saved elsewhere, then a link",
         [](ItemEditorTest&, Shown& s) { s.fields.sSetPlainText(QStringLiteral("mine")); },
         [&](int32_t key) {
             savedElsewhere(key, QString(), QStringLiteral("theirs"));
             link(key);
         },
         Renewal::Kept, Kind::Failed, QStringLiteral("theirs")},
        {"typing; only the title saved elsewhere, then a move",
         [](ItemEditorTest&, Shown& s) { s.fields.sSetPlainText(QStringLiteral("mine")); },
         [&](int32_t key) {
             savedElsewhere(key, QStringLiteral("Theirs"), QString());
             move(key);
         },
         Renewal::Kept, Kind::Failed, QStringLiteral("stored")},
        {"encrypted in place; saved elsewhere, then a move",
         [](ItemEditorTest& t, Shown& s) { t.encryptInPlace(s); },
         [&](int32_t key) {
             savedElsewhere(key, QString(), QStringLiteral("theirs"));
             move(key);
         },
         Renewal::Kept, Kind::Failed, QStringLiteral("theirs")},
        {"decrypted in place and unchanged, then a link",
         [](ItemEditorTest&, Shown& s) {
             s.fields.sSetPlainText(QStringLiteral("decrypted"));
             s.editor.sMarkDecrypted();
         },
         link, Renewal::Taken, Kind::Saved, QStringLiteral("decrypted")},
        {"nothing typed; saved elsewhere, then a move", [](ItemEditorTest&, Shown&) {},
         [&](int32_t key) {
             savedElsewhere(key, QString(), QStringLiteral("theirs"));
             move(key);
         },
         Renewal::Shown, Kind::Unaltered, QStringLiteral("theirs")},
        {"nothing typed, then a link", [](ItemEditorTest&, Shown&) {}, link, Renewal::Shown, Kind::Unaltered,
         QStringLiteral("stored")},
    };
    // The text an editor shows of a stored body.
    const auto visible = [](const QString& stored) { return storetest::shownBodyText(stored); };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetParam().name) + ": " + c.name);
        testsupport::presenter().clear();
        const int32_t key = addItem(inbox, QStringLiteral("Renewed %1").arg(++n), storedBody("stored"));
        const int32_t other = addItem(inbox, QStringLiteral("Other %1").arg(n), storedBody("other"));
        std::unique_ptr<Shown> s = show(key);
        c.typing(*this, *s);
        const QString typedTitle = s->fields.fTitle();
        const QString typedText = s->fields.fPlainText();
        const ItemEditor::InPlace inPlace = s->editor.fInPlace();
        c.elsewhere(key);
        const QStringList stored = itemRow(key);

        // A renewal of another item changes nothing.
        const ItemRow held = s->editor.row();
        EXPECT_EQ(s->editor.fTakeRenewedRow(other), Renewal::NotHeld);
        EXPECT_EQ(s->editor.row(), held);

        EXPECT_EQ(s->editor.fTakeRenewedRow(key), c.renewal);
        if (c.renewal == Renewal::Kept) {
            EXPECT_EQ(s->editor.row(), held);
        } else {
            // The row as stored now: its token, category, contact and dates.
            EXPECT_EQ(s->editor.row(), ItemRow::fromRecord(*mDataBase::fFetchItembyPk(key)));
        }
        if (c.renewal == Renewal::Shown) {
            EXPECT_EQ(s->fields.fPlainText(), visible(stored.value(10)));
            EXPECT_FALSE(s->editor.fHasUnsavedChange());
        } else {
            // What was typed stays, with the state of a text changed in place.
            EXPECT_EQ(s->fields.fTitle(), typedTitle);
            EXPECT_EQ(s->fields.fPlainText(), typedText);
            EXPECT_EQ(s->editor.fInPlace(), inPlace);
        }

        testsupport::presenter().clear();
        const SaveOutcome outcome = s->editor.fSave(inbox);
        EXPECT_EQ(outcome.kind, c.save);
        if (c.save == Kind::Failed) {
            EXPECT_EQ(outcome.result, -1);
            EXPECT_TRUE(s->editor.fHasUnsavedChange()) << "the edit stays";
            EXPECT_EQ(itemRow(key), stored);
        } else {
            // Nothing done elsewhere is undone by the save.
            EXPECT_EQ(itemRow(key).value(2), stored.value(2));
            EXPECT_EQ(itemRow(key).value(3), stored.value(3));
        }
        EXPECT_EQ(visible(itemRow(key).value(10)), c.storedText);
    }
}

// Showing an item and reverting it is no change, whatever body the reader gives: what the
// editor writes of a text it read reads back to the same text, so leaving stores nothing.
TEST_P(ItemEditorTest, RevertingAShownItemLeavesNothingUnsaved) {
    const QByteArray lineSeparator = QString(QChar(QChar::LineSeparator)).toUtf8();
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"plain text beginning with a line separator", lineSeparator + "first line"},
        {"only NUL characters", QByteArray(4, '\0')},
        {"NULs around a line separator", QByteArray(2, '\0') + lineSeparator + QByteArray(2, '\0')},
        {"RTF beginning with a line separator",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\uc0 \\qc\\b\\f0\\fs24 \\u8232 bold}"},
        {"RTF of NULs", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\uc0 \\f0 \\u0 \\u0 }"},
        {"plain lines ending in CR LF", "one\r\ntwo\r\n"},
        {"plain text with a line separator inside", "one" + lineSeparator + "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = addItem(inbox, QString::fromLatin1(c.name), storedBody(c.body));
        const QStringList stored = itemRow(key);
        std::unique_ptr<Shown> s = show(key);
        EXPECT_FALSE(s->editor.fHasUnsavedChange());
        for (int i = 0; i < 2; ++i) {
            s->editor.sRevert();
            EXPECT_FALSE(s->editor.fHasUnsavedChange()) << s->fields.fRtf().toStdString();
        }
        EXPECT_EQ(s->editor.fSave(inbox).kind, Kind::Unaltered);
        // A letter typed and taken out again: the RTF of the text now is that of the text as
        // shown, made again from the stored body.
        typeAndTakeOut(s->doc);
        EXPECT_FALSE(s->editor.fHasUnsavedChange()) << s->fields.fRtf().toStdString();
        EXPECT_EQ(s->editor.fSave(inbox).kind, Kind::Unaltered);
        EXPECT_EQ(itemRow(key), stored);
    }
}

// Showing an item and leaving it as shown writes no RTF and stores nothing, whatever its body.
// A letter typed and taken out again is told from an edit by the writer's RTF of the text as
// shown, never by the stored bytes: a body of another program (a picture the reader leaves
// out) or of plain text left so is not written over. A change of letter case is an edit.
TEST_P(ItemEditorTest, AnItemLeftAsShownIsNeitherWrittenNorStored) {
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"RTF as this program writes it",
         storedBody(
             "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0\\blue0;}"
             "\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 bold words}")},
        {"RTF of another program, with a picture",
         storedBody("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs20 Before "
                    "{\\pict\\pngblip\\picw4\\pich4 89504e470d0a1a0a}after words\\par end}")},
        {"plain text", storedBody("plain words\r\nand a second line")},
        {"the encrypted form as stored", kEncryptedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = addItem(inbox, QString::fromLatin1(c.name), c.stored);
        const QStringList stored = itemRow(key);
        const quint64 writes = platform::testSeams::rtfWritesOnThisThread();
        std::unique_ptr<Shown> s = show(key);
        EXPECT_FALSE(s->editor.fHasUnsavedChange());
        EXPECT_EQ(s->editor.fLeave([&] { return s->editor.fSave(inbox).fNothingLeft(); }),
                  ItemEditor::LeaveResult::Leave);
        EXPECT_EQ(s->editor.fSave(inbox).kind, Kind::Unaltered);
        EXPECT_EQ(platform::testSeams::rtfWritesOnThisThread(), writes) << "no RTF written";

        typeAndTakeOut(s->doc);
        EXPECT_FALSE(s->editor.fHasUnsavedChange());
        EXPECT_EQ(s->editor.fSave(inbox).kind, Kind::Unaltered);
        EXPECT_EQ(itemRow(key), stored);

        // The first letter in the other case: an edit, stored.
        const QString text = s->fields.fPlainText();
        int at = 0;
        while (at < text.size() && !text.at(at).isLetter())
            ++at;
        ASSERT_LT(at, text.size());
        QTextCursor letter(&s->doc);
        letter.setPosition(at);
        letter.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QChar was = text.at(at);
        letter.insertText(was.isUpper() ? was.toLower() : was.toUpper());
        EXPECT_TRUE(s->editor.fHasUnsavedChange());
        EXPECT_EQ(s->editor.fSave(inbox).kind, Kind::Saved);
        EXPECT_NE(itemRow(key).value(10), stored.value(10));
    }
}

namespace {

// Fields whose text is shown in a bounded read-only form, as a text area shows a text too long
// for its rich layout.
class BoundedFields : public DocumentItemFields {
public:
    using DocumentItemFields::DocumentItemFields;
    bool fTextBounded() const override { return true; }
};

} // namespace

// A text shown in the bounded form is never written from there: a changed title is saved with
// the stored body byte for byte (the writer's RTF of the text would be other bytes), and
// leaving stores nothing. A text put there in place (an encryption) is stored as written.
TEST_P(ItemEditorTest, ATextShownInTheBoundedFormIsStoredAsItWasRead) {
    const QString stored =
        storedBody("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs20 words}");
    const int32_t key = addItem(inbox, QStringLiteral("Bounded"), stored);
    QTextDocument doc;
    BoundedFields fields(&doc, GetParam().style);
    ItemEditor editor(fields);
    ASSERT_TRUE(editor.fLoad(key));
    editor.sShow();
    EXPECT_FALSE(editor.fHasUnsavedChange());
    EXPECT_EQ(editor.fLeave([&] { return editor.fSave(inbox).fNothingLeft(); }),
              ItemEditor::LeaveResult::Leave);
    EXPECT_EQ(itemRow(key).value(10), stored);

    fields.sSetTitle(QStringLiteral("Bounded and renamed"));
    EXPECT_EQ(editor.fSave(inbox).kind, Kind::Saved);
    EXPECT_EQ(itemRow(key).value(8), QStringLiteral("Bounded and renamed"));
    EXPECT_EQ(itemRow(key).value(10), stored) << "the body byte for byte";

    // A text the program put in place is its own: stored as written.
    fields.sSetPlainText(kEncryptedText);
    editor.sMarkEncrypted();
    ASSERT_TRUE(editor.fHasUnsavedChange());
    EXPECT_EQ(editor.fSave(inbox).kind, Kind::Saved);
    EXPECT_TRUE(mItemBody::fIsEncryptedBody(itemRow(key).value(10)));
}

// A large row is read and its body decoded on a worker, the event loop turning before the row
// is held: showing it, Revert (decoded before anything is put back), the read-back after a
// save and the notice of a renewal alike. A changed long text is compared and its RTF encoded
// there too, and the stored bytes are the writer's. A read that fails says so and lets the
// item go, unless an edit is held.
TEST_P(ItemEditorTest, ALargeRowIsReadOffTheEventLoopAndAFailedReadLetsTheItemGo) {
    using testturns::EventLoopTurns;
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 ";
    for (int line = 0; line < 4000; ++line)
        rtf += "a line of the long note\\par ";
    rtf += "end}";
    const QString stored = storedBody(rtf);
    ASSERT_GE(stored.size(), 64 << 10) << "a large body";
    const int32_t key = addItem(inbox, QStringLiteral("Long"), stored);
    QTextDocument expected;
    platform::readRtf(rtf, &expected);

    Shown s(GetParam().style);
    {
        EventLoopTurns<QString> turns([&] { return s.editor.row().pk; });
        ASSERT_TRUE(s.editor.fLoad(key));
        EXPECT_TRUE(turns.sawAny([](const QString& pk) { return pk.isEmpty(); })) << "read before it is held";
    }
    s.editor.sShow();
    EXPECT_EQ(s.doc.toPlainText(), expected.toPlainText());
    EXPECT_FALSE(s.editor.fHasUnsavedChange());

    // Revert: decoded while the edited title is still in place.
    s.fields.sSetTitle(QStringLiteral("Edited"));
    QTextCursor(&s.doc).insertText(QStringLiteral("typed "));
    {
        EventLoopTurns<QString> turns([&] { return s.fields.fTitle(); });
        s.editor.sRevert();
        EXPECT_TRUE(turns.sawAny([](const QString& title) { return title == QStringLiteral("Edited"); }));
    }
    EXPECT_EQ(s.fields.fTitle(), QStringLiteral("Long"));
    EXPECT_EQ(s.doc.toPlainText(), expected.toPlainText());
    EXPECT_FALSE(s.editor.fHasUnsavedChange());

    // A save: compared and encoded before the store, read back before the new row is held.
    QTextCursor(&s.doc).insertText(QStringLiteral("typed "));
    const QString written = storedBody(platform::writeRtf(s.doc));
    const QString oldToken = s.editor.row().updateToken;
    {
        EventLoopTurns<std::pair<QString, QString>> turns(
            [&] { return std::make_pair(itemRow(key).value(10), s.editor.row().updateToken); });
        const SaveOutcome saved = s.editor.fSave(inbox);
        EXPECT_EQ(saved.kind, Kind::Saved);
        EXPECT_TRUE(saved.reloaded);
        EXPECT_TRUE(turns.sawAny([&](const auto& seen) { return seen.first == stored; }))
            << "before the store";
        EXPECT_TRUE(turns.sawAny([&](const auto& seen) {
            return seen.first == written && seen.second == oldToken;
        })) << "read back on a worker";
    }
    EXPECT_EQ(itemRow(key).value(10), written);
    EXPECT_NE(s.editor.row().updateToken, oldToken);
    EXPECT_FALSE(s.editor.fHasUnsavedChange());

    // Renewed elsewhere with nothing unsaved: read again before the new token is held.
    const QString heldToken = s.editor.row().updateToken;
    setItemToken(key, QStringLiteral("4000000000"));
    {
        EventLoopTurns<QString> turns([&] { return s.editor.row().updateToken; });
        EXPECT_EQ(s.editor.fTakeRenewedRow(key), ItemEditor::Renewal::Shown);
        EXPECT_TRUE(turns.sawAny([&](const QString& token) { return token == heldToken; }));
    }
    EXPECT_EQ(s.editor.row().updateToken, QStringLiteral("4000000000"));
    EXPECT_TRUE(boxTexts().isEmpty());

    // The row's table made unreadable: an edit stays with its token; otherwise the failure is
    // said and nothing is held.
    const QString savedText = s.doc.toPlainText();
    exec(QStringLiteral("ALTER TABLE bas_vau_main RENAME TO bas_vau_away"));
    QTextCursor(&s.doc).insertText(QStringLiteral("kept "));
    EXPECT_EQ(s.editor.fTakeRenewedRow(key), ItemEditor::Renewal::NotHeld);
    EXPECT_EQ(s.editor.row().pk, QString::number(key));
    EXPECT_TRUE(s.editor.fHasUnsavedChange());
    s.fields.sSetTitle(s.editor.fOriginalTitle());
    s.editor.sRevert(); // the held row shown again
    EXPECT_EQ(s.doc.toPlainText(), savedText);
    EXPECT_NE(s.editor.fTakeRenewedRow(key), ItemEditor::Renewal::Shown);
    EXPECT_FALSE(s.editor.row().fIsStored());
    EXPECT_TRUE(s.doc.isEmpty());
    EXPECT_FALSE(s.editor.fLoad(key));
    EXPECT_FALSE(s.editor.row().fIsStored());
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& box : boxes)
        EXPECT_TRUE(
            box.contains(QStringLiteral("This Item Could Not Be Read from the Vault ...\rError Message: no "
                                        "such table: bas_vau_main")))
            << box.toStdString();
    exec(QStringLiteral("ALTER TABLE bas_vau_away RENAME TO bas_vau_main"));
}

INSTANTIATE_TEST_SUITE_P(BothEditors, ItemEditorTest, testing::ValuesIn(kEditors),
                         [](const testing::TestParamInfo<EditorKind>& info) {
                             return std::string(info.param.name);
                         });
