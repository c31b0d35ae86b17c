#pragma once

#include <QColor>
#include <QSqlDatabase>
#include <QString>

// The shared state of the application object: the flags, colours and values that windows
// and modules read and write instead of calling each other. The application object
// `Kestova` (a QApplication) carries it; code without widgets reaches it through AppState().
class KestovaState {
public:
    KestovaState();
    virtual ~KestovaState();

    // Public fields, read and written directly.
    QSqlDatabase pDB;    // the one connection to the vault datafile
    bool pDebug = false; // debug boxes appear only while set; nothing sets it
    QString pfolFile;    // the file handed to the file encryption and decryption code

    QColor GETpWindowColourE() const { return pWindowColourE; }
    QColor GETpWindowColourS() const { return pWindowColourS; }
    bool GETpDontWritePosZero() const { return pDontWriteWinPosZero; }
    void SETpDontWritePosZero(bool v) { pDontWriteWinPosZero = v; }
    QString GETpSystemLoggingLevel() const { return pSystemLoggingLevel; }
    // Nothing in the program changes the threshold; tests and diagnostics may.
    void SETpSystemLoggingLevel(const QString& v) { pSystemLoggingLevel = v; }
    QColor GETpAltRowColour() const { return pAltRowColour; }
    bool GETpLoggedOn2DB() const { return pLoggedOn2DB; }
    void SETpLoggedOn2DB(bool v) { pLoggedOn2DB = v; }
    bool GETpDirtyWindow() const { return pDirtyWindow; }
    void SETpDirtyWindow(bool v) { pDirtyWindow = v; }
    QString GETpSpeechText() const { return pSpeechText; }
    void SETpSpeechText(const QString& v) { pSpeechText = v; }
    void SETpRestartRequired(bool v) { pRestartRequired = v; }
    bool GETpRestartRequired() const { return pRestartRequired; }
    bool GETpViewerOpen() const { return pViewerOpen; }
    void SETpViewerOpen(bool v) { pViewerOpen = v; }
    bool GETpJustDecrypted() const { return pJustDecrypted; }
    void SETpJustDecrypted(bool v) { pJustDecrypted = v; }

    // Restores every property to its default (used between tests).
    void resetState();

private:
    bool pDontWriteWinPosZero = false;
    QColor pWindowColourE{0xFF, 0xFF, 0xFF};
    QColor pWindowColourS{0xCC, 0xCC, 0xCC};
    // The stored default holds its quote marks: read as a number it gives 0.
    QString pSystemLoggingLevel = QStringLiteral("\"99\"");
    QColor pAltRowColour{0xE6, 0xED, 0xF5};
    bool pLoggedOn2DB = false;
    bool pDirtyWindow = false;
    QString pSpeechText;
    bool pRestartRequired = false;
    bool pViewerOpen = false;
    bool pJustDecrypted = false;
};

// The application's shared state: the application object's when it exists, else one
// process-wide instance (for code that runs without a window system).
KestovaState& AppState();
