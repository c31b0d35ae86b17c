/*
 * Deletes text documents on a worker thread, after detaching them from their signals, their parent
 * and this thread.
 */
#include "platform/DiscardDocument.h"

#include "platform/DocumentLayout.h"
#include "platform/Worker.h"

#include <QTextDocument>
#include <QThread>

namespace platform {

void discardDocument(QTextDocument* doc) {
    if (!doc)
        return;
    doc->disconnect();
    doc->setParent(nullptr);
    // With no thread, the document can be pulled by the worker onto its own thread, so it is
    // deleted where it lives.
    doc->moveToThread(nullptr);
    workerPool()->start([doc] {
        doc->moveToThread(QThread::currentThread());
        delete doc;
    });
}

void discardShownDocument(QTextDocument* doc) {
    doc->setDocumentLayout(new NoLayout(doc));
    discardDocument(doc);
}

} // namespace platform
