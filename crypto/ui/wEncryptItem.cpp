#include "crypto/ui/wEncryptItem.h"

#include "crypto/mEncryptionINT.h"
#include "crypto/ui/cSharedSecretEntry.h"
#include "platform/ui/RichTextEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

wEncryptItem* wEncryptItem::sOpenFor(std::unique_ptr<ItemSheetOwner> owner) {
    return fOpenItemSheet<wEncryptItem>(std::move(owner));
}

wEncryptItem::wEncryptItem(std::unique_ptr<ItemSheetOwner> owner)
    : cSheetWindow(fPatternOf(mWindowLinks::Window::EncryptItem), owner->fWindow()),
      m_owner(std::move(owner)) {
    setWindowTitle(QStringLiteral("Encrypt Item"));
    setWindowModality(Qt::WindowModal);
    // The form declares 514 by 86, which would cut off the buttons; the sheet keeps its
    // full height.
    setFormSize(QSize(514, 150), QSize(514, 150), QSize(514, 150));
    _CreateControls0();
}

wEncryptItem::~wEncryptItem() = default;

void wEncryptItem::_CreateControls0() {
    using platform::Lock;
    const platform::Locks leftTop = Lock::Left | Lock::Top;
    m_entry = new cSharedSecretEntry(form());
    edtSecret = m_entry->edtSecret;
    const SecretForm f = fBuildSecretForm(edtSecret, QStringLiteral("Encrypt"), 110);
    sttSharedSecret = f.caption;
    pbEncrypt = f.defaultButton;
    pbCancel = f.cancelButton;
    sttSharedSecret1 = cSharedSecretEntry::fNewCaption(form(), QStringLiteral("Confirm"), 80);
    place(sttSharedSecret1, QRect(20, 46, 80, 20), leftTop);
    edtSecretConfirm = m_entry->edtSecretConfirm;
    place(edtSecretConfirm, QRect(112, 46, 382, 21), leftTop);
    sttInfo = m_entry->sttInfo;
    place(sttInfo, QRect(112, 78, 382, 20), Lock::Left | Lock::Right | Lock::Top);
    setTabOrder(edtSecret, edtSecretConfirm);
    setTabOrder(edtSecretConfirm, pbEncrypt);
    connect(pbEncrypt, &QPushButton::clicked, this, &wEncryptItem::pbEncrypt_Action);
    connect(pbCancel, &QPushButton::clicked, this, &wEncryptItem::pbCancel_Action);
}

void wEncryptItem::pbEncrypt_Action() {
    platform::RichTextEdit* area = m_owner->fTextArea();
    if (!area)
        return;
    // A long text's RTF is written, and its cipher text made and put into a document, on a
    // worker while the window waits (user input held); a long cipher text is one line, which
    // the area shows in its bounded form.
    const QByteArray rtf = area->toRtfWaiting();
    if (rtf.isEmpty())
        return;
    if (!m_entry->fConfirmKeysMatch())
        return;
    // Given up for Quit, the area holds the text as it was: nothing was encrypted.
    if (!area->showPlainText(rtf.size(), [secret = m_entry->fSecret(), rtf] {
            return mEncryptionINT::fEncryptString(secret, QString::fromUtf8(rtf));
        }))
        return;
    if (m_owner->fEncryptSetsJustDecrypted())
        m_owner->SETpJustDecrypted(true);
    // The owner locks the encrypted text: read-only, still to be selected and copied.
    m_owner->sTextEncrypted();
    close();
}

void wEncryptItem::pbCancel_Action() {
    close();
}
