/*
 * Resolves the Documents, Desktop and application folders, each from a test override when it is
 * non-empty, otherwise from Qt's standard paths or the running executable. Each override is a
 * function-local seam, and installing an empty path returns that folder to the system's.
 */
#include "platform/Folders.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
// An empty override means the system's folder.
Seam<QString>& docsOverride() {
    static Seam<QString> s;
    return s;
}
Seam<QString>& desktopOverride() {
    static Seam<QString> s;
    return s;
}
Seam<QString>& appOverride() {
    static Seam<QString> s;
    return s;
}
} // namespace

namespace {
// The override when one is set, else the system's special folder (or `fallback` in the home folder).
QString specialFolder(const Seam<QString>& override, QStandardPaths::StandardLocation location,
                      const QString& fallback) {
    if (!override.get().isEmpty())
        return override.get();
    const QString p = QStandardPaths::writableLocation(location);
    // If Qt reports no writable location, the folder is built under home; for Desktop that is the
    // home path plus "/Desktop".
    return p.isEmpty() ? QDir::homePath() + QLatin1Char('/') + fallback : p;
}
} // namespace

QString documentsFolder() {
    return specialFolder(docsOverride(), QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
}

QString desktopFolder() {
    return specialFolder(desktopOverride(), QStandardPaths::DesktopLocation, QStringLiteral("Desktop"));
}

bool ensureDesktopFolder() {
    const QString path = desktopFolder();
    // An existing directory is accepted without calling mkpath, which would also create any
    // missing parent folders.
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

QString applicationFolder() {
    if (!appOverride().get().isEmpty())
        return appOverride().get();
    // applicationDirPath needs the application object, so before it exists the current directory
    // is used instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setDocumentsFolder(const QString& path) {
    docsOverride().install(path);
}
void setDesktopFolder(const QString& path) {
    desktopOverride().install(path);
}
void setApplicationFolder(const QString& path) {
    appOverride().install(path);
}

} // namespace platform
