#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

// Small files for the document tests.
namespace filefixtures {

inline bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The names of the files in `folder`, hidden ones too.
inline QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs `work` with the process's file size limit at `bytes`: a write beyond it is refused
// ("File too large") as a full disk refuses one, and the signal it would raise is ignored.
inline void withFileSizeLimit(rlim_t bytes, const std::function<void()>& work) {
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = unlimited;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    work();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, SIG_DFL);
}

// A fresh folder on another file system than `near` (the memory file system /dev/shm), so
// that a move between the two cannot be a rename; nothing where there is none.
inline std::unique_ptr<QTemporaryDir> folderOnAnotherDevice(const QString& near) {
    struct stat here {};
    struct stat there {};
    if (::stat(QFile::encodeName(near).constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/kestova-test-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

} // namespace filefixtures
