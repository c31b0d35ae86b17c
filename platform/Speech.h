#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// A speech synthesiser. It speaks one text at a time and reports through `finished` when
// that text has been spoken (true) or could not be (false).
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // False when no speech engine is installed or the engine cannot work.
    virtual bool available() const = 0;
    // Starts speaking `text`; called only while nothing is being spoken.
    virtual void speak(const QString& text) = 0;
    // The program ends: what is spoken stops as soon as the engine can stop it, and the engine
    // lets its parts go, so that nothing of it is left to wait for once this returns.
    // `finished` is not called any more.
    virtual void end() {}
    // Set by the queue; the engine calls it once for every text it was given.
    std::function<void(bool spoken)> finished;
};

// The most characters of a text handed to the engine at once. Qt's engines speak a text
// handed to them to its end (the program's end waits for it: Qt's engine cannot be stopped
// partway through a text), so a long text goes in pieces of about a second and a half of
// speech at the engines' usual pace (about 16 characters a second).
inline constexpr qsizetype kSpeechPieceCharacters = 24;

// The pieces a text is spoken in, in order, each of at most `most` characters and with its
// ends trimmed: every sentence (a full stop, question or exclamation mark, or a line end
// ends one) begins a piece; within a longer sentence a piece ends at its last comma, colon or
// semicolon, or else at its last blank, that leaves it within `most`; a word longer than that
// is cut. Together the pieces hold every character of the text but the blanks between them.
QStringList fSpeechPieces(const QString& text, qsizetype most = kSpeechPieceCharacters);

// Speaks texts one after the other: a text handed in while another is spoken waits its
// turn instead of cutting it off. Each text is handed to the engine in its pieces
// (fSpeechPieces), one after the other. Runs on the GUI thread; speaking starts from the
// event loop, never inside the call that hands the text in.
class SpeechQueue : public QObject {
    Q_OBJECT
public:
    explicit SpeechQueue(std::unique_ptr<SpeechEngine> engine);
    ~SpeechQueue() override;

    bool available() const;
    // Queues the text (an empty text is not spoken); nothing once the queue has ended.
    void enqueue(const QString& text);
    // Pieces waiting, not counting the one being spoken.
    QStringList pending() const { return m_pending; }
    bool speaking() const { return m_speaking; }
    SpeechEngine& engine() { return *m_engine; }
    // The program ends: the pieces waiting are dropped and the engine ends (SpeechEngine::end),
    // which waits at most for the piece under way.
    void end();

    // Called when the engine could not speak a text; the texts still waiting are dropped.
    std::function<void()> failed;

private:
    void scheduleNext();
    void speakNext();
    void onFinished(bool spoken);

    std::unique_ptr<SpeechEngine> m_engine;
    QStringList m_pending;
    bool m_speaking = false;
    bool m_scheduled = false;
    bool m_ended = false;
};

// The program's speech queue, on Qt's text-to-speech engine unless one was installed.
SpeechQueue& speech();
// Installs a queue on `engine` (tests install a recording engine); null restores Qt's.
void setSpeechEngine(std::unique_ptr<SpeechEngine> engine);
// At the program's end, before the application object goes: ends the speech queue, if one
// was made (SpeechQueue::end); nothing is made for it.
void sEndSpeech();

} // namespace platform
