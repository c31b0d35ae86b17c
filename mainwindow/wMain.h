#pragma once

#include "app/KestovaWindow.h"
#include "app/mMenu.h"

// The main window: the one window whose closing ends the program. It carries the
// program's menu bar and handles its commands by item name.
class wMain : public KestovaWindow, public MenuCommandTarget {
    Q_OBJECT
public:
    // The one instance, created on the first call.
    static wMain* instance();
    static bool exists();

    // Registers a handler for every menu item the main window serves.
    void AddMenuHandlers();

    // The web pages of the Help menu's site items.
    static QUrl fPublishersWebsite();
    static QUrl fPublishersBlog();
    static QUrl fDevelopersBlog();
    static QUrl fTwitterPage();

protected:
    void Event_Close() override;

private:
    template <class W> friend W* windowInstance();
    wMain();
    bool _HelpAbout_Action();
    bool _HelpMorvaneWebsite_Action();
    bool _HelpMorvaneBlog_Action();
    bool _HelpProductRegistration_Action();
    bool _HelpTwittermorvane_Action();
};
