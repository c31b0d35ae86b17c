#include "app/mCodebaseStdThreads.h"

#include "app/KestovaState.h"
#include "app/mCodebaseStd.h"
#include "platform/Speech.h"
#include "platform/Wait.h"

#include <QTimer>

namespace {

ViewerRebuildTarget* gOpenViewer = nullptr;
uint64_t gViewerSerial = 0; // changes whenever a viewer registers or unregisters
uint64_t gRebuildGeneration = 0;
int gRebuildsRunning = 0;

} // namespace

ViewerRebuildTarget::~ViewerRebuildTarget() {
    sUnregisterViewer(this);
}

void ViewerRebuildTarget::sRegisterOpenViewer(ViewerRebuildTarget* viewer) {
    gOpenViewer = viewer;
    ++gViewerSerial;
}

void ViewerRebuildTarget::sUnregisterViewer(ViewerRebuildTarget* viewer) {
    if (gOpenViewer == viewer && viewer) {
        gOpenViewer = nullptr;
        ++gViewerSerial;
    }
}

ViewerRebuildTarget* ViewerRebuildTarget::fOpenViewer() {
    return gOpenViewer;
}

tDrawViewer::tDrawViewer(uint64_t generation)
    : m_generation(generation), m_viewer(ViewerRebuildTarget::fOpenViewer()), m_viewerSerial(gViewerSerial) {
    ++gRebuildsRunning;
}

tDrawViewer::~tDrawViewer() {
    --gRebuildsRunning;
}

bool tDrawViewer::fStillWanted() const {
    // A newer rebuild supersedes this one; a viewer that closed (or was replaced by a new
    // one) is never reopened or filled by an old rebuild.
    return m_generation == gRebuildGeneration && m_viewer && m_viewerSerial == gViewerSerial;
}

void tDrawViewer::Run() {
    if (!fStillWanted()) {
        deleteLater();
        return;
    }
    try {
        m_count = m_viewer->fBeginRebuild();
    } catch (...) {
        deleteLater();
        throw;
    }
    QTimer::singleShot(0, this, &tDrawViewer::step);
}

void tDrawViewer::step() {
    if (!fStillWanted()) {
        deleteLater();
        return;
    }
    try {
        if (m_next < m_count) {
            // Documents while the step is within its budget, then back to the event loop. (A
            // document that shows a message box runs the event loop: it is looked at again.)
            const platform::YieldBudget budget;
            do
                m_viewer->sAddDocument(m_next++);
            while (m_next < m_count && !budget.fSpent() && fStillWanted());
            QTimer::singleShot(0, this, &tDrawViewer::step);
            return;
        }
        m_viewer->sFinishRebuild();
    } catch (...) {
        deleteLater();
        throw;
    }
    deleteLater();
}

namespace mCodebaseStd {

QString fNoSpeechEngineText() {
    return QStringLiteral(
        "Read to Me is not available: no working speech engine is installed on this computer.");
}

QString fSpeechNotPlayedText(const QString& reason) {
    QString text = QStringLiteral("Read to Me could not play the speech");
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(": ") + reason.trimmed();
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

void sSpeakText(const QString& text) {
    AppState().SETpSpeechText(text);
    platform::SpeechQueue& queue = platform::speech();
    if (!queue.available()) {
        sDisplayWarningMessage(fNoSpeechEngineText());
        return;
    }
    queue.failed = [] {
        // An engine with a voice that could not play the sound (no sound device, say) is
        // installed all the same: what the engine says is wrong is what the user can act on.
        platform::SpeechQueue& failing = platform::speech();
        const QString problem = failing.engine().playbackProblem();
        sDisplayWarningMessage(failing.available() && !problem.isEmpty() ? fSpeechNotPlayedText(problem)
                                                                         : fNoSpeechEngineText());
    };
    queue.enqueue(text);
}

void sUpdateViewer() {
    if (!ViewerRebuildTarget::fOpenViewer())
        return;
    auto* job = new tDrawViewer(++gRebuildGeneration);
    QTimer::singleShot(0, job, &tDrawViewer::Run);
}

void sClearViewer() {
    // The viewer of an item without documents: a rebuild still under way (of the item shown
    // before) stops at its next step, so it adds nothing more and writes no stale counts.
    ++gRebuildGeneration;
    if (ViewerRebuildTarget* viewer = ViewerRebuildTarget::fOpenViewer())
        viewer->sClearLists();
}

bool fViewerRebuildRunning() {
    return gRebuildsRunning > 0;
}

} // namespace mCodebaseStd
