/*
 * Routes the main window's menu items and toolbar buttons to actions. Most commands open another
 * window through mWindowLinks. Others open a web page with the system, act on the editor's plain
 * text, or call the Host callbacks for new, save, revert and refresh. fMenuHandlers pairs each
 * menu name with a member handler bound to this object; AddMenuHandlers registers them all, and
 * fHandleMenu looks one up by name. The update check goes through Host.checkForUpdates when set,
 * or else the program's own check; it runs quietly from the start-up timer and with all results
 * from the menu.
 */
#include "mainwindow/ui/cMainCommands.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mCodebaseStdThreads.h"
#include "app/mFileTypes.h"
#include "app/mGeneralSettings.h"
#include "app/mProgramInfo.h"
#include "app/ui/mCodebaseStdUpdate.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "platform/FileDialogs.h"
#include "platform/SystemOpener.h"
#include "platform/ui/RichTextEdit.h"
#include "store/mItemBody.h"

#include <QAction>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// A page no browser could be started for is told, as a document no application opens is.
void openAddress(const QString& address) {
    // openWithSystem returns false when nothing could open the address, and the warning then shows
    // the address on its own line.
    if (!platform::openWithSystem(QUrl(address)))
        mCodeBaseExt::sDisplayWarningMessage(
            QStringLiteral("ERROR:  No Application Could Open this Web Page ...") + QChar(13) + address);
}

} // namespace

cMainCommands::cMainCommands(Host host, QTimer* timCheckUpdates)
    : QObject(host.window), m_host(std::move(host)) {
    // A null timer is allowed and then no automatic check runs; with this as the context, the
    // connection ends when the commands object is destroyed.
    if (timCheckUpdates)
        connect(timCheckUpdates, &QTimer::timeout, this, [this] { timCheckUpdates_Action(); });
}

QString cMainCommands::fMakerWebsite() {
    return QStringLiteral("https://www.kestova.app/");
}
QString cMainCommands::fCRMProductWebsite() {
    return QStringLiteral("https://www.kestova.app/tovrin/");
}
QString cMainCommands::fDeveloperWebsite() {
    return QStringLiteral("https://www.kestova.app/developer/");
}
QString cMainCommands::fSocialNetworkPage() {
    return QStringLiteral("https://twitter.com/kestovavault");
}
QString cMainCommands::fOnlineHelpPage() {
    return QStringLiteral("https://www.kestova.app/help/");
}

void cMainCommands::sCheckForUpdates(bool showAll) {
    // An empty std::function tests false, which selects the program's own check.
    if (m_host.checkForUpdates)
        m_host.checkForUpdates(showAll);
    else
        mCodebaseStd::sCheckForUpdates(showAll, m_host.window);
}

bool cMainCommands::fIsSpeakable(const QString& text) {
    // A text starting with "***" is refused: "***abc" is not spoken, but "**abc" is.
    return !text.isEmpty() && text.left(3) != QLatin1String("***");
}

void cMainCommands::timCheckUpdates_Action() {
    const QString preference = mGeneralSettings::GETpUpdateAtStartup();
    // Only TRUE, in any case, starts the check, and it runs with showAll false.
    if (preference.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        sCheckForUpdates(false);
}

void cMainCommands::tbMain1_Action(const QAction* item) {
    // A null action is ignored.
    if (item)
        tbMain1_Action(item->objectName());
}

void cMainCommands::tbMain1_Action(const QString& itemName) {
    // Toolbar names are matched without regard to case, unlike the menu names in fHandleMenu.
    const auto is = [&itemName](const char* name) {
        return itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // The plain text is read once, before dispatch, even for buttons that do not use it.
    const QString text = m_host.txtData->plainText();
    if (is("tooSupport")) {
        openAddress(mProgramInfo::GETpSupportForumAddress());
    } else if (is("tooHelp")) {
        openAddress(fOnlineHelpPage());
    } else if (is("tooPrefs")) {
        mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings);
    } else if (is("tooViewer")) {
        // The button closes an open viewer; the menu's Viewer only brings it to the front.
        mWindowLinks::sOpen(AppState().GETpViewerOpen() ? mWindowLinks::Window::CloseViewer
                                                        : mWindowLinks::Window::Viewer);
    } else if (is("tooEncryption")) {
        // With an empty text the button does nothing; otherwise the encrypted marker chooses
        // between decrypt and encrypt.
        if (!text.isEmpty())
            mWindowLinks::sOpen(mItemBody::fBeginsWithEncryptedMarker(text)
                                    ? mWindowLinks::Window::DecryptItem
                                    : mWindowLinks::Window::EncryptItem);
    } else if (is("tooGrid")) {
        mWindowLinks::sOpen(mWindowLinks::Window::GridView);
    } else if (is("tooTab")) {
        // A categoryPk of 0 means no category, and then the tab view is not opened.
        if (m_host.categoryPk() != 0)
            mWindowLinks::sOpen(mWindowLinks::Window::TabView);
    } else if (is("tooSpeak")) {
        if (fIsSpeakable(text))
            mCodebaseStd::sSpeakText(text);
    }
}

bool cMainCommands::_FileCheckForUpdates_Action() {
    sCheckForUpdates(true);
    return true;
}

bool cMainCommands::_FileNew_Action() {
    m_host.sNew();
    return true;
}

bool cMainCommands::_FileSave_Action() {
    m_host.sSave();
    return true;
}

bool cMainCommands::_ActionsSaveasRTFDocument_Action() {
    const QString path = platform::fileDialogs().saveFile(
        m_host.window, QString(), QStringLiteral("Untitled.rtf"), QStringLiteral("TextRTF (*.rtf)"));
    // A cancelled dialog still counts as handled.
    if (path.isEmpty())
        return true;
    const QByteArray rtf = m_host.txtData->toRtfWaiting();
    // Written whole or not at all: a file that cannot be written is reported and left as it was.
    QSaveFile file(path);
    // Each step runs only if the ones before it succeeded. Without commit, QSaveFile leaves any
    // existing file at path untouched.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size() && file.commit();
    if (!written)
        mCodeBaseExt::sDisplayWarningMessage(QStringLiteral("Could Not Save the RTF Document ...") +
                                             QChar(13) + path);
    return true;
}

bool cMainCommands::_EncryptionEncryptItem_Action() {
    const QString text = m_host.txtData->plainText();
    // Refused when there is no text or when it is already encrypted.
    if (text.isEmpty() || mItemBody::fBeginsWithEncryptedMarker(text))
        return false;
    mWindowLinks::sOpen(mWindowLinks::Window::EncryptItem);
    return true;
}

bool cMainCommands::_EncryptionDecryptItem_Action() {
    // Refused unless the text starts with the encrypted marker.
    if (!mItemBody::fBeginsWithEncryptedMarker(m_host.txtData->plainText()))
        return false;
    mWindowLinks::sOpen(mWindowLinks::Window::DecryptItem);
    return true;
}

bool cMainCommands::_EncryptionBatchFileEncryption_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::BatchFileEncryption);
    return true;
}

bool cMainCommands::_UtilitiesAssociatetoCRMContact_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::TovrinCRM);
    return true;
}

bool cMainCommands::_UtilitiesGridView_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::GridView);
    return true;
}

bool cMainCommands::_UtilitiesViewer_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::Viewer);
    return true;
}

bool cMainCommands::_ActionsTabView_Action() {
    // Unlike the refused commands, this returns true even when no category is selected.
    if (m_host.categoryPk() != 0)
        mWindowLinks::sOpen(mWindowLinks::Window::TabView);
    return true;
}

bool cMainCommands::_UtilitiesViewWindowSettings_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::ViewWinSettings);
    return true;
}

bool cMainCommands::_UtilitiesSetup_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::SystemSetup);
    return true;
}

bool cMainCommands::_UtilitiesReadtoMe_Action() {
    const QString text = m_host.txtData->plainText();
    if (!fIsSpeakable(text))
        return false;
    mCodebaseStd::sSpeakText(text);
    return true;
}

bool cMainCommands::_UtilitiesRevert_Action() {
    // Passes on the item display's own result, so a refused revert returns false.
    return m_host.revert();
}

bool cMainCommands::_UtilitiesRefresh_Action() {
    m_host.sBuildCategoriesAndItems();
    return true;
}

bool cMainCommands::_HelpAbout_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::About);
    return true;
}

bool cMainCommands::_QDLPreferences_Action() {
    mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings);
    return true;
}

bool cMainCommands::_HelpMorvaneWebsite_Action() {
    openAddress(fMakerWebsite());
    return true;
}

bool cMainCommands::_HelpMorvaneBlog_Action() {
    openAddress(fCRMProductWebsite());
    return true;
}

bool cMainCommands::_HelpProductRegistration_Action() {
    openAddress(fDeveloperWebsite());
    return true;
}

bool cMainCommands::_HelpTwittermorvane_Action() {
    openAddress(fSocialNetworkPage());
    return true;
}

bool cMainCommands::_HelpSendFeedback_Action() {
    return true;
}

QList<QPair<QString, std::function<bool()>>> cMainCommands::fMenuHandlers() {
    using Handler = bool (cMainCommands::*)();
    // A member pointer can only be called on an object, so each entry is wrapped below in a lambda
    // bound to this.
    const QList<QPair<const char*, Handler>> table{
        {"FileCheckForUpdates", &cMainCommands::_FileCheckForUpdates_Action},
        {"FileNew", &cMainCommands::_FileNew_Action},
        {"FileSave", &cMainCommands::_FileSave_Action},
        {"ActionsSaveasRTFDocument", &cMainCommands::_ActionsSaveasRTFDocument_Action},
        {"EncryptionEncryptItem", &cMainCommands::_EncryptionEncryptItem_Action},
        {"EncryptionDecryptItem", &cMainCommands::_EncryptionDecryptItem_Action},
        {"EncryptionBatchFileEncryption", &cMainCommands::_EncryptionBatchFileEncryption_Action},
        {"UtilitiesAssociatetoCRMContact", &cMainCommands::_UtilitiesAssociatetoCRMContact_Action},
        {"UtilitiesGridView", &cMainCommands::_UtilitiesGridView_Action},
        {"UtilitiesViewer", &cMainCommands::_UtilitiesViewer_Action},
        {"ActionsTabView", &cMainCommands::_ActionsTabView_Action},
        {"UtilitiesViewWindowSettings", &cMainCommands::_UtilitiesViewWindowSettings_Action},
        {"UtilitiesSetup", &cMainCommands::_UtilitiesSetup_Action},
        {"UtilitiesReadtoMe", &cMainCommands::_UtilitiesReadtoMe_Action},
        {"UtilitiesRevert", &cMainCommands::_UtilitiesRevert_Action},
        {"UtilitiesRefresh", &cMainCommands::_UtilitiesRefresh_Action},
        {"HelpAbout", &cMainCommands::_HelpAbout_Action},
        {"QDLPreferences", &cMainCommands::_QDLPreferences_Action},
        {"HelpMorvaneWebsite", &cMainCommands::_HelpMorvaneWebsite_Action},
        {"HelpMorvaneBlog", &cMainCommands::_HelpMorvaneBlog_Action},
        {"HelpProductRegistration", &cMainCommands::_HelpProductRegistration_Action},
        {"HelpTwittermorvane", &cMainCommands::_HelpTwittermorvane_Action},
        {"HelpSendFeedback", &cMainCommands::_HelpSendFeedback_Action},
    };
    QList<QPair<QString, std::function<bool()>>> handlers;
    for (const auto& entry : table) {
        const auto handler = entry.second;
        // The lambda holds this and a copy of the member pointer, so the returned functions must
        // not outlive this object.
        handlers.append({QString::fromLatin1(entry.first), [this, handler] { return (this->*handler)(); }});
    }
    return handlers;
}

void cMainCommands::AddMenuHandlers(MenuCommandTarget& window) {
    // Every call builds a fresh list of handlers.
    for (const auto& [name, handler] : fMenuHandlers())
        window.AddMenuHandler(name, handler);
}

bool cMainCommands::fHandleMenu(const QString& itemName) {
    // The match is exact and case-sensitive. The first matching name runs and its result is
    // returned, and no match gives false.
    for (const auto& [name, handler] : fMenuHandlers())
        if (name == itemName)
            return handler();
    return false;
}
