#pragma once

#include "crypto/ui/cSheetWindow.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class cSharedSecretEntry;

// The Encrypt Item sheet: a new Shared Secret and its confirmation, then the whole text of
// the owner's item editor becomes the encrypted item text of its RTF. One sheet per owner
// window, window-modal to it; window name "Encrypt File"; closes after Encrypt or Cancel.
class wEncryptItem : public cSheetWindow {
    Q_OBJECT
public:
    // The sheet of the owner's window: the open one, or a new one with empty fields.
    static wEncryptItem* sOpenFor(std::unique_ptr<ItemSheetOwner> owner);

    explicit wEncryptItem(std::unique_ptr<ItemSheetOwner> owner);
    ~wEncryptItem() override;

    // Encrypt (also Return): gate, encrypt in place, close. Cancel (also Escape): close.
    void pbEncrypt_Action();
    void pbCancel_Action();

    cSharedSecretEntry& entry() { return *m_entry; }

    QPushButton* pbEncrypt = nullptr;
    QPushButton* pbCancel = nullptr;
    QLineEdit* edtSecret = nullptr;
    QLabel* sttSharedSecret = nullptr;
    QLabel* sttInfo = nullptr;
    QLineEdit* edtSecretConfirm = nullptr;
    QLabel* sttSharedSecret1 = nullptr;

private:
    void _CreateControls0();

    std::unique_ptr<ItemSheetOwner> m_owner;
    cSharedSecretEntry* m_entry = nullptr;
};
