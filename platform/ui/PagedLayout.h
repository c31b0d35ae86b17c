#pragma once

// The document layout of every text area (RichTextEdit): Qt's own, with pages set before
// anything is laid out. Qt lays out a text with no page height as one page of 8,388,607 pixels
// (INT_MAX / 256) and, at the line that would pass its end, loops for ever moving to a next page
// it never makes; QTextEdit gives its document the area's width and no page height whenever it
// takes a document or its width changes. This layout gives the document pages of a fixed height
// again at once, before Qt lays the first paragraph out for it.

#include <QPointer>

class QPaintDevice;
class QTextDocument;

namespace platform {

class PagedLayout;

// Gives `doc` the paged layout, drawn for `device` (the area's viewport, which QTextEdit gives
// only the layout of its first document; nothing: the device of the layout it replaces).
void usePages(QTextDocument* doc, QPaintDevice* device = nullptr);

// Holds the paged layout of a document for as long as it lives: meanwhile nothing is laid out
// (the area gives a text just taken its width and its wrapping, each of which would lay the
// text's first paragraph out again: a million characters take some 0.2 s). Released, the text
// is laid out once, from its top. A document without the paged layout is left alone.
class HeldLayout {
public:
    explicit HeldLayout(const QTextDocument& doc);
    ~HeldLayout();
    HeldLayout(const HeldLayout&) = delete;
    HeldLayout& operator=(const HeldLayout&) = delete;

private:
    PagedLayout* const m_layout;
};

// Pauses the paged layout's laying out of the rest of a document a piece at a time on the event
// loop for as long as it lives (what is shown is still laid out when painted): the event loop
// then turns quickly while the GUI thread works through a long text in steps. A document without
// the paged layout is left alone.
class PausedLayout {
public:
    explicit PausedLayout(const QTextDocument& doc);
    ~PausedLayout();
    PausedLayout(const PausedLayout&) = delete;
    PausedLayout& operator=(const PausedLayout&) = delete;

private:
    // The document may be given up meanwhile (its layout with it).
    QPointer<PagedLayout> m_layout;
};

} // namespace platform
