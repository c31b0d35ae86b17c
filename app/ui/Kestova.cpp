#include "app/ui/Kestova.h"

#include "app/mCodebaseStd.h"
#include "platform/FreedMemory.h"
#include "platform/Seam.h"

#include <QAbstractEventDispatcher>
#include <cstdlib>
#include <exception>

Kestova::Kestova(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Kestova"));
    // A window that held a long note gives its memory back when it goes.
    platform::useFixedAllocatorLimits();
}

Kestova::~Kestova() = default;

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
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleEscaped(QString::fromUtf8(e.what()));
    } catch (...) {
        handleEscaped(QStringLiteral("Unknown exception"));
    }
    return false;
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
