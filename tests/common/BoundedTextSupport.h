#pragma once

// What the tests of the text areas' bounded form ask of it: the line its view shows at the
// top, and the line it shows at the bottom when scrolled to the end.

#include "platform/ui/BoundedTextView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>

namespace testsupport {

// The line of the bounded form's text at the bottom of its view, scrolled to its end (again
// while the lines laid out on the way make the scroll range longer).
inline QString lastLineShown(platform::BoundedTextView& view) {
    QScrollBar* const bar = view.verticalScrollBar();
    for (int turn = 0; turn < 5; ++turn) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    QTextCursor line = view.cursorForPosition(QPoint(4, view.viewport()->height() - 4));
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return line.selectedText();
}

// The line of the bounded form's text at the top of its view, as it stands.
inline QString firstLineShown(platform::BoundedTextView& view) {
    QTextCursor line = view.cursorForPosition(QPoint(4, 4));
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return line.selectedText();
}

} // namespace testsupport
