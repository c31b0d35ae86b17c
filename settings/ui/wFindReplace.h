#pragma once

#include "app/ui/KestovaWindow.h"

class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Find and Replace" window: replaces a text by another in the bodies of all vault
// items at once and reports how many items were rewritten. The open item editors save
// their pending edits before the run and show the rewritten state after it; the grid view
// is reloaded after every run. The run goes on a worker while the program waits for its
// commit with user input held: the window shows how many bodies were searched, and its
// fields, buttons and close box are disabled until the run ends.
class wFindReplace : public KestovaWindow {
    Q_OBJECT
public:
    // The window's single instance, created and shown on first use.
    static wFindReplace* instance();
    static bool exists();
    ~wFindReplace() override;

    // Controls, in creation order.
    QGroupBox* grpFR = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* lblFind = nullptr;
    QLabel* lblReplace = nullptr;
    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* sttInfo = nullptr;

    // Replace (a click on the button, or Return).
    void btnReplace_Action();
    // True while a run of this window goes on.
    bool fRunning() const { return m_running; }

protected:
    void Event_Open() override;
    // Refused while a run goes on.
    bool Event_CancelClose() override;
    void Event_Close() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend wFindReplace* windowInstance<wFindReplace>();
    wFindReplace();

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void btnClose_Action();
    // Disables (or enables again) the fields, both buttons and the close box for a run.
    void sSetRunning(bool running);

    bool m_running = false;
    QString pWindowName = QStringLiteral("Find and Replace");
};
