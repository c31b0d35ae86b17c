/*
 * Builds the Decrypt File window on the shared secret form, with the buttons at top 46, plus a
 * label naming the file to the left of them. sTakeFile has to set the target before Decrypt is
 * pressed. pbDecrypt_Action hands m_file and the secret, as typed, to the file cipher and then
 * closes whatever the result; Cancel only closes.
 */
#include "crypto/ui/wDecryptFile.h"

#include "crypto/mEncryptionINT.h"
#include "crypto/ui/cSharedSecretEntry.h"
#include "platform/ui/WaitCursor.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

wDecryptFile* wDecryptFile::instance() {
    return windowInstance<wDecryptFile>();
}

bool wDecryptFile::exists() {
    return windowExists<wDecryptFile>();
}

wDecryptFile::wDecryptFile() : cSheetWindow(fPatternOf(mWindowLinks::Window::DecryptFile), nullptr) {
    setWindowTitle(QStringLiteral("Decrypt File"));
    setFormSize(QSize(514, 86), QSize(514, 86), QSize(514, 86));
    _CreateControls0();
}

void wDecryptFile::_CreateControls0() {
    edtSecret = cSharedSecretEntry::fNewSecretField(form());
    const SecretForm f = fBuildSecretForm(edtSecret, QStringLiteral("Decrypt"), 46);
    sttSharedSecret = f.caption;
    pbDecrypt = f.defaultButton;
    pbCancel = f.cancelButton;
    // The name of the file to decrypt, left of the buttons.
    sttFile = cSharedSecretEntry::fNewCaption(form(), QString());
    place(sttFile, QRect(20, 46, 290, 20), platform::Lock::Left | platform::Lock::Top);
    connect(pbDecrypt, &QPushButton::clicked, this, &wDecryptFile::pbDecrypt_Action);
    connect(pbCancel, &QPushButton::clicked, this, &wDecryptFile::pbCancel_Action);
}

void wDecryptFile::sTakeFile(const QString& path) {
    m_file = path;
    const QString name = QFileInfo(path).fileName();
    // The name is shortened in the middle to the label's current width, so both its start and its
    // extension stay visible; the full path is kept in m_file.
    sttFile->setText(sttFile->fontMetrics().elidedText(name, Qt::ElideMiddle, sttFile->width()));
}

void wDecryptFile::pbDecrypt_Action() {
    {
        const platform::WaitCursor waiting;
        mEncryptionINT::fDecryptFileAt(m_file, edtSecret->text());
    }
    close();
}

void wDecryptFile::pbCancel_Action() {
    close();
}
