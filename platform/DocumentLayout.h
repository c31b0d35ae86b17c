#pragma once

// Whether a text document has a layout yet. QTextDocument::documentLayout() makes Qt's own
// layout for a document that has none, so asking it would give every document one (a document
// made on a worker is to be laid out only where it is shown, by the layout the text area gives
// it): this asks without making one.

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace platform {

// The layout `doc` has now, or null when it has none yet; never makes one.
inline QAbstractTextDocumentLayout* existingLayout(const QTextDocument& doc) {
    return doc.findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace platform
