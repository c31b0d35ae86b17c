#include "common/TestSupport.h"

#include <QDir>
#include <QStringList>
#include <memory>

namespace testsupport {

namespace detail {
platform::RecordingPresenter* gPresenter = nullptr;
platform::ScriptedFileDialogs* gDialogs = nullptr;
QStringList gLog;
std::unique_ptr<QTemporaryDir> gTestDir;
QString gHome;
} // namespace detail

platform::RecordingPresenter& presenter() { return *detail::gPresenter; }
platform::ScriptedFileDialogs& fileDialogs() { return *detail::gDialogs; }
const QStringList& systemLog() { return detail::gLog; }

QString tempDir() {
    if (!detail::gTestDir)
        detail::gTestDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-test-XXXXXX"));
    return detail::gTestDir->path();
}

QString homeDir() { return detail::gHome; }

} // namespace testsupport
