#pragma once

#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Small file and message helpers of the encryption tests.
namespace cryptotest {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The explanations of the message boxes shown so far.
inline QStringList boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes())
        texts << box.text;
    return texts;
}

// Every entry of the Desktop folder, hidden ones included, by name.
inline QStringList desktopNames() {
    return QDir(platform::desktopFolder())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace cryptotest
