#include "platform/Speech.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>
#include <QTimer>

namespace platform {

namespace {

// Qt's text-to-speech. Its say() interrupts the text under way, so the queue gives it one
// text at a time and waits for the engine to return to Ready.
class QtSpeechEngine : public SpeechEngine {
public:
    QtSpeechEngine() {
        if (QTextToSpeech::availableEngines().isEmpty())
            return;
        // Owned by the application object, so it goes before the application does.
        m_tts = new QTextToSpeech(QCoreApplication::instance());
        QObject::connect(m_tts, &QTextToSpeech::stateChanged, m_tts, [this](QTextToSpeech::State s) {
            if (s == QTextToSpeech::Speaking) {
                m_started = true;
            } else if (m_active && (s == QTextToSpeech::Error || (s == QTextToSpeech::Ready && m_started))) {
                m_active = false;
                m_started = false;
                if (finished)
                    finished(s != QTextToSpeech::Error);
            }
        });
    }
    bool available() const override { return m_tts && m_tts->state() != QTextToSpeech::Error; }
    void speak(const QString& text) override {
        m_active = true;
        m_started = false;
        if (m_tts)
            m_tts->say(text);
        if (!m_tts || m_tts->state() == QTextToSpeech::Error) {
            // The engine refused the text: move on to the next one.
            m_active = false;
            if (finished)
                finished(false);
        }
    }

private:
    QPointer<QTextToSpeech> m_tts;
    bool m_active = false;
    bool m_started = false;
};

// The queue in use, made with the system's engine on first use.
Seam<std::unique_ptr<SpeechQueue>>& current() {
    static Seam<std::unique_ptr<SpeechQueue>> q;
    return q;
}

} // namespace

SpeechQueue::SpeechQueue(std::unique_ptr<SpeechEngine> engine) : m_engine(std::move(engine)) {
    m_engine->finished = [this](bool spoken) { onFinished(spoken); };
}

SpeechQueue::~SpeechQueue() {
    m_engine->finished = nullptr;
}

bool SpeechQueue::available() const {
    return m_engine->available();
}

void SpeechQueue::enqueue(const QString& text) {
    if (text.isEmpty())
        return;
    m_pending << text;
    scheduleNext();
}

void SpeechQueue::scheduleNext() {
    if (m_speaking || m_scheduled || m_pending.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] { speakNext(); });
}

void SpeechQueue::speakNext() {
    m_scheduled = false;
    if (m_speaking || m_pending.isEmpty())
        return;
    m_speaking = true;
    m_engine->speak(m_pending.takeFirst());
}

void SpeechQueue::onFinished(bool spoken) {
    m_speaking = false;
    if (!spoken) {
        m_pending.clear();
        if (failed)
            failed();
        return;
    }
    scheduleNext();
}

SpeechQueue& speech() {
    if (!current().get())
        current().install(std::make_unique<SpeechQueue>(std::make_unique<QtSpeechEngine>()));
    return *current().get();
}

void setSpeechEngine(std::unique_ptr<SpeechEngine> engine) {
    current().install(engine ? std::make_unique<SpeechQueue>(std::move(engine)) : nullptr);
}

} // namespace platform
