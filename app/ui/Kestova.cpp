#include "app/ui/Kestova.h"

#include "app/mCodebaseStd.h"
#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "platform/FreedMemory.h"
#include "platform/Seam.h"
#include "platform/Speech.h"
#include "platform/Wait.h"
#include "platform/Worker.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <exception>

namespace {

// The key of the menu's Quit command.
QKeySequence quitKey() {
    for (const mMenu::ItemSpec& item : mMenu::fItems())
        if (item.role == mMenu::Role::Quit)
            return mMenu::fShortcut(item.shortcut);
    return {};
}

// The main window's close quits the program; another window's closes that window.
bool closeQuits(const QObject* closed) {
    const QString main = KestovaWindow::fPatternOf(mWindowLinks::Window::Main).windowName;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<const KestovaWindow*>(w);
        if (window && window->windowName() == main && (closed == w || closed == w->windowHandle()))
            return true;
    }
    return false;
}

} // namespace

Kestova::Kestova(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Kestova"));
    // A window that held a long note gives its memory back when it goes.
    platform::useFixedAllocatorLimits();
    platform::setQuitInput(quitKey(), closeQuits);
}

Kestova::~Kestova() {
    // Speech read aloud stops: Qt's engine, a child of this object, would otherwise be
    // deleted only with it, waiting for the whole text to be spoken.
    platform::sEndSpeech();
    // The workers are a child of this object, which QObject would delete only after Qt's own
    // parts (the fonts a worker lays a text out with among them) have gone.
    platform::sGiveUpReadingsAndWaitForWorkers();
}

QString Kestova::fUnhandledExceptionText(const QString& exceptionText) {
    return QStringLiteral("Error: 1999") + QLatin1Char('\r') +
           QStringLiteral("An Unhandled Exception Occurred ...") + QLatin1Char('\r') +
           exceptionText.toUpper();
}

bool Kestova::Event_UnhandledException(const QString& exceptionText) {
    mCodebaseStd::sDisplayWarningMessage(fUnhandledExceptionText(exceptionText));
    return false;
}

namespace {
platform::Seam<std::function<void(int)>>& fatalExit() {
    static platform::Seam<std::function<void(int)>> seam;
    return seam;
}
} // namespace

void Kestova::setFatalExit(std::function<void(int)> fatal) {
    fatalExit().install(std::move(fatal));
}

void Kestova::handleEscaped(const QString& text) {
    if (!Event_UnhandledException(text)) {
        if (const auto& fatal = fatalExit().get()) {
            fatal(1);
        } else if (QAbstractEventDispatcher::instance() && QCoreApplication::instance()) {
            QCoreApplication::exit(1);
        } else {
            std::exit(1);
        }
    }
}

bool Kestova::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    {
        const platform::EventDelivery delivering;
        try {
            handled = QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            handleEscaped(QString::fromUtf8(e.what()));
        } catch (...) {
            handleEscaped(QStringLiteral("Unknown exception"));
        }
    }
    if (platform::EventDelivery::fDepth() == 0 && QThread::currentThread() == thread())
        sAfterHandlers();
    return handled;
}

void Kestova::sAfterHandlers() {
    // Only an event loop turns with no handler under way (the start-up's steps run outside
    // one, and go on to their end first).
    if (m_quitPosted || !platform::fQuitRequested() || platform::fWaiting() ||
        QThread::currentThread()->loopLevel() == 0)
        return;
    m_quitPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_quitPosted = false;
            sQuitAsked();
        },
        Qt::QueuedConnection);
}

void Kestova::sQuitAsked() {
    // Delivered inside a handler that turns the event loop (a loop's yield), it waits for the
    // end of that handler: sAfterHandlers posts it again.
    if (platform::EventDelivery::fDepth() != 1 || platform::fWaiting() || !platform::fQuitRequested())
        return;
    platform::sForgetQuitRequest();
    mMenu::fDispatch(QStringLiteral("FileQuit"));
}

void Kestova::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        handleEscaped(QString::fromUtf8(e.what()));
    } catch (...) {
        handleEscaped(QStringLiteral("Unknown exception"));
    }
}

Kestova* App() {
    return static_cast<Kestova*>(QCoreApplication::instance());
}
