#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>

class MenuCommandTarget;
class QAction;
class QTimer;
class QWidget;
namespace platform {
class RichTextEdit;
}

// The commands of the main window: the handlers of the menu items it serves (by item
// name), the dispatch of its toolbar, the single-shot update check after start-up, and
// the RTF export of the item text.
class cMainCommands : public QObject {
public:
    // What the commands need of their window and of the rest of the program.
    struct Host {
        QWidget* window = nullptr;                 // parent of the dialogs
        platform::RichTextEdit* txtData = nullptr; // the item editor
        std::function<int32_t()> categoryPk;       // key of the last selected category
        std::function<void()> sNew;
        std::function<void()> sSave;
        std::function<bool()> revert; // the Revert command of the item display
        std::function<void()> sBuildCategoriesAndItems;
        // The update check with its dialogs in `window` (showAll also reports "no newer
        // version" and "unavailable"); by default the program's own check.
        std::function<void(bool showAll)> checkForUpdates;
    };

    // `timCheckUpdates` is the window's single-shot timer (3000 ms after the controls are
    // made); its Action runs the update check when the preference asks for it.
    cMainCommands(Host host, QTimer* timCheckUpdates);

    void timCheckUpdates_Action();

    // The toolbar's Action, by the clicked item's name.
    void tbMain1_Action(const QAction* item);
    void tbMain1_Action(const QString& itemName);

    // Menu handlers: true when the command was handled, false when it was refused.
    bool _FileCheckForUpdates_Action();
    bool _FileNew_Action();
    bool _FileSave_Action();
    bool _ActionsSaveasRTFDocument_Action();
    bool _EncryptionEncryptItem_Action();
    bool _EncryptionDecryptItem_Action();
    bool _EncryptionBatchFileEncryption_Action();
    bool _UtilitiesAssociatetoCRMContact_Action();
    bool _UtilitiesGridView_Action();
    bool _UtilitiesViewer_Action();
    bool _ActionsTabView_Action();
    bool _UtilitiesViewWindowSettings_Action();
    bool _UtilitiesSetup_Action();
    bool _UtilitiesReadtoMe_Action();
    bool _UtilitiesRevert_Action();
    bool _UtilitiesRefresh_Action();
    bool _HelpAbout_Action();
    bool _QDLPreferences_Action();
    bool _HelpMorvaneWebsite_Action();
    bool _HelpMorvaneBlog_Action();
    bool _HelpProductRegistration_Action();
    bool _HelpTwittermorvane_Action();
    // A command name no menu holds; taken and nothing done.
    bool _HelpSendFeedback_Action();

    // Every menu item the window serves, in menu-bar order, with its handler.
    QList<QPair<QString, std::function<bool()>>> fMenuHandlers();
    // Registers every handler with the window that serves the menu bar.
    void AddMenuHandlers(MenuCommandTarget& window);
    // Runs the handler of a menu item by name; false also when the window serves no such item.
    bool fHandleMenu(const QString& itemName);

    // Whether Read to Me may speak a text.
    static bool fIsSpeakable(const QString& text);

    // Web addresses of the Help menu and the toolbar.
    static QString fMakerWebsite();
    static QString fCRMProductWebsite();
    static QString fDeveloperWebsite();
    static QString fSocialNetworkPage();
    static QString fOnlineHelpPage();

private:
    void sCheckForUpdates(bool showAll);

    Host m_host;
};
