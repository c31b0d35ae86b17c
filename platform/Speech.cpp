#include "platform/Speech.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>
#include <QTimer>
#include <algorithm>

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
    ~QtSpeechEngine() override { end(); }
    bool available() const override { return m_tts && m_tts->state() != QTextToSpeech::Error; }
    void end() override {
        m_active = false;
        if (!m_tts)
            return;
        m_tts->disconnect();
        m_tts->stop();
        // Waits for the engine's thread, which ends once the piece under way is done.
        delete m_tts.data();
    }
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

namespace {

// A line end, or a full stop, question or exclamation mark before a blank or the text's end,
// at `i`.
bool endsSentence(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
        return true;
    return (c == u'.' || c == u'!' || c == u'?') && (i + 1 == text.size() || text.at(i + 1).isSpace());
}

bool endsClause(QChar c) {
    return c == u',' || c == u';' || c == u':';
}

} // namespace

QStringList fSpeechPieces(const QString& text, qsizetype most) {
    QStringList pieces;
    const auto add = [&pieces](QStringView piece) {
        if (const QStringView trimmed = piece.trimmed(); !trimmed.isEmpty())
            pieces << trimmed.toString();
    };
    most = std::max<qsizetype>(most, 1);
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        if (start >= text.size())
            break;
        const qsizetype limit = std::min(text.size(), start + most);
        qsizetype end = -1;
        // The first sentence end within reach ends the piece.
        for (qsizetype i = start; i < limit && end < 0; ++i)
            if (endsSentence(text, i))
                end = i + 1;
        if (end < 0 && limit == text.size())
            end = limit;
        // Else the last clause mark, or the last blank, within reach.
        for (qsizetype i = limit - 1; i > start && end < 0; --i)
            if (endsClause(text.at(i)) && (i + 1 == text.size() || text.at(i + 1).isSpace()))
                end = i + 1;
        for (qsizetype i = limit; i > start && end < 0; --i)
            if (i < text.size() && text.at(i).isSpace())
                end = i;
        if (end < 0)
            end = limit; // a word longer than a piece
        add(QStringView(text).sliced(start, end - start));
        start = end;
    }
    return pieces;
}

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
    if (text.isEmpty() || m_ended)
        return;
    m_pending << fSpeechPieces(text);
    scheduleNext();
}

void SpeechQueue::end() {
    m_ended = true;
    m_pending.clear();
    m_speaking = false;
    m_engine->finished = nullptr;
    m_engine->end();
}

void SpeechQueue::scheduleNext() {
    if (m_speaking || m_scheduled || m_pending.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] { speakNext(); });
}

void SpeechQueue::speakNext() {
    m_scheduled = false;
    if (m_speaking || m_pending.isEmpty() || m_ended)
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

void sEndSpeech() {
    if (const auto& queue = current().get())
        queue->end();
}

} // namespace platform
