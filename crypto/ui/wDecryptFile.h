#pragma once

#include "crypto/ui/cSheetWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The Decrypt File window: the Shared Secret of one encrypted document, whose file is
// decrypted to the Desktop. The window takes the file in hand (pfolFile) each time its
// opener shows it and names it, so a later double click on another kind of document
// cannot change its target. Single instance; window name "Decrypt File"; closes after
// Decrypt whatever happened, or on Cancel.
class wDecryptFile : public cSheetWindow {
    Q_OBJECT
public:
    static wDecryptFile* instance();
    static bool exists();

    // The file to decrypt (shown in the window).
    void sTakeFile(const QString& path);
    QString fFile() const { return m_file; }

    void pbDecrypt_Action();
    void pbCancel_Action();

    QPushButton* pbDecrypt = nullptr;
    QPushButton* pbCancel = nullptr;
    QLineEdit* edtSecret = nullptr;
    QLabel* sttSharedSecret = nullptr;
    QLabel* sttFile = nullptr;

private:
    template <class W> friend W* windowInstance();
    wDecryptFile();
    void _CreateControls0();

    QString m_file;
};
