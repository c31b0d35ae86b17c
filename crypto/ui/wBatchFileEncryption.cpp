#include "crypto/ui/wBatchFileEncryption.h"

#include "app/KestovaState.h"
#include "app/mImages.h"
#include "crypto/mEncryptionINT.h"
#include "crypto/ui/cSharedSecretEntry.h"
#include "platform/Wait.h"
#include "platform/ui/WaitCursor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <functional>

// The band of pictures that takes the drops: one enabled target under which the pictures
// lie, so a drop anywhere on the band has the same effect. It takes local files only, and
// nothing while the window works through a drop.
class cDropBand : public QWidget {
public:
    cDropBand(QWidget* parent, std::function<bool()> busy, std::function<void(const QList<QUrl>&)> dropped)
        : QWidget(parent), m_busy(std::move(busy)), m_dropped(std::move(dropped)) {
        setAcceptDrops(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override {
        if (!accept(event))
            return;
        // Worked through after the drop has ended, so the drag's source is not kept
        // waiting while message boxes are up.
        const QList<QUrl> items = event->mimeData()->urls();
        QTimer::singleShot(0, this, [this, items] { m_dropped(items); });
    }

private:
    bool accept(QDropEvent* event) {
        if (m_busy() || !event->mimeData()->hasUrls()) {
            event->ignore();
            return false;
        }
        event->acceptProposedAction();
        return true;
    }

    std::function<bool()> m_busy;
    std::function<void(const QList<QUrl>&)> m_dropped;
};

wBatchFileEncryption* wBatchFileEncryption::instance() {
    return windowInstance<wBatchFileEncryption>();
}

bool wBatchFileEncryption::exists() {
    return windowExists<wBatchFileEncryption>();
}

wBatchFileEncryption::wBatchFileEncryption()
    : KestovaWindow(fPatternOf(mWindowLinks::Window::BatchFileEncryption)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Batch File Encryption"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFormSize(QSize(525, 245), QSize(525, 245), QSize(525, 245));
    _CreateControls0();
}

void wBatchFileEncryption::_CreateControls0() {
    using platform::Lock;
    const platform::Locks leftTop = Lock::Left | Lock::Top;
    // The band spans the three pictures (20..505 across, 0..129 down); each picture is
    // placed relative to it.
    const QRect bandRect(20, 0, 485, 129);
    band = new cDropBand(
        form(), [this] { return m_busy; }, [this](const QList<QUrl>& items) { sDropObject(items); });
    place(band, bandRect, leftTop);
    const auto picture = [this](const QPixmap& pixmap, QRect formRect) {
        auto* label = new QLabel(band);
        label->setPixmap(pixmap);
        label->setScaledContents(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->setGeometry(formRect.translated(-band->x(), -band->y()));
        return label;
    };
    can1 = picture(mImages::dropfileshere(), QRect(20, 14, 235, 53));
    can2 = picture(mImages::toencrypt(), QRect(164, 55, 241, 70));
    can3 = picture(mImages::Kestova_128(), QRect(371, 0, 134, 129));

    m_entry = new cSharedSecretEntry(form());
    sttSharedSecret = cSharedSecretEntry::fNewCaption(form(), QStringLiteral("Shared Secret"), 80);
    place(sttSharedSecret, QRect(20, 141, 80, 20), leftTop);
    edtSecret = m_entry->edtSecret;
    place(edtSecret, QRect(112, 141, 386, 21), leftTop);
    sttConfirm = cSharedSecretEntry::fNewCaption(form(), QStringLiteral("Confirm"), 80);
    place(sttConfirm, QRect(20, 173, 80, 20), leftTop);
    edtSecretConfirm = m_entry->edtSecretConfirm;
    place(edtSecretConfirm, QRect(112, 173, 386, 21), leftTop);
    sttInfo = m_entry->sttInfo;
    place(sttInfo, QRect(20, 205, 478, 20), Lock::Left | Lock::Right | Lock::Top);
    setTabOrder(edtSecret, edtSecretConfirm);
    edtSecret->setFocus();
}

void wBatchFileEncryption::sDropObject(const QList<QUrl>& items) {
    if (m_busy || m_closed)
        return;
    const QPointer<wBatchFileEncryption> self(this);
    m_busy = true;
    const bool open = m_entry->fConfirmKeysMatch();
    if (!self || m_closed) // closed while the gate's box was up
        return;
    if (!open) {
        m_busy = false;
        return;
    }
    // One key for the whole drop: an edit of the field meanwhile cannot change it.
    const QString secret = m_entry->fSecret();
    const platform::WaitCursor waiting;
    for (const QUrl& item : items) {
        if (!item.isLocalFile())
            continue;
        const QString path = item.toLocalFile();
        if (QFileInfo(path).isDir())
            continue;
        AppState().pfolFile = path;
        mEncryptionINT::fEncryptFile(secret);
        // Let the background work go on; user input waits for the end of the drop.
        platform::yieldWithoutUserInput();
        if (!self || m_closed)
            return;
    }
    m_busy = false;
}

void wBatchFileEncryption::Event_Close() {
    m_closed = true;
}
