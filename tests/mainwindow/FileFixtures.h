#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Keeps a test that might read a named pipe from hanging for ever: once `seconds` have passed,
// every named pipe under `folder` is opened for writing and closed again, over and over until
// the watchdog ends, so that a read blocked on one ends with no bytes and the test goes on to
// fail. `fired()` tells whether it had to: code that never waits on a pipe leaves it false.
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString& folder, int seconds = 5)
        : m_thread([this, folder, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_stop.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
                  return;
              m_fired = true;
              while (!m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; })) {
                  QDirIterator pipes(folder,
                                     QDir::System | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                                     QDirIterator::Subdirectories);
                  while (pipes.hasNext()) {
                      const QByteArray path = QFile::encodeName(pipes.next());
                      struct stat info {};
                      if (::lstat(path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
                          continue;
                      const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                      if (fd >= 0)
                          ::close(fd);
                  }
              }
          }) {}
    ~PipeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_stop.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread; // last: starts once the members above are made
};

// Makes a named pipe, or a socket's entry (no process listens on it), at `path`.
inline bool makePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
inline bool makeSocketEntry(const QString& path) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFSOCK | 0600, 0) == 0;
}

} // namespace filefixtures
