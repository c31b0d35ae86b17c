#include "common/TestSupport.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "platform/DockBadge.h"
#include "platform/Folders.h"
#include "platform/Seam.h"
#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/prctl.h>

namespace testsupport {

namespace {
RecordingPresenter* gPresenter = nullptr;
ScriptedFileDialogs* gDialogs = nullptr;
QStringList gLog;
std::unique_ptr<QTemporaryDir> gTestDir;
std::unique_ptr<QTemporaryDir> gHomeDir;
QString gHome;

// Puts every seam and the shared state back to a known state before each test.
class ResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        platform::resetSeams();
        auto presenter = std::make_unique<RecordingPresenter>();
        gPresenter = presenter.get();
        platform::setPresenter(std::move(presenter));
        auto dialogs = std::make_unique<ScriptedFileDialogs>();
        gDialogs = dialogs.get();
        platform::setFileDialogs(std::move(dialogs));
        gLog.clear();
        platform::setSystemLogSink([](int, const QString& line) { gLog << line; });
        platform::resetDockIcon();
        AppState().resetState();
        mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
        gTestDir.reset();
        // Special folders of a test live in its own temporary folder.
        platform::setDocumentsFolder(gHome + QStringLiteral("/Documents"));
        platform::setDesktopFolder(gHome + QStringLiteral("/Desktop"));
        // A fresh, empty application folder, so nothing is ever written beside the test binaries.
        QDir(gHome + QStringLiteral("/app")).removeRecursively();
        QDir().mkpath(gHome + QStringLiteral("/app"));
        platform::setApplicationFolder(gHome + QStringLiteral("/app"));
        mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
        mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
        mCodeBaseGlv::SETpMainScreenWidth(1920);
        mCodeBaseGlv::SETpMainScreenHeight(1200);
    }
    void OnTestEnd(const testing::TestInfo&) override { gTestDir.reset(); }
};
} // namespace

bool fPassesOverFileModes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:")) {
            // CAP_DAC_OVERRIDE (bit 1) and CAP_DAC_READ_SEARCH (bit 2).
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & 0x6) != 0;
        }
    }
    return false;
}

void sRunAgainWithoutPrivilege() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's results are its own: no report file of this run is written over.
    for (const char* name : {"GTEST_OUTPUT", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Emptied, the bounding set lets no capability come back when the child's program starts.
    child.setChildProcessModifier([] {
        for (int capability = 0; capability < 64; ++capability)
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool ended = child.waitForFinished(600000);
    const QString output = QString::fromUtf8(child.readAll());
    std::printf("%s", output.toUtf8().constData());
    ASSERT_TRUE(ended) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << "the child did not run the test";
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]")));
}

RecordingPresenter& presenter() {
    return *gPresenter;
}
ScriptedFileDialogs& fileDialogs() {
    return *gDialogs;
}
const QStringList& systemLog() {
    return gLog;
}

QString tempDir() {
    if (!gTestDir)
        gTestDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-test-XXXXXX"));
    return gTestDir->path();
}

QString homeDir() {
    return gHome;
}

void freshUserFolders() {
    const QString base = tempDir();
    QDir().mkpath(base + QStringLiteral("/Documents"));
    QDir().mkpath(base + QStringLiteral("/Desktop"));
    platform::setDocumentsFolder(base + QStringLiteral("/Documents"));
    platform::setDesktopFolder(base + QStringLiteral("/Desktop"));
}

void prepareRun() {
    // Never touch the real home folder: the whole run gets a temporary one.
    gHomeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-home-XXXXXX"));
    gHome = gHomeDir->path();
    qputenv("HOME", gHome.toUtf8());
    qputenv("XDG_CONFIG_HOME", (gHome + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (gHome + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", gHome.toUtf8());
    // Windows are shown on the offscreen platform; a test of X11's own key bindings runs a
    // child of its executable on an X server of its own (KESTOVA_TEST_PLATFORM=xcb).
    if (qEnvironmentVariable("KESTOVA_TEST_PLATFORM") == QLatin1String("xcb"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    else
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KESTOVA_OFFSCREEN_CONFIG);
    QDir().mkpath(gHome + QStringLiteral("/Documents"));
    QDir().mkpath(gHome + QStringLiteral("/Desktop"));
}

void installResetListener() {
    testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

void finishRun() {
    gTestDir.reset();
    gHomeDir.reset();
}

} // namespace testsupport
