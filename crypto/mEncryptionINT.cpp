#include "crypto/mEncryptionINT.h"

#include "app/KestovaState.h"
#include "app/mCodebaseStd.h"
#include "app/mDocumentTransfer.h"
#include "platform/Blowfish.h"
#include "platform/Folders.h"
#include "platform/SafeFileName.h"
#include "platform/Wait.h"
#include "platform/Worker.h"
#include "platform/WriteAll.h"
#include "store/mItemBody.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <exception>

namespace mEncryptionINT {

namespace {

const QString kFail = QStringLiteral("Fail");
const QString kStringFailed = QStringLiteral("String Encryption Failed ...");
const QString kReadProblem = QStringLiteral("Problem Opening File for READ ...");
const QString kWriteProblem = QStringLiteral("Problem Opening File for WRITE ...");
const QString kCorrupted = QStringLiteral("The File appears to be Corrupted ...");
const QString kSecretRequired = QStringLiteral("A Shared Secret of 4-56 Characters is Required ...");
const QString kUnsupported = QStringLiteral("You Attempted an Unsupported Operation ...");
const QString kEncryptWarning = QStringLiteral("Encryption Warning: 1001") + QLatin1Char('\r') + kUnsupported;
const QString kDecryptWarning = QStringLiteral("Decryption Warning: 1002") + QLatin1Char('\r') + kUnsupported;
// The causes the system does not word itself.
const QString kNotAFile = QStringLiteral("Not a File that Can be Read ...");
const QString kNoDesktop = QStringLiteral("The Desktop Folder Cannot be Made: ");

// A UTF-8 character takes at most 4 bytes: the trailer lies within the file's last 400.
constexpr qint64 kTrailerMaxBytes = 4 * kTrailerLength;

void warn(const QString& text) {
    mCodebaseStd::sDisplayWarningMessage(text);
}

QString naming(const QString& text, const QString& name) {
    return text + QLatin1Char('\r') + name;
}

// The warning of a file that was not written: the operation's warning, the name of the file
// worked on and why (the system's words), so that in a batch each failed file is known.
QString notWritten(const QString& warning, const QString& name, const QString& cause) {
    return naming(naming(warning, name), cause);
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

// Reads up to `size` bytes into `buffer` (fewer only at the end of the file); -1 on error.
qint64 readFully(QFile& file, char* buffer, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(buffer + done, size - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Why the file cipher refuses a name that fIsEncryptableName does not accept.
QString nameRefusal(const QString& name) {
    if (fCodePointCount(name) >= kTrailerLength)
        return QStringLiteral("The File Name is Too Long to Encrypt (99 Characters at Most) ...");
    if (name.contains(QChar(kTrailerPad)))
        return QStringLiteral("A File Name Holding \"*\" Cannot be Encrypted ...");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("A File Name Holding \"\\\" Cannot be Encrypted ...");
    // Empty, "." or "..": no file of its own to read.
    return kReadProblem;
}

// The Desktop path for a new file of `name`: the Desktop is created when it is missing, a
// name already taken there (a file, a folder or a symbolic link) gives "name (2).ext".
std::optional<QString> desktopTarget(const QString& name) {
    const QString desktop = platform::desktopFolder();
    if (!platform::isPlainFileName(name) || desktop.isEmpty() || !platform::ensureDesktopFolder())
        return std::nullopt;
    return platform::fileInFolder(desktop, mDocumentTransfer::fFreeFileName(desktop, name));
}

// Where the trailer of an encrypted file starts: the byte offset of its last 100 UTF-8
// characters, read from the file's tail; the trailer text goes to `trailer`. Nothing when
// the file has fewer than 100 characters or its tail is not UTF-8.
std::optional<qint64> findTrailer(QFile& in, QString* trailer) {
    const qint64 size = in.size();
    const qint64 tailSize = std::min(size, kTrailerMaxBytes);
    QByteArray tail(tailSize, Qt::Uninitialized);
    if (!in.seek(size - tailSize) || readFully(in, tail.data(), tailSize) != tailSize)
        return std::nullopt;
    qint64 pos = tailSize;
    int characters = 0;
    while (pos > 0 && characters < kTrailerLength) {
        --pos;
        if ((static_cast<unsigned char>(tail[pos]) & 0xC0) != 0x80)
            ++characters;
    }
    if (characters < kTrailerLength)
        return std::nullopt;
    const QByteArray bytes = tail.mid(pos);
    if (!isValidUtf8(bytes))
        return std::nullopt;
    *trailer = QString::fromUtf8(bytes);
    return size - tailSize + pos;
}

} // namespace

// ---- item texts ----

QString fEncryptString(const QString& secret, const QString& text) {
    // The cipher cannot fail, so no ciphertext (not even one whose Base64 spells "fail")
    // is taken for a failure. Given up between its steps (the text's encoding, the cipher in
    // steps), it makes nothing more.
    if (platform::fWorkGivenUp())
        return {};
    const QByteArray plain = text.toUtf8();
    if (platform::fWorkGivenUp())
        return {};
    const QString zone = mCodebaseStd::fEncryptZoneBytes(plain, secret.toUtf8());
    if (platform::fWorkGivenUp())
        return {};
    return mItemBody::kEncryptedHeader + QLatin1Char('\r') + zone;
}

QString fDecryptString(const QString& secret, const QString& text) {
    // The header and its carriage return.
    QString body = text.mid(mItemBody::kEncryptedHeader.size() + 1);
    body.remove(QLatin1Char('\r'));
    body.remove(QLatin1Char('\n'));
    const auto plain = mCodebaseStd::fDecryptZoneBytes(body, secret.toUtf8());
    if (!plain) {
        warn(kStringFailed);
        return kFail;
    }
    return QString::fromUtf8(*plain);
}

ItemDecryption fDecryptItemText(const QString& secret, const QString& text) {
    using O = ItemDecryption::Outcome;
    // The texts the editors lock are exactly the texts decrypted here: one reading decides both.
    const std::optional<QString> base64 = mItemBody::fEncryptedPayload(text);
    if (platform::fWorkGivenUp())
        return {O::GivenUp, {}};
    if (!base64)
        return {O::NotBase64, {}};
    const auto plain = mCodebaseStd::fDecryptZoneBytes(*base64, secret.toUtf8());
    if (platform::fWorkGivenUp())
        return {O::GivenUp, {}};
    if (!plain)
        return {O::NotBase64, {}};
    if (!mItemBody::fIsRtfText(*plain) && !isValidUtf8(*plain))
        return {O::WrongSecret, {}};
    if (platform::fWorkGivenUp())
        return {O::GivenUp, {}};
    return {O::Decrypted, QString::fromUtf8(*plain)};
}

// ---- file format helpers ----

qsizetype fCodePointCount(const QString& text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

bool fIsEncryptableName(const QString& name) {
    return fCodePointCount(name) < kTrailerLength && !name.contains(QChar(kTrailerPad)) &&
           platform::isPlainFileName(name);
}

QString fNameTrailer(const QString& name) {
    const qsizetype pad = std::max<qsizetype>(0, kTrailerLength - fCodePointCount(name));
    return name + QString(pad, QChar(kTrailerPad));
}

QString fEncryptedFileName(const QString& sourceName) {
    const qsizetype dot = sourceName.indexOf(QLatin1Char('.'));
    return (dot < 0 ? sourceName : sourceName.left(dot)) + kEncryptedExtension;
}

std::optional<QString> fNameFromTrailer(const QString& trailer) {
    const qsizetype star = trailer.indexOf(QChar(kTrailerPad));
    if (star < 0)
        return std::nullopt;
    return trailer.left(star);
}

// ---- files ----

std::optional<QString> fEncryptFileAt(const QString& source, const QString& secret) {
    if (source.isEmpty()) {
        warn(kReadProblem);
        return std::nullopt;
    }
    const QFileInfo info(source);
    const QString name = info.fileName();
    // Only a name that decryption accepts is written into the trailer.
    if (!fIsEncryptableName(name)) {
        warn(naming(nameRefusal(name), name));
        return std::nullopt;
    }
    try {
        QFile in(source);
        if (!info.isFile() || !in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            warn(naming(kReadProblem, name));
            return std::nullopt;
        }
        const auto target = desktopTarget(fEncryptedFileName(name));
        if (!target) {
            warn(kWriteProblem);
            return std::nullopt;
        }
        QSaveFile out(*target);
        if (!out.open(QIODevice::WriteOnly)) {
            warn(notWritten(kEncryptWarning, name, out.errorString()));
            return std::nullopt;
        }
        platform::BlowfishOfb64Stream cipher(secret.toUtf8());
        QByteArray buffer(kChunkBytes, Qt::Uninitialized);
        for (;;) {
            const qint64 n = readFully(in, buffer.data(), kChunkBytes);
            if (n < 0) {
                out.cancelWriting();
                warn(notWritten(kEncryptWarning, name, in.errorString()));
                return std::nullopt;
            }
            if (n == 0)
                break;
            const QByteArray chunk = n == kChunkBytes ? buffer : buffer.left(n);
            if (!platform::writeAll(out, cipher.process(chunk).toBase64())) {
                const QString cause = out.errorString();
                out.cancelWriting();
                warn(notWritten(kEncryptWarning, name, cause));
                return std::nullopt;
            }
            if (n < kChunkBytes)
                break;
            platform::yieldWithoutUserInput(); // the windows go on between chunks
        }
        if (!platform::writeAll(out, fNameTrailer(name).toUtf8()) || !out.commit()) {
            warn(notWritten(kEncryptWarning, name, out.errorString()));
            return std::nullopt;
        }
        return *target;
    } catch (const std::exception& e) {
        warn(notWritten(kEncryptWarning, name, QString::fromLocal8Bit(e.what())));
        return std::nullopt;
    }
}

std::optional<QString> fDecryptFileAt(const QString& source, const QString& secret) {
    if (fCodePointCount(secret) < 4) {
        mCodebaseStd::sDisplayInformationMessage(kSecretRequired);
        return std::nullopt;
    }
    if (source.isEmpty()) {
        warn(kReadProblem);
        return std::nullopt;
    }
    const QString name = QFileInfo(source).fileName();
    try {
        QFile in(source);
        if (!QFileInfo(source).isFile()) {
            warn(notWritten(kDecryptWarning, name, kNotAFile));
            return std::nullopt;
        }
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            warn(notWritten(kDecryptWarning, name, in.errorString()));
            return std::nullopt;
        }
        QString trailer;
        const auto bodySize = findTrailer(in, &trailer);
        const auto plainName = bodySize ? fNameFromTrailer(trailer) : std::nullopt;
        // The name must be one encryption would have written: a name that is empty, "." or
        // "..", or holds "/", "\" or NUL names no file on the Desktop, and nothing is written.
        if (!plainName || !fIsEncryptableName(*plainName) || *bodySize % 4 != 0) {
            warn(kCorrupted);
            return std::nullopt;
        }
        const auto target = desktopTarget(*plainName);
        if (!target) {
            warn(notWritten(kDecryptWarning, name, kNoDesktop + platform::desktopFolder()));
            return std::nullopt;
        }
        QSaveFile out(*target);
        if (!out.open(QIODevice::WriteOnly)) {
            warn(notWritten(kDecryptWarning, name, out.errorString()));
            return std::nullopt;
        }
        if (!in.seek(0)) {
            warn(notWritten(kDecryptWarning, name, in.errorString()));
            return std::nullopt;
        }
        platform::BlowfishOfb64Stream cipher(secret.toUtf8());
        const qint64 step = kChunkBytes / 3 * 4;
        QByteArray buffer(step, Qt::Uninitialized);
        for (qint64 left = *bodySize; left > 0;) {
            const qint64 want = std::min(step, left);
            if (readFully(in, buffer.data(), want) != want) {
                out.cancelWriting();
                warn(notWritten(kDecryptWarning, name, in.errorString()));
                return std::nullopt;
            }
            left -= want;
            const QByteArray chunk = want == step ? buffer : buffer.left(want);
            // Padding may close only the last group of the body.
            const auto decoded =
                QByteArray::fromBase64Encoding(chunk, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || (left > 0 && chunk.contains('='))) {
                out.cancelWriting();
                warn(kCorrupted);
                return std::nullopt;
            }
            if (!platform::writeAll(out, cipher.process(decoded.decoded))) {
                const QString cause = out.errorString();
                out.cancelWriting();
                warn(notWritten(kDecryptWarning, name, cause));
                return std::nullopt;
            }
            platform::yieldWithoutUserInput(); // the windows go on between chunks
        }
        if (!out.commit()) {
            warn(notWritten(kDecryptWarning, name, out.errorString()));
            return std::nullopt;
        }
        return *target;
    } catch (const std::exception& e) {
        warn(notWritten(kDecryptWarning, name, QString::fromLocal8Bit(e.what())));
        return std::nullopt;
    }
}

bool fEncryptFile(const QString& secret) {
    return fEncryptFileAt(AppState().pfolFile, secret).has_value();
}

void fDecryptFile(const QString& secret) {
    fDecryptFileAt(AppState().pfolFile, secret);
}

} // namespace mEncryptionINT
