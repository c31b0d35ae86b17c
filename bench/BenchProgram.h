#pragma once

// The program's folders as a benchmark needs them before a window opens: Documents and
// Desktop, and an application folder with its window-position cache and the pictures, all
// below `base`; the main screen of 1920 by 1200 and platform code "M".

#include "BenchReport.h"
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/ui/Kestova.h"
#include "common/Doubles.h"
#include "platform/Folders.h"
#include "startup/mWindowRegistry.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace benchprogram {

// False when a folder or the cache file could not be made.
inline bool prepareFolders(const QString& base) {
    QDir().mkpath(base + QStringLiteral("/Documents"));
    QDir().mkpath(base + QStringLiteral("/Desktop"));
    platform::setDocumentsFolder(base + QStringLiteral("/Documents"));
    platform::setDesktopFolder(base + QStringLiteral("/Desktop"));
    const QString app = base + QStringLiteral("/app");
    QDir().mkpath(app + QStringLiteral("/bin/SupportFiles"));
    QFile cache(app + QStringLiteral("/bin/SupportFiles/Kestova_Cache.v23"));
    if (!cache.open(QIODevice::WriteOnly))
        return false;
    cache.close();
    QFile::link(QStringLiteral(KESTOVA_STAGE_DIR "/Resources"), app + QStringLiteral("/Resources"));
    platform::setApplicationFolder(app + QStringLiteral("/bin"));
    mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
    mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    mCodeBaseGlv::SETpMainScreenWidth(1920);
    mCodeBaseGlv::SETpMainScreenHeight(1200);
    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    return true;
}

// Points HOME and the XDG folders into `folder` and selects Qt's offscreen platform, so a
// benchmark never touches the real home folder and needs no screen. Call it before the
// application object is made.
inline void isolateRun(const QString& folder) {
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

// Registers the program's windows with the window links, as the start-up does; records every
// message box (no box is ever shown) and cancels every file dialog; returns the recorder,
// which the program keeps.
inline testsupport::RecordingPresenter* gRecorder = nullptr;

inline testsupport::RecordingPresenter* installDoubles() {
    mWindowRegistry::sRegisterWindows();
    auto presenter = std::make_unique<testsupport::RecordingPresenter>();
    testsupport::RecordingPresenter* recorder = presenter.get();
    gRecorder = recorder;
    platform::setPresenter(std::move(presenter));
    platform::setFileDialogs(std::make_unique<testsupport::ScriptedFileDialogs>());
    return recorder;
}

// What a window benchmark's main() begins with: a temporary folder for the run, HOME, the XDG
// folders and Qt's offscreen platform set for it (isolateRun), then the application object,
// the report's arguments (bench::init) and the doubles (installDoubles). Made first in main(),
// it lives as long as the program; path() is the run's folder.
class Run {
public:
    Run(int& argc, char** argv)
        : m_isolated(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX")), m_app(argc, argv) {
        bench::init(argc, argv);
        installDoubles();
    }
    QString path() const { return m_isolated.folder.path(); }

private:
    // The folder, isolated before the application object is made.
    struct Isolated {
        explicit Isolated(const QString& pattern) : folder(pattern) { isolateRun(folder.path()); }
        QTemporaryDir folder;
    };
    Isolated m_isolated;
    Kestova m_app;
};

// A benchmark whose run showed a message box measured something else: it stops.
inline void noBoxes() {
    if (gRecorder && !gRecorder->boxes().empty())
        bench::fail("a message box was shown: " + gRecorder->boxes().front().text.toStdString());
}

// An item of the category `category` titled `title` whose stored body is `body` (RTF or plain
// text); its key.
inline int32_t addItem(int32_t category, const QString& title, const QByteArray& body) {
    const int32_t key = mDataBase::fInsertItem(category, 0, 1, QStringLiteral("Single"), title, QString(),
                                               mItemBody::fEncode(body));
    if (key <= 0)
        bench::fail("cannot add " + title.toStdString());
    return key;
}

// The program's folders below `base` (prepareFolders) and the first run's vault made from the
// starter datafile, not yet logged on; the first run's welcome box is forgotten.
inline void setUpFirstRun(const QString& base) {
    const QString support = base + QStringLiteral("/app/bin/SupportFiles");
    QDir().mkpath(support);
    if (!QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/bin/SupportFiles/Kestova_DB"),
                     support + QStringLiteral("/Kestova_DB")))
        bench::fail("cannot copy the starter datafile");
    if (!prepareFolders(base))
        bench::fail("cannot make the program's folders");
    if (!mDataBase::fSetupNewDatabase())
        bench::fail("first-run set-up failed");
    if (gRecorder)
        gRecorder->clear(); // the first run's welcome
}

// setUpFirstRun, then the program logged on to that vault as its start does.
inline void setUpAndLogOn(const QString& base) {
    setUpFirstRun(base);
    if (!mDataBase::fLogonToDatabase(mGeneralSettings::GETpDBPath()))
        bench::fail("logon failed");
}

// `count` short lines of plain text, seven characters each with its end (`first` numbering the
// first), as a pasted log.
inline QString shortLines(int count, int first = 0) {
    QString text;
    text.reserve(qsizetype(count) * 7);
    for (int i = 0; i < count; ++i)
        text += QString::number(1'000'000 + (first + i) % 1'000'000).mid(1) + u'\n';
    return text;
}

} // namespace benchprogram
