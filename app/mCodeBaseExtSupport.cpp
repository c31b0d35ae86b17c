/*
 * Finds or makes "SupportFiles" inside the application folder and gives its path.
 * fRequireSupportFilesFolder turns an empty result into an exception.
 */
#include "app/mCodeBaseExtSupport.h"

#include "platform/Folders.h"

#include <QDir>
#include <stdexcept>

namespace mCodeBaseExt {

QString fGetApplicationSupportFilesFolder() {
    // Any exception thrown inside gives the same empty result as a failure.
    try {
        const QString appFolder = platform::applicationFolder();
        if (appFolder.isEmpty())
            return {};
        const QString folder = QDir(appFolder).filePath(QStringLiteral("SupportFiles"));
        if (!QDir().mkpath(folder))
            return {};
        return folder;
    } catch (...) {
        return {};
    }
}

QString fRequireSupportFilesFolder() {
    const QString folder = fGetApplicationSupportFilesFolder();
    if (folder.isEmpty())
        throw std::runtime_error("The folder SupportFiles could not be obtained");
    return folder;
}

} // namespace mCodeBaseExt
