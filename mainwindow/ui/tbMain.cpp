/*
 * Builds the main toolbar from the kItems table, one entry per item in display order. Entries with
 * style 0 become QActions with caption, tooltip and an optional icon. Every other style becomes a
 * spacer widget that addWidget wraps in an action. Each resulting action receives the entry's
 * object name and has its style code stored as a dynamic property, which fStyle reads back later.
 * The action is then written into the tbMain member that the entry names. QToolBar's
 * actionTriggered signal is relayed as Action, so button clicks and spacer actions leave through
 * the same signal.
 */
#include "mainwindow/ui/tbMain.h"

#include "app/mImages.h"

#include <QAction>
#include <QSizePolicy>
#include <QWidget>

namespace {

// One toolbar entry. member is a pointer-to-member, so the loop can store each created action into
// its own tbMain field without naming the field. picture is null only for spacers, which never
// read it.
struct ItemSpec {
    QAction* tbMain::*member;
    const char* name;
    int style;
    const char* caption;
    const char* helpTag;
    const char* picture;
};

const ItemSpec kItems[] = {
    {&tbMain::tooSupport, "tooSupport", 0, "Support", "Support Forums", "support"},
    {&tbMain::tooHelp, "tooHelp", 0, "Help", "View the Online Help", "help"},
    {&tbMain::tooSP1, "tooSP1", 5, "Untitled", "", nullptr},
    {&tbMain::tooPrefs, "tooPrefs", 0, "Preferences", "Open the Preferences", "prefs"},
    {&tbMain::tooSP2, "tooSP2", 6, "Untitled", "", nullptr},
    {&tbMain::tooSpeak, "tooSpeak", 0, "Speak", "Read to Me", "speaker"},
    {&tbMain::tooSP3, "tooSP3", 5, "Untitled", "", nullptr},
    {&tbMain::tooViewer, "tooViewer", 0, "Viewer", "Open and Close Document Viewer", "viewicon32"},
    {&tbMain::tooTab, "tooTab", 0, "Tab View", "Open Tab View", "tabview"},
    {&tbMain::tooGrid, "tooGrid", 0, "Grid View", "Open Grid view", "gridicon"},
    {&tbMain::tooSP4, "tooSP4", 5, "Untitled", "", nullptr},
    {&tbMain::tooEncryption, "tooEncryption", 0, "Encryption", "Encrypt / Decrypt Current Item",
     "ico_v23cipher"},
};

const char* kStyleProperty = "kestovaToolStyle";

} // namespace

tbMain::tbMain(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("tbMain1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ItemSpec& entry : kItems) {
        QAction* item = nullptr;
        // Style 0 is a push button; 8 entries have it, and the other 4 are spacers with style 5 or
        // 6.
        if (entry.style == 0) {
            item = new QAction(QString::fromUtf8(entry.caption), this);
            item->setToolTip(QString::fromUtf8(entry.helpTag));
            // A name that yields a null pixmap leaves the button without an icon rather than
            // showing an empty one.
            const QPixmap& icon = mImages::byName(QString::fromUtf8(entry.picture));
            if (!icon.isNull())
                item->setIcon(QIcon(icon));
            addAction(item);
        } else {
            // Spacing items carry no icon and no action.
            auto* space = new QWidget(this);
            space->setObjectName(QString::fromUtf8(entry.name));
            // Style 6 stretches to take the free width, which pushes the items after it to the far
            // end. Style 5 is a fixed 16-pixel gap.
            if (entry.style == 6)
                space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                space->setFixedWidth(16);
            item = addWidget(space);
            item->setText(QString::fromUtf8(entry.caption));
            item->setToolTip(QString());
        }
        item->setObjectName(QString::fromUtf8(entry.name));
        item->setEnabled(true);
        // The style is kept on the action, so fStyle can tell buttons from spacers in the Action
        // handler.
        item->setProperty(kStyleProperty, entry.style);
        this->*(entry.member) = item;
    }
    connect(this, &QToolBar::actionTriggered, this, &tbMain::Action);
}

int tbMain::fStyle(const QAction* item) {
    // A null action gives -1. An action built elsewhere has no such property, and the invalid
    // QVariant's toInt() gives 0, which reads as a push button.
    return item ? item->property(kStyleProperty).toInt() : -1;
}
