#include "app/KestovaState.h"
#include "app/Kestova.h"
#include "app/mCodeBaseGlv.h"
#include "common/TestSupport.h"
#include "platform/Clock.h"
#include "platform/DockBadge.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "platform/SystemOpener.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport::detail {
extern platform::RecordingPresenter* gPresenter;
extern platform::ScriptedFileDialogs* gDialogs;
extern QStringList gLog;
extern std::unique_ptr<QTemporaryDir> gTestDir;
extern QString gHome;
} // namespace testsupport::detail

namespace testsupport {

void freshUserFolders() {
    const QString base = tempDir();
    QDir().mkpath(base + QStringLiteral("/Documents"));
    QDir().mkpath(base + QStringLiteral("/Desktop"));
    platform::setDocumentsFolder(base + QStringLiteral("/Documents"));
    platform::setDesktopFolder(base + QStringLiteral("/Desktop"));
}

} // namespace testsupport

namespace {

// Puts every shared seam back to a known state before each test.
class ResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        using namespace testsupport::detail;
        auto presenter = std::make_unique<platform::RecordingPresenter>();
        gPresenter = presenter.get();
        platform::setPresenter(std::move(presenter));
        auto dialogs = std::make_unique<platform::ScriptedFileDialogs>();
        gDialogs = dialogs.get();
        platform::setFileDialogs(std::move(dialogs));
        gLog.clear();
        platform::setSystemLogSink([](int, const QString& line) { gLog << line; });
        platform::setClock({});
        platform::setSystemOpener([](const QUrl&) { return true; });
        platform::resetDockIcon();
        AppState().resetState();
        mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
        gTestDir.reset();
        // Special folders of a test live in its own temporary folder.
        const QString home = gHome;
        platform::setDocumentsFolder(home + QStringLiteral("/Documents"));
        platform::setDesktopFolder(home + QStringLiteral("/Desktop"));
        // A fresh, empty application folder, so nothing is ever written beside the test binaries.
        QDir(home + QStringLiteral("/app")).removeRecursively();
        QDir().mkpath(home + QStringLiteral("/app"));
        platform::setApplicationFolder(home + QStringLiteral("/app"));
        mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
        mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
        mCodeBaseGlv::SETpMainScreenWidth(1920);
        mCodeBaseGlv::SETpMainScreenHeight(1200);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        using namespace testsupport::detail;
        gTestDir.reset();
    }
};

} // namespace

int main(int argc, char** argv) {
    // Never touch the real home folder: the whole run gets a temporary one.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestova-home-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KESTOVA_OFFSCREEN_CONFIG);
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
    testsupport::detail::gHome = home.path();

    Kestova app(argc, argv);
    app.setFatalExit([](int status) { ADD_FAILURE() << "the program would end with status " << status; });

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    const int rc = RUN_ALL_TESTS();
    testsupport::detail::gTestDir.reset();
    return rc;
}
