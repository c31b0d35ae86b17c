// The main window's form: the window settings, every control at its place with its
// locks and settings, the single-instance accessor and the window's own events.
#include "mainwindow/ui/wMain.h"

#include "app/mCodeBaseGlv.h"
#include "app/mImages.h"
#include "app/mProgramInfo.h"
#include "app/ui/Kestova.h"
#include "app/ui/mCodeBaseExtWindow.h"
#include "app/ui/mWindowLinks.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/NvSourceList.h"
#include "controls/ui/PillButton.h"
#include "mainwindow/ui/cDocumentsPane.h"
#include "mainwindow/ui/cFormatBar.h"
#include "mainwindow/ui/cMainCommands.h"
#include "mainwindow/ui/tbMain.h"
#include "platform/MessagePresenter.h"
#include "platform/Seam.h"
#include "platform/ui/ListBase.h"
#include "platform/ui/LockedPage.h"
#include "platform/ui/RichTextEdit.h"
#include "store/ui/WidgetItemFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

QPointer<wMain> gMain;

// The form's "System" and "SmallSystem" fonts.
QFont fontSystem() {
    return KestovaWindow::fSystemFont();
}
QFont fontSmallSystem() {
    return KestovaWindow::fSmallSystemFont();
}
QFont namedFont(const QString& family, int points, bool bold = false) {
    return KestovaWindow::fNamedFont(family, points, bold);
}

using platform::Lock;
// Short names for the lock flags that place() takes, combined with | as in L | R | B.
constexpr platform::Locks L = Lock::Left;
constexpr platform::Locks T = Lock::Top;
constexpr platform::Locks R = Lock::Right;
constexpr platform::Locks B = Lock::Bottom;
constexpr platform::Locks kNoLocks = Lock::None;

// A function-local static, so the handler exists before any window does and setQuitHandler can
// install one at any time. Event_Close calls it when get() holds a function and otherwise exits
// the event loop itself.
platform::Seam<std::function<void(int)>>& quitHandler() {
    static platform::Seam<std::function<void(int)>> quit;
    return quit;
}

// The #name selector limits the style to this frame, so its children keep their own look. For
// example, name "rec2", fill "CCCCCC" and border "B3B3B3" give "QFrame#rec2 { background-color:
// #CCCCCC; border: 1px solid #B3B3B3; }".
QFrame* rectangleShape(QWidget* parent, const QString& name, const QString& fill, const QString& border) {
    auto* r = new QFrame(parent);
    r->setObjectName(name);
    r->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #%2; border: 1px solid #%3; }")
                         .arg(name, fill, border));
    return r;
}

// A borderless grey frame; it draws as a rule because place() gives it a height of 1 pixel.
QFrame* ruleLine(QWidget* parent, const QString& name) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #B3B3B3; border: none; }").arg(name));
    return l;
}

// Plain-text format shows any markup in the text literally. The translucent background lets the
// shapes behind the label show through.
QLabel* plainLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(fontSmallSystem());
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

QToolButton* bevelButton(QWidget* parent, const QString& name, const QString& caption,
                         const std::function<void(QFont&)>& style) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    QFont f = fontSystem();
    style(f);
    b->setFont(f);
    return b;
}

} // namespace

// The window is shown only on the call that finds none existing. Later calls just return it, so
// instance() never re-shows a window the user has hidden.
wMain* wMain::instance() {
    if (!windowExists<wMain>()) {
        windowInstance<wMain>()->show();
    }
    return windowInstance<wMain>();
}

bool wMain::exists() {
    return windowExists<wMain>();
}

void wMain::setQuitHandler(std::function<void(int)> quit) {
    quitHandler().install(std::move(quit));
}

// Layout runs first, so the menu bar and tbMain1 exist before CreateControls connects to them. The
// three registrations all pass this as owner, so they are tied to this window. Hooks whose owner
// is gone are skipped when they run.
wMain::wMain() : KestovaWindow(fPatternOf(mWindowLinks::Window::Main)) {
    Layout();
    CreateControls();
    mWindowLinks::SETpHook(mWindowLinks::Hook::SavePendingEdits, this, [this] { return fSavePendingEdit(); });
    // What another window changed of an item.
    mWindowLinks::SETpItemNotice(this, [this](int32_t itemPk, mWindowLinks::ItemChange change) {
        // A Documents change only relists the documents; any other change rereads the item's row,
        // so the editor's next save carries the new token.
        if (change == mWindowLinks::ItemChange::Documents)
            sReloadDocumentsOf(itemPk);
        else
            sReloadItemRow(itemPk);
    });
    // What the other windows see of this window's item editor.
    mWindowLinks::SETpMainEditor(this, {.shownItem = [this] { return itemEditor().row(); },
                                        .categoryPk = [this] { return pCategoryPk; },
                                        .documentCount = [this] { return lstDocuments->ListCount(); },
                                        .documentDiskName =
                                            [this](int row) {
                                                // An out-of-range row gives an empty string instead
                                                // of reading past the list.
                                                if (row < 0 || row >= lstDocuments->ListCount())
                                                    return QString();
                                                return lstDocuments->CellTag(row, 0).toString();
                                            }});
}

wMain::~wMain() = default;

void wMain::Layout() {
    setWindowMenuBar(mMenu::instance());
    setWindowTitle(QStringLiteral("Kestova"));
    QPalette p = form()->palette();
    p.setColor(QPalette::Window, Qt::white);
    form()->setPalette(p);
    // Without auto-fill the white palette colour would not be painted behind the form.
    form()->setAutoFillBackground(true);
    tbMain1 = new tbMain(this);
    addBarAboveForm(tbMain1);
    setFormSize(QSize(860, 410), QSize(860, 410), QSize(32000, 32000));
}

// The order is required: sConnectParts hands FontMenu, SizeMenu and the style buttons from
// _CreateControls1 to cFormatBar, and pilIn, pilOut and lstDocuments from _CreateControls0 to the
// documents pane. The lists and bars are opened only once everything is connected, and the menu
// handlers last.
void wMain::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    sCreateItemEditor();
    sConnectParts();
    // Every control is ready before the window opens.
    for (platform::ListBase* list : {static_cast<platform::ListBase*>(NvSL1), lstDocuments, lstMessages}) {
        list->open();
    }
    abMain->open();
    pilIn->open();
    pilOut->open();
    AddMenuHandlers();
}

void wMain::_CreateControls0() {
    QWidget* f = form();
    rec2 = rectangleShape(f, QStringLiteral("rec2"), QStringLiteral("CCCCCC"), QStringLiteral("B3B3B3"));
    place(rec2, {323, 149, 540, 48}, L | R | B);

    lblDocCount = plainLabel(f, QStringLiteral("lblDocCount"));
    lblDocCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblDocCount, {550, 172, 112, 20}, L | R | B);

    // Both pills share the x position 681, width 100, height 18 and the right and bottom locks;
    // only their top differs (153 for Out, 175 for In).
    const auto pill = [&](const QString& name, const QString& caption, const QString& helpTag, int top) {
        auto* button = new PillButton(f);
        button->setObjectName(name);
        button->setCaption(caption);
        button->setHasMenu(false);
        button->setToolTip(helpTag);
        place(button, {681, top, 100, 18}, R | B);
        return button;
    };
    pilOut = pill(QStringLiteral("pilOut"), QStringLiteral("Out"),
                  QStringLiteral("Move or Copy from Kestova"), 153);
    pilIn =
        pill(QStringLiteral("pilIn"), QStringLiteral("In"), QStringLiteral("Move or Copy Into Kestova"), 175);

    // Both buttons share the object name rbCopyMove and are told apart by their "index" property:
    // 0 is Move, 1 is Copy. As radio buttons with the same parent they exclude each other.
    const QString caption[2] = {QStringLiteral("Move"), QStringLiteral("Copy")};
    for (int i = 0; i < 2; ++i) {
        rbCopyMove[i] = new QRadioButton(caption[i], f);
        rbCopyMove[i]->setObjectName(QStringLiteral("rbCopyMove"));
        rbCopyMove[i]->setProperty("index", i);
        rbCopyMove[i]->setToolTip(QStringLiteral("Drop / Out Document Action"));
        rbCopyMove[i]->setFont(fontSmallSystem());
        place(rbCopyMove[i], {789, i == 0 ? 151 : 173, 52, 20}, R | B);
    }
    rbCopyMove[0]->setChecked(true);

    rec1 = rectangleShape(f, QStringLiteral("rec1"), QStringLiteral("FFE8C6"), QStringLiteral("999999"));
    place(rec1, {323, 333, 538, 78}, L | R | B);

    canLockMaster = new QLabel(f);
    canLockMaster->setObjectName(QStringLiteral("canLockMaster"));
    canLockMaster->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canLockMaster->setPixmap(mImages::unlock());
    canLockMaster->setToolTip(QStringLiteral("Encryption Status"));
    place(canLockMaster, {336, 352, 33, 36}, L | B);

    canIcon = new QLabel(f);
    canIcon->setObjectName(QStringLiteral("canIcon"));
    canIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canIcon->setPixmap(mImages::Kestova_Small());
    // The tooltip shows the publisher's address. The icon stays hidden unless sSetupWindow finds
    // the platform code "M".
    canIcon->setToolTip(fPublishersWebsite().toString());
    canIcon->setVisible(false);
    place(canIcon, {787, 340, 67, 69}, R | B);

    // Single-shot and started at once, so it fires one time about 3000 ms after the window is
    // built. cMainCommands receives it in sConnectParts.
    timCheckUpdates = new QTimer(this);
    timCheckUpdates->setObjectName(QStringLiteral("timCheckUpdates"));
    timCheckUpdates->setSingleShot(true);
    timCheckUpdates->setInterval(3000);
    timCheckUpdates->start();

    abMain = new ActionBar(f);
    abMain->setObjectName(QStringLiteral("abMain"));
    abMain->hasAddButton = true;
    abMain->hasRemovebutton = true;
    abMain->hasActionMenu = false;
    abMain->hasResizeThumb = false;
    abMain->minimumWidth = 80;
    abMain->setToolTip(QStringLiteral("Item Actions"));
    abMain->AddButtonPressed = [this](ActionBar*) { abMain_AddButtonPressed(); };
    abMain->RemoveButtonPressed = [this](ActionBar*) { abMain_RemoveButtonPressed(); };
    place(abMain, {323, 312, 538, 25}, L | R | B);

    txtData = new platform::RichTextEdit(f);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFrameShape(QFrame::NoFrame);
    txtData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtData->setTabChangesFocus(true);
    QPalette dataColours = txtData->palette();
    dataColours.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    dataColours.setColor(QPalette::Base, Qt::white);
    // The selection is hidden while the text area is inactive (drawn in the text's own colours).
    dataColours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    dataColours.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0x33, 0x33, 0x33));
    txtData->setPalette(dataColours);
    txtData->setFont(namedFont(QStringLiteral("Monaco"), 12));
    // Title and text start disabled; sSetupWindow enables both on platforms other than "M".
    txtData->setEnabled(false);
    place(txtData, {344, 74, 517, 66}, L | T | R | B);

    txtTitle = new QLineEdit(f);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setFrame(false);
    QPalette titleColours = txtTitle->palette();
    titleColours.setColor(QPalette::Text, Qt::black);
    titleColours.setColor(QPalette::Base, Qt::white);
    txtTitle->setPalette(titleColours);
    txtTitle->setFont(namedFont(QStringLiteral("Verdana"), 14, true));
    txtTitle->setAlignment(Qt::AlignCenter);
    txtTitle->setEnabled(false);
    place(txtTitle, {323, 41, 534, 22}, L | T | R);
    // Tab moves from the title to the text. The sidebar and the documents list take focus only by
    // click.
    QWidget::setTabOrder(txtTitle, txtData);

    lstDocuments = new platform::ListBase(f);
    lstDocuments->setObjectName(QStringLiteral("lstDocuments"));
    lstDocuments->setBorder(false);
    lstDocuments->setScrollBarVertical(true);
    lstDocuments->setAutoHideScrollbars(true);
    lstDocuments->setGridLinesHorizontal(1);
    lstDocuments->setDefaultRowHeight(21);
    lstDocuments->setTextFont(QStringLiteral("Verdana"));
    lstDocuments->setTextSize(12);
    lstDocuments->setSelectionType(1);
    lstDocuments->setEnableDrag(false);
    lstDocuments->setEnableDragReorder(false);
    lstDocuments->setFocusPolicy(Qt::ClickFocus);
    place(lstDocuments, {338, 202, 505, 105}, L | R | B);

    ln1 = ruleLine(f, QStringLiteral("ln1"));
    // The width reaches x = 3000 from x = 324: 3000 - 324 + 1 = 2677 pixels. The line therefore
    // spans any realistic window width without being locked to the right edge.
    place(ln1, {324, 36, 3000 - 324 + 1, 1}, kNoLocks);
}

// The documents pane and the commands get their access to the window as Host callbacks, not as a
// window pointer to reach into. The lambdas run later, so m_editor only has to exist by the time
// the pane asks for the item key.
void wMain::sConnectParts() {
    cDocumentsPane::Host pane;
    pane.window = this;
    pane.itemKey = [this] { return m_editor->row().pk; };
    pane.buildDocuments = [this](const QString& key) { sBuildDocuments4Item(key); };
    pane.showStatistics = [this] { sShowStatistics(); };
    pane.setDocCountText = [this](const QString& text) { lblDocCount->setText(text); };
    m_documentsPane = std::make_unique<cDocumentsPane>(pane, *lstDocuments);
    m_documentsPane->sConnectList();
    pilIn->ButtonAction = [this](PillButton*) { m_documentsPane->pilIn_ButtonAction(); };
    pilOut->ButtonAction = [this](PillButton*) { m_documentsPane->pilOut_ButtonAction(); };
    for (QRadioButton* button : rbCopyMove) {
        // rbCopyMove_Action: either button sets the choice from the "Copy" button.
        connect(button, &QRadioButton::clicked, this,
                [this] { m_documentsPane->rbCopyMove_Action(rbCopyMove[1]->isChecked()); });
    }

    m_formatBar =
        new cFormatBar({FontMenu, SizeMenu, BoldButton, ItalicButton, UnderlineButton, ColourF}, txtData);

    cMainCommands::Host commands;
    commands.window = this;
    commands.txtData = txtData;
    commands.categoryPk = [this] { return pCategoryPk; };
    commands.sNew = [this] { sNew(); };
    commands.sSave = [this] { sSave(); };
    commands.revert = [this] { return _UtilitiesRevert_Action(); };
    commands.sBuildCategoriesAndItems = [this] { sBuildCategoriesAndItems(); };
    m_commands = new cMainCommands(commands, timCheckUpdates);
    // Toolbar clicks, spacers included, go to the commands, which decide what each action does.
    connect(tbMain1, &tbMain::Action, this, [this](QAction* item) { m_commands->tbMain1_Action(item); });
}

void wMain::_CreateControls1() {
    QWidget* f = form();
    NvSL1 = new NvSourceList(f);
    NvSL1->setObjectName(QStringLiteral("NvSL1"));
    NvSL1->Style = 2;
    NvSL1->setSelectionType(0);
    NvSL1->setScrollBarVertical(true);
    NvSL1->setAutoHideScrollbars(true);
    NvSL1->setBorder(false);
    NvSL1->setTextFont(QStringLiteral("System"));
    NvSL1->setKeepsActiveLook(true);
    // Not a Tab stop, but a click gives it the focus (and its arrow keys, and both selection looks).
    NvSL1->setFocusPolicy(Qt::ClickFocus);
    // Each sidebar event is routed to the matching member handler; BuildChildren asks for a
    // category's items only when the list needs them.
    NvSL1->SelectedItem = [this](NvSourceList* list, const NvSourceListItemPtr& item) {
        NvSL1_SelectedItem(list, item);
    };
    NvSL1->DoubleClickedItem = [this](NvSourceList* list, const NvSourceListItemPtr& item) {
        NvSL1_DoubleClickedItem(list, item);
    };
    NvSL1->Open = [this](NvSourceList* list) { NvSL1_Open(list); };
    NvSL1->BuildChildren = [this](NvSourceList* list, const NvSourceListItemPtr& item) {
        NvSL1_BuildChildren(list, item);
    };
    // The sidebar starts one pixel above the form, so its top border is not drawn inside it.
    place(NvSL1, {0, -1, 324, 314}, L | T | B);

    tp2 = new QTabWidget(f);
    tp2->setObjectName(QStringLiteral("tp2"));
    tp2->setFont(fontSmallSystem());
    tp2->setDocumentMode(true);
    place(tp2, {11, 318, 301, 84}, L | B);
    // The tab index matches these titles: 0 Messages, 1 Statistics, 2 Version, 3 Credits.
    // pageLabel and pages[] rely on that order.
    const QString tabs[4] = {QStringLiteral("Messages"), QStringLiteral("Statistics"),
                             QStringLiteral("Version"), QStringLiteral("Credits")};
    platform::LockedPage* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new platform::LockedPage(tp2, f, f->size());
        tp2->addTab(pages[i], tabs[i]);
    }
    const auto pageLabel = [&](int page, const QString& name) {
        QLabel* label = plainLabel(pages[page], name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pages[page]->add(label, {20, 346, 284, 54}, platform::Lock::Left | platform::Lock::Top);
        return label;
    };
    // Created in the reverse page order, but each label goes to the page of its title; lstMessages
    // alone fills page 0.
    lblCredits = pageLabel(3, QStringLiteral("lblCredits"));
    lblVersion = pageLabel(2, QStringLiteral("lblVersion"));
    lblStatistics = pageLabel(1, QStringLiteral("lblStatistics"));
    lstMessages = new platform::ListBase(pages[0]);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    lstMessages->setBorder(false);
    lstMessages->setScrollBarVertical(false);
    lstMessages->setGridLinesHorizontal(1);
    lstMessages->setDefaultRowHeight(18);
    lstMessages->setTextFont(QStringLiteral("SmallSystem"));
    lstMessages->setSelectionType(0);
    pages[0]->add(lstMessages, {20, 345, 284, 54}, platform::Lock::Left | platform::Lock::Top);
    tp2->setCurrentIndex(0);
    // The tab panel stays hidden unless sSetupWindow finds the platform code "M".
    tp2->setVisible(false);

    BoldButton =
        bevelButton(f, QStringLiteral("BoldButton"), QStringLiteral("B"), [](QFont& b) { b.setBold(true); });
    // Only Bold is made checkable; Italic and Underline keep the default push behaviour.
    BoldButton->setCheckable(true);
    place(BoldButton, {727, 6, 24, 24}, T | R);
    ItalicButton = bevelButton(f, QStringLiteral("ItalicButton"), QStringLiteral("I"),
                               [](QFont& i) { i.setItalic(true); });
    place(ItalicButton, {757, 6, 24, 24}, T | R);
    UnderlineButton = bevelButton(f, QStringLiteral("UnderlineButton"), QStringLiteral("U"),
                                  [](QFont& u) { u.setUnderline(true); });
    place(UnderlineButton, {787, 6, 24, 24}, T | R);

    ColourF = new QWidget(f);
    ColourF->setObjectName(QStringLiteral("ColourF"));
    // A plain QWidget takes no focus by default; StrongFocus lets both Tab and a click give it
    // focus.
    ColourF->setFocusPolicy(Qt::StrongFocus);
    place(ColourF, {817, 6, 25, 25}, T | R);

    ln11 = ruleLine(f, QStringLiteral("ln11"));
    place(ln11, {324, 66, 3000 - 324 + 1, 1}, kNoLocks);

    FontMenu = new QComboBox(f);
    FontMenu->setObjectName(QStringLiteral("FontMenu"));
    FontMenu->setFont(fontSystem());
    place(FontMenu, {336, 7, 202, 24}, L | T);
    SizeMenu = new QComboBox(f);
    SizeMenu->setObjectName(QStringLiteral("SizeMenu"));
    SizeMenu->setFont(fontSystem());
    place(SizeMenu, {550, 7, 58, 24}, L | T);
}

// The window is set up before the sidebar is built, so the reads of the vault happen with the
// window's final controls in place.
void wMain::Event_Open() {
    sSetupWindow();
    sBuildCategoriesAndItems();
}

// The platform code "M" shows the icon and the tab panel and leaves the editors disabled. Any
// other code lowers the pills by 2 pixels and the radio buttons by 3 pixels, for example pilOut's
// top from 153 to 155, and enables the editors. The code "W" sets Monaco again and "M" switches to
// Arial; any other code keeps the Monaco set at creation.
void wMain::sSetupWindow() {
    // The place from the window-position cache was restored as the window opened.
    const QString platformCode = mCodeBaseGlv::GETpPlatform();
    if (platformCode == QStringLiteral("M")) {
        canIcon->setVisible(true);
        tp2->setVisible(true);
    } else {
        // The pill buttons sit 2 pixels and the radio buttons 3 pixels lower.
        place(pilOut, {681, 153 + 2, 100, 18}, R | B);
        place(pilIn, {681, 175 + 2, 100, 18}, R | B);
        place(rbCopyMove[0], {789, 151 + 3, 52, 20}, R | B);
        place(rbCopyMove[1], {789, 173 + 3, 52, 20}, R | B);
        txtTitle->setEnabled(true);
        txtData->setEnabled(true);
    }
    if (platformCode == QStringLiteral("W")) {
        txtData->setFont(namedFont(QStringLiteral("Monaco"), 12));
    } else if (platformCode == QStringLiteral("M")) {
        txtData->setFont(namedFont(QStringLiteral("Arial"), 12));
    }
    lblVersion->setText(mProgramInfo::GETpProgramVersion() + QStringLiteral(" - ") +
                        mProgramInfo::GETpProgramBuild());
    lblCredits->setText(QStringLiteral("Kestova, a personal vault of notes") + QLatin1Char('\n') +
                        QStringLiteral("Published by Morvane Limited"));
}

void wMain::changeEvent(QEvent* event) {
    KestovaWindow::changeEvent(event);
    // The base handler runs first. Event_Activate follows only when the window gains activation,
    // not when it loses it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Event_Activate();
    }
}

void wMain::Event_Activate() {
    // A message box raised by a running save reactivates the window; returning here keeps that
    // activation from starting a second leave-and-save inside the first.
    if (m_saving) {
        return;
    }
    // close() comes before the m_closed test: if Event_Close has run by then, the rest is skipped.
    // A refused close leaves m_closed false, and the dirty-window handling still runs.
    if (AppState().GETpRestartRequired()) {
        close();
    }
    // Once the window has closed, the program is ending: its controls are left alone.
    if (m_closed) {
        return;
    }
    if (AppState().GETpDirtyWindow()) {
        // The flag is cleared before the work, so an activation that the save's messages bring
        // about finds it false and does not repeat it.
        AppState().SETpDirtyWindow(false);
        // The shown item is saved as an item click saves it; an edit that cannot be saved
        // stays in the editor rather than being dropped.
        const bool keepEdit = fLeaveItem() != LeaveResult::Leave;
        if (!keepEdit) {
            sClearFields();
        }
        sBuildCategoriesAndItems();
    }
}

// Returning true cancels the close. fRunHooks is true when every hook answers true or none is
// registered, so without a grid view the close goes on to leaving the shown item.
bool wMain::Event_CancelClose() {
    // An open grid view closes first (it saves or asks about its own edit); when it stays
    // open, the program does not quit.
    if (!mWindowLinks::fRunHooks(mWindowLinks::Hook::CloseGridView))
        return true;
    return ItemEditor::fKeepWindowOpen(fLeaveItem());
}

void wMain::Event_Close() {
    // Set first, so an activation during the transition effect or the quit finds m_closed and
    // touches no controls.
    m_closed = true;
    mCodeBaseExt::sFXWindowTransition(QStringLiteral("Flip"), QStringLiteral("Up"), 1, 0, this);
    if (quitHandler().get()) {
        // An installed handler replaces the exit, with the same status 0.
        quitHandler().get()(0);
    } else {
        QCoreApplication::exit(0);
    }
}
