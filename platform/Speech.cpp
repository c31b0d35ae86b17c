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
        m_hasVoice = !m_tts->availableVoices().isEmpty();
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
    bool available() const override { return m_tts && m_hasVoice; }
    QString playbackProblem() const override {
        if (!m_tts || m_tts->errorReason() != QTextToSpeech::ErrorReason::Playback)
            return {};
        return m_tts->errorString();
    }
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
    bool m_hasVoice = false;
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

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool closesQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}' || c == QChar(0x2019) ||
           c == QChar(0x201D) || c == QChar(0x00BB);
}

// Where the sentence ending at `i` ends (after the closing quotes and brackets of a full stop,
// question or exclamation mark, or after a line end), or -1 when none ends at `i`.
qsizetype sentenceEndAt(QStringView text, qsizetype i) {
    const QChar c = text.at(i);
    if (isLineEnd(c))
        return i + 1;
    if (c != u'.' && c != u'!' && c != u'?')
        return -1;
    qsizetype end = i + 1;
    while (end < text.size() && closesQuote(text.at(end)))
        ++end;
    return end == text.size() || text.at(end).isSpace() ? end : -1;
}

bool endsClause(QChar c) {
    return c == u',' || c == u';' || c == u':';
}

} // namespace

SpeechPiece fNextSpeechPiece(QStringView text, qsizetype from, qsizetype most) {
    most = std::max<qsizetype>(most, 2);
    qsizetype start = std::max<qsizetype>(from, 0);
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (start >= text.size())
        return {text.size(), text.size()};
    const qsizetype limit = std::min(text.size(), start + most);
    qsizetype end = -1;
    // The first sentence end within reach ends the piece (its closing quotes may go past it).
    for (qsizetype i = start; i < limit && end < 0; ++i)
        end = sentenceEndAt(text, i);
    if (end < 0 && limit == text.size())
        end = limit;
    // Else the last clause mark, or the last blank, within reach.
    for (qsizetype i = limit - 1; i > start && end < 0; --i)
        if (endsClause(text.at(i)) && (i + 1 == text.size() || text.at(i + 1).isSpace()))
            end = i + 1;
    for (qsizetype i = limit; i > start && end < 0; --i)
        if (i < text.size() && text.at(i).isSpace())
            end = i;
    if (end < 0) // a word longer than a piece, cut between two characters
        end = text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    qsizetype last = end;
    while (last > start && text.at(last - 1).isSpace())
        --last;
    return {start, last};
}

QStringList fSpeechPieces(const QString& text, qsizetype most) {
    QStringList pieces;
    for (SpeechPiece piece = fNextSpeechPiece(text, 0, most); !piece.isEmpty();
         piece = fNextSpeechPiece(text, piece.end, most))
        pieces << text.sliced(piece.start, piece.end - piece.start);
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
    m_texts << text;
    dropSpoken();
    scheduleNext();
}

QStringList SpeechQueue::pending() const {
    QStringList rest = m_texts;
    if (!rest.isEmpty())
        rest.first() = rest.first().sliced(fNextSpeechPiece(rest.first(), m_from).start);
    return rest;
}

void SpeechQueue::end() {
    m_ended = true;
    m_texts.clear();
    m_from = 0;
    m_speaking = false;
    m_engine->finished = nullptr;
    m_engine->end();
}

void SpeechQueue::dropSpoken() {
    while (!m_texts.isEmpty()) {
        const QString& first = m_texts.first();
        qsizetype i = m_from;
        while (i < first.size() && first.at(i).isSpace())
            ++i;
        if (i < first.size())
            return;
        m_texts.removeFirst();
        m_from = 0;
    }
}

void SpeechQueue::scheduleNext() {
    if (m_speaking || m_scheduled || m_texts.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] { speakNext(); });
}

void SpeechQueue::speakNext() {
    m_scheduled = false;
    if (m_speaking || m_texts.isEmpty() || m_ended)
        return;
    const QString& text = m_texts.first();
    const SpeechPiece piece = fNextSpeechPiece(text, m_from);
    const QString spoken = text.sliced(piece.start, piece.end - piece.start);
    m_from = piece.end;
    dropSpoken();
    m_speaking = true;
    m_engine->speak(spoken);
}

void SpeechQueue::onFinished(bool spoken) {
    m_speaking = false;
    if (!spoken) {
        m_texts.clear();
        m_from = 0;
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
