#pragma once

// Bodies just long enough for an editor to read them on a worker, for the tests of both item
// editors (the main window's and the grid view's).

#include "platform/rtf/Base64Lines.h"
#include "platform/ui/RichTextEdit.h"

#include <QByteArray>
#include <QString>

namespace longbodies {

// Plain text of short lines.
inline QString plainText() {
    const QString line = QStringLiteral("a line of plain text\n");
    return line.repeated(platform::RichTextEdit::kLargePlainText / line.size() + 1);
}

// The encrypted form, stored verbatim: the marker, a line end and Base64 in lines.
inline QString encryptedForm() {
    return QStringLiteral("***ENCRYPTED***\r") + QString::fromLatin1(platform::toBase64Lines(QByteArray(
                                                     platform::RichTextEdit::kLargePlainText, 'k')));
}

} // namespace longbodies
