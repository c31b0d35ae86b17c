// The main window's menu commands: the handlers it registers by item name.
#include "mainwindow/ui/wMain.h"

#include "mainwindow/ui/cMainCommands.h"

#include <QUrl>

void wMain::AddMenuHandlers() {
    m_commands->AddMenuHandlers(*this);
}

QUrl wMain::fPublishersWebsite() {
    return QUrl(cMainCommands::fMakerWebsite());
}
QUrl wMain::fPublishersBlog() {
    return QUrl(cMainCommands::fCRMProductWebsite());
}
QUrl wMain::fDevelopersBlog() {
    return QUrl(cMainCommands::fDeveloperWebsite());
}
QUrl wMain::fTwitterPage() {
    return QUrl(cMainCommands::fSocialNetworkPage());
}
