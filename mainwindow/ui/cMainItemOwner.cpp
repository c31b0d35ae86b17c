/*
 * Forwards each item-sheet owner call to the main window through wMain::instance(), which creates
 * and shows that window when none exists yet.
 */
#include "mainwindow/ui/cMainItemOwner.h"

#include "mainwindow/ui/wMain.h"

QWidget* cMainItemOwner::fWindow() const {
    return wMain::instance();
}

platform::RichTextEdit* cMainItemOwner::fTextArea() const {
    return wMain::instance()->txtData;
}

void cMainItemOwner::sSetDefaultRTFSettings() {
    wMain::instance()->sSetDefaultRTFSettings();
}

void cMainItemOwner::SETpJustDecrypted(bool value) {
    wMain::instance()->SETpJustDecrypted(value);
}

void cMainItemOwner::sTextEncrypted() {
    wMain::instance()->sTextEncrypted();
}
