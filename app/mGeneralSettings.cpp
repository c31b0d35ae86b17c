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

struct Line {
    const char* open;  // the name in the opening tag
    const char* close; // the name in the closing tag
    const char* key;   // the name the reader searches for (tags are found ignoring case)
    QString Preferences::*value;
};

// The file's lines in order. The host name's line closes with a small n, as every file in
// use carries it.
constexpr std::array<Line, 8> kLines{{
    {"pUpdateAtStartup", "pUpdateAtStartup", "pUpdateAtStartup", &Preferences::updateAtStartup},
    {"pUseScreenFX", "pUseScreenFX", "pUseScreenFX", &Preferences::useScreenFX},
    {"pDBPath", "pDBPath", "pDBPath", &Preferences::dbPath},
    {"pCRMPath", "pCRMPath", "pCRMPath", &Preferences::crmPath},
    {"pDocumentsPath", "pDocumentsPath", "pDocumentsPath", &Preferences::documentsPath},
    {"pDBType", "pDBType", "pDBType", &Preferences::dbType},
    {"pHostName", "pHostname", "pHostname", &Preferences::hostName},
    {"pPort", "pPort", "pPort", &Preferences::port},
}};

Preferences& settings() {
    static Preferences s;
    return s;
}

void setDefaults() {
    settings() = {.updateAtStartup = QStringLiteral("FALSE"),
                  .useScreenFX = QStringLiteral("TRUE"),
                  .dbPath = QString(),
                  .crmPath = QString(),
                  .documentsPath = QString(),
                  .dbType = QStringLiteral("SQLite"),
                  .hostName = QString(),
                  .port = QStringLiteral("3306")};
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
        sSavePrefs(settings());
        return;
    }
    // A file with fewer lines (an older or cut one) leaves the settings of the lines it
    // lacks at their defaults.
    const QStringList lines = readLines(file);
    for (qsizetype i = 0; i < qsizetype(kLines.size()) && i < lines.size(); ++i)
        settings().*kLines[i].value = fParseXMLTypeFile(lines.at(i), QLatin1String(kLines[i].key));
}

Preferences fPrefs() {
    return settings();
}

void sSavePrefs(const Preferences& prefs) {
    Preferences& s = settings();
    s = prefs;
    for (const Line& line : kLines)
        s.*line.value = withoutLineBreaks(s.*line.value);

    const QString path = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(fileName());
    QString text;
    for (const Line& line : kLines) {
        text += QLatin1Char('<') + QLatin1String(line.open) + QLatin1Char('>') + s.*line.value +
                QStringLiteral("</") + QLatin1String(line.close) + QStringLiteral(">\n");
    }
    QSaveFile file(path);
    if (fileName().isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 ||
        !file.commit()) {
        throw std::runtime_error("The preferences file could not be written: " + path.toStdString());
    }
}

QString GETpUpdateAtStartup() {
    return settings().updateAtStartup;
}
QString GETpUseScreenFX() {
    return settings().useScreenFX;
}
QString GETpDBPath() {
    return settings().dbPath;
}
QString GETpCRMPath() {
    return settings().crmPath;
}
QString GETpDocumentsPath() {
    return settings().documentsPath;
}
QString GETpDBType() {
    return settings().dbType;
}
QString GETpHostname() {
    return settings().hostName;
}
QString GETpPort() {
    return settings().port;
}

void SETpDBPath(const QString& v) {
    settings().dbPath = v;
}
void SETpDocumentsPath(const QString& v) {
    settings().documentsPath = v;
}
void SETpPort(const QString& v) {
    settings().port = v;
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

} // namespace mGeneralSettings
