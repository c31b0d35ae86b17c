#pragma once

#include "app/ui/ItemSheetOwner.h"

// The main window as the owner of the item sheets: its text area txtData, its default
// style (Arial 12) and its just-decrypted flag, which encrypting sets (the encryption waits
// for an explicit save); the encrypted text is locked. Every call reaches the main window
// through its accessor.
class cMainItemOwner : public ItemSheetOwner {
public:
    QWidget* fWindow() const override;
    platform::RichTextEdit* fTextArea() const override;
    void sSetDefaultRTFSettings() override;
    void SETpJustDecrypted(bool value) override;
    void sTextEncrypted() override;
    bool fEncryptSetsJustDecrypted() const override { return true; }
};
