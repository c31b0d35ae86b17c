#include "store/ItemEditor.h"

#include "app/mCodebaseStd.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QTextDocument>

// ---- ShownText ----

namespace {

bool sameDefaults(const platform::RtfDefaults& a, const platform::RtfDefaults& b) {
    return a.fontFamily == b.fontFamily && a.pointSize == b.pointSize && a.colour == b.colour;
}

} // namespace

ShownText::~ShownText() {
    QObject::disconnect(m_watch);
}

void ShownText::sMark(QTextDocument* doc, Fill fill, const QByteArray& written,
                      const platform::RtfDefaults& defaults) {
    QObject::disconnect(m_watch);
    m_doc = doc;
    m_fill = std::move(fill);
    m_font = doc->defaultFont();
    m_rtf = written;
    m_rtfDefaults = defaults;
    m_marked = true;
    m_changed = false;
    // Any change of the text counts, typed or put there by a program, also one undone since.
    m_watch = QObject::connect(doc, &QTextDocument::contentsChange, [this] { m_changed = true; });
}

void ShownText::sForget() {
    QObject::disconnect(m_watch);
    m_marked = false;
    m_doc = nullptr;
    m_fill = {};
    m_rtf.clear();
}

bool ShownText::fChanged(const QTextDocument& doc, const platform::RtfDefaults& now,
                         const std::function<QByteArray()>& rtfNow) const {
    if (!m_marked)
        return true;
    if (m_doc.data() == &doc && !m_changed && !doc.isModified())
        return false;
    const bool written = !m_rtf.isEmpty();
    const platform::RtfDefaults defaults = written ? m_rtfDefaults : now;
    const QByteArray text = sameDefaults(defaults, now) ? rtfNow() : platform::writeRtf(doc, defaults);
    if (!written) {
        // The text as shown, made again as it was made.
        QTextDocument shown;
        shown.setDefaultFont(m_font);
        if (m_fill)
            m_fill(&shown);
        m_rtf = platform::writeRtf(shown, defaults);
        m_rtfDefaults = defaults;
    }
    return text != m_rtf;
}

// ---- DocumentItemFields ----

QString DocumentItemFields::fRtf() const {
    return QString::fromUtf8(platform::writeRtf(*m_doc));
}

QString DocumentItemFields::fPlainText() const {
    return m_doc->toPlainText();
}

void DocumentItemFields::sSetRtf(const QByteArray& rtf) {
    m_lastFill = [rtf](QTextDocument* doc) { platform::readRtf(rtf, doc); };
    m_lastFill(m_doc);
}

void DocumentItemFields::sSetPlainText(const QString& text) {
    m_lastFill = [text, style = m_style](QTextDocument* doc) {
        doc->setPlainText(text);
        mItemBody::sApplyDefaultStyle(doc, style);
    };
    m_lastFill(m_doc);
}

void DocumentItemFields::sClearText() {
    m_doc->setPlainText(QString());
    m_lastFill = {};
    m_shown.sForget();
}

void DocumentItemFields::sMarkTextShown() {
    m_doc->setModified(false);
    m_shown.sMark(m_doc, m_lastFill);
}

bool DocumentItemFields::fTextChanged() const {
    return m_shown.fChanged(*m_doc, platform::RtfDefaults::fromDocument(*m_doc),
                            [this] { return platform::writeRtf(*m_doc); });
}

// ---- ItemEditor ----

std::optional<ItemRow> ItemEditor::fRead(int32_t key, bool* gone) {
    std::optional<RecordSet> record = mDataBase::fFetchItembyPk(key);
    if (gone)
        *gone = record && record->recordCount() == 0;
    if (!record || record->recordCount() == 0)
        return std::nullopt;
    record->moveFirst();
    return ItemRow::fromRecord(*record);
}

bool ItemEditor::fLoad(int32_t key) {
    std::optional<ItemRow> row = fRead(key);
    if (!row)
        return false;
    m_row = std::move(*row);
    return true;
}

ItemEditor::Renewal ItemEditor::fTakeRenewedRow(int32_t key) {
    if (key <= 0 || !m_row.fIsStored() || m_row.key() != key)
        return Renewal::NotHeld;
    bool gone = false;
    std::optional<ItemRow> stored = fRead(key, &gone);
    if (gone) {
        if (m_inPlace != InPlace::None || fHasUnsavedChange())
            return Renewal::DeletedKept;
        sClear();
        return Renewal::Deleted;
    }
    if (!stored)
        return Renewal::NotHeld;
    if (m_inPlace == InPlace::None && !fHasUnsavedChange()) {
        m_row = std::move(*stored);
        sShow();
        return Renewal::Shown;
    }
    // The held row's own title and body (not the originals, which the fields gave back).
    if (stored->title != m_row.title || stored->data != m_row.data)
        return Renewal::Kept;
    m_row = std::move(*stored);
    return Renewal::Taken;
}

void ItemEditor::sClear() {
    m_fields.sSetTitle(QString());
    m_fields.sClearText();
    m_originalTitle.clear();
    m_row = ItemRow();
    sClearInPlace();
    // Nothing is held, so nothing is locked.
    m_fields.sSetTextLocked(false);
    if (m_emptyFields == EmptyFields::Disable)
        m_fields.sSetEnabled(false);
}

bool ItemEditor::fStoredEncrypted() const {
    return mItemBody::fIsEncryptedBody(m_row.data);
}

void ItemEditor::sShow() {
    sPutRowInFields();
    // The encrypted form is locked: one key would leave a cipher text that no secret decrypts.
    m_fields.sSetEnabled(true);
    m_fields.sSetTextLocked(fStoredEncrypted());
}

void ItemEditor::sPutRowInFields() {
    const QString& stored = m_row.data;
    m_fields.sSetTitle(m_row.title);
    // A stored value beginning with the marker is not decoded: it is shown as it is.
    if (mItemBody::fBeginsWithEncryptedMarker(stored)) {
        m_fields.sSetPlainText(stored);
    } else {
        const QByteArray decoded = mItemBody::fDecode(stored);
        if (mItemBody::fIsRtfText(decoded))
            m_fields.sSetRtf(decoded);
        else
            m_fields.sSetPlainText(QString::fromUtf8(decoded));
    }
    // The originals: the text as it now stands (nothing written), and the title.
    m_fields.sMarkTextShown();
    m_originalTitle = m_fields.fTitle();
}

void ItemEditor::sShowRow(ItemRow row) {
    m_row = std::move(row);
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

bool ItemEditor::sShowWhatIsStoredNow() {
    switch (fElsewhere()) {
    case Elsewhere::Nothing:
        return false;
    case Elsewhere::Deleted:
        sClear();
        return true;
    case Elsewhere::Saved:
        break;
    }
    if (!fLoad(m_row.key()))
        return false;
    sShow();
    sClearInPlace();
    return true;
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

void ItemEditor::sRevert() {
    // Saved or deleted in another window since it was shown: the item as the vault holds it
    // (shown or let go of).
    if (sShowWhatIsStoredNow())
        return;
    // The item shown again as its stored row has it: its originals renewed with it.
    sPutRowInFields();
    sClearInPlace();
    m_fields.sSetTextLocked(fStoredEncrypted());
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
    // body is stored again byte for byte.
    const bool storedText = m_fields.fTextBounded() && !outcome.insert && !m_fields.fTextChanged();
    const QString encoded = storedText ? m_row.data : mItemBody::fEncode(m_fields.fRtf().toUtf8());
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
