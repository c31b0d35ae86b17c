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

QString documentsFolder() {
    if (!docsOverride().get().isEmpty())
        return docsOverride().get();
    QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/Documents");
    return p;
}

QString desktopFolder() {
    if (!desktopOverride().get().isEmpty())
        return desktopOverride().get();
    QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/Desktop");
    return p;
}

bool ensureDesktopFolder() {
    const QString path = desktopFolder();
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

QString applicationFolder() {
    if (!appOverride().get().isEmpty())
        return appOverride().get();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setDocumentsFolder(const QString& path) { docsOverride().install(path); }
void setDesktopFolder(const QString& path) { desktopOverride().install(path); }
void setApplicationFolder(const QString& path) { appOverride().install(path); }

} // namespace platform
