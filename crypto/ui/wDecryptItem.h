#pragma once

#include "crypto/ui/cSheetWindow.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// The Decrypt Item sheet: the Shared Secret of the encrypted item text the owner's editor
// shows, then the plain text back in place (styled when it is RTF). One sheet per owner
// window, window-modal to it; window name "Decrypt File"; closes after Decrypt (whatever
// came of it) or Cancel.
class wDecryptItem : public cSheetWindow {
    Q_OBJECT
public:
    // The sheet of the owner's window: the open one, or a new one with an empty field.
    static wDecryptItem* sOpenFor(std::unique_ptr<ItemSheetOwner> owner);

    explicit wDecryptItem(std::unique_ptr<ItemSheetOwner> owner);
    ~wDecryptItem() override;

    // Decrypt (also Return) and Cancel (also Escape).
    void pbDecrypt_Action();
    void pbCancel_Action();

    QPushButton* pbDecrypt = nullptr;
    QPushButton* pbCancel = nullptr;
    QLineEdit* edtSecret = nullptr;
    QLabel* sttSharedSecret = nullptr;

private:
    void _CreateControls0();

    std::unique_ptr<ItemSheetOwner> m_owner;
};
