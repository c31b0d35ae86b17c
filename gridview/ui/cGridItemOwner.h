#pragma once

#include "app/ui/ItemSheetOwner.h"

// The grid view as the owner of the item sheets: its text area txtData, its default style
// (Verdana 14) and its own just-decrypted flag. Encrypting leaves its flag as it is (the grid
// view saves the encrypted text like any edit) and locks the text area. Every call reaches the
// grid view through its accessor.
class cGridItemOwner : public ItemSheetOwner {
public:
    QWidget* fWindow() const override;
    platform::RichTextEdit* fTextArea() const override;
    void sSetDefaultRTFSettings() override;
    void SETpJustDecrypted(bool value) override;
    bool fEncryptSetsJustDecrypted() const override { return false; }
    void sTextEncrypted() override;
};
