#include "app/mDocumentTransfer.h"

#include "platform/SafeFileName.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace mDocumentTransfer {

namespace {

bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The code for a failed copy or move whose cause the file system does not name exactly.
int32_t failureCode(const QFile& file, const QString& source, const QString& destination) {
    if (!present(source))
        return kFileNotFound;
    if (present(destination))
        return kFileAlreadyExists;
    const QFileInfo destinationFolder(QFileInfo(destination).absolutePath());
    if (!destinationFolder.isDir())
        return kDestinationMissing;
    if (!destinationFolder.isWritable() || !QFileInfo(source).isReadable())
        return kAccessDenied;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return kAccessDenied;
    case QFileDevice::ResourceError:
        return kOutOfMemory;
    default:
        return kUnexpected;
    }
}

QString codeText(int32_t code) {
    switch (code) {
    case kDestinationMissing:
        return QStringLiteral("Destination Does Not Exist ...");
    case kFileNotFound:
        return QStringLiteral("File Not Found ...");
    case kAccessDenied:
        return QStringLiteral("Access Denied ...");
    case kOutOfMemory:
        return QStringLiteral("Out of Memory ...");
    case kFileInUse:
        return QStringLiteral("File in Use ...");
    case kInvalidName:
        return QStringLiteral("Invalid Name ...");
    default:
        return {};
    }
}

const QString kErrorLead = QStringLiteral("An Error Occured: ");

} // namespace

int32_t fTransfer(const QString& source, const QString& destination, bool copy) {
    if (!present(source))
        return kFileNotFound;
    if (!QFileInfo(QFileInfo(destination).absolutePath()).isDir())
        return kDestinationMissing;
    if (present(destination))
        return kFileAlreadyExists;
    QFile file(source);
    // QFile refuses to overwrite an existing destination in both operations.
    const bool done = copy ? file.copy(destination) : file.rename(destination);
    if (done)
        return kTransferOK;
    return failureCode(file, source, destination);
}

int32_t fRenameInPlace(const QString& file, const QString& newName, QString* renamedPath) {
    if (!platform::isPlainFileName(newName))
        return kInvalidName;
    const QFileInfo info(file);
    const QString target = info.absolutePath() + QLatin1Char('/') + newName;
    if (renamedPath)
        *renamedPath = info.absoluteFilePath();
    if (info.fileName() == newName)
        return present(file) ? kTransferOK : kFileNotFound;
    const int32_t code = fTransfer(info.absoluteFilePath(), target, false);
    if (code == kTransferOK && renamedPath)
        *renamedPath = target;
    return code;
}

QString fFreeFileName(const QString& folder, const QString& name) {
    const QString base = folder + QLatin1Char('/');
    if (!present(base + name))
        return name;
    // "stem.ext": the extension starts at the last point. A name that is only an extension
    // (".v23Enc") has an empty stem and keeps it: " (2).v23Enc".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!present(base + candidate))
            return candidate;
    }
}

QString fInErrorText(int32_t code) {
    QString text = codeText(code);
    if (code == kFileAlreadyExists)
        text = QStringLiteral("File Already Exists ...");
    if (text.isEmpty())
        text = QStringLiteral(" Unexpected Error ...");
    return kErrorLead + QString::number(code) + QStringLiteral(" : ") + text;
}

QString fOutErrorText(int32_t code) {
    const QString text = codeText(code);
    if (text.isEmpty())
        return kErrorLead + QString::number(code) + QStringLiteral(" - Unexpected Error ...");
    return kErrorLead + QString::number(code) + QStringLiteral(" - ") + text;
}

void sPauseWithoutUserInput(double seconds) {
    platform::waitWithoutUserInput(seconds);
}

void sYieldWithoutUserInput() {
    platform::yieldWithoutUserInput();
}

} // namespace mDocumentTransfer
