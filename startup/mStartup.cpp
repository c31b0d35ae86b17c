#include "startup/mStartup.h"

#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mProgramInfo.h"
#include "app/ui/Kestova.h"
#include "app/ui/mMenu.h"
#include "mainwindow/ui/wMain.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/QtPresenters.h"
#include "startup/mWindowRegistry.h"
#include "store/mDataBase.h"

#include <QFile>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace mStartup {

void sSetPlatformVariable() {
    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
}

void sSetMainScreenResolution() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect screen = screens.isEmpty() ? QRect() : screens.first()->geometry();
    mCodeBaseGlv::SETpMainScreenHeight(screen.height());
    mCodeBaseGlv::SETpMainScreenWidth(screen.width());
}

void sSetFileNameConstants() {
    mCodeBaseGlv::SETpGeneralSettingsFileName(mProgramInfo::GETpProgramName() +
                                              QStringLiteral("_Preferences.v23"));
    mCodeBaseGlv::SETpLocalCacheFileName(mProgramInfo::GETpProgramName() + QStringLiteral("_Cache.v23"));
}

void sSetupLocalCache() {
    mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    mCodeBaseCsh::fLTDB_ConnectToLocalCache();
}

} // namespace mStartup

bool Kestova::Event_Open() {
    return sStartup();
}

bool Kestova::sStartup() {
    mStartup::sSetPlatformVariable(); // first: message boxes test it for their dock badge
    mStartup::sSetMainScreenResolution();
    mStartup::sSetFileNameConstants();
    mStartup::sSetupLocalCache();
    // Preferences that stand but cannot be read are left as they are: a set-up would write the
    // defaults over them (the vault's place and every other setting gone), and the next start
    // would do the same again.
    if (QString unreadable; !mGeneralSettings::sLoadPrefs(&unreadable)) {
        mCodeBaseExt::sDisplayWarningMessage(unreadable);
        return false;
    }

    // Only the empty text counts as no path: a path of blanks is tried (and fails).
    const QString dbPath = mGeneralSettings::GETpDBPath();
    if (!dbPath.isEmpty()) {
        if (pDebug)
            mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("Attempt Database Connect ..."));
        SETpLoggedOn2DB(mDataBase::fLogonToDatabase(dbPath));
    }
    if (dbPath.isEmpty() || !GETpLoggedOn2DB()) {
        // A file the logon found there but could not read, that is damaged or that is no vault,
        // may be the user's vault held for a while by another program, or their vault replaced:
        // it is named, and nothing is set up in its stead. A vault named away from the Kestova
        // folder at which no file stands may be on a disk, share or sync folder that is not
        // mounted yet: it is named, and the set-up runs only when the user asks for it (quitting,
        // the default, changes nothing). Only the Kestova folder's own datafile, or a path that
        // names no place, leads to the set-up at once.
        if (!dbPath.isEmpty()) {
            if (const std::optional<mDataBase::LogonRefusal> refused = mDataBase::fLogonRefusal()) {
                mCodeBaseExt::sDisplayWarningMessage(mDataBase::fRefusedDatafileText(*refused));
                return false;
            }
            if (mDataBase::fIsAwayFromKestovaFolder(dbPath) &&
                !mDataBase::fAskSetUpForVaultAway(mDataBase::fLocalPathFromURL(dbPath)))
                return false;
        }
        if (pDebug)
            mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("New Database Procedure ..."));
        mDataBase::fSetupNewDatabase(); // reports its own failure; the program quits either way
        return false;
    }
    wMain::instance()->show();
    return true;
}

namespace mStartup {

namespace {

QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Answers message boxes from a script file and logs them (end-to-end tests only).
class ScriptPresenter : public platform::MessagePresenter {
public:
    ScriptPresenter(QStringList answers, QString logPath)
        : m_answers(std::move(answers)), m_logPath(std::move(logPath)) {}
    int show(const platform::MessageBoxSpec& request) override {
        log(QStringLiteral("BOX\t") + oneLine(request.caption) + QLatin1Char('\t') + oneLine(request.text));
        return m_answers.isEmpty() ? request.defaultButton : fScriptedAnswer(request, m_answers.takeFirst());
    }
    void beep() override { log(QStringLiteral("BEEP")); }
    void log(const QString& line) {
        QFile f(m_logPath);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            QTextStream(&f) << line << '\n';
    }

private:
    QStringList m_answers;
    QString m_logPath;
};

// The index of the button a box's default answer is (its one "OK" when it names none).
int defaultAnswer(const platform::MessageBoxSpec& request) {
    return std::max(0, platform::fButtonIndex(request, platform::ButtonRole::Default));
}

// Prints message boxes on the standard output and answers each with its default button.
class TerminalPresenter : public platform::MessagePresenter {
public:
    int show(const platform::MessageBoxSpec& request) override {
        const QByteArray text = fTerminalText(request).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return defaultAnswer(request);
    }
    void beep() override {}
};

ScriptPresenter* gScript = nullptr;
bool gCloseMainWindow = false;

} // namespace

QString fTerminalText(const platform::MessageBoxSpec& request) {
    const int answer = defaultAnswer(request);
    QString out;
    if (!request.title.isEmpty())
        out += request.title + QLatin1Char('\n');
    out += platform::displayLines(request.caption) + QLatin1Char('\n');
    if (!request.text.isEmpty())
        out += platform::displayLines(request.text) + QLatin1Char('\n');
    const QString button = request.buttons.isEmpty() ? QStringLiteral("OK") : request.buttons.value(answer);
    return out + QStringLiteral("=> ") + button + QStringLiteral(" (the default button)\n\n");
}

bool sInstallTerminalPresenter() {
    if (qEnvironmentVariable("KESTOVA_BOXES_ON_TERMINAL") != QLatin1String("1"))
        return false;
    platform::setPresenter(std::make_unique<TerminalPresenter>());
    return true;
}

int fScriptedAnswer(const platform::MessageBoxSpec& request, const QString& line) {
    bool isNumber = false;
    int answer = line.toInt(&isNumber);
    if (!isNumber)
        answer = platform::fButtonIndex(request, line);
    const int buttons = std::max<int>(1, int(request.buttons.size()));
    return (answer >= 0 && answer < buttons) ? answer : request.defaultButton;
}

bool sInstallScriptPresenter() {
    const QString script = qEnvironmentVariable("KESTOVA_TEST_SCRIPT");
    if (script.isEmpty())
        return false;
    QStringList answers;
    QFile f(script);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (l == QLatin1String("close-main-window"))
                gCloseMainWindow = true;
            else if (!l.isEmpty())
                answers << l;
        }
    }
    auto presenter = std::make_unique<ScriptPresenter>(answers, script + QStringLiteral(".log"));
    gScript = presenter.get();
    platform::setPresenter(std::move(presenter));
    return true;
}

int run(Kestova& app) {
    platform::installQtPresenters();
    sInstallTerminalPresenter();
    sInstallScriptPresenter();
    // The windows are registered with the window links, and the menu bar is in place,
    // before the open event.
    mWindowRegistry::sRegisterWindows();
    mMenu::instance();

    bool finished = false;
    bool goOn = false;
    app.guarded([&] {
        goOn = app.Event_Open();
        finished = true;
    });
    if (!finished)
        return 1; // an unhandled error during start-up: shown, then the program ends
    if (!goOn)
        return 0; // the first-run set-up quits at once
    if (gScript && gCloseMainWindow) {
        QTimer::singleShot(0, &app, [] {
            wMain* w = wMain::instance();
            gScript->log(QStringLiteral("MAIN\t") + oneLine(w->windowTitle()) + QLatin1Char('\t') +
                         (w->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden")));
            w->close();
        });
    }
    return app.exec();
}

} // namespace mStartup
