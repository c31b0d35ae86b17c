#include "app/mGeneralSettings.h"

#include "app/mCodeBaseExtSupport.h"
#include "app/mCodeBaseGlv.h"
#include "app/mDocumentTransfer.h"
#include "platform/Folders.h"
#include "platform/Seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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
QStringList linesOf(const QByteArray& bytes) {
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = QString::fromUtf8(bytes).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last line end
    return lines;
}

platform::Seam<std::function<int(const QString&)>>& openFault() {
    static platform::Seam<std::function<int(const QString&)>> seam;
    return seam;
}

// Reads the whole file at `path` into `bytes`; empty when it was read, else why not. It is
// opened without waiting (a named pipe nobody writes to cannot hold the start) and read only
// when what was opened is a regular file.
QString readFile(const QString& path, QByteArray& bytes) {
    const QString notAFile = QStringLiteral("Found Under its Name Instead of a File: ");
    const auto fault = openFault().get();
    const int refused = fault ? fault(path) : 0;
    const int fd =
        refused ? -1
                : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = refused ? refused : errno;
        const mDocumentTransfer::Entry entry = mDocumentTransfer::fEntryAt(path);
        // A socket cannot be opened at all, and a link may point nowhere: said as what they are.
        if (entry.leadsTo != mDocumentTransfer::EntryKind::File &&
            entry.leadsTo != mDocumentTransfer::EntryKind::Unreadable &&
            entry.leadsTo != mDocumentTransfer::EntryKind::TooLong)
            return notAFile + mDocumentTransfer::fEntryText(entry);
        return qt_error_string(error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notAFile + mDocumentTransfer::fEntryText(mDocumentTransfer::fEntryAt(path));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

} // namespace

QString fPreferencesFile() {
    const QString folder = mCodeBaseExt::fGetApplicationSupportFilesFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(fileName());
}

std::function<int(const QString&)> SETpOpenFault(std::function<int(const QString&)> fault) {
    return openFault().install(std::move(fault));
}

QString fUnreadablePrefsText(const QString& file, const QString& cause) {
    return QStringLiteral("The Preferences File Could Not Be Read ...") + QLatin1Char('\r') + file +
           QLatin1Char('\r') + cause + QLatin1Char('\r') +
           QStringLiteral("It Has Been Left as It Is, and Nothing Was Set Up: Please Make It Readable, or "
                          "Move It Aside to Start Again with the Default Settings ...");
}

bool sLoadPrefs(QString* unreadable) {
    setDefaults();
    if (fileName().isEmpty()) {
        sSavePrefs(settings());
        return true;
    }
    // Anything at the path counts as the file, also what the system will not let the program
    // look at, and a link that points nowhere: only where nothing stands is the next place
    // tried, and the defaults written where neither has a file.
    QString path = QDir(mCodeBaseExt::fRequireSupportFilesFolder()).filePath(fileName());
    if (mDocumentTransfer::fEntryAt(path).kind == mDocumentTransfer::EntryKind::Missing)
        path = QDir(platform::applicationFolder()).filePath(fileName());
    if (mDocumentTransfer::fEntryAt(path).kind == mDocumentTransfer::EntryKind::Missing) {
        sSavePrefs(settings());
        return true;
    }

    QByteArray bytes;
    const QString cause = readFile(path, bytes);
    if (!cause.isEmpty()) {
        if (unreadable)
            *unreadable = fUnreadablePrefsText(path, cause);
        return false;
    }
    // A file with fewer lines (an older or cut one) leaves the settings of the lines it
    // lacks at their defaults.
    const QStringList lines = linesOf(bytes);
    for (qsizetype i = 0; i < qsizetype(kLines.size()) && i < lines.size(); ++i)
        settings().*kLines[i].value = fParseXMLTypeFile(lines.at(i), QLatin1String(kLines[i].key));
    return true;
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
        throw SaveError(path, file.errorString());
    }
}

SaveError::SaveError(const QString& file, const QString& cause)
    : std::runtime_error("The preferences file could not be written: " + file.toStdString()), file(file),
      cause(cause) {}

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
