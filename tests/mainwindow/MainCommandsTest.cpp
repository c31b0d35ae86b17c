/*
 * Tests cMainCommands, the main window's menu and toolbar dispatch, with every outside effect
 * replaced by a recorder. The fixture routes speech to a recording engine, each linked window's
 * opener and the system URL opener into `calls`, and builds the command host from lambdas that log
 * their own name. take() runs pending events, adds the newly spoken texts to the log, then returns
 * the log and clears it, so each case compares one ordered list. Further tests cover the toolbar's
 * items, web pages no browser opens, the startup update check, RTF export and the window-link
 * seams. TearDown removes the openers and the speech engine again.
 */
#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mGeneralSettings.h"
#include "app/mImages.h"
#include "app/mProgramInfo.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "app/ui/wAbout.h"
#include "common/TestSupport.h"
#include "mainwindow/ui/cMainCommands.h"
#include "mainwindow/ui/tbMain.h"
#include "platform/Folders.h"
#include "platform/Seam.h"
#include "platform/Speech.h"
#include "platform/SystemOpener.h"
#include "platform/ui/RichTextEdit.h"

#include "FileFixtures.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using mWindowLinks::Window;

// Every window the commands open in these tests. SetUp points each one at a recorder and TearDown
// clears each, so only windows listed here are recorded.
const Window kLinks[]{Window::EncryptItem, Window::DecryptItem, Window::BatchFileEncryption,
                      Window::TovrinCRM,   Window::GridView,    Window::Viewer,
                      Window::CloseViewer, Window::TabView,     Window::ViewWinSettings,
                      Window::SystemSetup, Window::About,       Window::GeneralSettings};

// How the recorded calls name an opened window.
QString opened(Window window) {
    // Uses the enumerator's integer value; the text only has to match between expected and
    // recorded calls.
    return QStringLiteral("open %1").arg(static_cast<int>(window));
}

// A window for the commands, with every call they make recorded in order.
class MainCommands : public testing::Test {
protected:
    void SetUp() override {
        // The engine is handed over as a unique_ptr. `speech` keeps a raw pointer for reading what
        // was spoken, usable while that engine stays installed.
        auto engine = std::make_unique<testsupport::RecordingSpeechEngine>();
        speech = engine.get();
        platform::setSpeechEngine(std::move(engine));
        for (const Window link : kLinks)
            mWindowLinks::SETpOpener(link, [this, link] { calls << opened(link); });
        // Returning true reports every URL as opened. AWebPageNoBrowserOpensIsTold replaces this
        // with an opener that returns false.
        platform::setSystemOpener([this](const QUrl& url) {
            calls << QStringLiteral("url ") + url.toString();
            return true;
        });
        cMainCommands::Host host;
        host.window = &window;
        host.txtData = &editor;
        // Read at each call, so a case can set `categoryPk` just before it dispatches.
        host.categoryPk = [this] { return categoryPk; };
        host.sNew = [this] { calls << QStringLiteral("sNew"); };
        host.sSave = [this] { calls << QStringLiteral("sSave"); };
        // Revert is logged and reports success.
        host.revert = [this] {
            calls << QStringLiteral("revert");
            return true;
        };
        host.sBuildCategoriesAndItems = [this] { calls << QStringLiteral("sBuildCategoriesAndItems"); };
        // The flag tells the two paths apart: "check all" comes from the menu item and "check
        // quiet" from the timer.
        host.checkForUpdates = [this](bool showAll) {
            calls << (showAll ? QStringLiteral("check all") : QStringLiteral("check quiet"));
        };
        // Single-shot, so one start of the timer can lead to at most one check; the update-timer
        // test relies on this.
        timer.setSingleShot(true);
        // The commands hold the host's lambdas and the timer. When the timer fires, they call
        // checkForUpdates(false) if the preference allows.
        commands = new cMainCommands(host, &timer);
    }
    void TearDown() override {
        for (const Window link : kLinks)
            mWindowLinks::SETpOpener(link, {});
        platform::setSpeechEngine(nullptr);
    }
    // The editor's text for a command.
    void setText(const QString& t) { editor.setPlainText(t); }
    // The commands taken, the texts spoken among them.
    QStringList take() {
        // Speech starts from the event loop, so events run before the engine is read. Only texts
        // after `spokenSeen` are new to this case, and any utterance still busy is finished, so
        // the next case starts with an idle engine.
        QCoreApplication::processEvents(); // speaking starts from the event loop
        for (const QString& t : speech->spoken().mid(spokenSeen))
            calls << QStringLiteral("speak ") + t;
        spokenSeen = int(speech->spoken().size());
        while (speech->busy())
            speech->finishCurrent();
        const QStringList c = calls;
        calls.clear();
        return c;
    }

    QWidget window;
    platform::RichTextEdit editor{&window};
    QTimer timer;
    testsupport::RecordingSpeechEngine* speech = nullptr;
    int spokenSeen = 0;
    cMainCommands* commands = nullptr;
    QStringList calls;
    int32_t categoryPk = 0;
};

} // namespace

TEST_F(MainCommands, EveryMenuItemReachesItsHandler) {
    struct Case {
        const char* item;
        QString text;
        int32_t category;
        bool handled;
        QStringList calls;
    };
    const QString plain = QStringLiteral("Some words");
    const QString encrypted = QStringLiteral("***encrypted***\rQUJD");
    // EncryptItem needs text that is not already marked as encrypted. DecryptItem needs the
    // marker, accepted here in lower case. ReadtoMe refuses empty text and text starting "***".
    // TabView is handled but opens nothing while the category is 0. HelpSendFeedback is handled
    // without a call, while FileQuit and EditCopy are not handled here at all.
    const Case cases[] = {
        {"FileCheckForUpdates", {}, 0, true, {"check all"}},
        {"FileNew", {}, 0, true, {"sNew"}},
        {"FileSave", {}, 0, true, {"sSave"}},
        {"EncryptionEncryptItem", plain, 0, true, {opened(Window::EncryptItem)}},
        {"EncryptionEncryptItem", {}, 0, false, {}},
        {"EncryptionEncryptItem", encrypted, 0, false, {}},
        {"EncryptionDecryptItem", encrypted, 0, true, {opened(Window::DecryptItem)}},
        {"EncryptionDecryptItem", plain, 0, false, {}},
        {"EncryptionDecryptItem", {}, 0, false, {}},
        {"EncryptionBatchFileEncryption", {}, 0, true, {opened(Window::BatchFileEncryption)}},
        {"UtilitiesAssociatetoCRMContact", {}, 0, true, {opened(Window::TovrinCRM)}},
        {"UtilitiesGridView", {}, 0, true, {opened(Window::GridView)}},
        {"UtilitiesViewer", {}, 0, true, {opened(Window::Viewer)}},
        {"ActionsTabView", {}, 0, true, {}},
        {"ActionsTabView", {}, 4, true, {opened(Window::TabView)}},
        {"UtilitiesViewWindowSettings", {}, 0, true, {opened(Window::ViewWinSettings)}},
        {"UtilitiesSetup", {}, 0, true, {opened(Window::SystemSetup)}},
        {"UtilitiesReadtoMe", plain, 0, true, {QStringLiteral("speak ") + plain}},
        {"UtilitiesReadtoMe", QStringLiteral("***typed"), 0, false, {}},
        {"UtilitiesReadtoMe", {}, 0, false, {}},
        {"UtilitiesRevert", {}, 0, true, {"revert"}},
        {"UtilitiesRefresh", {}, 0, true, {"sBuildCategoriesAndItems"}},
        {"HelpAbout", {}, 0, true, {opened(Window::About)}},
        {"QDLPreferences", {}, 0, true, {opened(Window::GeneralSettings)}},
        {"HelpMorvaneWebsite", {}, 0, true, {QStringLiteral("url ") + cMainCommands::fMakerWebsite()}},
        {"HelpMorvaneBlog", {}, 0, true, {QStringLiteral("url ") + cMainCommands::fCRMProductWebsite()}},
        {"HelpProductRegistration",
         {},
         0,
         true,
         {QStringLiteral("url ") + cMainCommands::fDeveloperWebsite()}},
        {"HelpTwittermorvane", {}, 0, true, {QStringLiteral("url ") + cMainCommands::fSocialNetworkPage()}},
        {"HelpSendFeedback", {}, 0, true, {}},
        {"FileQuit", {}, 0, false, {}},
        {"EditCopy", {}, 0, false, {}},
    };
    // Each case sets the text and the category, dispatches by name, then compares the whole log.
    // take() empties the log, so no case sees calls from another.
    for (const Case& c : cases) {
        setText(c.text);
        categoryPk = c.category;
        EXPECT_EQ(commands->fHandleMenu(QString::fromLatin1(c.item)), c.handled) << c.item;
        EXPECT_EQ(take(), c.calls) << c.item << " " << c.text.toStdString();
    }
    // No case, refused ones included, may raise a message box.
    EXPECT_TRUE(testsupport::presenter().boxes().empty());

    // The handlers are registered in menu-bar order, the RTF export among them.
    QStringList names;
    // fMenuHandlers keeps registration order: 23 names, with the RTF export at index 3 and
    // HelpSendFeedback last.
    for (const auto& [name, handler] : commands->fMenuHandlers())
        names << name;
    EXPECT_EQ(names.size(), 23);
    EXPECT_EQ(names.first(), QStringLiteral("FileCheckForUpdates"));
    EXPECT_EQ(names.at(3), QStringLiteral("ActionsSaveasRTFDocument"));
    EXPECT_EQ(names.at(21), QStringLiteral("HelpTwittermorvane"));
    EXPECT_EQ(names.last(), QStringLiteral("HelpSendFeedback")); // held by no menu
}

TEST_F(MainCommands, ToolbarItemsInOrder) {
    // The application folder is pointed at the staged build, and the pictures are forgotten,
    // before the toolbar is made; the icon checks below need those pictures.
    platform::setApplicationFolder(QStringLiteral(KESTOVA_STAGE_DIR "/bin"));
    mImages::sForgetPictures();
    tbMain bar(&window);
    struct Item {
        const char* name;
        int style;
        const char* caption;
        const char* help;
    };
    // Style 0 is a command item with caption, tip and icon. Styles 5 and 6 are spacing items with
    // the caption "Untitled" and no tip or icon.
    const Item expected[] = {
        {"tooSupport", 0, "Support", "Support Forums"},
        {"tooHelp", 0, "Help", "View the Online Help"},
        {"tooSP1", 5, "Untitled", ""},
        {"tooPrefs", 0, "Preferences", "Open the Preferences"},
        {"tooSP2", 6, "Untitled", ""},
        {"tooSpeak", 0, "Speak", "Read to Me"},
        {"tooSP3", 5, "Untitled", ""},
        {"tooViewer", 0, "Viewer", "Open and Close Document Viewer"},
        {"tooTab", 0, "Tab View", "Open Tab View"},
        {"tooGrid", 0, "Grid View", "Open Grid view"},
        {"tooSP4", 5, "Untitled", ""},
        {"tooEncryption", 0, "Encryption", "Encrypt / Decrypt Current Item"},
    };
    const QList<QAction*> items = bar.actions();
    ASSERT_EQ(items.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(items[i]->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(tbMain::fStyle(items[i]), expected[i].style) << expected[i].name;
        EXPECT_EQ(items[i]->text(), QLatin1String(expected[i].caption));
        EXPECT_TRUE(items[i]->isEnabled());
        if (expected[i].style == 0) {
            EXPECT_EQ(items[i]->toolTip(), QLatin1String(expected[i].help));
            EXPECT_FALSE(items[i]->icon().isNull()) << expected[i].name;
        } else { // a spacing item: a bare widget without help tag or icon
            EXPECT_TRUE(bar.widgetForAction(items[i])->toolTip().isEmpty() && items[i]->icon().isNull());
        }
    }
    // The named members point at the same QAction objects the toolbar holds, first and last.
    EXPECT_EQ(bar.tooSupport, items[0]);
    EXPECT_EQ(bar.tooEncryption, items[11]);

    // A click raises Action with the item.
    QList<QAction*> raised;
    // Action carries the QAction itself, and one trigger raises it exactly once.
    QObject::connect(&bar, &tbMain::Action, [&raised](QAction* a) { raised << a; });
    bar.tooGrid->trigger();
    EXPECT_EQ(raised, QList<QAction*>{bar.tooGrid});
}

TEST_F(MainCommands, ToolbarDispatchByItemName) {
    struct Case {
        const char* item;
        QString text;
        int32_t category;
        bool viewerOpen;
        QStringList calls;
    };
    const QString plain = QStringLiteral("Words");
    const QString encrypted = QStringLiteral("***ENCRYPTED***\rQUJD");
    // tooViewer opens the viewer, or closes it when the app state says one is open. tooEncryption
    // chooses Decrypt or Encrypt by the marker and does nothing on empty text. tooTab needs a
    // non-zero category, and "TOOTAB" shows that names match without regard to case. Speak refuses
    // empty text and text starting "***", and the spacing items do nothing.
    const Case cases[] = {
        {"tooSupport", {}, 0, false, {QStringLiteral("url ") + mProgramInfo::GETpSupportForumAddress()}},
        {"tooHelp", {}, 0, false, {QStringLiteral("url ") + cMainCommands::fOnlineHelpPage()}},
        {"tooPrefs", {}, 0, false, {opened(Window::GeneralSettings)}},
        {"tooViewer", {}, 0, false, {opened(Window::Viewer)}},
        {"tooViewer", {}, 0, true, {opened(Window::CloseViewer)}},
        {"tooEncryption", {}, 0, false, {}},
        {"tooEncryption", encrypted, 0, false, {opened(Window::DecryptItem)}},
        {"tooEncryption", plain, 0, false, {opened(Window::EncryptItem)}},
        {"tooGrid", {}, 0, false, {opened(Window::GridView)}},
        {"tooTab", {}, 0, false, {}},
        {"tooTab", {}, 3, false, {opened(Window::TabView)}},
        {"TOOTAB", {}, 3, false, {opened(Window::TabView)}},
        {"tooSpeak", plain, 0, false, {QStringLiteral("speak ") + plain}},
        {"tooSpeak", QStringLiteral("***x"), 0, false, {}},
        {"tooSpeak", {}, 0, false, {}},
        {"tooSP1", plain, 3, false, {}},
        {"tooSP2", plain, 3, false, {}},
    };
    for (const Case& c : cases) {
        setText(c.text);
        categoryPk = c.category;
        // Set in every case, so a viewer marked open in one case does not carry over into the
        // next.
        AppState().SETpViewerOpen(c.viewerOpen);
        commands->tbMain1_Action(QString::fromLatin1(c.item));
        EXPECT_EQ(take(), c.calls) << c.item;
    }
    EXPECT_TRUE(testsupport::presenter().boxes().empty());

    // The toolbar's own items reach the same dispatch.
    tbMain bar(&window);
    // This time it dispatches by QAction, not by name, to show that the overload taking the item
    // reaches the same handling.
    QObject::connect(&bar, &tbMain::Action, [this](QAction* a) { commands->tbMain1_Action(a); });
    setText(plain);
    bar.tooEncryption->trigger();
    EXPECT_EQ(take(), QStringList{opened(Window::EncryptItem)});
}

// Without a browser that can be started, each web page of the Help menu and the toolbar is
// named in a warning.
TEST_F(MainCommands, AWebPageNoBrowserOpensIsTold) {
    // Every URL now fails to open, yet each one is still logged.
    platform::setSystemOpener([this](const QUrl& url) {
        calls << QStringLiteral("url ") + url.toString();
        return false;
    });
    // Six ways in, four Help menu items and two toolbar items, each paired with the address it
    // must try.
    const std::pair<std::function<void()>, QString> ways[] = {
        {[this] { commands->fHandleMenu(QStringLiteral("HelpMorvaneWebsite")); },
         cMainCommands::fMakerWebsite()},
        {[this] { commands->fHandleMenu(QStringLiteral("HelpMorvaneBlog")); },
         cMainCommands::fCRMProductWebsite()},
        {[this] { commands->fHandleMenu(QStringLiteral("HelpProductRegistration")); },
         cMainCommands::fDeveloperWebsite()},
        {[this] { commands->fHandleMenu(QStringLiteral("HelpTwittermorvane")); },
         cMainCommands::fSocialNetworkPage()},
        {[this] { commands->tbMain1_Action(QStringLiteral("tooSupport")); },
         mProgramInfo::GETpSupportForumAddress()},
        {[this] { commands->tbMain1_Action(QStringLiteral("tooHelp")); }, cMainCommands::fOnlineHelpPage()},
    };
    for (const auto& [run, address] : ways) {
        SCOPED_TRACE(address.toStdString());
        // The presenter is cleared for each case, so the one box expected belongs to this address.
        testsupport::presenter().clear();
        run();
        EXPECT_EQ(take(), QStringList{QStringLiteral("url ") + address});
        const std::vector<platform::MessageBoxSpec> boxes = testsupport::presenter().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
        // The warning text is a fixed line, then '\r', then the address that failed.
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("ERROR:  No Application Could Open this Web Page ...\r") + address);
    }
}

TEST_F(MainCommands, UpdateTimerChecksOnceOnlyWhenThePreferenceIsTrue) {
    // Preferences are written under a temporary application folder with this file name.
    platform::setApplicationFolder(testsupport::tempDir());
    mCodeBaseGlv::SETpGeneralSettingsFileName(QStringLiteral("Kestova_Preferences.v23"));
    struct Case {
        const char* preference;
        QStringList calls;
    };
    // Only "true", in any letter case, triggers a check. Other words, the empty string and "TRUE!"
    // do not.
    const Case cases[] = {
        {"TRUE", {"check quiet"}},
        {"true", {"check quiet"}},
        {"True", {"check quiet"}},
        {"FALSE", {}},
        {"", {}},
        {"yes", {}},
        {"TRUE!", {}},
    };
    for (const Case& c : cases) {
        // Every field is given explicitly; only updateAtStartup varies between cases.
        mGeneralSettings::sSavePrefs({.updateAtStartup = QString::fromLatin1(c.preference),
                                      .useScreenFX = QStringLiteral("TRUE"),
                                      .dbPath = QString(),
                                      .crmPath = QString(),
                                      .documentsPath = QString(),
                                      .dbType = QStringLiteral("SQLite"),
                                      .hostName = QString(),
                                      .port = QStringLiteral("3306")});
        // The value reads back exactly as written, so any difference in outcome comes from how the
        // timer's handler reads it, not from saving.
        ASSERT_EQ(mGeneralSettings::GETpUpdateAtStartup(), QString::fromLatin1(c.preference));
        // A 1 ms single-shot; the wait that follows allows it up to 5 seconds to stop being
        // active.
        timer.start(1);
        // Until the single-shot timer has gone off (a fixed short wait can end before it
        // does on a busy machine).
        ASSERT_TRUE(QTest::qWaitFor([this] { return !timer.isActive(); }, 5000)) << c.preference;
        EXPECT_EQ(take(), c.calls) << c.preference;
    }
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(MainCommands, SaveAsRtfWritesTheEditorsBytes) {
    // A small styled document: a centred bold heading, then plain and red italic text.
    // ("\\u233" is followed by its delimiter blank and then the text's own blank.)
    QTextCursor c(editor.document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(18);
    c.insertText(QStringLiteral("Plan {A}"), bold);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    c.insertBlock(left, QTextCharFormat());
    c.insertText(QStringLiteral("Caf\u00e9 "), QTextCharFormat());
    QTextCharFormat red;
    red.setFontItalic(true);
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies(QStringList{QStringLiteral("Verdana")});
    c.insertText(QStringLiteral("now"), red);
    const QString target = testsupport::tempDir() + QStringLiteral("/export.rtf");

    // No answer is queued, so the dialog is cancelled. Nothing is written, and one "save" request
    // is logged for Untitled.rtf with the RTF filter.
    commands->_ActionsSaveasRTFDocument_Action(); // cancelled
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_EQ(testsupport::fileDialogs().requests().size(), 1u);
    EXPECT_EQ(testsupport::fileDialogs().requests()[0].kind, QStringLiteral("save"));
    EXPECT_TRUE(testsupport::fileDialogs().requests()[0].path.endsWith(QStringLiteral("Untitled.rtf")));
    EXPECT_EQ(testsupport::fileDialogs().requests()[0].filter, QStringLiteral("TextRTF (*.rtf)"));

    // 500 bytes, longer than the export, so any leftover tail would show in the byte comparison.
    filefixtures::writeFile(target, QByteArray(500, 'x')); // an existing, longer file is replaced whole
    testsupport::fileDialogs().answerNext(target);
    EXPECT_TRUE(commands->_ActionsSaveasRTFDocument_Action());
    const QByteArray expected = "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Verdana;}}"
                                "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\\uc0 "
                                "\\qc\\b\\i0\\ul0\\f0\\cf0\\fs36 Plan \\{A\\}\\par"
                                "\\ql\\b0\\fs24 Caf\\u233  \\i\\f1\\cf1 now}";
    EXPECT_EQ(filefixtures::readFile(target).toStdString(), expected.toStdString());
    // The file holds exactly what editor.toRtf() returns.
    EXPECT_EQ(editor.toRtf().toStdString(), expected.toStdString());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());

    // A target that cannot be written gives a warning and changes nothing.
    testsupport::fileDialogs().answerNext(testsupport::tempDir() + QStringLiteral("/no/such/folder/x.rtf"));
    EXPECT_TRUE(commands->_ActionsSaveasRTFDocument_Action());
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("WARNING:"));
    EXPECT_TRUE(testsupport::presenter().boxes()[0].text.startsWith(
        QStringLiteral("Could Not Save the RTF Document ...")));
}

TEST_F(MainCommands, MenuBarItemsWithoutTheirHandlerAreOnlyEditSeparatorsAndQuit) {
    // A MenuCommandTarget filled by AddMenuHandlers must serve every menu-bar item except the
    // unnamed ones, the Edit menu, Quit and separators, and must serve none of those. EXPECT_NE
    // checks both directions at once.
    MenuCommandTarget target;
    commands->AddMenuHandlers(target);
    for (const mMenu::ItemSpec& item : mMenu::fItems()) {
        const bool served = target.fHasMenuHandler(item.name);
        const bool framework = item.name.isEmpty() || item.menuName == QLatin1String("EditMenu") ||
                               item.role == mMenu::Role::Quit || item.role == mMenu::Role::Separator;
        EXPECT_NE(served, framework) << item.name.toStdString();
    }
    EXPECT_EQ(target.fMenuHandlerNames().size(), 23);
    setText(QStringLiteral("read me"));
    // The handler stored in the target runs the same dispatch and speaks the editor's text.
    EXPECT_TRUE(target.fHandleMenuCommand(QStringLiteral("UtilitiesReadtoMe")));
    EXPECT_EQ(take(), QStringList{QStringLiteral("speak read me")});
}

TEST(WindowLinks, TheAboutWindowOpens) {
    // Uses the registered opener, not a recorder. The About window is closed and events are run,
    // so the close takes effect before the next test.
    EXPECT_TRUE(mWindowLinks::sOpen(Window::About));
    ASSERT_TRUE(wAbout::exists());
    EXPECT_TRUE(wAbout::instance()->isVisible());
    wAbout::instance()->close();
    QCoreApplication::processEvents();
}

TEST(WindowLinks, AResetOfTheSeamsPutsTheRegisteredOpenersBack) {
    // A test's own opener goes with the reset; the program's registered one (closing a viewer
    // when one is open) comes back.
    int replaced = 0;
    // The test's own opener replaces the registered one, and sOpen calls it once.
    mWindowLinks::SETpOpener(Window::CloseViewer, [&replaced] { ++replaced; });
    EXPECT_TRUE(mWindowLinks::sOpen(Window::CloseViewer));
    EXPECT_EQ(replaced, 1);
    // After resetSeams the registered opener is back. sOpen still returns true, but the test's
    // counter stays at 1.
    platform::resetSeams();
    EXPECT_TRUE(mWindowLinks::fIsRegistered(Window::CloseViewer));
    EXPECT_TRUE(mWindowLinks::sOpen(Window::CloseViewer));
    EXPECT_EQ(replaced, 1);
}
