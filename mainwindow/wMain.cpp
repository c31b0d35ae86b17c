// The main window's menu commands: the handlers it registers by item name.
#include "mainwindow/wMain.h"

#include "app/wAbout.h"
#include "platform/SystemOpener.h"

#include <QUrl>

void wMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesRefresh"), [this] { return _UtilitiesRefresh_Action(); });
    AddMenuHandler(QStringLiteral("UtilitiesRevert"), [this] { return _UtilitiesRevert_Action(); });
    // Commands whose windows are not part of the program yet are taken and do nothing.
    const char* taken[] = {
        "FileCheckForUpdates",   "QDLPreferences",           "UtilitiesViewWindowSettings",
        "EncryptionDecryptItem", "EncryptionEncryptItem",    "EncryptionBatchFileEncryption",
        "UtilitiesReadtoMe",     "UtilitiesGridView",        "UtilitiesAssociatetoCRMContact",
        "UtilitiesSetup",        "HelpSendFeedback",         "UtilitiesViewer",
        "ActionsTabView",        "ActionsSaveasRTFDocument",
    };
    for (const char* name : taken)
        AddMenuHandler(QString::fromLatin1(name), [] { return true; });
    AddMenuHandler(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    AddMenuHandler(QStringLiteral("HelpTwittermorvane"), [this] { return _HelpTwittermorvane_Action(); });
    AddMenuHandler(QStringLiteral("HelpMorvaneBlog"), [this] { return _HelpMorvaneBlog_Action(); });
    AddMenuHandler(QStringLiteral("HelpMorvaneWebsite"), [this] { return _HelpMorvaneWebsite_Action(); });
    AddMenuHandler(QStringLiteral("HelpProductRegistration"),
                   [this] { return _HelpProductRegistration_Action(); });
}

bool wMain::_FileNew_Action() {
    sNew();
    return true;
}

bool wMain::_FileSave_Action() {
    sSave();
    return true;
}

bool wMain::_UtilitiesRefresh_Action() {
    sBuildCategoriesAndItems();
    return true;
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
    wAbout* about = wAbout::instance();
    about->show();
    about->raise();
    about->activateWindow();
    return true;
}

bool wMain::_HelpMorvaneWebsite_Action() {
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
