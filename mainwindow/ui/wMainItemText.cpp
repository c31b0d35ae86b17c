// The item text of the main window in its three forms: the styled text of the editor, its
// RTF, and the stored body.
#include "mainwindow/ui/wMain.h"

#include "app/mImages.h"
#include "platform/Wait.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QCoreApplication>
#include <QLabel>

QString wMain::fItemRTF() const {
    return QString::fromUtf8(txtData->toRtf());
}

QString wMain::fItemPlainText() const {
    return txtData->toPlainText();
}

void wMain::sSetItemRTF(const QString& rtf) {
    txtData->setRtf(rtf.toUtf8());
}

void wMain::sSetItemText(const QString& text) {
    txtData->setPlainText(text);
}

void wMain::sApplyDefaultStyle() {
    mItemBody::sApplyDefaultStyle(txtData->document());
}

QString wMain::fDecodeItemBody(const QString& stored) {
    return QString::fromUtf8(mItemBody::fDecode(stored));
}

QString wMain::fEncodeItemBody(const QString& rtf) {
    return mItemBody::fEncode(rtf.toUtf8());
}

void wMain::sSetLockPicture(bool locked) {
    canLockMaster->setPixmap(locked ? mImages::lock() : mImages::unlock());
}

void wMain::yieldToJobs() {
    platform::yieldWithoutUserInput();
}
