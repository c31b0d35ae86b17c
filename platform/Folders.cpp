#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString& docsOverride() {
    static QString s;
    return s;
}
QString& desktopOverride() {
    static QString s;
    return s;
}
QString& appOverride() {
    static QString s;
    return s;
}
} // namespace

QString documentsFolder() {
    if (!docsOverride().isEmpty())
        return docsOverride();
    QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/Documents");
    return p;
}

QString desktopFolder() {
    if (!desktopOverride().isEmpty())
        return desktopOverride();
    QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/Desktop");
    return p;
}

QString applicationFolder() {
    if (!appOverride().isEmpty())
        return appOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setDocumentsFolder(const QString& path) { docsOverride() = path; }
void setDesktopFolder(const QString& path) { desktopOverride() = path; }
void setApplicationFolder(const QString& path) { appOverride() = path; }

} // namespace platform
