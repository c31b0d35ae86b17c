#include "crypto/ui/wDecryptItem.h"

#include "app/mCodebaseStd.h"
#include "crypto/mEncryptionINT.h"
#include "crypto/ui/cSharedSecretEntry.h"
#include "platform/LargeText.h"
#include "platform/Worker.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

wDecryptItem* wDecryptItem::sOpenFor(std::unique_ptr<ItemSheetOwner> owner) {
    return fOpenItemSheet<wDecryptItem>(std::move(owner));
}

wDecryptItem::wDecryptItem(std::unique_ptr<ItemSheetOwner> owner)
    : cSheetWindow(fPatternOf(mWindowLinks::Window::DecryptItem), owner->fWindow()),
      m_owner(std::move(owner)) {
    setWindowTitle(QStringLiteral("Decrypt Item"));
    setWindowModality(Qt::WindowModal);
    setFormSize(QSize(514, 86), QSize(514, 86), QSize(514, 86));
    _CreateControls0();
}

wDecryptItem::~wDecryptItem() = default;

void wDecryptItem::_CreateControls0() {
    edtSecret = cSharedSecretEntry::fNewSecretField(form());
    const SecretForm f = fBuildSecretForm(edtSecret, QStringLiteral("Decrypt"), 46);
    sttSharedSecret = f.caption;
    pbDecrypt = f.defaultButton;
    pbCancel = f.cancelButton;
    connect(pbDecrypt, &QPushButton::clicked, this, &wDecryptItem::pbDecrypt_Action);
    connect(pbCancel, &QPushButton::clicked, this, &wDecryptItem::pbCancel_Action);
}

void wDecryptItem::pbDecrypt_Action() {
    using Outcome = mEncryptionINT::ItemDecryption::Outcome;
    platform::RichTextEdit* area = m_owner->fTextArea();
    if (!area)
        return;
    // The cipher text as it is, also when it is shown broken into display lines.
    const QString text = area->plainText();
    if (text.isEmpty())
        return;
    const QString secret = edtSecret->text();
    const auto decrypt = [secret, text] { return mEncryptionINT::fDecryptItemText(secret, text); };
    // A long one is deciphered on a worker while the window waits (user input held). Quit asked
    // meanwhile gives the decipherment up: the area holds the cipher text as it was.
    const std::optional<mEncryptionINT::ItemDecryption> deciphered =
        text.size() < platform::kLargeText ? std::make_optional(decrypt())
                                           : platform::waitForReadingOnWorker(decrypt);
    if (!deciphered)
        return;
    const mEncryptionINT::ItemDecryption& result = *deciphered;
    switch (result.outcome) {
    case Outcome::GivenUp:
        return;
    case Outcome::NotBase64:
        mCodebaseStd::sDisplayWarningMessage(QStringLiteral("String Encryption Failed ..."));
        break;
    case Outcome::WrongSecret:
        // The encrypted text, the editor's state and the owner's flag stay as they were.
        mCodebaseStd::sDisplayWarningMessage(QStringLiteral("The Shared Secret appears to be Incorrect ..."));
        break;
    case Outcome::Decrypted:
        if (mItemBody::fIsRtfText(result.text)) {
            // Given up for Quit, the area holds the cipher text as it was: nothing was decrypted.
            if (!area->setRtf(result.text.toUtf8()))
                return;
        } else if (result.text.size() >= platform::kLargeText) {
            // Put into a document on a worker, in the area's default font.
            if (!area->showPlainText(result.text.size(), [text = result.text] { return text; }))
                return;
        } else {
            area->setPlainText(result.text);
            m_owner->sSetDefaultRTFSettings();
        }
        area->setEnabled(true);
        area->setReadOnly(false);
        m_owner->SETpJustDecrypted(true);
        break;
    }
    close();
}

void wDecryptItem::pbCancel_Action() {
    close();
}
