#pragma once

#include "platform/rtf/RtfWriter.h"
#include "store/ItemRow.h"
#include "store/ShownText.h"
#include "store/mItemBody.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The two fields of an item editor as the rules see them: the title and the styled text.
// Each window gives its own (its title field and text area, with its default style).
class ItemFields {
public:
    virtual ~ItemFields() = default;
    virtual QString fTitle() const = 0;
    virtual void sSetTitle(const QString& title) = 0;
    // The RTF of the styled text (ASCII), as the stored body holds it. A long text changed since
    // it was shown is written on a worker while the GUI thread waits.
    virtual QByteArray fRtf() const = 0;
    virtual QString fPlainText() const = 0;
    // Replaces the styled text by the RTF `rtf`.
    virtual void sSetRtf(const QByteArray& rtf) = 0;
    // Replaces the styled text by plain text in the editor's default style.
    virtual void sSetPlainText(const QString& text) = 0;
    // Empties the styled text (no style applied).
    virtual void sClearText() = 0;
    // Takes the text in place, just put there by sSetRtf or sSetPlainText, as the item's text as
    // shown: what fTextChanged compares with.
    virtual void sMarkTextShown() = 0;
    // True when the text differs from the one marked shown (always, with none marked since the
    // text was emptied). While the text area holds the document shown, unchanged and unmodified,
    // that is known without writing anything; otherwise the writer's RTF of the text now is
    // compared with the writer's RTF of the text as shown, never with the stored body: the
    // reader leaves out what the editor cannot hold (pictures, say), so a body of another
    // program, or of plain text, shown and left alone is no change.
    virtual bool fTextChanged() const = 0;
    // True while the text is shown in a bounded read-only form (a text too long for the rich
    // layout): it is never written from there. Unchanged, the stored body stands as it is.
    virtual bool fTextBounded() const { return false; }
    // Locks the styled text or opens it. Locked, it is read-only (read, selected and copied,
    // never typed into), and the window's lock picture, where it has one, is closed.
    virtual void sSetTextLocked(bool locked) = 0;
    // Enables or disables both fields.
    virtual void sSetEnabled(bool enabled) = 0;

protected:
    // The text as shown, and how the text last given was made: what fTextChanged compares with.
    ShownText m_shown;
};

// The fields as a text document and a title text, with no widget.
class DocumentItemFields : public ItemFields {
public:
    DocumentItemFields(QTextDocument* doc, mItemBody::TextStyle style)
        : m_doc(doc), m_style(std::move(style)) {}
    QString fTitle() const override { return m_title; }
    void sSetTitle(const QString& title) override { m_title = title; }
    QByteArray fRtf() const override;
    QString fPlainText() const override;
    void sSetRtf(const QByteArray& rtf) override;
    void sSetPlainText(const QString& text) override;
    void sClearText() override;
    void sMarkTextShown() override;
    bool fTextChanged() const override;
    // A document alone has no widget to lock or disable.
    void sSetTextLocked(bool) override {}
    void sSetEnabled(bool) override {}

private:
    QTextDocument* m_doc;
    mItemBody::TextStyle m_style;
    QString m_title;
};

// What a save came to. Each window turns it into its own log lines and messages.
struct SaveOutcome {
    enum class Kind {
        Saved,            // stored; `result` is the item key
        Unaltered,        // nothing to store
        InvalidTitle,     // the title is "New Item ..." (letter case ignored)
        TitleRequired,    // the title is empty
        TitleExists,      // a new item whose title another item has (letter case ignored)
        TitleCheckFailed, // a new item whose title could not be looked up: nothing inserted
        CategoryMissing,  // a new item without an existing category
        Failed,           // the store refused or failed; `result` is its code (-1,
                          // mDataBase::kNoSuchItem, -3)
    };
    Kind kind = Kind::Unaltered;
    int32_t result = 0;
    // The save was an insert (a new item), and the title differed from the one shown.
    bool insert = false;
    bool titleChanged = false;
    // After a store: the row was read back and shown (the originals renewed).
    bool reloaded = false;

    bool fStored() const { return kind == Kind::Saved; }
    // True when no edit is left that the save should have stored.
    bool fNothingLeft() const { return kind == Kind::Saved || kind == Kind::Unaltered; }
};

// The rules of one item editor, without widgets: the item it holds, showing it, the
// unsaved-change test, the save (update under the optimistic check, or insert), and what
// happens to a text just encrypted or decrypted in place when the user leaves the item.
// Whatever shows an item, takes it back or lets it go also sets the fields' lock and enabled
// state: an item whose stored body is the encrypted form is shown locked, to be read and
// copied, and only Decrypt Item opens it.
class ItemEditor {
public:
    // A text changed in place by the item sheets, not stored yet.
    enum class InPlace {
        None,
        Decrypted, // the plain text of an encrypted item (never stored without Save)
        Encrypted, // the encrypted text of an item still stored in clear
    };
    // What leaving the item (another item chosen, the window closed) is to do.
    enum class Leaving {
        Save,              // save the edit first, as usual
        Drop,              // move on without saving (a decryption left unchanged)
        KeepEncryption,    // stay: the encryption has not been saved
        KeepDecryptedEdit, // stay: text typed after a decryption has not been saved
    };

    // The fields of an editor that holds no item: kept enabled as they were (the main window,
    // where a new item can be typed), or disabled (the grid view, which makes no new items).
    enum class EmptyFields { KeepEnabled, Disable };

    static inline const QString kNewItemTitle = QStringLiteral("New Item ...");

    explicit ItemEditor(ItemFields& fields, EmptyFields empty = EmptyFields::KeepEnabled)
        : m_fields(fields), m_emptyFields(empty) {}

    const ItemRow& row() const { return m_row; }
    const QString& fOriginalTitle() const { return m_originalTitle; }

    // Reads the item's row from the vault (a large one on a worker, its body decoded there for
    // sShow); false when none came back: the row kept as it was when the item is not there, and
    // when the read failed, that said and the editor holding no item (emptied, fields disabled).
    // Quit asked while a large row is read gives the read up: the editor holds no item.
    bool fLoad(int32_t key);
    // What taking a row renewed elsewhere came to.
    enum class Renewal {
        NotHeld,     // another item or none is held, or the row could not be read while an edit is
                     // held: nothing changed
        ReadFailed,  // nothing was unsaved and the row could not be read: that was said, and the
                     // editor holds no item (emptied, fields disabled); or its read was given up
                     // for a Quit, and the editor holds no item without a word
        Shown,       // nothing was unsaved: the stored row is shown again
        Taken,       // the title and body are stored as the held row has them: its new token,
                     // category, contact and dates are taken, and the fields keep what was typed
        Kept,        // the title or body was saved elsewhere meanwhile: the old token is kept, so
                     // the next save is refused as altered elsewhere and the edit stays
        Deleted,     // the item is gone and nothing was unsaved: the editor is empty
        DeletedKept, // the item is gone and the edit stays (its save says the item no longer
                     // exists; nothing is inserted in its place)
    };
    // Another statement renewed the update token of item `key` (a save, a contact link or its
    // removal, a category move in another window) or deleted it. A token is taken only
    // together with the title and body it stands for.
    Renewal fTakeRenewedRow(int32_t key);
    // Says that the edit stays on screen (after leaving the item found a save refused or
    // failed), and what works: the item saved in another window meanwhile can only be
    // reverted and changed again, and one deleted there only copied.
    void sSayEditKept() const;
    // Empties the row, the originals and both fields, and ends the in-place state: it belongs
    // to the item it was made on. The emptied text is open, and the fields are enabled or not
    // as EmptyFields says.
    void sClear();
    // Puts the row's title and stored body into the fields and records the originals. Both
    // fields are enabled, and the text is locked when the stored body is the encrypted form.
    // Quit asked while a long body is read gives it up: the editor then holds no item.
    void sShow();
    // Holds `row`, read elsewhere, and shows it as sShow does.
    void sShowRow(ItemRow row);
    // True when the held row's stored body is the encrypted form, stored verbatim or as RTF
    // (mItemBody::fIsEncryptedBody): it is shown locked, and only Decrypt Item opens it.
    bool fStoredEncrypted() const;
    // Puts the originals back into the fields, locked as the stored body asks; a text changed
    // in place is dropped with it. The fields' enabled state stays (the grid view's fields
    // resting after a save stay so). An item saved in another window since it was shown is
    // shown as stored now (its new token with it), and one deleted there is let go of (the
    // editor empty). A row that could not be read is said, and the editor holds no item, as
    // it does without a word when Quit gave its reading up.
    enum class Reverted { Shown, Deleted, ReadFailed };
    Reverted sRevert();

    // True when the fields hold an edit that is not in the vault; a change of letter case
    // alone counts. With no stored item, any text or title other than "New Item ..." counts.
    // An item left as shown costs nothing to ask about (ItemFields::fTextChanged).
    bool fHasUnsavedChange() const;

    // The text was just decrypted or encrypted in place by an item sheet. The title stays an
    // edit of its own: leaving compares it with the stored one. A decrypted text is open.
    void sMarkDecrypted();
    void sMarkEncrypted();
    // Encrypt Item put the encrypted form in place: it is locked as a stored encrypted body is,
    // until the item is shown again (a save, Revert) or Decrypt Item opens it.
    void sLockEncryptedText();
    // Forgets the in-place state (an item is shown again).
    void sClearInPlace();
    InPlace fInPlace() const { return m_inPlace; }
    // The just-decrypted flag of the editor: set while the text was changed in place.
    bool fJustDecrypted() const { return m_inPlace != InPlace::None; }
    Leaving fOnLeaving() const;
    // What leaving the item came to.
    enum class LeaveResult {
        Leave,   // nothing is left unsaved: move on
        Refused, // the save was refused or failed (the window has said why): stay
        Kept,    // an encryption or decrypted edit stays on screen with its message: stay
    };
    // Leaves the item as fOnLeaving says: says why an edit made in place stays, or runs the
    // window's own save (which shows its messages) and tells whether anything is left unsaved.
    LeaveResult fLeave(const std::function<bool()>& save);

    // Saves the fields when they changed: an update of the held item (its own category, its
    // token), or an insert into `insertCategoryPk` after the duplicate-title test. After a
    // store the row is read back and shown.
    SaveOutcome fSave(int32_t insertCategoryPk);

    // The warning text of a save the store refused or failed.
    QString fSaveErrorText(int32_t result) const;
    // The warning of a save refused before anything was written (a new item whose title
    // another item has, a new item without an existing category); empty for other outcomes.
    static QString fSaveRefusedText(SaveOutcome::Kind kind);
    // Whether a window closing with this item stays open, from what leaving the item came to:
    // it closes when nothing is left unsaved, stays with a text changed in place (its message
    // has said why), and asks whether to discard an edit that could not be saved.
    static bool fKeepWindowOpen(LeaveResult left);

private:
    // What showing a stored body puts into the text field: RTF, or plain text.
    struct BodyToShow {
        bool rtf = false;
        QByteArray rtfBytes;
        QString plain;
        // The stored body is the encrypted form (mItemBody::fIsEncryptedBody), told where it is
        // decoded: for a large body that reads its whole text.
        bool encrypted = false;
    };
    static BodyToShow fBodyToShow(const QString& stored);
    // The same, decoded on a worker for a large body: nothing when Quit was asked meanwhile.
    static std::optional<BodyToShow> fBodyToShowWaiting(const QString& stored);
    // The item's row as the vault holds it now: a large one read on a worker (and, with
    // `decode`, its body decoded there), a smaller one on the vault connection. `held`, when
    // not null, is compared with the stored body (there too): `sameBody` says whether they are
    // equal.
    struct ReadRow {
        // GivenUp: Quit was asked while the row was read on a worker.
        enum class Result { Read, NoSuchItem, Failed, GivenUp };
        Result result = Result::Failed;
        ItemRow row;
        std::optional<BodyToShow> body;
        bool sameBody = false;
        QString error; // the database's words for a failure
    };
    static ReadRow fRead(int32_t key, bool decode, const QString& held = QString());
    // Says that the item could not be read and holds no item: emptied, fields disabled.
    void sReadFailed(const QString& error);
    // Holds `row`; `body`, when given, is its stored body decoded, for the next sShow.
    void sHold(ItemRow row, std::optional<BodyToShow> body = std::nullopt);
    // What another window did to the held item since it was read: saved it (the stored token
    // is another), deleted it, or nothing (also when no stored item is held or the read failed).
    enum class Elsewhere { Nothing, Saved, Deleted };
    Elsewhere fElsewhere() const;
    // Shows the held item as the vault holds it now when another window saved or deleted it
    // since it was read (deleted, or a read that failed: the editor is emptied) and says what
    // came of it; nothing when it was not.
    std::optional<Reverted> sShowWhatIsStoredNow();
    // Puts the row's title and stored body into the fields and takes them as the originals (a
    // large body decoded on a worker, unless the read did that already). False when Quit was
    // asked meanwhile: the editor then holds no item.
    bool sPutRowInFields();
    // The title or the text differs from what was shown.
    bool fFieldsChanged() const;

    ItemFields& m_fields;
    EmptyFields m_emptyFields;
    ItemRow m_row;
    QString m_originalTitle;
    InPlace m_inPlace = InPlace::None;
    // The held row's body decoded on the worker that read it, until it is shown.
    std::optional<BodyToShow> m_decoded;
    // Whether the stored body last put into the fields is the encrypted form, and that body.
    QString m_encryptedOf;
    bool m_encrypted = false;
    // The text right after it was changed in place.
    QByteArray m_inPlaceData;
    // The store refused or failed a save of the text changed in place: saving again cannot help.
    bool m_inPlaceSaveFailed = false;
};
