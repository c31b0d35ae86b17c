#pragma once

#include <QString>
#include <optional>

namespace platform {

// True when `name` can stand as one plain file name inside a folder: not empty, not "."
// or "..", and holding no "/", "\" or NUL.
bool isPlainFileName(const QString& name);

// The path of the file `name` inside `folder`, or nothing when the name is not a plain file
// name or the result would not lie inside the folder. Every file named by outside data
// (stored disk names, names read from files, dropped files) gets its path here.
std::optional<QString> fileInFolder(const QString& folder, const QString& name);

} // namespace platform
