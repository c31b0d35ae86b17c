/*
 * Shows a release download in one window that follows a checker's signals. sFollow ties each
 * signal to a handler that reaches the window through instance(), which builds and shows a window
 * if none is open. The window keeps a guarded pointer to the checker, so Cancel closes that
 * checker's connection. Event_Close clears the shared slot, so a closed window is never handed out
 * again.
 */
#include "app/ui/wAutoUpdate.h"

#include "app/cAutoUpdate.h"
#include "app/mCodeBaseGlv.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <climits>

wAutoUpdate* wAutoUpdate::instance() {
    // Read before windowInstance creates the window, so show() runs only for a window made by this
    // call.
    const bool fresh = !windowExists<wAutoUpdate>();
    wAutoUpdate* window = windowInstance<wAutoUpdate>();
    if (fresh)
        window->show();
    return window;
}

bool wAutoUpdate::exists() {
    return windowExists<wAutoUpdate>();
}

wAutoUpdate::wAutoUpdate() : KestovaWindow(fPatternOf(mWindowLinks::Window::AutoUpdate)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Downloading ..."));
    setFormSize(QSize(400, 160), QSize(400, 160), QSize(400, 160));
    QWidget* f = form();
    const platform::Locks leftTop = platform::Lock::Left | platform::Lock::Top;

    m_stTitle = new QLabel(f);
    m_stTitle->setObjectName(QStringLiteral("stTitle"));
    m_stTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_stTitle->font();
    bold.setBold(true);
    m_stTitle->setFont(bold);
    place(m_stTitle, QRect(20, 38, 360, 20), leftTop);

    m_pbDownload = new QProgressBar(f);
    m_pbDownload->setObjectName(QStringLiteral("pbDownload"));
    m_pbDownload->setRange(0, 100);
    m_pbDownload->setValue(0);
    place(m_pbDownload, QRect(20, 70, 360, 20), leftTop);

    m_stProgress = new QLabel(f);
    m_stProgress->setObjectName(QStringLiteral("stProgress"));
    m_stProgress->setTextFormat(Qt::PlainText);
    QFont small = m_stProgress->font();
    small.setPointSize(10);
    m_stProgress->setFont(small);
    place(m_stProgress, QRect(20, 92, 360, 20), leftTop);

    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), f);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    m_btnCancel->setDefault(false);
    place(m_btnCancel, QRect(300, 124, 80, 20), leftTop);
    connect(m_btnCancel, &QPushButton::clicked, this, &wAutoUpdate::btnCancel_Action);
}

wAutoUpdate::~wAutoUpdate() = default;

void wAutoUpdate::Event_Open() {
    // On platform code "L" the Cancel button is placed again, 30 high instead of 20, with the same
    // position and locks.
    if (mCodeBaseGlv::GETpPlatform() == QStringLiteral("L"))
        place(m_btnCancel, QRect(300, 124, 80, 30), platform::Lock::Left | platform::Lock::Top);
}

void wAutoUpdate::Event_Close() {
    // Once closed the window is gone: the next use of the accessor opens a fresh one.
    if (windowSlot<wAutoUpdate>() == this)
        windowSlot<wAutoUpdate>() = nullptr;
}

void wAutoUpdate::Associate(cAutoUpdate* checker) {
    m_updater = checker;
}

// The guarded pointer is null once the checker is gone; then Cancel only closes the window.
void wAutoUpdate::btnCancel_Action() {
    if (m_updater)
        m_updater->sCloseConnection();
    close();
}

void wAutoUpdate::sFollow(cAutoUpdate* checker) {
    // Each connection uses the checker as its context, so the handlers stop when the checker is
    // destroyed.
    QObject::connect(checker, &cAutoUpdate::downloadStarted, checker, [checker](const QString& name) {
        wAutoUpdate* window = instance();
        window->Associate(checker);
        window->stTitle()->setText(name);
    });
    QObject::connect(checker, &cAutoUpdate::downloadProgress, checker,
                     [checker](qint64 received, qint64 total) {
                         wAutoUpdate* window = instance();
                         // A window opened afresh (the user closed the earlier one while the download went
                         // on) takes this download, so that its Cancel stops it.
                         if (!window->Updater() && checker->isDownloading())
                             window->Associate(checker);
                         window->sShowProgress(received, total);
                     });
    // An error opens a window if none is open, so the code stays on screen.
    QObject::connect(checker, &cAutoUpdate::downloadFailed, checker, [](int code) {
        instance()->stTitle()->setText(QStringLiteral("Error: ") + QString::number(code));
    });
    // exists() is checked first, so a finished download never creates a window only to close it.
    QObject::connect(checker, &cAutoUpdate::downloadCompleted, checker, [] {
        if (exists())
            instance()->close();
    });
}

void wAutoUpdate::sShowProgress(qint64 received, qint64 total) {
    if (total < 0) {
        // The server did not say how much is coming: a busy bar and the amount so far.
        m_pbDownload->setRange(0, 0);
        m_stProgress->setText(cAutoUpdate::fMegabytes(received) + QStringLiteral(" MB"));
        return;
    }
    const QString text = cAutoUpdate::fMegabytes(received) + QStringLiteral(" MB of ") +
                         cAutoUpdate::fMegabytes(total) + QStringLiteral(" MB");
    // The bar counts in int: large sizes are scaled down together.
    while (total > INT_MAX) {
        total >>= 10;
        received >>= 10;
    }
    m_pbDownload->setRange(0, int(total));
    m_pbDownload->setValue(int(qMin(received, total)));
    m_stProgress->setText(text);
}
