#pragma once

// Whether a text document has a layout yet. QTextDocument::documentLayout() makes Qt's own
// layout for a document that has none, so asking it would give every document one (a document
// made on a worker is to be laid out only where it is shown, by the layout the text area gives
// it): this asks without making one. A document made on a worker is given NoLayout there.

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace platform {

// The layout `doc` has now, or null when it has none yet; never makes one.
inline QAbstractTextDocumentLayout* existingLayout(const QTextDocument& doc) {
    return doc.findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly);
}

// A layout that lays out nothing, for a document made on a worker: with it, nothing done to the
// document there makes Qt's own (whose timers would belong to the worker); the text area that
// takes the document gives it its own.
class NoLayout final : public QAbstractTextDocumentLayout {
public:
    explicit NoLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 0; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace platform
