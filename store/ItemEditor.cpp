#include "store/ItemEditor.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStd.h"
#include "platform/LargeText.h"
#include "platform/Worker.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"
#include "store/mItemReadOnly.h"

#include <QTextDocument>

// ---- DocumentItemFields ----

QByteArray DocumentItemFields::fRtf() const {
    return platform::writeRtf(*m_doc);
}

QString DocumentItemFields::fPlainText() const {
    return m_doc->toPlainText();
}

void DocumentItemFields::sSetRtf(const QByteArray& rtf) {
    m_shown.sGiven([rtf](QTextDocument* doc) { platform::readRtf(rtf, doc); });
    m_shown.fGiven()(m_doc);
}

void DocumentItemFields::sSetPlainText(const QString& text) {
    m_shown.sGiven([text, style = m_style](QTextDocument* doc) {
        doc->setPlainText(text);
        mItemBody::sApplyDefaultStyle(doc, style);
    });
    m_shown.fGiven()(m_doc);
}

void DocumentItemFields::sClearText() {
    m_doc->setPlainText(QString());
    m_shown.sForget();
}

void DocumentItemFields::sMarkTextShown() {
    m_doc->setModified(false);
    m_shown.sMark(m_doc);
}

bool DocumentItemFields::fTextChanged() const {
    return m_shown.fChanged(*m_doc, platform::RtfDefaults::fromDocument(*m_doc),
                            [this] { return platform::writeRtf(*m_doc); });
}

// ---- ItemEditor ----

ItemEditor::BodyToShow ItemEditor::fBodyToShow(const QString& stored) {
    BodyToShow body;
    body.encrypted = mItemBody::fIsEncryptedBody(stored);
    // A stored value beginning with the marker is not decoded: it is shown as it is.
    if (mItemBody::fBeginsWithEncryptedMarker(stored)) {
        body.plain = stored;
        return body;
    }
    QByteArray decoded = mItemBody::fDecode(stored);
    body.rtf = mItemBody::fIsRtfText(decoded);
    if (body.rtf)
        body.rtfBytes = std::move(decoded);
    else
        body.plain = QString::fromUtf8(decoded);
    return body;
}

std::optional<ItemEditor::BodyToShow> ItemEditor::fBodyToShowWaiting(const QString& stored) {
    if (stored.size() < platform::kLargeText)
        return fBodyToShow(stored);
    return platform::waitForReadingOnWorker([stored] { return fBodyToShow(stored); });
}

ItemEditor::ReadRow ItemEditor::fRead(int32_t key, bool decode, const QString& held) {
    using Result = ReadRow::Result;
    // The body's size is known without reading it: a small row is read here, as ever.
    if (const std::optional<qint64> bytes = mDataBase::fItemBodyBytes(key);
        bytes && *bytes < platform::kLargeText) {
        if (std::optional<RecordSet> record = mDataBase::fFetchItembyPk(key)) {
            ReadRow read;
            if (record->recordCount() == 0) {
                read.result = Result::NoSuchItem;
                return read;
            }
            record->moveFirst();
            read.result = Result::Read;
            read.row = ItemRow::fromRecord(*record);
            read.sameBody = !held.isNull() && read.row.data == held;
            return read;
        }
        // A read that failed here is made again below, which tells why it failed.
    }
    // A large row (or one whose size could not be told) is read, decoded and compared on a
    // worker, on a read-only connection of its own: the event loop goes on meanwhile, without
    // user input. Quit asked meanwhile gives the read up.
    std::optional<ReadRow> onWorker =
        platform::waitForReadingOnWorker([datafile = mItemReadOnly::fVaultDatafile(), key, decode, held] {
            mItemReadOnly::StoredRow stored = mItemReadOnly::fReadStoredRow(datafile, key);
            ReadRow read;
            read.error = stored.error;
            switch (stored.result) {
            case mItemReadOnly::StoredBody::Result::Read:
                read.result = Result::Read;
                read.row = std::move(stored.row);
                if (decode)
                    read.body = fBodyToShow(read.row.data);
                read.sameBody = !held.isNull() && read.row.data == held;
                break;
            case mItemReadOnly::StoredBody::Result::NoSuchItem:
                read.result = Result::NoSuchItem;
                break;
            case mItemReadOnly::StoredBody::Result::Failed:
                read.result = Result::Failed;
                break;
            }
            return read;
        });
    if (!onWorker) {
        ReadRow givenUp;
        givenUp.result = Result::GivenUp;
        return givenUp;
    }
    ReadRow& read = *onWorker;
    const auto result = read.result == Result::Read         ? mItemReadOnly::StoredBody::Result::Read
                        : read.result == Result::NoSuchItem ? mItemReadOnly::StoredBody::Result::NoSuchItem
                                                            : mItemReadOnly::StoredBody::Result::Failed;
    mItemReadOnly::sReportRead(key, {result, QString(), read.error});
    return read;
}

void ItemEditor::sReadFailed(const QString& error) {
    mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("This Item Could Not Be Read from the Vault ...") +
                                         QLatin1Char('\r') + QStringLiteral("Error Message: ") + error);
    // Nothing is held that could be saved over what the vault holds.
    sClear();
    m_fields.sSetEnabled(false);
}

void ItemEditor::sHold(ItemRow row, std::optional<BodyToShow> body) {
    m_row = std::move(row);
    m_decoded = std::move(body);
}

bool ItemEditor::fLoad(int32_t key) {
    ReadRow read = fRead(key, true);
    switch (read.result) {
    case ReadRow::Result::Read:
        sHold(std::move(read.row), std::move(read.body));
        return true;
    case ReadRow::Result::NoSuchItem:
        return false;
    case ReadRow::Result::GivenUp:
        // Quit was asked: the editor holds no item, and the program is about to end.
        sClear();
        return false;
    case ReadRow::Result::Failed:
        break;
    }
    sReadFailed(read.error);
    return false;
}

ItemEditor::Renewal ItemEditor::fTakeRenewedRow(int32_t key) {
    if (key <= 0 || !m_row.fIsStored() || m_row.key() != key)
        return Renewal::NotHeld;
    const bool unsaved = m_inPlace != InPlace::None || fHasUnsavedChange();
    // Shown again when nothing is unsaved; otherwise the stored body is compared with the held
    // row's own (not the originals, which the fields gave back).
    ReadRow read = fRead(key, !unsaved, unsaved ? m_row.data : QString());
    switch (read.result) {
    case ReadRow::Result::NoSuchItem:
        if (unsaved)
            return Renewal::DeletedKept;
        sClear();
        return Renewal::Deleted;
    case ReadRow::Result::Failed:
    case ReadRow::Result::GivenUp:
        // An edit is never let go of for a read that failed or was given up.
        if (unsaved)
            return Renewal::NotHeld;
        if (read.result == ReadRow::Result::GivenUp)
            sClear();
        else
            sReadFailed(read.error);
        return Renewal::ReadFailed;
    case ReadRow::Result::Read:
        break;
    }
    if (!unsaved) {
        sHold(std::move(read.row), std::move(read.body));
        sShow();
        return Renewal::Shown;
    }
    if (read.row.title != m_row.title || !read.sameBody)
        return Renewal::Kept;
    sHold(std::move(read.row));
    return Renewal::Taken;
}

void ItemEditor::sClear() {
    m_fields.sSetTitle(QString());
    m_fields.sClearText();
    m_originalTitle.clear();
    sHold(ItemRow());
    // The body last shown goes with the row (a long one is tens of MB).
    m_encryptedOf = QString();
    m_encrypted = false;
    sClearInPlace();
    // Nothing is held, so nothing is locked.
    m_fields.sSetTextLocked(false);
    if (m_emptyFields == EmptyFields::Disable)
        m_fields.sSetEnabled(false);
}

bool ItemEditor::fStoredEncrypted() const {
    // Told when the body was decoded, while the row holds that body still.
    if (m_row.data.constData() == m_encryptedOf.constData() && m_row.data.size() == m_encryptedOf.size())
        return m_encrypted;
    return mItemBody::fIsEncryptedBody(m_row.data);
}

void ItemEditor::sShow() {
    if (!sPutRowInFields())
        return;
    // The encrypted form is locked: one key would leave a cipher text that no secret decrypts.
    m_fields.sSetEnabled(true);
    m_fields.sSetTextLocked(fStoredEncrypted());
}

bool ItemEditor::sPutRowInFields() {
    // Decoded before anything is put in place (on a worker for a large body, unless the worker
    // that read the row did it).
    const std::optional<BodyToShow> body =
        m_decoded ? std::exchange(m_decoded, std::nullopt) : fBodyToShowWaiting(m_row.data);
    if (body) {
        m_encryptedOf = m_row.data;
        m_encrypted = body->encrypted;
        m_fields.sSetTitle(m_row.title);
        if (body->rtf)
            m_fields.sSetRtf(body->rtfBytes);
        else
            m_fields.sSetPlainText(body->plain);
    }
    // Quit asked while the body was decoded or read into the text area gave that up: the
    // editor holds no item, so that the quit stores nothing of a text half shown.
    if (!body || platform::fQuitRequested()) {
        sClear();
        return false;
    }
    // The originals: the text as it now stands (nothing written), and the title.
    m_fields.sMarkTextShown();
    m_originalTitle = m_fields.fTitle();
    return true;
}

void ItemEditor::sShowRow(ItemRow row) {
    sHold(std::move(row));
    sShow();
}

ItemEditor::Elsewhere ItemEditor::fElsewhere() const {
    if (!m_row.fIsStored())
        return Elsewhere::Nothing;
    // The token alone tells: the body, however long, is read only when it is to be shown.
    const std::optional<RecordSet> stored = mDataBase::fFetchItemTokenbyPk(m_row.key());
    if (!stored)
        return Elsewhere::Nothing;
    if (stored->recordCount() == 0)
        return Elsewhere::Deleted;
    // Compared as the store compares tokens.
    if (stored->text(QStringLiteral("vau_updguid")).compare(m_row.updateToken, Qt::CaseInsensitive) != 0)
        return Elsewhere::Saved;
    return Elsewhere::Nothing;
}

std::optional<ItemEditor::Reverted> ItemEditor::sShowWhatIsStoredNow() {
    switch (fElsewhere()) {
    case Elsewhere::Nothing:
        return std::nullopt;
    case Elsewhere::Deleted:
        sClear();
        return Reverted::Deleted;
    case Elsewhere::Saved:
        break;
    }
    if (!fLoad(m_row.key())) {
        if (!m_row.fIsStored())
            return Reverted::ReadFailed; // said, and let go of
        // Deleted since the token was read.
        sClear();
        return Reverted::Deleted;
    }
    sShow();
    sClearInPlace();
    return Reverted::Shown;
}

void ItemEditor::sSayEditKept() const {
    switch (fElsewhere()) {
    case Elsewhere::Nothing:
        mCodebaseStd::sDisplayEditKeptMessage();
        return;
    case Elsewhere::Saved:
        mCodebaseStd::sDisplayEditKeptMessage(mCodebaseStd::EditKept::AlteredElsewhere);
        return;
    case Elsewhere::Deleted:
        mCodebaseStd::sDisplayEditKeptMessage(mCodebaseStd::EditKept::DeletedElsewhere);
        return;
    }
}

ItemEditor::Reverted ItemEditor::sRevert() {
    // Saved or deleted in another window since it was shown: the item as the vault holds it
    // (shown or let go of).
    if (const std::optional<Reverted> stored = sShowWhatIsStoredNow())
        return *stored;
    // The item shown again as its stored row has it: its originals renewed with it.
    if (!sPutRowInFields())
        return Reverted::ReadFailed;
    sClearInPlace();
    m_fields.sSetTextLocked(fStoredEncrypted());
    return Reverted::Shown;
}

bool ItemEditor::fHasUnsavedChange() const {
    if (!m_row.fIsStored()) {
        // Nothing stored, or a new item: anything typed is an edit.
        const QString title = m_fields.fTitle();
        return !m_fields.fPlainText().isEmpty() ||
               (!title.isEmpty() && title.compare(kNewItemTitle, Qt::CaseInsensitive) != 0);
    }
    return fFieldsChanged();
}

bool ItemEditor::fFieldsChanged() const {
    // The title first: it costs nothing to compare, and a changed one needs no look at the text.
    return m_fields.fTitle() != m_originalTitle || m_fields.fTextChanged();
}

void ItemEditor::sMarkDecrypted() {
    sClearInPlace();
    m_inPlace = InPlace::Decrypted;
    m_inPlaceData = m_fields.fRtf();
    m_fields.sSetTextLocked(false);
}

void ItemEditor::sMarkEncrypted() {
    sClearInPlace();
    m_inPlace = InPlace::Encrypted;
    m_inPlaceData = m_fields.fRtf();
}

void ItemEditor::sLockEncryptedText() {
    m_fields.sSetTextLocked(true);
}

void ItemEditor::sClearInPlace() {
    m_inPlace = InPlace::None;
    m_inPlaceData.clear();
    m_inPlaceSaveFailed = false;
}

ItemEditor::Leaving ItemEditor::fOnLeaving() const {
    switch (m_inPlace) {
    case InPlace::None:
        return Leaving::Save;
    case InPlace::Encrypted:
        return fHasUnsavedChange() ? Leaving::KeepEncryption : Leaving::Drop;
    case InPlace::Decrypted:
        // The decrypted text itself is never stored without Save; what was typed after it is
        // an edit, and so is a title that is not the stored one (typed before or after).
        return m_fields.fRtf() != m_inPlaceData || m_fields.fTitle() != m_originalTitle
                   ? Leaving::KeepDecryptedEdit
                   : Leaving::Drop;
    }
    return Leaving::Save;
}

ItemEditor::LeaveResult ItemEditor::fLeave(const std::function<bool()>& save) {
    switch (fOnLeaving()) {
    case Leaving::Drop:
        return LeaveResult::Leave;
    case Leaving::KeepEncryption:
        mCodebaseStd::sDisplayEncryptionKeptMessage(m_inPlaceSaveFailed);
        return LeaveResult::Kept;
    case Leaving::KeepDecryptedEdit:
        mCodebaseStd::sDisplayDecryptedEditKeptMessage(m_inPlaceSaveFailed);
        return LeaveResult::Kept;
    case Leaving::Save:
        break;
    }
    return save() || !fHasUnsavedChange() ? LeaveResult::Leave : LeaveResult::Refused;
}

SaveOutcome ItemEditor::fSave(int32_t insertCategoryPk) {
    using Kind = SaveOutcome::Kind;
    SaveOutcome outcome;
    const QString title = m_fields.fTitle();
    if (title.compare(kNewItemTitle, Qt::CaseInsensitive) == 0) {
        outcome.kind = Kind::InvalidTitle;
        return outcome;
    }
    if (title.isEmpty()) {
        outcome.kind = Kind::TitleRequired;
        return outcome;
    }
    // A change of letter case alone is a change. A new item has no originals: its title is one.
    if (!fFieldsChanged()) {
        outcome.kind = Kind::Unaltered;
        return outcome;
    }
    outcome.titleChanged = title != m_originalTitle;
    outcome.insert = !m_row.fIsStored();
    // A text shown in the bounded form as it was read is never written from there: the stored
    // body is stored again byte for byte. The RTF of a long text changed since it was shown is
    // written on a worker, and encoded there.
    QString encoded;
    if (m_fields.fTextBounded() && !outcome.insert && !m_fields.fTextChanged()) {
        encoded = m_row.data;
    } else {
        const QByteArray body = m_fields.fRtf();
        encoded = body.size() < platform::kLargeText
                      ? mItemBody::fEncode(body)
                      : platform::waitForWorker([body] { return mItemBody::fEncode(body); });
    }
    if (outcome.insert) {
        const std::optional<bool> sameTitle = mDataBase::fItemTitleExists(title);
        if (!sameTitle) {
            // The duplicate test could not be made: nothing is inserted on a guess.
            outcome.kind = Kind::TitleCheckFailed;
            outcome.result = -3;
            return outcome;
        }
        if (*sameTitle) {
            outcome.kind = Kind::TitleExists;
            return outcome;
        }
        if (!mDataBase::fCategoryExists(insertCategoryPk)) {
            outcome.kind = Kind::CategoryMissing;
            return outcome;
        }
        outcome.result = mDataBase::fInsertItem(insertCategoryPk, m_row.crmKey(), 1, QStringLiteral("Single"),
                                                title, m_row.metadata, encoded);
    } else {
        // The item keeps the category it has in the vault as it was read.
        outcome.result =
            mDataBase::fUpdateItem(m_row.updateToken, m_row.crmKey(), 1, QStringLiteral("Single"), title,
                                   m_row.metadata, encoded, m_row.categoryKey(), m_row.key());
    }
    if (outcome.result <= 0) {
        outcome.kind = Kind::Failed;
        m_inPlaceSaveFailed = m_inPlace != InPlace::None;
        return outcome;
    }
    outcome.kind = Kind::Saved;
    // What is shown now is stored: nothing changed in place is left unsaved.
    sClearInPlace();
    // The stored version is shown, with its originals and its new token.
    outcome.reloaded = fLoad(outcome.result);
    if (outcome.reloaded)
        sShow();
    return outcome;
}

QString ItemEditor::fSaveErrorText(int32_t result) const {
    // An update that found no row: the item was deleted after it was shown.
    if (result == mDataBase::kNoSuchItem && m_row.fIsStored())
        return QStringLiteral("This Item No Longer Exists: It Was Deleted in Another Window ...") +
               QLatin1Char('\r') + QStringLiteral("Your Changes Stay Here to be Copied ...");
    return QStringLiteral("Error Updating Record: ") + m_row.pk + QLatin1Char('\r') +
           QStringLiteral("Result: ") + QString::number(result);
}

QString ItemEditor::fSaveRefusedText(SaveOutcome::Kind kind) {
    switch (kind) {
    case SaveOutcome::Kind::TitleExists:
        return QStringLiteral("A Record with this Title Already Exists ...");
    case SaveOutcome::Kind::CategoryMissing:
        return QStringLiteral("Please Select a Category First ...");
    default:
        return {};
    }
}

bool ItemEditor::fKeepWindowOpen(LeaveResult left) {
    switch (left) {
    case LeaveResult::Leave:
        return false;
    case LeaveResult::Kept:
        return true;
    case LeaveResult::Refused:
        break;
    }
    return !mCodebaseStd::fAskDiscardUnsavedEdit();
}
