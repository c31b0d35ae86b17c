#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// The two kinds of background work of the program, both on the GUI thread: reading a text
// aloud (the speech queue speaks texts one after another without cutting one off), and
// rebuilding the document viewer in small steps that yield to the event loop.

// What the viewer offers to its rebuild. The viewer window implements it and registers
// itself while it is open; the rebuild and the clearing never open a viewer.
class ViewerRebuildTarget {
public:
    virtual ~ViewerRebuildTarget();

    // Removes every thumbnail and all rows of the four document lists, and sets the
    // per-kind counters and the tab captions to zero.
    virtual void sClearLists() = 0;
    // Starts a rebuild: empties the viewer, resets the per-kind counters and reads the cell
    // size; returns the number of documents to add.
    virtual int fBeginRebuild() = 0;
    // Adds document `row` of the current item (0-based).
    virtual void sAddDocument(int row) = 0;
    // Ends a rebuild: updates the thumbnail grid and the tab captions.
    virtual void sFinishRebuild() = 0;

    // The viewer calls these when it opens and closes (a destroyed viewer unregisters itself).
    static void sRegisterOpenViewer(ViewerRebuildTarget* viewer);
    static void sUnregisterViewer(ViewerRebuildTarget* viewer);
    // The open viewer, or null.
    static ViewerRebuildTarget* fOpenViewer();
};

// One viewer rebuild: a job on the GUI thread whose steps add documents for a few ms each
// (at least one), with the event loop between them. A newer rebuild supersedes it, and it
// stops when the viewer closes (both are looked at as each step begins).
class tDrawViewer : public QObject {
    Q_OBJECT
public:
    explicit tDrawViewer(uint64_t generation);
    ~tDrawViewer() override;
    void Run();

private:
    void step();
    bool fStillWanted() const;

    uint64_t m_generation;
    ViewerRebuildTarget* m_viewer = nullptr;
    uint64_t m_viewerSerial = 0;
    int m_count = 0;
    int m_next = 0;
};

namespace mCodebaseStd {

// Stores the text as the speech text and queues it to be spoken; returns at once. When no
// speech engine is installed, or the engine fails on a text, it says so in a warning box
// (and the texts still waiting are dropped): that the speech could not be played, with the
// engine's reason, when the engine has a voice but could not play it.
void sSpeakText(const QString& text);
// The warning shown when no speech engine, or no voice of one, is installed.
QString fNoSpeechEngineText();
// The warning shown when the engine could not play the speech, with the engine's `reason`.
QString fSpeechNotPlayedText(const QString& reason);

// Starts a rebuild of the open viewer (superseding one under way); nothing when the viewer
// is not open.
void sUpdateViewer();
// Empties the open viewer's thumbnail grid and its four document lists and zeroes its
// counts; a rebuild under way stops. Nothing else when the viewer is not open.
void sClearViewer();
// True while a viewer rebuild is under way.
bool fViewerRebuildRunning();

} // namespace mCodebaseStd
