#include "app/mGeneralSettings.h"

#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <array>
#include <stdexcept>

namespace mGeneralSettings {

namespace {

constexpr int kSettingCount = 8;

struct Tag {
    const char* open;  // the name in the opening tag
    const char* close; // the name in the closing tag
    const char* key;   // the name the reader searches for (tags are found ignoring case)
};

// The file's lines in order. The host name's line closes with a small n, as every file in
// use carries it.
constexpr std::array<Tag, kSettingCount> kTags{{
    {"pUpdateAtStartup", "pUpdateAtStartup", "pUpdateAtStartup"},
    {"pUseScreenFX", "pUseScreenFX", "pUseScreenFX"},
    {"pDBPath", "pDBPath", "pDBPath"},
    {"pCRMPath", "pCRMPath", "pCRMPath"},
    {"pDocumentsPath", "pDocumentsPath", "pDocumentsPath"},
    {"pDBType", "pDBType", "pDBType"},
    {"pHostName", "pHostname", "pHostname"},
    {"pPort", "pPort", "pPort"},
}};

enum Index { kUpdateAtStartup, kUseScreenFX, kDBPath, kCRMPath, kDocumentsPath, kDBType, kHostName, kPort };

std::array<QString, kSettingCount>& settings() {
    static std::array<QString, kSettingCount> s;
    return s;
}

void setDefaults() {
    auto& s = settings();
    s[kUpdateAtStartup] = QStringLiteral("FALSE");
    s[kUseScreenFX] = QStringLiteral("TRUE");
    s[kDBPath].clear();
    s[kCRMPath].clear();
    s[kDocumentsPath].clear();
    s[kDBType] = QStringLiteral("SQLite");
    s[kHostName].clear();
    s[kPort] = QStringLiteral("3306");
}

QString withoutLineBreaks(QString value) {
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return value;
}

QString fileName() {
    return mCodeBaseGlv::GETpGeneralSettingsFileName();
}

// The file's lines: ended by LF, CR LF or CR (the writer ends them with LF; older files
// may carry either of the others).
QStringList readLines(QFile& file) {
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = QString::fromUtf8(file.readAll()).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last line end
    return lines;
}

} // namespace

QString fPreferencesFile() {
    const QString folder = mCodeBaseExt::fGetApplicationSupportFilesFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(fileName());
}

void sLoadPrefs() {
    setDefaults();
    QString path = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(fileName());
    if (!QFileInfo::exists(path))
        path = QDir(platform::applicationFolder()).filePath(fileName());

    QFile file(path);
    if (fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const auto& s = settings();
        sSavePrefs(s[kUpdateAtStartup], s[kUseScreenFX], s[kDBPath], s[kCRMPath], s[kDocumentsPath],
                   s[kDBType], s[kHostName], s[kPort]);
        return;
    }
    const QStringList lines = readLines(file);
    for (int i = 0; i < kSettingCount; ++i) {
        const QString line = i < lines.size() ? lines.at(i) : QString();
        settings()[i] = mCodebaseStd::fParseXMLTypeFile(line, QLatin1String(kTags[i].key));
    }
}

void sSavePrefs(const QString& updateAtStartup, const QString& useScreenFX, const QString& dbPath,
                const QString& crmPath, const QString& documentsPath, const QString& dbType,
                const QString& hostName, const QString& port) {
    auto& s = settings();
    s = {withoutLineBreaks(updateAtStartup), withoutLineBreaks(useScreenFX),   withoutLineBreaks(dbPath),
         withoutLineBreaks(crmPath),         withoutLineBreaks(documentsPath), withoutLineBreaks(dbType),
         withoutLineBreaks(hostName),        withoutLineBreaks(port)};

    const QString path = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(fileName());
    QString text;
    for (int i = 0; i < kSettingCount; ++i) {
        text += QLatin1Char('<') + QLatin1String(kTags[i].open) + QLatin1Char('>') + s[i] +
                QStringLiteral("</") + QLatin1String(kTags[i].close) + QStringLiteral(">\n");
    }
    QSaveFile file(path);
    if (fileName().isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 ||
        !file.commit()) {
        throw std::runtime_error("The preferences file could not be written: " + path.toStdString());
    }
}

QString GETpUpdateAtStartup() {
    return settings()[kUpdateAtStartup];
}
QString GETpUseScreenFX() {
    return settings()[kUseScreenFX];
}
QString GETpDBPath() {
    return settings()[kDBPath];
}
QString GETpCRMPath() {
    return settings()[kCRMPath];
}
QString GETpDocumentsPath() {
    return settings()[kDocumentsPath];
}
QString GETpDBType() {
    return settings()[kDBType];
}
QString GETpHostname() {
    return settings()[kHostName];
}
QString GETpPort() {
    return settings()[kPort];
}

void SETpDBPath(const QString& v) {
    settings()[kDBPath] = v;
}
void SETpDocumentsPath(const QString& v) {
    settings()[kDocumentsPath] = v;
}
void SETpPort(const QString& v) {
    settings()[kPort] = v;
}

QString fFileURLFromPath(const QString& localPath, bool asFolder) {
    if (localPath.isEmpty())
        return {};
    QString path = localPath;
    if (asFolder && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString fPathFromFileURL(const QString& fileURL) {
    const QUrl url(fileURL, QUrl::StrictMode);
    if (fileURL.isEmpty() || !url.isValid() || !url.isLocalFile())
        return {};
    return url.toLocalFile();
}

} // namespace mGeneralSettings

namespace mCodebaseStd {

QString fParseXMLTypeFile(const QString& line, const QString& key) {
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QStringLiteral("</") + key + QLatin1Char('>');
    // 1-based positions, 0 when absent.
    const qsizetype p = line.indexOf(open, 0, Qt::CaseInsensitive) + 1;
    const qsizetype q = line.indexOf(close, 0, Qt::CaseInsensitive) + 1;
    const qsizetype start = p + key.size() + 2;
    const qsizetype length = q - start;
    if (length <= 0 || start < 1 || start > line.size())
        return {};
    return line.mid(start - 1, length);
}

} // namespace mCodebaseStd
