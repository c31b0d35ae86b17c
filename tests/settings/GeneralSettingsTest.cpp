/*
 * Drives the Preferences window through the settings fixture. Each test writes the stored
 * preference lines, opens the window through the window links and works its controls as a user
 * would. It then checks the file, the in-memory record, the message boxes recorded by the test
 * presenter and the application's restart flag. File dialogs are answered from the queue filled by
 * answerNext. A compile-time field count ties the table of settings to every field of the
 * Preferences record, so a new setting cannot go untested. Tests call settle() after a close
 * before asking whether the window still exists.
 */
#include "SettingsFixture.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "common/TestSupport.h"
#include "settings/mGeneralSettingsForm.h"
#include "settings/ui/wGeneralSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstddef>
#include <unistd.h>

namespace {

// The restart notice as boxes() records it: the box kind, a "|" and then the message with \r
// between its lines.
const QString kRestartBox = QStringLiteral("INFORMATION:|RESTART:\rCritical Settings Have Changed ...\r"
                                           "You Need to Restart Kestova ...");

// The number of fields of an aggregate: the most initialisers it takes.
struct AnyValue {
    // The conversion is declared but never defined; it is used only inside the unevaluated
    // requires-expression, where it can stand for a field of any type.
    template <class T> operator T() const;
};
// Adds one more AnyValue per step while T{...} still compiles. With eight QString fields, nine
// initialisers fail, so the recursion returns 8.
template <class T, class... Values> constexpr std::size_t fFieldCount() {
    if constexpr (requires { T{Values{}..., AnyValue{}}; })
        return fFieldCount<T, Values..., AnyValue>();
    else
        return sizeof...(Values);
}

// Every setting of the record, with the control of the window that shows it, or none.
struct Setting {
    // A pointer to a QString member, so the loops below can read or write the same field of any
    // Preferences value with .*.
    QString mGeneralSettings::Preferences::*field;
    const char* control;
};
// The rows follow the order of the lines of the stored file, the same order writePrefs and
// expectedPrefsText take. The save test indexes its shown[] array by the same position.
const Setting kSettings[] = {
    {&mGeneralSettings::Preferences::updateAtStartup, "chkUpdateStartup"},
    {&mGeneralSettings::Preferences::useScreenFX, "chkUseScreenEffects"},
    {&mGeneralSettings::Preferences::dbPath, "lblDatabase"},
    {&mGeneralSettings::Preferences::crmPath, "lblCRMDB"},
    {&mGeneralSettings::Preferences::documentsPath, "lblDocuments"},
    {&mGeneralSettings::Preferences::dbType, "edtCRM_DB2Use"},
    {&mGeneralSettings::Preferences::hostName, "edtCRM_MySQLHost"},
    {&mGeneralSettings::Preferences::port, "edtCRM_MySQLPort"},
};
// A setting added to the record needs its row above: the window's control, or nullptr when
// the window does not show it.
static_assert(std::size(kSettings) == fFieldCount<mGeneralSettings::Preferences>(),
              "every setting of mGeneralSettings::Preferences has a row in kSettings");

class GeneralSettings : public SettingsTest {
protected:
    // sOpen creates or raises the window, and processEvents lets it show before the instance is
    // fetched.
    wGeneralSettings* open() {
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings));
        QApplication::processEvents();
        return wGeneralSettings::instance();
    }
    // Shows the tab of a control and clicks it, as the user does.
    static void click(wGeneralSettings* w, QPushButton* button, int tab) {
        // A control on a hidden tab is not visible and takes no mouse click, so its tab is shown
        // first.
        w->tp1->setCurrentIndex(tab);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(GeneralSettings, ShowsTheStoredValuesAsTheWindowReadsThem) {
    struct Case {
        QStringList stored;
        bool updateTicked;
        bool effectsTicked;
        QString type;
        QString port;
    };
    // The first case stores ticks and a MySQL setup. The second shows that "TRUE " and "yes" stay
    // clear while an empty type and port show SQLite and 3306. The third shows that an unknown
    // type and a non-numeric port are shown unchanged.
    const Case cases[] = {
        {{"true", "True", "file:///v/Kestova_DB", "file:///c/TovrinCRM_DB", "file:///d/", "MySQL",
          "db.example", "3307"},
         true,
         true,
         "MySQL",
         "3307"},
        {{"TRUE ", "yes", "", "", "", "", "host", ""}, false, false, "SQLite", "3306"},
        {{"FALSE", "tRuE", "x", "y", "z", "Other", "", "-1.5"}, false, true, "Other", "-1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.join('|').toStdString());
        writePrefs(c.stored);
        wGeneralSettings* w = open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(w->tp1->currentIndex(), 0);
        EXPECT_EQ(w->chkUpdateStartup->isChecked(), c.updateTicked);
        EXPECT_EQ(w->chkUseScreenEffects->isChecked(), c.effectsTicked);
        // Paths are shown exactly as stored, even when empty or not a URL.
        EXPECT_EQ(w->lblDatabase->text(), c.stored[2]);
        EXPECT_EQ(w->lblCRMDB->text(), c.stored[3]);
        EXPECT_EQ(w->lblDocuments->text(), c.stored[4]);
        EXPECT_EQ(w->edtCRM_DB2Use->text(), c.type);
        EXPECT_EQ(w->edtCRM_MySQLHost->text(), c.stored[6]);
        EXPECT_EQ(w->edtCRM_MySQLPort->text(), c.port);
        // Host and port start disabled, even for a stored "MySQL".
        EXPECT_FALSE(w->edtCRM_MySQLHost->isEnabled());
        EXPECT_FALSE(w->edtCRM_MySQLPort->isEnabled());
        // Closing destroys the instance, so the next case opens a new window that reads its newly
        // written values.
        w->close();
        settle();
        EXPECT_FALSE(wGeneralSettings::exists());
    }
    // Showing values alone raises no box and asks for no restart.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(AppState().GETpRestartRequired());
}

TEST_F(GeneralSettings, FormLimitsFocusAndEditMenu) {
    wGeneralSettings* w = open();
    EXPECT_EQ(w->size(), QSize(457, 277));
    EXPECT_EQ(w->edtCRM_DB2Use->maxLength(), 10);
    EXPECT_TRUE(w->edtCRM_DB2Use->isReadOnly());
    EXPECT_EQ(w->edtCRM_MySQLHost->maxLength(), 100);
    EXPECT_EQ(w->edtCRM_MySQLPort->maxLength(), 20);
    EXPECT_EQ(w->edtCRM_MySQLHost->contextMenuPolicy(), Qt::CustomContextMenu);
    for (QPushButton* b : {w->btnSelectDatabase, w->btnSelectDocsPath, w->btnSelectCRMDB})
        EXPECT_EQ(b->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(w->btnSave->toolTip(), QStringLiteral("Save Your Changes"));
    EXPECT_EQ(w->btnCancel->toolTip(), QStringLiteral("Cancel Your Changes"));
    // Only the shown tab's controls are visible.
    EXPECT_TRUE(w->chkUpdateStartup->isVisible());
    EXPECT_FALSE(w->lblDatabase->isVisible());
    // Tab 3 holds the MySQL host and port.
    w->tp1->setCurrentIndex(3);
    EXPECT_FALSE(w->chkUpdateStartup->isVisible());
    EXPECT_TRUE(w->edtCRM_MySQLHost->isVisible());
    // A second request shows the same instance without reading the values again.
    w->chkUpdateStartup->setChecked(true);
    // The tick set just before survives, which shows the window did not reload the stored values.
    mWindowLinks::sOpen(mWindowLinks::Window::GeneralSettings);
    EXPECT_EQ(wGeneralSettings::instance(), w);
    EXPECT_TRUE(w->chkUpdateStartup->isChecked());
}

TEST_F(GeneralSettings, SaveWritesTheEightLinesAndClosesWithoutAMessage) {
    // "no" saves as FALSE. The empty type and port save as the SQLite and 3306 the window showed,
    // so Save writes the shown defaults.
    writePrefs({"True", "no", "file:///a/Kestova_DB", "file:///b/TovrinCRM_DB", "file:///c/", "", "", ""});
    wGeneralSettings* w = open();
    // Return presses Save.
    QTest::keyClick(w, Qt::Key_Return);
    settle();
    EXPECT_FALSE(wGeneralSettings::exists());
    EXPECT_EQ(prefsText(), expectedPrefsText({"TRUE", "FALSE", "file:///a/Kestova_DB",
                                              "file:///b/TovrinCRM_DB", "file:///c/", "SQLite", "", "3306"}));
    // Save updates the in-memory record as well as the file.
    EXPECT_EQ(mGeneralSettings::GETpUpdateAtStartup(), QStringLiteral("TRUE"));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(AppState().GETpRestartRequired());
}

TEST_F(GeneralSettings, SaveSetsTheSettingsItShowsAndKeepsEveryOther) {
    writePrefs({"FALSE", "TRUE", "file:///a/Kestova_DB", "file:///b/TovrinCRM_DB", "file:///c/", "MySQL",
                "db.example", "3307"});
    wGeneralSettings* w = open();
    // Another part of the program changes the settings in memory while the window is open:
    // each setting the window does not show keeps that value through Save.
    mGeneralSettings::Preferences stored = mGeneralSettings::fPrefs();
    // Every row currently names a control, so the else branch below applies only once a row with
    // nullptr is added.
    for (const Setting& setting : kSettings)
        stored.*setting.field = QStringLiteral("elsewhere");
    mGeneralSettings::sSavePrefs(stored);
    // The user changes what the window shows.
    w->chkUpdateStartup->setChecked(true);
    w->chkUseScreenEffects->setChecked(false);
    w->lblDatabase->setText(QStringLiteral("file:///d/Kestova_DB"));
    w->lblCRMDB->setText(QStringLiteral("file:///e/TovrinCRM_DB"));
    w->lblDocuments->setText(QStringLiteral("file:///f/"));
    // SQLite disables host and port, yet setText still changes them, and Save stores them.
    click(w, w->btnCRM_SQLite, 3);
    w->edtCRM_MySQLHost->setText(QStringLiteral("other.example"));
    w->edtCRM_MySQLPort->setText(QStringLiteral("3308"));
    const QString shown[] = {"TRUE",       "FALSE",  "file:///d/Kestova_DB", "file:///e/TovrinCRM_DB",
                             "file:///f/", "SQLite", "other.example",        "3308"};
    // Save is clicked from the first tab; the value to save does not depend on which tab is shown.
    click(w, w->btnSave, 0);
    settle();
    ASSERT_FALSE(wGeneralSettings::exists());

    const mGeneralSettings::Preferences saved = mGeneralSettings::fPrefs();
    for (std::size_t i = 0; i < std::size(kSettings); ++i) {
        SCOPED_TRACE(kSettings[i].control ? kSettings[i].control : "a setting the window does not show");
        if (kSettings[i].control)
            EXPECT_EQ(saved.*kSettings[i].field, shown[i]);
        else
            EXPECT_EQ(saved.*kSettings[i].field, stored.*kSettings[i].field);
    }
    // The file holds what memory holds.
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(mGeneralSettings::fPrefs(), saved);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(GeneralSettings, EveryCaptionShowsWholeInItsBox) {
    wGeneralSettings* w = open();
    QStringList cut;
    // Collects every clipped caption instead of failing on the first, so one run reports them all.
    auto check = [&](const QWidget* control, const QString& caption, int needed, int box) {
        if (needed > box)
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                       .arg(control->objectName(), caption)
                       .arg(needed)
                       .arg(box);
    };
    for (const QCheckBox* box : w->findChildren<QCheckBox*>())
        check(box, box->text(), box->sizeHint().width(), box->width());
    for (const QPushButton* button : w->findChildren<QPushButton*>()) {
        // The caption and the style's margins around it, as the button draws them.
        QStyleOptionButton option;
        option.initFrom(button);
        // The style's button margin is counted on both sides of the caption.
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        check(button, button->text(), button->fontMetrics().horizontalAdvance(button->text()) + margin,
              button->width());
    }
    for (const QLabel* label : w->findChildren<QLabel*>()) {
        // A word-wrapped label breaks its text over lines instead of clipping it, so it is
        // skipped.
        if (!label->wordWrap())
            check(label, label->text(), label->fontMetrics().horizontalAdvance(label->text()),
                  label->width());
    }
    // A group box's minimum size hint includes its title.
    for (const QGroupBox* group : w->findChildren<QGroupBox*>())
        check(group, group->title(), group->minimumSizeHint().width(), group->width());
    // The tab bar at its own width shows every tab's caption whole.
    check(w->tp1, QStringLiteral("its tabs"), w->tp1->tabBar()->sizeHint().width(), w->tp1->width());
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(GeneralSettings, AChooseButtonAsksForARestartHoweverTheWindowCloses) {
    const QString before = prefsText();
    // 0: no Choose; 1-3: a Choose button of the Database, Documents or TovrinCRM tab.
    for (int choose = 0; choose <= 3; ++choose) {
        for (const char* ending : {"Save", "Cancel", "close box"}) {
            SCOPED_TRACE(std::to_string(choose) + " " + ending);
            // The flag and the presenter's record are reset each run so nothing carries over
            // between runs.
            AppState().SETpRestartRequired(false);
            testsupport::presenter().clear();
            wGeneralSettings* w = open();
            QPushButton* buttons[] = {nullptr, w->btnSelectDatabase, w->btnSelectDocsPath, w->btnSelectCRMDB};
            QLabel* labels[] = {nullptr, w->lblDatabase, w->lblDocuments, w->lblCRMDB};
            if (choose > 0) {
                const QString shown = labels[choose]->text();
                click(w, buttons[choose], choose); // the dialog is cancelled
                EXPECT_EQ(labels[choose]->text(), shown);
                // The window's own restart flag is set by the press itself, even though no folder
                // came back and the label kept its text.
                EXPECT_TRUE(w->GETpRestartRequired());
            }
            // The box comes before the application's flag.
            bool flagWhileBoxUp = true;
            // Records the application's flag at the moment the box is shown; it must still be
            // false then.
            testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
                flagWhileBoxUp = AppState().GETpRestartRequired();
            };
            if (QLatin1String(ending) == QLatin1String("Save"))
                click(w, w->btnSave, 0);
            else if (QLatin1String(ending) == QLatin1String("Cancel"))
                click(w, w->btnCancel, 0);
            else
                w->close();
            settle();
            testsupport::presenter().onShow = {};
            EXPECT_FALSE(wGeneralSettings::exists());
            if (choose > 0) {
                EXPECT_EQ(boxes(), QStringList{kRestartBox});
                ASSERT_FALSE(testsupport::presenter().entries().empty());
                // The restart box is the first presenter entry and comes with a beep.
                EXPECT_TRUE(testsupport::presenter().entries().front().isBeep);
                EXPECT_FALSE(flagWhileBoxUp);
                EXPECT_TRUE(AppState().GETpRestartRequired());
            } else {
                EXPECT_TRUE(boxes().isEmpty());
                EXPECT_FALSE(AppState().GETpRestartRequired());
            }
        }
    }
    EXPECT_EQ(testsupport::fileDialogs().requests().size(), 9u);
    // Twelve runs with Save, Cancel or the close box leave the file's text as it was.
    EXPECT_EQ(prefsText(), before); // the stored values were the shown ones
}

TEST_F(GeneralSettings, AChosenFolderThenCancelStoresNothing) {
    const QString before = prefsText();
    const QString folder = testsupport::tempDir() + QStringLiteral("/picked");
    QDir().mkpath(folder);
    // Queues the folder as the next dialog's answer.
    testsupport::fileDialogs().answerNext(folder);
    wGeneralSettings* w = open();
    click(w, w->btnSelectDatabase, 1);
    // The label shows the folder's file URL with a trailing slash, followed by the datafile name.
    EXPECT_EQ(w->lblDatabase->text(), mGeneralSettings::fFileURLFromPath(folder, true) + "Kestova_DB");
    // Cancel discards the chosen path, but the earlier Choose press still brings the restart box
    // and flag.
    click(w, w->btnCancel, 1);
    settle();
    EXPECT_EQ(prefsText(), before);
    EXPECT_EQ(boxes(), QStringList{kRestartBox});
    EXPECT_TRUE(AppState().GETpRestartRequired());
}

TEST_F(GeneralSettings, FoldersWithOddNamesRoundTripThroughTheFile) {
    const QString base = testsupport::tempDir();
    // The folder names hold a blank, a #, a newline and angle-bracketed text, none of which may
    // break the one-line-per-setting file.
    const QString folders[] = {base + QStringLiteral("/my vault"), base + QStringLiteral("/crm #2"),
                               base + QStringLiteral("/two\nlines <pPort>")};
    for (const QString& f : folders)
        ASSERT_TRUE(QDir().mkpath(f));
    wGeneralSettings* w = open();
    testsupport::fileDialogs().answerNext(folders[0]);
    click(w, w->btnSelectDatabase, 1);
    // Documents takes the folder with the newline, and CRM takes the one with #.
    testsupport::fileDialogs().answerNext(folders[2]);
    click(w, w->btnSelectDocsPath, 2);
    testsupport::fileDialogs().answerNext(folders[1]);
    click(w, w->btnSelectCRMDB, 3);
    // The folder need not hold the datafile.
    EXPECT_FALSE(QFile::exists(folders[0] + QStringLiteral("/Kestova_DB")));
    click(w, w->btnSave, 3);
    settle();
    // Eight newlines mean one line per setting, so the newline inside the documents folder was
    // stored encoded.
    EXPECT_EQ(prefsText().count(QLatin1Char('\n')), 8);
    mGeneralSettings::sLoadPrefs();
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDBPath()),
              folders[0] + QStringLiteral("/Kestova_DB"));
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpCRMPath()),
              folders[1] + QStringLiteral("/TovrinCRM_DB"));
    // The documents path keeps just the folder and its slash, with no file name.
    EXPECT_EQ(mGeneralSettings::fPathFromFileURL(mGeneralSettings::GETpDocumentsPath()),
              folders[2] + QStringLiteral("/"));
    EXPECT_EQ(boxes(), QStringList{kRestartBox});
}

TEST_F(GeneralSettings, TypeButtonsAndThePortKeyFilter) {
    wGeneralSettings* w = open();
    w->tp1->setCurrentIndex(3);
    // MySQL sets the type and enables host and port.
    QTest::mouseClick(w->btnCRM_MySQL, Qt::LeftButton);
    EXPECT_EQ(w->edtCRM_DB2Use->text(), QStringLiteral("MySQL"));
    EXPECT_TRUE(w->edtCRM_MySQLHost->isEnabled());
    EXPECT_TRUE(w->edtCRM_MySQLPort->isEnabled());

    struct Case {
        const char* name;
        std::vector<int> keys;
        QString result;
        int beeps;
    };
    // A second point is dropped with a beep, a later minus is dropped silently, and letters,
    // blanks and up and down are dropped without a beep. For "12", Left puts the cursor before 2,
    // Backspace removes 1, Right returns to the end and 4 gives "24".
    const Case cases[] = {
        {"digits", {Qt::Key_3, Qt::Key_3, Qt::Key_0, Qt::Key_7}, "3307", 0},
        {"second point beeps", {Qt::Key_1, Qt::Key_Period, Qt::Key_2, Qt::Key_Period}, "1.2", 1},
        {"minus only first", {Qt::Key_Minus, Qt::Key_5, Qt::Key_Minus}, "-5", 0},
        {"letters, blanks, up and down dropped",
         {Qt::Key_A, Qt::Key_Space, Qt::Key_Up, Qt::Key_Down, Qt::Key_9},
         "9",
         0},
        {"backspace and arrows taken",
         {Qt::Key_1, Qt::Key_2, Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Right, Qt::Key_4},
         "24",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->edtCRM_MySQLPort->clear();
        // Only beeps from this case's keys are counted.
        const int beepsBefore = testsupport::presenter().beepCount();
        for (int key : c.keys)
            QTest::keyClick(w->edtCRM_MySQLPort, Qt::Key(key), Qt::NoModifier);
        EXPECT_EQ(w->edtCRM_MySQLPort->text(), c.result);
        EXPECT_EQ(testsupport::presenter().beepCount() - beepsBefore, c.beeps);
    }
    QTest::keyClicks(w->edtCRM_MySQLHost, QStringLiteral("db.local"));
    w->edtCRM_MySQLPort->setText(QStringLiteral("3310"));
    // SQLite disables host and port but keeps their text.
    QTest::mouseClick(w->btnCRM_SQLite, Qt::LeftButton);
    EXPECT_EQ(w->edtCRM_DB2Use->text(), QStringLiteral("SQLite"));
    EXPECT_FALSE(w->edtCRM_MySQLHost->isEnabled());
    EXPECT_FALSE(w->edtCRM_MySQLPort->isEnabled());
    // A disabled field keeps its text, and Save stores it.
    click(w, w->btnSave, 3);
    settle();
    EXPECT_EQ(prefsText(), expectedPrefsText({"FALSE", "TRUE", "", "", "", "SQLite", "db.local", "3310"}));
}

TEST_F(GeneralSettings, ThePortFieldTakesSelectAllAndPasteAndFiltersOnlyTypedKeys) {
    wGeneralSettings* w = open();
    w->tp1->setCurrentIndex(3);
    QTest::mouseClick(w->btnCRM_MySQL, Qt::LeftButton);
    QLineEdit* port = w->edtCRM_MySQLPort;
    // The window shows the 3306 default for an empty stored port.
    ASSERT_EQ(port->text(), QStringLiteral("3306"));
    port->setFocus();
    // Select All, then typing replaces the old port.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(port->selectedText(), QStringLiteral("3306"));
    QTest::keyClicks(port, QStringLiteral("3307"));
    EXPECT_EQ(port->text(), QStringLiteral("3307"));
    // Paste puts the clipboard's text in place of the selection, unfiltered: a bad port is
    // told at logon.
    QGuiApplication::clipboard()->setText(QStringLiteral("44o6"));
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(port->text(), QStringLiteral("44o6"));
    // Typed keys are filtered as before: a letter is dropped, a digit taken.
    QTest::keyClicks(port, QStringLiteral("x1"));
    EXPECT_EQ(port->text(), QStringLiteral("44o61"));
    click(w, w->btnSave, 3);
    settle();
    EXPECT_EQ(prefsText(), expectedPrefsText({"FALSE", "TRUE", "", "", "", "MySQL", "", "44o61"}));
}

TEST_F(GeneralSettings, ASaveThatCannotWriteWarnsAndKeepsTheWindowOpen) {
    // A folder in the file's place: no one, not even root, can write the file there.
    ASSERT_TRUE(QFile::remove(prefsFile()));
    ASSERT_TRUE(QDir().mkpath(prefsFile()));
    wGeneralSettings* w = open();
    click(w, w->btnSave, 0);
    settle();
    ASSERT_TRUE(wGeneralSettings::exists());
    EXPECT_TRUE(w->isVisible());
    // The warning names the file that could not be written.
    EXPECT_EQ(boxes(),
              QStringList{QStringLiteral("WARNING:|") + mGeneralSettingsForm::fNotSavedText(prefsFile())});
    // The user can still leave it.
    click(w, w->btnCancel, 0);
    settle();
    EXPECT_FALSE(wGeneralSettings::exists());
}

TEST_F(GeneralSettings, ASaveIntoAReadOnlySupportFolderWarnsAndKeepsTheWindowOpen) {
    // Root ignores folder permissions, so the write would not fail here.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which ignores folder permissions; the unwritable file case "
                        "above covers the same path";
    // Without write permission on the support folder, the file cannot be written there.
    ASSERT_TRUE(QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::ExeOwner));
    wGeneralSettings* w = open();
    click(w, w->btnSave, 0);
    settle();
    // Permissions are restored before the asserts, since a failing ASSERT returns at once and
    // would otherwise leave the folder read-only for clean-up.
    QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(wGeneralSettings::exists());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(boxes(),
              QStringList{QStringLiteral("WARNING:|") + mGeneralSettingsForm::fNotSavedText(prefsFile())});
}

} // namespace
