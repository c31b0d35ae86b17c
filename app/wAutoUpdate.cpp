/*
 * A download window built as a plain fixed-size widget and reached through one file-local pointer:
 * instance() makes and shows it when the pointer is null, and otherwise returns the open one. The
 * pointer is cleared both when the window closes and when it is destroyed, each time only while it
 * still points at this window, so exists() turns false as soon as the user closes it.
 */
#include "app/wAutoUpdate.h"

#include "app/cAutoUpdate.h"
#include "app/mCodeBaseGlv.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
wAutoUpdate* s_instance = nullptr;
} // namespace

wAutoUpdate* wAutoUpdate::instance() {
    if (!s_instance) {
        s_instance = new wAutoUpdate;
        s_instance->show();
    }
    return s_instance;
}

bool wAutoUpdate::exists() {
    return s_instance != nullptr;
}

wAutoUpdate::wAutoUpdate()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Downloading ..."));
    setFixedSize(400, 160);

    m_stTitle = new QLabel(this);
    m_stTitle->setObjectName(QStringLiteral("stTitle"));
    m_stTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_stTitle->font();
    bold.setBold(true);
    m_stTitle->setFont(bold);
    m_stTitle->setGeometry(20, 38, 360, 20);

    m_pbDownload = new QProgressBar(this);
    m_pbDownload->setObjectName(QStringLiteral("pbDownload"));
    m_pbDownload->setRange(0, 100);
    m_pbDownload->setValue(0);
    m_pbDownload->setGeometry(20, 70, 360, 20);

    m_stProgress = new QLabel(this);
    m_stProgress->setObjectName(QStringLiteral("stProgress"));
    m_stProgress->setTextFormat(Qt::PlainText);
    QFont small = m_stProgress->font();
    small.setPointSize(10);
    m_stProgress->setFont(small);
    m_stProgress->setGeometry(20, 92, 360, 20);

    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    m_btnCancel->setDefault(false);
    m_btnCancel->setGeometry(300, 124, 80, 20);
    connect(m_btnCancel, &QPushButton::clicked, this, &wAutoUpdate::btnCancel_Action);

    // Runs only after the Cancel button has its geometry, because Event_Open changes just its
    // height: on platform code "L" the button becomes 30 high instead of 20.
    Event_Open();
}

wAutoUpdate::~wAutoUpdate() {
    // Delete-on-close destroys the window after it closes; clearing here as well covers a
    // destruction that comes without closeEvent.
    if (s_instance == this)
        s_instance = nullptr;
}

void wAutoUpdate::Event_Open() {
    if (mCodeBaseGlv::GETpPlatform() == QStringLiteral("L"))
        m_btnCancel->resize(m_btnCancel->width(), 30);
}

void wAutoUpdate::Associate(cAutoUpdate* checker) {
    m_updater = checker;
}

void wAutoUpdate::btnCancel_Action() {
    if (m_updater)
        m_updater->sCloseConnection();
    close();
}

void wAutoUpdate::closeEvent(QCloseEvent* event) {
    // Once closed the window is gone: the next use of the accessor opens a fresh one.
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}
