#include "platform/ui/PagedLayout.h"

#include "platform/DocumentLayout.h"

#include <QTextDocument>
#include <QtGui/private/qtextdocumentlayout_p.h>
#include <utility>

namespace platform {

namespace {

// With pages of this height the text runs on past the single page's end, up to the height from
// which a text is shown in the bounded form instead (RichTextEdit::kBoundedHeight, some 21
// million pixels: a rich layout never gets further, so a text has at most one seam); a
// paragraph that crosses the seam of two pages is laid out a second time, so the pages are as
// few as that allows.
constexpr qreal kPageHeight = 16'000'000;

} // namespace

// The pages are set here before anything is laid out, so that the text is laid out once, not
// once without pages and then again with them.
class PagedLayout final : public QTextDocumentLayout {
public:
    explicit PagedLayout(QTextDocument* doc) : QTextDocumentLayout(doc) {}

    void hold() { m_held = true; }
    void pause(bool paused) { m_paused = paused; }
    void release() {
        m_held = false;
        if (!std::exchange(m_changed, false))
            return;
        QTextDocument* const doc = document();
        const QSizeF page = doc->pageSize();
        if (page != QSizeF(0, 0))
            doc->setPageSize(QSizeF(page.width(), kPageHeight));
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (m_held) {
            m_changed = true;
            return;
        }
        QTextDocument* const doc = document();
        const QSizeF page = doc->pageSize();
        if (page.height() < 0) {
            // Setting the pages lays the whole text out again, this change with it.
            doc->setPageSize(QSizeF(page.width(), kPageHeight));
            return;
        }
        QTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // The layout's timers lay the text out a piece at a time (and tell its new size); paused,
    // they wait.
    void timerEvent(QTimerEvent* event) override {
        if (!m_paused)
            QTextDocumentLayout::timerEvent(event);
    }

private:
    bool m_held = false;
    bool m_paused = false;
    bool m_changed = false;
};

HeldLayout::HeldLayout(const QTextDocument& doc) : m_layout(dynamic_cast<PagedLayout*>(existingLayout(doc))) {
    if (m_layout)
        m_layout->hold();
}

HeldLayout::~HeldLayout() {
    if (m_layout)
        m_layout->release();
}

PausedLayout::PausedLayout(const QTextDocument& doc)
    : m_layout(dynamic_cast<PagedLayout*>(existingLayout(doc))) {
    if (m_layout)
        m_layout->pause(true);
}

PausedLayout::~PausedLayout() {
    if (m_layout)
        m_layout->pause(false);
}

void usePages(QTextDocument* doc, QPaintDevice* device) {
    const QAbstractTextDocumentLayout* layout = existingLayout(*doc);
    if (!device && layout)
        device = layout->paintDevice();
    if (!dynamic_cast<const PagedLayout*>(layout))
        doc->setDocumentLayout(new PagedLayout(doc));
    if (device)
        doc->documentLayout()->setPaintDevice(device);
}

} // namespace platform
