#pragma once

#include "app/ui/KestovaWindow.h"

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The "Preferences" window: the update check at start-up, the screen effects, the vault
// datafile, documents folder and CRM datafile locations, the CRM source and its MySQL host
// and port. Nothing is stored before Save. Choosing any location asks for a restart: when
// the window then closes, the user is told and the application's restart flag is set.
class wGeneralSettings : public KestovaWindow {
    Q_OBJECT
public:
    // The window's single instance, created, filled and shown on first use.
    static wGeneralSettings* instance();
    static bool exists();
    ~wGeneralSettings() override;

    // True once a "Choose" button was pressed in this instance.
    bool GETpRestartRequired() const { return pRestartRequired; }

    // Controls, in creation order.
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QTabWidget* tp1 = nullptr;
    QCheckBox* chkUpdateStartup = nullptr;
    QCheckBox* chkUseScreenEffects = nullptr;
    QLabel* lblDatabase = nullptr;
    QPushButton* btnSelectDatabase = nullptr;
    QPushButton* btnSelectDocsPath = nullptr;
    QLabel* lblDocuments = nullptr;
    QPushButton* btnSelectCRMDB = nullptr;
    QLabel* lblCRMDB = nullptr;
    QLineEdit* edtCRM_DB2Use = nullptr;
    QPushButton* btnCRM_SQLite = nullptr;
    QPushButton* btnCRM_MySQL = nullptr;
    QGroupBox* grpCRM_MySQL = nullptr;
    QLineEdit* edtCRM_MySQLPort = nullptr;
    QLineEdit* edtCRM_MySQLHost = nullptr;
    QLabel* sttCRM_Port = nullptr;
    QLabel* sttCRM_Host = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend wGeneralSettings* windowInstance<wGeneralSettings>();
    wGeneralSettings();

    void Layout();
    void CreateControls();
    void _CreateControls0();

    // Handlers.
    void btnSave_Action();
    void btnCancel_Action();
    void btnSelectDatabase_Action();
    void btnSelectDocsPath_Action();
    void btnSelectCRMDB_Action();
    void btnCRM_SQLite_Action();
    void btnCRM_MySQL_Action();
    // True drops the key.
    bool edtCRM_MySQLPort_KeyDown(QKeyEvent* event);

    void sCRMEnableSettings();
    // Asks for a restart, then lets the user pick a folder; empty when cancelled.
    QString fChooseFolder();
    // Shows only the controls of the tab shown.
    void sShowTabControls();

    QString pWindowName = QStringLiteral("Preferences");
    bool pRestartRequired = false;
};
