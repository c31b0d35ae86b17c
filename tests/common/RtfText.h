#pragma once

// The characters a text area shows of RTF: the program's reader's document of it, as plain text.

#include "platform/rtf/RtfReader.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString plainTextOfRtf(const QByteArray& rtf) {
    QTextDocument doc;
    platform::readRtf(rtf, &doc);
    return doc.toPlainText();
}

} // namespace testsupport
