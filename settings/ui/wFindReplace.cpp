#include "settings/ui/wFindReplace.h"

#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseGlv.h"
#include "app/ui/mWindowLinks.h"
#include "platform/Wait.h"
#include "settings/mFindReplaceStatus.h"
#include "store/mDataBase.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {
using platform::Lock;
constexpr platform::Locks kTopLeft = Lock::Left | Lock::Top;
} // namespace

wFindReplace* wFindReplace::instance() {
    const bool fresh = !windowExists<wFindReplace>();
    wFindReplace* window = windowInstance<wFindReplace>();
    if (fresh)
        window->show();
    return window;
}

bool wFindReplace::exists() {
    return windowExists<wFindReplace>();
}

wFindReplace::wFindReplace() : KestovaWindow(fPatternOf(mWindowLinks::Window::FindReplace)) {
    Layout();
    CreateControls();
}

wFindReplace::~wFindReplace() = default;

void wFindReplace::Layout() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Find and Replace"));
    // Every control lies within the minimum size: the window keeps it.
    setFormSize(QSize(457, 226), QSize(457, 226), QSize(457, 226));
}

void wFindReplace::CreateControls() {
    _CreateControls0();
}

void wFindReplace::_CreateControls0() {
    QWidget* f = form();
    grpFR = new QGroupBox(f);
    grpFR->setObjectName(QStringLiteral("grpFR"));
    place(grpFR, QRect(20, 14, 417, 160), kTopLeft);

    Line1 = new QFrame(f);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette grey = Line1->palette();
    grey.setColor(QPalette::Window, QColor(204, 204, 204));
    Line1->setPalette(grey);
    place(Line1, QRect(20, 94, 417, 1), kTopLeft);

    auto label = [&](const char* name, const QString& text, QRect geometry) {
        auto* l = new QLabel(text, f);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        place(l, geometry, kTopLeft);
        return l;
    };
    lblFind = label("lblFind", QStringLiteral("Find"), QRect(28, 27, 53, 20));
    lblReplace = label("lblReplace", QStringLiteral("Replace"), QRect(28, 108, 53, 20));

    auto field = [&](const char* name, QRect geometry) {
        auto* e = new QLineEdit(f);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(99);
        QFont font(QStringLiteral("Verdana"));
        font.setPointSize(14);
        e->setFont(font);
        place(e, geometry, kTopLeft);
        return e;
    };
    txtFind = field("txtFind", QRect(93, 26, 330, 26));
    txtReplace = field("txtReplace", QRect(93, 108, 330, 26));

    btnReplace = new QPushButton(QStringLiteral("Replace"), f);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnReplace->setDefault(true);
    btnReplace->setToolTip(QStringLiteral("Perform Find and Replace"));
    place(btnReplace, QRect(357, 186, 80, 20), kTopLeft);

    btnClose = new QPushButton(QStringLiteral("Close"), f);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnClose->setToolTip(QStringLiteral("Close"));
    btnClose->setVisible(false);
    place(btnClose, QRect(265, 186, 80, 20), kTopLeft);

    sttInfo = new QLabel(f);
    sttInfo->setObjectName(QStringLiteral("sttInfo"));
    sttInfo->setTextFormat(Qt::PlainText);
    QFont small = sttInfo->font();
    small.setPointSize(11);
    sttInfo->setFont(small);
    QPalette red = sttInfo->palette();
    red.setColor(QPalette::WindowText, QColor(128, 0, 0));
    sttInfo->setPalette(red);
    place(sttInfo, QRect(20, 186, 233, 20), kTopLeft);

    grpFR->lower();
    setTabOrder(txtFind, txtReplace);
    setTabOrder(txtReplace, btnClose);
    setTabOrder(btnClose, btnReplace);

    connect(btnReplace, &QPushButton::clicked, this, &wFindReplace::btnReplace_Action);
    connect(btnClose, &QPushButton::clicked, this, &wFindReplace::btnClose_Action);
}

void wFindReplace::Event_Open() {
    if (mCodeBaseGlv::isMac())
        btnClose->setVisible(true);
}

bool wFindReplace::Event_CancelClose() {
    // Until the commit (a Quit waits for it, then closes every window).
    return m_running && mDataBase::fFindReplaceRunning();
}

void wFindReplace::Event_Close() {
    if (windowSlot<wFindReplace>() == this)
        windowSlot<wFindReplace>() = nullptr;
}

void wFindReplace::keyPressEvent(QKeyEvent* event) {
    // Replace is the default button: Return and Enter press it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnReplace->click();
        return;
    }
    KestovaWindow::keyPressEvent(event);
}

void wFindReplace::btnReplace_Action() {
    if (m_running)
        return;
    const QString findText = txtFind->text();
    const QString replacement = txtReplace->text();
    if (!mFindReplaceStatus::fCanRun(findText, replacement))
        return;
    // The open editors store what they hold first: the run must not be undone by a later
    // save of an old text, nor an edit lost by the reload afterwards.
    if (!mWindowLinks::fRunHooks(mWindowLinks::Hook::SavePendingEdits)) {
        mCodeBaseExt::sDisplayWarningMessage(mFindReplaceStatus::fUnsavedEditWarning());
        return;
    }
    QString whyFailed;
    std::vector<int32_t> changed;
    sSetRunning(true);
    const QPointer<wFindReplace> self(this);
    const int32_t n = mDataBase::fUpdateItemFindReplace(
        findText, replacement, &whyFailed, &changed, [self](int64_t searched, int64_t total) {
            if (self)
                self->sttInfo->setText(mFindReplaceStatus::fProgressText(searched, total));
        });
    // A Quit meanwhile may have closed the window once the run committed: what follows the
    // commit is done all the same.
    if (self)
        sttInfo->setText(mFindReplaceStatus::fStatusText(n));
    // Every window holding one of the rewritten items shows it as stored now, told of them all
    // in one pass (a run that changed nothing tells nobody). The tokens stay as they were,
    // which is why the editors had to store their edits first.
    mWindowLinks::sItemsChanged(changed, mWindowLinks::ItemChange::Body, self.data());
    // A run that stored nothing while Quit is asked was given up for it (or failed as the
    // program ends): the program ends without a box, and nothing changed to show again.
    const bool ending = n < 0 && platform::fQuitRequested();
    if (n < 0 && !ending)
        mCodeBaseExt::sDisplayWarningMessage(mFindReplaceStatus::fFailureWarning(whyFailed));
    if (!ending)
        mWindowLinks::sOpen(mWindowLinks::Window::RefreshGridView);
    // The keys and clicks held during the run reach the window while its controls are still
    // off: a Return or a click on Replace made while it ran starts no second run.
    QCoreApplication::processEvents();
    if (self)
        sSetRunning(false);
}

void wFindReplace::sSetRunning(bool running) {
    m_running = running;
    for (QWidget* control : {static_cast<QWidget*>(txtFind), static_cast<QWidget*>(txtReplace),
                             static_cast<QWidget*>(btnReplace), static_cast<QWidget*>(btnClose)})
        control->setEnabled(!running);
    if (running)
        sttInfo->setText(mFindReplaceStatus::fProgressText(0, 0));
    // The close box: the window system is asked to take it away while the run goes on (a
    // close that comes all the same is refused, Event_CancelClose).
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowCloseButtonHint, !running);
}

void wFindReplace::btnClose_Action() {
    close();
}
