#include "store/ShownText.h"

#include "platform/LargeText.h"
#include "platform/Worker.h"
#include "platform/rtf/DocumentCopy.h"

#include <utility>

namespace {

// The writer's RTF of `doc` with `defaults`: a long text is written on a worker from a copy taken
// here (the worker must not read a document the GUI thread may paint meanwhile).
QByteArray writtenWaiting(const QTextDocument& doc, const platform::RtfDefaults& defaults) {
    if (doc.characterCount() < platform::kLargeText)
        return platform::writeRtf(doc, defaults);
    return platform::waitForWorker([copy = platform::copyOfDocument(doc), defaults] {
        QTextDocument own;
        platform::makeDocument(copy, &own);
        return platform::writeRtf(own, defaults);
    });
}

// The writer's RTF of the text `fill` makes in an empty document in `font`.
QByteArray shownRtf(const ShownText::Fill& fill, const QFont& font, const platform::RtfDefaults& defaults) {
    QTextDocument shown;
    shown.setDefaultFont(font);
    if (fill)
        fill(&shown);
    return platform::writeRtf(shown, defaults);
}

} // namespace

ShownText::~ShownText() {
    QObject::disconnect(m_watch);
}

void ShownText::sGiven(Fill fill) {
    m_given = std::move(fill);
}

void ShownText::sMark(QTextDocument* doc, const QByteArray& written, const platform::RtfDefaults& defaults) {
    QObject::disconnect(m_watch);
    m_doc = doc;
    m_fill = m_given;
    m_font = doc->defaultFont();
    m_rtf = written;
    m_rtfDefaults = defaults;
    m_marked = true;
    m_changed = false;
    // Any change of the text counts, typed or put there by a program, also one undone since.
    m_watch = QObject::connect(doc, &QTextDocument::contentsChange, [this] { m_changed = true; });
}

void ShownText::sForget() {
    QObject::disconnect(m_watch);
    m_marked = false;
    m_doc = nullptr;
    m_given = {};
    m_fill = {};
    m_rtf.clear();
}

bool ShownText::fChanged(const QTextDocument& doc, const platform::RtfDefaults& now,
                         const std::function<QByteArray()>& rtfNow) const {
    if (!m_marked)
        return true;
    if (m_doc.data() == &doc && !m_changed && !doc.isModified())
        return false;
    const bool written = !m_rtf.isEmpty();
    const platform::RtfDefaults defaults = written ? m_rtfDefaults : now;
    const QByteArray text = defaults == now ? rtfNow() : writtenWaiting(doc, defaults);
    const bool large = doc.characterCount() >= platform::kLargeText || text.size() >= platform::kLargeText ||
                       m_rtf.size() >= platform::kLargeText;
    if (!large) {
        // The text as shown, made again as it was made.
        if (!written) {
            m_rtf = shownRtf(m_fill, m_font, defaults);
            m_rtfDefaults = defaults;
        }
        return text != m_rtf;
    }
    // A long text: the one shown made again, and the two compared, on a worker.
    const auto [changed, shown] =
        platform::waitForWorker([text, kept = m_rtf, fill = m_fill, font = m_font, defaults] {
            const QByteArray shown = kept.isEmpty() ? shownRtf(fill, font, defaults) : kept;
            return std::make_pair(text != shown, shown);
        });
    if (!written) {
        m_rtf = shown;
        m_rtfDefaults = defaults;
    }
    return changed;
}
