/*
 * Builds the main window with the shared menu bar and wires menu items to handlers by name. The
 * Help items show the About window or hand a web page to the system's opener. A fixed list of
 * other items is answered as handled without doing anything. Closing this window asks the
 * application to quit once the event loop regains control.
 */
#include "mainwindow/wMain.h"

#include "app/wAbout.h"
#include "platform/SystemOpener.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

wMain* wMain::instance() {
    return windowInstance<wMain>();
}

bool wMain::exists() {
    return windowExists<wMain>();
}

wMain::wMain() : KestovaWindow(fPatternOf(QStringLiteral("wMain"))) {
    setWindowTitle(QStringLiteral("Kestova"));
    setFormSize(QSize(860, 410), QSize(860, 410), QSize(32000, 32000));
    setWindowMenuBar(mMenu::instance());
    AddMenuHandlers();
}

void wMain::AddMenuHandlers() {
    // Every item of the menu bar but the Edit items and Quit, and one name no menu holds.
    // Commands whose windows are not part of this window yet are taken and do nothing.
    const char* taken[] = {
        "FileCheckForUpdates",
        "QDLPreferences",
        "UtilitiesViewWindowSettings",
        "FileNew",
        "EncryptionDecryptItem",
        "EncryptionEncryptItem",
        "EncryptionBatchFileEncryption",
        "FileSave",
        "UtilitiesRefresh",
        "UtilitiesRevert",
        "UtilitiesReadtoMe",
        "UtilitiesGridView",
        "UtilitiesAssociatetoCRMContact",
        "UtilitiesSetup",
        "HelpSendFeedback",
        "UtilitiesViewer",
        "ActionsTabView",
        "ActionsSaveasRTFDocument",
    };
    // Each listed name gets a handler that returns true without acting, so the command counts as
    // served but nothing happens.
    for (const char* name : taken)
        AddMenuHandler(QString::fromLatin1(name), [] { return true; });
    // Each Help handler returns true whatever comes of what it starts; HelpProductRegistration
    // opens the page that fDevelopersBlog gives.
    AddMenuHandler(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    AddMenuHandler(QStringLiteral("HelpTwittermorvane"), [this] { return _HelpTwittermorvane_Action(); });
    AddMenuHandler(QStringLiteral("HelpMorvaneBlog"), [this] { return _HelpMorvaneBlog_Action(); });
    AddMenuHandler(QStringLiteral("HelpMorvaneWebsite"), [this] { return _HelpMorvaneWebsite_Action(); });
    AddMenuHandler(QStringLiteral("HelpProductRegistration"),
                   [this] { return _HelpProductRegistration_Action(); });
}

QUrl wMain::fPublishersWebsite() {
    return QUrl(QStringLiteral("https://www.kestova.app/"));
}
QUrl wMain::fPublishersBlog() {
    return QUrl(QStringLiteral("https://www.kestova.app/tovrin/"));
}
QUrl wMain::fDevelopersBlog() {
    return QUrl(QStringLiteral("https://www.kestova.app/developer/"));
}
QUrl wMain::fTwitterPage() {
    return QUrl(QStringLiteral("https://twitter.com/kestovavault"));
}

bool wMain::_HelpAbout_Action() {
    // Showing, raising and activating together bring the About window to the front with focus,
    // also when it was already open behind others.
    wAbout* about = wAbout::instance();
    about->show();
    about->raise();
    about->activateWindow();
    return true;
}

bool wMain::_HelpMorvaneWebsite_Action() {
    // Hands the page to the system's opener; its outcome is not used, and the command reports
    // handled.
    platform::openWithSystem(fPublishersWebsite());
    return true;
}

bool wMain::_HelpMorvaneBlog_Action() {
    platform::openWithSystem(fPublishersBlog());
    return true;
}

bool wMain::_HelpProductRegistration_Action() {
    platform::openWithSystem(fDevelopersBlog());
    return true;
}

bool wMain::_HelpTwittermorvane_Action() {
    platform::openWithSystem(fTwitterPage());
    return true;
}

void wMain::Event_Close() {
    // Closing the main window ends the program.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}
