#pragma once

#include "app/KestovaState.h"

#include <QApplication>
#include <functional>

// The application object: the program's one QApplication, carrying the shared state.
// Every event handler runs inside notify(), which is the last-resort guard: an exception
// that escapes a handler shows the "Error: 1999" box and then ends the program with a
// non-zero status.
//
// Quit asked during a wait (platform::waitWithoutUserInputUntil: the Quit key in any window, or
// the main window's close box) is a request, which the application object acts on from the
// event loop once no handler runs any more: the Quit command then runs as the menu's does (a
// save or a find and replace's commit under way has completed by then). Before it goes, the
// application object gives up the readings still under way and waits for the workers.
class Kestova : public QApplication, public KestovaState {
    Q_OBJECT
public:
    Kestova(int& argc, char** argv);
    ~Kestova() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the unhandled-error box for an exception text; returns false so the default
    // handling (ending the program) follows.
    bool Event_UnhandledException(const QString& exceptionText);
    static QString fUnhandledExceptionText(const QString& exceptionText);

    // What ends the program after an unhandled error (default: leave every event loop with
    // status 1, or exit at once when none runs). Tests replace it; an empty function puts
    // the default back.
    static void setFatalExit(std::function<void(int)> fatalExit);

    // Runs `fn`, sending any exception that escapes it to the last-resort handler. For
    // code that runs outside an event handler (start-up, direct calls from main).
    void guarded(const std::function<void()>& fn);

    // The open event: runs the start-up sequence (defined with the start-up in
    // startup/mStartup.cpp). False when the start-up ended the program (after the first-run
    // set-up, which quits at once with status 0).
    bool Event_Open();

private:
    bool sStartup();
    void handleEscaped(const QString& text);
    // Once the event loop has delivered an event and no handler runs: a Quit asked during a
    // wait is acted on, from the event loop's next turn.
    void sAfterHandlers();
    void sQuitAsked();

    bool m_quitPosted = false;
};

// The application object.
Kestova* App();
