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
    // False when no speech engine is installed, or it has no voice.
    virtual bool available() const = 0;
    // Why the speech could not be played although an engine with a voice is there (no sound
    // device, say), in the engine's own words; empty when nothing is known against it.
    virtual QString playbackProblem() const { return {}; }
    // Starts speaking `text`; called only while nothing is being spoken.
    virtual void speak(const QString& text) = 0;
    // The program ends: what is spoken stops as soon as the engine can stop it, and the engine
    // lets its parts go, so that nothing of it is left to wait for once this returns.
    // `finished` is not called any more.
    virtual void end() {}
    // Set by the queue; the engine calls it once for every text it was given.
    std::function<void(bool spoken)> finished;
};

// The most characters of a text handed to the engine at once. Qt's engine (flite 6.4) makes the
// sound of a whole text before it can be stopped, and the program's end deletes it, which waits
// for that; deleted while it still makes the sound, with a sound device, it crashes. A piece of
// about a second and a half of speech at the engines' usual pace (about 16 characters a second)
// is made in a few tens of ms; a whole sentence of a few hundred characters was still being
// made 200 ms after it was handed over in trials, and its deletion then crashed.
inline constexpr qsizetype kSpeechPieceCharacters = 24;

// Where a piece lies in a text: from `start` to `end` (not included).
struct SpeechPiece {
    qsizetype start = 0;
    qsizetype end = 0;
    bool isEmpty() const { return end <= start; }
};

// The next piece of `text` to speak from `from` on, with its ends trimmed (empty when only
// blanks are left): a piece is at most one sentence (it ends at a full stop, question or exclamation
// mark before a blank or the text's end, closing quotes and brackets after the mark kept with
// it, or at a line end). A sentence longer than `most` ends at its last comma, colon or
// semicolon, or else at its last blank, that leaves the piece within `most`; a word longer
// than that is cut (never inside a character). Looks at no more of the text than the piece and
// the blanks before it, so a long text is cut a piece at a time, as it is spoken.
SpeechPiece fNextSpeechPiece(QStringView text, qsizetype from, qsizetype most = kSpeechPieceCharacters);
// Every piece of `text` in order (fNextSpeechPiece). Together the pieces hold every character
// of the text but the blanks between them.
QStringList fSpeechPieces(const QString& text, qsizetype most = kSpeechPieceCharacters);

// Speaks texts one after the other: a text handed in while another is spoken waits its
// turn instead of cutting it off. Each text is handed to the engine in its pieces
// (fNextSpeechPiece), each cut when the one before it has been spoken. Runs on the GUI thread;
// speaking starts from the event loop, never inside the call that hands the text in.
class SpeechQueue : public QObject {
    Q_OBJECT
public:
    explicit SpeechQueue(std::unique_ptr<SpeechEngine> engine);
    ~SpeechQueue() override;

    bool available() const;
    // Queues the text (an empty text is not spoken); nothing once the queue has ended.
    void enqueue(const QString& text);
    // What is still to be spoken, not counting the piece being spoken: the rest of the text
    // under way (from its next piece on), then the texts waiting, in order.
    QStringList pending() const;
    bool speaking() const { return m_speaking; }
    SpeechEngine& engine() { return *m_engine; }
    // The program ends: what is waiting is dropped and the engine ends (SpeechEngine::end).
    void end();

    // Called when the engine could not speak a text; the texts still waiting are dropped.
    std::function<void()> failed;

private:
    void scheduleNext();
    void speakNext();
    void onFinished(bool spoken);
    // Drops the texts at the front that have nothing more to speak.
    void dropSpoken();

    std::unique_ptr<SpeechEngine> m_engine;
    // The texts to speak; the first is spoken from m_from on.
    QStringList m_texts;
    qsizetype m_from = 0;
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
