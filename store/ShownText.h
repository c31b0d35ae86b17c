#pragma once

#include "platform/rtf/RtfWriter.h"

#include <QByteArray>
#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QTextDocument>
#include <functional>

// The text an item's fields showed, kept to tell whether the text in place is still that one
// (ItemFields::fTextChanged): how the text last given to the fields was made (a function that
// puts it into an empty document), the document it was shown in, watched for any change, and
// the RTF of it once written, so that nothing is written while nothing changed, and the RTF of
// the text as shown only when a change is to be told from none. A long text's RTF is made and
// compared on a worker while the GUI thread waits (timers and paints go on, user input waits).
class ShownText {
public:
    using Fill = std::function<void(QTextDocument*)>;
    ShownText() = default;
    ShownText(const ShownText&) = delete;
    ShownText& operator=(const ShownText&) = delete;
    ~ShownText();

    // The fields were given a text made by `fill`; it is the one sMark takes.
    void sGiven(Fill fill);
    const Fill& fGiven() const { return m_given; }
    // `doc` holds the text last given, put by its fill into an empty document with the default
    // font of `doc`. `written`, when not empty, is the writer's RTF of it already made, with
    // `defaults`.
    void sMark(QTextDocument* doc, const QByteArray& written = {},
               const platform::RtfDefaults& defaults = {});
    // Nothing is shown (an emptied editor): any text is a change, and no text was given.
    void sForget();
    // True when `doc` holds another text than the one shown. When `doc` is the document shown,
    // unchanged since and reporting itself unmodified, that is known at once; otherwise the RTF
    // of `doc` is compared with the writer's RTF of the text as shown, both written with one set
    // of defaults: those of the RTF already written of the shown text, or else `now`, the
    // defaults `doc` is written with today, with `rtfNow` (which may answer from a cache, or
    // write a long text on a worker).
    bool fChanged(const QTextDocument& doc, const platform::RtfDefaults& now,
                  const std::function<QByteArray()>& rtfNow) const;

private:
    Fill m_given;
    bool m_marked = false;
    QPointer<const QTextDocument> m_doc;
    QMetaObject::Connection m_watch;
    bool m_changed = false;
    Fill m_fill;
    QFont m_font;
    // The writer's RTF of the text as shown, once written (empty before), with its defaults.
    mutable QByteArray m_rtf;
    mutable platform::RtfDefaults m_rtfDefaults;
};
