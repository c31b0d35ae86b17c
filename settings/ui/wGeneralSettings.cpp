/*
 * Runs the Preferences window. Event_Open copies the stored settings into the controls, and each
 * of the four tabs shows its own controls by hiding the others'. Save merges the controls back
 * into the stored record and writes it. Choosing any folder marks the window as needing a restart,
 * which Event_Close announces and records in the application state once the window closes. One
 * window exists at a time, held in its window slot, and it is deleted on close.
 */
#include "settings/ui/wGeneralSettings.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mMenu.h"
#include "platform/FileDialogs.h"
#include "settings/mGeneralSettingsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <exception>
#include <vector>

namespace {

using platform::Lock;
// The one lock every control in this window is placed with: left and top.
constexpr platform::Locks kTopLeft = Lock::Left | Lock::Top;

// A copy of the widget's own font at 11 points, used for the labels, the tabs, the check boxes and
// the group box; the font's other settings stay.
QFont smallFont(const QWidget* w) {
    QFont font = w->font();
    font.setPointSize(11);
    return font;
}

} // namespace

// A call while the window exists returns it as it is; only a newly made window is shown here.
wGeneralSettings* wGeneralSettings::instance() {
    const bool fresh = !windowExists<wGeneralSettings>();
    wGeneralSettings* window = windowInstance<wGeneralSettings>();
    if (fresh)
        window->show();
    return window;
}

bool wGeneralSettings::exists() {
    return windowExists<wGeneralSettings>();
}

// Layout sets the flags, title and size before CreateControls fills the form.
wGeneralSettings::wGeneralSettings() : KestovaWindow(fPatternOf(mWindowLinks::Window::GeneralSettings)) {
    Layout();
    CreateControls();
}

wGeneralSettings::~wGeneralSettings() = default;

void wGeneralSettings::Layout() {
    // Deleted on close, so each opening builds its controls anew and Event_Open reads the stored
    // settings again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Preferences"));
    // The same 457 by 277 size is given three times: the form has one size.
    setFormSize(QSize(457, 277), QSize(457, 277), QSize(457, 277));
}

void wGeneralSettings::CreateControls() {
    _CreateControls0();
}

void wGeneralSettings::_CreateControls0() {
    QWidget* f = form();
    auto button = [&](const char* name, const QString& caption, QRect geometry) {
        auto* b = new QPushButton(caption, f);
        b->setObjectName(QLatin1String(name));
        // No button but Save is a default button; keyPressEvent sends Return and Enter to Save in
        // any case.
        b->setAutoDefault(false);
        place(b, geometry, kTopLeft);
        return b;
    };
    auto label = [&](const char* name, const QString& text, QRect geometry, bool wrap) {
        auto* l = new QLabel(text, f);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(smallFont(l));
        l->setWordWrap(wrap);
        // Left and top aligned, so that a long wrapped path starts on the label's top line.
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(l, geometry, kTopLeft);
        return l;
    };
    auto field = [&](const char* name, QRect geometry, int maxLength) {
        auto* e = new QLineEdit(f);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        place(e, geometry, kTopLeft);
        return e;
    };

    btnSave = button("btnSave", QStringLiteral("Save"), QRect(357, 237, 80, 20));
    btnSave->setDefault(true);
    btnSave->setToolTip(QStringLiteral("Save Your Changes"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), QRect(265, 237, 80, 20));
    btnCancel->setToolTip(QStringLiteral("Cancel Your Changes"));

    tp1 = new QTabWidget(f);
    tp1->setObjectName(QStringLiteral("tp1"));
    tp1->setFont(smallFont(tp1));
    // The tab pages are empty, and every control is a child of the form. The order of the captions
    // here must match the order of the groups in sShowTabControls: index i in one is group i in
    // the other.
    for (const char* tab : {"Configuration", "Database", "Documents", "TovrinCRM"})
        tp1->addTab(new QWidget(tp1), QLatin1String(tab));
    tp1->setCurrentIndex(0);
    // Wide enough for the four tabs' captions whole in the fonts the program runs with.
    place(tp1, QRect(10, 14, 437, 211), kTopLeft);

    chkUpdateStartup = new QCheckBox(QStringLiteral("Check For Updates at Startup"), f);
    chkUpdateStartup->setObjectName(QStringLiteral("chkUpdateStartup"));
    chkUpdateStartup->setFont(smallFont(chkUpdateStartup));
    place(chkUpdateStartup, QRect(32, 58, 250, 20), kTopLeft);
    chkUseScreenEffects = new QCheckBox(QStringLiteral("Use Screen Effects"), f);
    chkUseScreenEffects->setObjectName(QStringLiteral("chkUseScreenEffects"));
    chkUseScreenEffects->setFont(smallFont(chkUseScreenEffects));
    place(chkUseScreenEffects, QRect(32, 90, 170, 20), kTopLeft);

    // Controls of different tabs share places, such as lblDatabase and lblDocuments at (32, 58) or
    // the vault and document Choose buttons at (32, 193); only the current tab's controls are
    // visible at any time.
    lblDatabase = label("lblDatabase", QStringLiteral("..."), QRect(32, 58, 393, 77), true);
    btnSelectDatabase = button("btnSelectDatabase", QStringLiteral("Choose"), QRect(32, 193, 80, 20));
    btnSelectDocsPath = button("btnSelectDocsPath", QStringLiteral("Choose"), QRect(32, 193, 80, 20));
    lblDocuments = label("lblDocuments", QStringLiteral("..."), QRect(32, 58, 393, 77), true);
    btnSelectCRMDB = button("btnSelectCRMDB", QStringLiteral("Choose"), QRect(32, 99, 80, 20));
    // Empty until Event_Open puts the stored CRM location in.
    lblCRMDB = label("lblCRMDB", QString(), QRect(32, 58, 393, 29), true);
    // Click focus only: Tab passes over the Choose buttons.
    for (QPushButton* b : {btnSelectDatabase, btnSelectDocsPath, btnSelectCRMDB})
        b->setFocusPolicy(Qt::ClickFocus);

    // Read-only: only the SQLite and MySQL buttons set the type.
    edtCRM_DB2Use = field("edtCRM_DB2Use", QRect(145, 98, 95, 22), 10);
    edtCRM_DB2Use->setReadOnly(true);
    edtCRM_DB2Use->setAlignment(Qt::AlignCenter);
    btnCRM_SQLite = button("btnCRM_SQLite", QStringLiteral("SQLite"), QRect(253, 98, 80, 20));
    btnCRM_MySQL = button("btnCRM_MySQL", QStringLiteral("MySQL"), QRect(345, 98, 80, 20));

    grpCRM_MySQL = new QGroupBox(QStringLiteral("MySQL Settings"), f);
    grpCRM_MySQL->setObjectName(QStringLiteral("grpCRM_MySQL"));
    grpCRM_MySQL->setFont(smallFont(grpCRM_MySQL));
    place(grpCRM_MySQL, QRect(32, 130, 393, 86), kTopLeft);
    // Both MySQL fields start disabled; only a press of a type button enables them, through
    // sCRMEnableSettings.
    edtCRM_MySQLPort = field("edtCRM_MySQLPort", QRect(120, 183, 118, 22), 20);
    edtCRM_MySQLPort->setEnabled(false);
    edtCRM_MySQLHost = field("edtCRM_MySQLHost", QRect(120, 156, 293, 22), 100);
    edtCRM_MySQLHost->setEnabled(false);
    sttCRM_Port = label("sttCRM_Port", QStringLiteral("Port"), QRect(42, 183, 35, 20), false);
    sttCRM_Host = label("sttCRM_Host", QStringLiteral("Host"), QRect(42, 156, 35, 20), false);

    // The tab panel lies beneath the controls of its tabs.
    tp1->lower();

    connect(btnSave, &QPushButton::clicked, this, &wGeneralSettings::btnSave_Action);
    connect(btnCancel, &QPushButton::clicked, this, &wGeneralSettings::btnCancel_Action);
    connect(btnSelectDatabase, &QPushButton::clicked, this, &wGeneralSettings::btnSelectDatabase_Action);
    connect(btnSelectDocsPath, &QPushButton::clicked, this, &wGeneralSettings::btnSelectDocsPath_Action);
    connect(btnSelectCRMDB, &QPushButton::clicked, this, &wGeneralSettings::btnSelectCRMDB_Action);
    connect(btnCRM_SQLite, &QPushButton::clicked, this, &wGeneralSettings::btnCRM_SQLite_Action);
    connect(btnCRM_MySQL, &QPushButton::clicked, this, &wGeneralSettings::btnCRM_MySQL_Action);
    // The port field's key presses go through eventFilter first.
    edtCRM_MySQLPort->installEventFilter(this);
    sUseEditMenuAsContextMenu(edtCRM_MySQLHost);
    connect(tp1, &QTabWidget::currentChanged, this, &wGeneralSettings::sShowTabControls);
    // Run once now for tab 0, so that at first only the Configuration check boxes show.
    sShowTabControls();
}

void wGeneralSettings::sShowTabControls() {
    // Groups in tab order. The lists must follow the captions made in _CreateControls0, or a tab
    // shows another tab's controls.
    const std::vector<std::vector<QWidget*>> tabs = {
        {chkUpdateStartup, chkUseScreenEffects},
        {lblDatabase, btnSelectDatabase},
        {lblDocuments, btnSelectDocsPath},
        {lblCRMDB, btnSelectCRMDB, edtCRM_DB2Use, btnCRM_SQLite, btnCRM_MySQL, grpCRM_MySQL, edtCRM_MySQLPort,
         edtCRM_MySQLHost, sttCRM_Port, sttCRM_Host},
    };
    for (size_t i = 0; i < tabs.size(); ++i) {
        // Each control is shown exactly when its group's index is the current tab.
        for (QWidget* control : tabs[i])
            control->setVisible(static_cast<int>(i) == tp1->currentIndex());
    }
}

void wGeneralSettings::Event_Open() {
    using namespace mGeneralSettingsForm;
    // A box is ticked only for a stored "TRUE" in any letter case; anything else, empty included,
    // leaves it clear.
    chkUpdateStartup->setChecked(fIsTicked(mGeneralSettings::GETpUpdateAtStartup()));
    chkUseScreenEffects->setChecked(fIsTicked(mGeneralSettings::GETpUseScreenFX()));
    lblDatabase->setText(mGeneralSettings::GETpDBPath());
    lblCRMDB->setText(mGeneralSettings::GETpCRMPath());
    lblDocuments->setText(mGeneralSettings::GETpDocumentsPath());
    // Type and port are put in as stored, then an empty one is shown as "SQLite" or "3306", the
    // values Save will store.
    edtCRM_DB2Use->setText(mGeneralSettings::GETpDBType());
    edtCRM_MySQLHost->setText(mGeneralSettings::GETpHostname());
    edtCRM_MySQLPort->setText(mGeneralSettings::GETpPort());
    edtCRM_DB2Use->setText(fShownDBType(edtCRM_DB2Use->text()));
    edtCRM_MySQLPort->setText(fShownPort(edtCRM_MySQLPort->text()));
    // Host and port stay disabled, as the form made them, whatever the stored type.
}

// The slot is cleared only when it holds this window, so an older window that closes does not
// forget a newer one.
void wGeneralSettings::Event_Close() {
    if (windowSlot<wGeneralSettings>() == this)
        windowSlot<wGeneralSettings>() = nullptr;
    // Set by any folder chooser, cancelled or not. The box is shown and the application state told
    // as the window closes, whether through Save, Cancel or the close box.
    if (pRestartRequired) {
        mCodeBaseExt::sDisplayInformationMessage(mGeneralSettingsForm::fRestartText());
        AppState().SETpRestartRequired(true);
    }
}

// Return and Enter that reach the window click Save, which saves and closes.
void wGeneralSettings::keyPressEvent(QKeyEvent* event) {
    // Save is the default button: Return and Enter press it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnSave->click();
        return;
    }
    KestovaWindow::keyPressEvent(event);
}

// A true result keeps the key from the port field; other objects and events go on to the base
// filter.
bool wGeneralSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtCRM_MySQLPort && event->type() == QEvent::KeyPress)
        return edtCRM_MySQLPort_KeyDown(static_cast<QKeyEvent*>(event));
    return KestovaWindow::eventFilter(watched, event);
}

// ---- handlers --------------------------------------------------------------------------

void wGeneralSettings::btnSave_Action() {
    using namespace mGeneralSettingsForm;
    // Check boxes become "TRUE" or "FALSE", whatever letter case the stored setting had.
    const QString updateAtStartup = fCheckText(chkUpdateStartup->isChecked());
    const QString useScreenFX = fCheckText(chkUseScreenEffects->isChecked());
    // An empty type and port are filled in on the form too, so what is stored is what the window
    // shows.
    edtCRM_DB2Use->setText(fShownDBType(edtCRM_DB2Use->text()));
    edtCRM_MySQLPort->setText(fShownPort(edtCRM_MySQLPort->text()));
    // The stored record, with the settings this window shows set from it: a setting it does
    // not show is written back as it stands.
    mGeneralSettings::Preferences prefs = mGeneralSettings::fPrefs();
    prefs.updateAtStartup = updateAtStartup;
    prefs.useScreenFX = useScreenFX;
    // The three locations are stored as the labels' text: either the file URLs the Choose buttons
    // made or the stored text Event_Open put in.
    prefs.dbPath = lblDatabase->text();
    prefs.crmPath = lblCRMDB->text();
    prefs.documentsPath = lblDocuments->text();
    prefs.dbType = edtCRM_DB2Use->text();
    prefs.hostName = edtCRM_MySQLHost->text();
    prefs.port = edtCRM_MySQLPort->text();
    // Only a std::exception is caught here. On success the window closes, and Event_Close may then
    // ask for the restart.
    try {
        mGeneralSettings::sSavePrefs(prefs);
    } catch (const std::exception& e) {
        // The file could not be written: the user is told which, and the window stays open.
        QString file = mGeneralSettings::fPreferencesFile();
        // When no preferences file name is known, the exception's text takes its place in the
        // warning.
        if (file.isEmpty())
            file = QString::fromStdString(e.what());
        mCodeBaseExt::sDisplayWarningMessage(fNotSavedText(file));
        return;
    }
    // Closing runs Event_Close, which shows the restart box when a folder was chosen.
    close();
}

void wGeneralSettings::btnCancel_Action() {
    // Cancel writes nothing, but a folder chosen earlier still asks for a restart as the window
    // closes.
    close();
}

QString wGeneralSettings::fChooseFolder() {
    // Asked before the dialog: a cancelled dialog still asks for the restart.
    pRestartRequired = true;
    // Empty when the dialog is cancelled; the callers then leave the label as it was.
    return platform::fileDialogs().chooseFolder(this, QString(), QString());
}

void wGeneralSettings::btnSelectDatabase_Action() {
    const QString folder = fChooseFolder();
    // The label shows the folder's file URL with the vault datafile's name on the end; this text
    // is what Save stores as the database path.
    if (!folder.isEmpty())
        lblDatabase->setText(mGeneralSettingsForm::fDatabaseLocation(folder));
}

void wGeneralSettings::btnSelectDocsPath_Action() {
    const QString folder = fChooseFolder();
    if (!folder.isEmpty())
        lblDocuments->setText(mGeneralSettingsForm::fDocumentsLocation(folder));
}

void wGeneralSettings::btnSelectCRMDB_Action() {
    const QString folder = fChooseFolder();
    // As for the vault: the folder's URL followed by the CRM datafile's name.
    if (!folder.isEmpty())
        lblCRMDB->setText(mGeneralSettingsForm::fCRMLocation(folder));
}

// Choosing SQLite disables host and port; their text stays and is saved all the same.
void wGeneralSettings::btnCRM_SQLite_Action() {
    edtCRM_DB2Use->setText(QStringLiteral("SQLite"));
    sCRMEnableSettings();
}

// Choosing MySQL enables host and port; keys typed into the port field go through
// edtCRM_MySQLPort_KeyDown.
void wGeneralSettings::btnCRM_MySQL_Action() {
    edtCRM_DB2Use->setText(QStringLiteral("MySQL"));
    sCRMEnableSettings();
}

void wGeneralSettings::sCRMEnableSettings() {
    // Called only by the two type buttons, so the stored type alone never enables host and port.
    const bool mySQL = mGeneralSettingsForm::fIsMySQL(edtCRM_DB2Use->text());
    edtCRM_MySQLHost->setEnabled(mySQL);
    edtCRM_MySQLPort->setEnabled(mySQL);
}

// Edit commands return false at once and reach the field without filtering.
bool wGeneralSettings::edtCRM_MySQLPort_KeyDown(QKeyEvent* event) {
    // The Edit menu's commands (Undo, Cut, Copy, Paste, Select All) are no typed keys: the
    // field carries them out; the filter is for what is typed.
    for (const QKeySequence::StandardKey command : {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Copy,
                                                    QKeySequence::Paste, QKeySequence::SelectAll})
        if (event->matches(command))
            return false;
    // The key becomes the program's own key code. fAllowNumbersOnly judges that code with the
    // field's current text, and its result goes back unchanged as eventFilter's.
    const int32_t code = mCodeBaseExt::fKeyCodeFromQt(event->key(), event->text());
    return mCodeBaseExt::fAllowNumbersOnly(code, edtCRM_MySQLPort->text());
}
