#pragma once

// Letting a long document go without holding the event loop: its millions of blocks take a
// while to free, so they are freed on a worker.

class QTextDocument;

namespace platform {

// Lets `doc` (null: nothing), one never laid out on this thread, go on a worker.
void discardDocument(QTextDocument* doc);
// Lets a document that was shown go on a worker: its layout, whose timers belong to this
// thread, goes here first.
void discardShownDocument(QTextDocument* doc);

} // namespace platform
