// File encryption and decryption of 1 GB through the file cipher, beside the bare pipeline
// over the same bytes (streaming read, Blowfish OFB-64, Base64, write, the same chunk size,
// the same file system) timed in turns with it in the same run, and the peak resident memory
// of each direction for 100 MB and 1 GB, each measured in a process of its own.
//
//   bench_crypto [FILTER]          the figures
//   bench_crypto --peak FILE DIR   (internal) encrypt and decrypt FILE to DIR, print VmHWM
//
// The work files lie in a temporary folder under /tmp, removed at the end.
#include "BenchReport.h"

#include "crypto/mEncryptionINT.h"
#include "platform/Blowfish.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

namespace {

const QString kSecret = QStringLiteral("bench secret of 24 chars");
constexpr qint64 kGB = qint64(1) << 30;
constexpr qint64 kMB = qint64(1) << 20;

bool makeFile(const QString& path, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(16 * kMB, Qt::Uninitialized);
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    for (qint64 left = size; left > 0; left -= block.size())
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    return true;
}

// The bare pipeline: encrypt `source` into `target` (Base64 of the ciphertext, then the
// trailer), or decrypt (the trailer's 100 ASCII bytes cut off).
bool bareEncrypt(const QString& source, const QString& target) {
    QFile in(source), out(target);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !out.open(QIODevice::WriteOnly))
        return false;
    platform::BlowfishOfb64Stream cipher(kSecret.toUtf8());
    QByteArray buffer(mEncryptionINT::kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        out.write(cipher.process(n == buffer.size() ? buffer : buffer.left(n)).toBase64());
    }
    out.write(mEncryptionINT::fNameTrailer(QFileInfo(source).fileName()).toUtf8());
    return true;
}

bool bareDecrypt(const QString& source, const QString& target) {
    QFile in(source), out(target);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !out.open(QIODevice::WriteOnly))
        return false;
    platform::BlowfishOfb64Stream cipher(kSecret.toUtf8());
    const qint64 step = mEncryptionINT::kChunkBytes / 3 * 4;
    QByteArray buffer(step, Qt::Uninitialized);
    for (qint64 left = in.size() - 100; left > 0;) {
        const qint64 n = in.read(buffer.data(), std::min(step, left));
        if (n <= 0)
            return false;
        left -= n;
        out.write(cipher.process(QByteArray::fromBase64(n == step ? buffer : buffer.left(n))));
    }
    return true;
}

// The child process: encrypt then decrypt through the file cipher, then print the peak.
int peakChild(const QString& source, const QString& desktop) {
    platform::setDesktopFolder(desktop);
    const auto encrypted = mEncryptionINT::fEncryptFileAt(source, kSecret);
    if (!encrypted)
        return 1;
    QDir().mkpath(desktop + QStringLiteral("/out"));
    platform::setDesktopFolder(desktop + QStringLiteral("/out"));
    if (!mEncryptionINT::fDecryptFileAt(*encrypted, kSecret))
        return 1;
    std::printf("%ld\n", bench::peakResidentKb());
    return 0;
}

long peakOf(const char* self, const QString& source, const QString& desktop) {
    QDir(desktop).removeRecursively();
    QDir().mkpath(desktop);
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--peak"), source, desktop});
    child.waitForFinished(-1);
    QDir(desktop).removeRecursively();
    return child.exitCode() == 0 ? child.readAllStandardOutput().trimmed().toLong() : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return peakChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    bench::init(argc, argv);

    QTemporaryDir work(QStringLiteral("/tmp/kestova-bench-crypto-XXXXXX"));
    const QString source = work.path() + QStringLiteral("/big.bin");
    const QString desktop = work.path() + QStringLiteral("/Desktop");
    const QString bare = work.path() + QStringLiteral("/bare");
    QDir().mkpath(desktop);
    QDir().mkpath(bare);
    platform::setDesktopFolder(desktop);

    const bool wantSpeed = bench::selected("crypto_file_encrypt") || bench::selected("crypto_file_decrypt");
    const bool wantPeak = bench::selected("crypto_file_peak");
    if (wantSpeed || wantPeak) {
        if (!makeFile(source, kGB)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
    }
    if (wantSpeed) {
        const QString encrypted = desktop + QStringLiteral("/big.v23Enc");
        const auto clearDesktop = [&] { QFile::remove(encrypted); };
        // Each side and its bare pipeline are timed in turns, so the machine's load falls on both.
        const bench::FigurePair enc =
            bench::measureInTurns([&] { mEncryptionINT::fEncryptFileAt(source, kSecret); },
                                  [&] { bareEncrypt(source, bare + QStringLiteral("/big.v23Enc")); }, 5, 1,
                                  clearDesktop, [&] { QFile::remove(bare + QStringLiteral("/big.v23Enc")); });
        const bench::Figure& fileEnc = enc.a;
        const bench::Figure& bareEnc = enc.b;
        bench::print("crypto_file_encrypt", kGB, fileEnc, &bareEnc);
        std::printf("crypto_file_encrypt throughput %.0f MB/s bare %.0f MB/s (ratio of throughput %.2f)\n",
                    1024.0 / (fileEnc.medianMs / 1000), 1024.0 / (bareEnc.medianMs / 1000),
                    bareEnc.medianMs / fileEnc.medianMs);

        // The encrypted file of the last run is the input of both decryptions.
        clearDesktop();
        mEncryptionINT::fEncryptFileAt(source, kSecret);
        const QString input = work.path() + QStringLiteral("/big.v23Enc");
        QFile::rename(encrypted, input);
        QFile::remove(bare + QStringLiteral("/big.v23Enc"));
        const QString decrypted = desktop + QStringLiteral("/big.bin");
        const bench::FigurePair dec = bench::measureInTurns(
            [&] { mEncryptionINT::fDecryptFileAt(input, kSecret); },
            [&] { bareDecrypt(input, bare + QStringLiteral("/big.bin")); }, 5, 1,
            [&] { QFile::remove(decrypted); }, [&] { QFile::remove(bare + QStringLiteral("/big.bin")); });
        const bench::Figure& fileDec = dec.a;
        const bench::Figure& bareDec = dec.b;
        bench::print("crypto_file_decrypt", kGB, fileDec, &bareDec);
        std::printf("crypto_file_decrypt throughput %.0f MB/s bare %.0f MB/s (ratio of throughput %.2f)\n",
                    1024.0 / (fileDec.medianMs / 1000), 1024.0 / (bareDec.medianMs / 1000),
                    bareDec.medianMs / fileDec.medianMs);
        QFile::remove(decrypted);
        QFile::remove(bare + QStringLiteral("/big.bin"));
        QFile::remove(input);
    }
    if (wantPeak) {
        const QString small = work.path() + QStringLiteral("/small.bin");
        makeFile(small, 100 * kMB);
        const long peakSmall = peakOf(argv[0], small, work.path() + QStringLiteral("/peak"));
        const long peakLarge = peakOf(argv[0], source, work.path() + QStringLiteral("/peak"));
        std::printf("crypto_file_peak VmHWM 100 MB %ld kB, 1 GB %ld kB, growth %ld kB (limit 32768 kB)\n",
                    peakSmall, peakLarge, peakLarge - peakSmall);
    }
    std::fflush(stdout);
    return 0; // the temporary folder (and the 1 GB file in it) goes with `work`
}
