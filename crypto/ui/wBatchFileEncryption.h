#pragma once

#include "app/ui/KestovaWindow.h"

#include <QList>
#include <QUrl>

class QLabel;
class QLineEdit;
class QWidget;
class cSharedSecretEntry;

// The Batch File Encryption window: a new Shared Secret with its confirmation, and a band
// of three pictures across the top onto which files are dropped; each dropped file is
// encrypted in drag order to the Desktop. Fixed 525 by 245, in front of other windows,
// centred on the main screen; not kept in the window-position cache.
//
// A drop runs the gate once and reads the secret once; folders and items that are no
// local file are skipped; a failing file is reported by the file cipher and the next one
// is still done. The loop yields between files; meanwhile a further drop is refused, and
// closing the window ends the loop after the current file.
class wBatchFileEncryption : public KestovaWindow {
    Q_OBJECT
public:
    static wBatchFileEncryption* instance();
    static bool exists();

    // The drop procedure on the dropped items, in drag order.
    void sDropObject(const QList<QUrl>& items);
    // True while a drop is being worked through.
    bool fBusy() const { return m_busy; }

    cSharedSecretEntry& entry() { return *m_entry; }

    QWidget* band = nullptr; // the one drop target over the three pictures
    QLabel* can1 = nullptr;
    QLabel* can2 = nullptr;
    QLabel* can3 = nullptr;
    QLabel* sttSharedSecret = nullptr;
    QLineEdit* edtSecret = nullptr;
    QLabel* sttConfirm = nullptr;
    QLineEdit* edtSecretConfirm = nullptr;
    QLabel* sttInfo = nullptr;

protected:
    void Event_Close() override;

private:
    template <class W> friend W* windowInstance();
    wBatchFileEncryption();
    void _CreateControls0();

    cSharedSecretEntry* m_entry = nullptr;
    bool m_busy = false;
    bool m_closed = false;
};
