/*
 * Checks that a name is a single path component and joins it to a folder. The joined path is
 * accepted only if, once cleaned, it still lies strictly inside the folder.
 */
#include "platform/SafeFileName.h"

#include <QDir>

namespace platform {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

std::optional<QString> fileInFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !isPlainFileName(name))
        return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    // The prefix ends with a slash, so "/a/bc" cannot pass as lying inside "/a/b".
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!path.startsWith(prefix) || path.size() <= prefix.size())
        return std::nullopt;
    return path;
}

} // namespace platform
