#include "startup/mWindowRegistry.h"

#include "app/KestovaState.h"
#include "app/ui/mWindowLinks.h"
#include "app/ui/wAbout.h"
#include "crypto/ui/wBatchFileEncryption.h"
#include "crypto/ui/wDecryptFile.h"
#include "crypto/ui/wDecryptItem.h"
#include "crypto/ui/wEncryptItem.h"
#include "gridview/ui/cGridItemOwner.h"
#include "gridview/ui/wGridView.h"
#include "mainwindow/ui/cMainItemOwner.h"
#include "settings/ui/wFindReplace.h"
#include "settings/ui/wGeneralSettings.h"
#include "settings/ui/wTovrinCRM.h"
#include "settings/ui/wViewWinSettings.h"
#include "store/ui/wSystemSetup.h"
#include "viewer/ui/wTabView.h"
#include "viewer/ui/wViewer.h"

#include <memory>

namespace mWindowRegistry {

namespace {
// Shows the window (creating it on first use) and brings it to the front.
template <class W> void showWindow() {
    W* window = W::instance();
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void sRegisterWindows() {
    using mWindowLinks::sRegisterOpener;
    using mWindowLinks::Window;
    sRegisterOpener(Window::About, showWindow<wAbout>);
    sRegisterOpener(Window::SystemSetup, showWindow<wSystemSetup>);
    // The item sheets of the main window's editor.
    sRegisterOpener(Window::EncryptItem, [] { wEncryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    sRegisterOpener(Window::DecryptItem, [] { wDecryptItem::sOpenFor(std::make_unique<cMainItemOwner>()); });
    sRegisterOpener(Window::BatchFileEncryption, showWindow<wBatchFileEncryption>);
    // The Decrypt File window takes the document its opener has just put in hand.
    // It opens on the window whose document it decrypts.
    sRegisterOpener(Window::DecryptFile, [] {
        wDecryptFile* window = wDecryptFile::instance();
        window->sTakeFile(AppState().pfolFile);
        if (!window->isOpened())
            window->setSheetOwner(mWindowLinks::fOpenedFrom());
        showWindow<wDecryptFile>();
    });
    sRegisterOpener(Window::TovrinCRM, showWindow<wTovrinCRM>);
    sRegisterOpener(Window::GridView, showWindow<wGridView>);
    // A new tab view on every request.
    sRegisterOpener(Window::TabView, [] { wTabView::sOpenNew(); });
    // The item sheets of the grid view's editor.
    sRegisterOpener(Window::EncryptItemGV,
                    [] { wEncryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    sRegisterOpener(Window::DecryptItemGV,
                    [] { wDecryptItem::sOpenFor(std::make_unique<cGridItemOwner>()); });
    sRegisterOpener(Window::RefreshGridView, [] { wGridView::instance()->sRefresh(); });
    // The viewer: shown (opened when closed), and closed when open.
    sRegisterOpener(Window::Viewer, showWindow<wViewer>);
    sRegisterOpener(Window::CloseViewer, [] {
        if (wViewer::exists())
            wViewer::instance()->close();
    });

    // The settings windows.
    sRegisterOpener(Window::GeneralSettings, showWindow<wGeneralSettings>);
    sRegisterOpener(Window::ViewWinSettings, showWindow<wViewWinSettings>);
    sRegisterOpener(Window::FindReplace, showWindow<wFindReplace>);
}

} // namespace mWindowRegistry
