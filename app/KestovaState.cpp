/*
 * The first KestovaState built registers itself as the process's shared state and unregisters when
 * destroyed; AppState() returns it, else a static fallback.
 */
#include "app/KestovaState.h"

namespace {
KestovaState*& registered() {
    static KestovaState* s = nullptr;
    return s;
}
} // namespace

KestovaState::KestovaState() {
    if (!registered())
        registered() = this;
}

KestovaState::~KestovaState() {
    if (registered() == this)
        registered() = nullptr;
}

void KestovaState::resetState() {
    pDB = QSqlDatabase();
    pDebug = false;
    pfolFile.clear();
    // A default-built instance supplies the defaults, so they are written only at the field
    // declarations.
    KestovaState fresh;
    pDontWriteWinPosZero = fresh.pDontWriteWinPosZero;
    pWindowColourE = fresh.pWindowColourE;
    pWindowColourS = fresh.pWindowColourS;
    pSystemLoggingLevel = fresh.pSystemLoggingLevel;
    pAltRowColour = fresh.pAltRowColour;
    pLoggedOn2DB = fresh.pLoggedOn2DB;
    pDirtyWindow = fresh.pDirtyWindow;
    pSpeechText = fresh.pSpeechText;
    pRestartRequired = fresh.pRestartRequired;
    pViewerOpen = fresh.pViewerOpen;
    pJustDecrypted = fresh.pJustDecrypted;
}

KestovaState& AppState() {
    if (registered())
        return *registered();
    static KestovaState fallback;
    return fallback;
}
