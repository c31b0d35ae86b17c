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
    // Set by the queue; the engine calls it once for every text it was given.
    std::function<void(bool spoken)> finished;
};

// Speaks texts one after the other: a text handed in while another is spoken waits its
// turn instead of cutting it off. Runs on the GUI thread; speaking starts from the event
// loop, never inside the call that hands the text in.
class SpeechQueue : public QObject {
    Q_OBJECT
public:
    explicit SpeechQueue(std::unique_ptr<SpeechEngine> engine);
    ~SpeechQueue() override;

    bool available() const;
    // Queues the text (an empty text is not spoken).
    void enqueue(const QString& text);
    // Texts waiting, not counting the one being spoken.
    QStringList pending() const { return m_pending; }
    bool speaking() const { return m_speaking; }
    SpeechEngine& engine() { return *m_engine; }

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
};

// The program's speech queue, on Qt's text-to-speech engine unless one was installed.
SpeechQueue& speech();
// Installs a queue on `engine` (tests install a recording engine); null restores Qt's.
void setSpeechEngine(std::unique_ptr<SpeechEngine> engine);

} // namespace platform
