/*
 * Forwards each item-sheet owner call to the single grid view that wGridView::instance() returns,
 * so a call made while no grid view exists first creates and shows one.
 */
#include "gridview/ui/cGridItemOwner.h"

#include "gridview/ui/wGridView.h"

QWidget* cGridItemOwner::fWindow() const {
    return wGridView::instance();
}

platform::RichTextEdit* cGridItemOwner::fTextArea() const {
    return wGridView::instance()->txtData;
}

void cGridItemOwner::sSetDefaultRTFSettings() {
    wGridView::instance()->sSetDefaultRTFSettings();
}

void cGridItemOwner::SETpJustDecrypted(bool value) {
    wGridView::instance()->SETpJustDecrypted(value);
}

void cGridItemOwner::sTextEncrypted() {
    wGridView::instance()->sLockEncryptedText();
}
