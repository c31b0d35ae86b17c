// The controls gallery: the sidebar source list, the action bar and the pill buttons placed
// as the main window places them, with the program's pictures from the build's Resources
// folder, to be looked at (or captured) on a real display.
//
//   controls_gallery                     shows the window until it is closed
//   controls_gallery --capture out.png   writes a picture of the window and quits

#include "app/mImages.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/NvSourceList.h"
#include "controls/ui/PillButton.h"
#include "platform/Folders.h"
#include "platform/PixelGraphics.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// A filled rectangle with a one-pixel border, like the forms' rectangle shapes.
class Box : public QWidget {
public:
    Box(QWidget* parent, const QRect& geometry, unsigned fill, unsigned border)
        : QWidget(parent), m_fill(fill), m_border(border) {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        platform::PixelGraphics g(painter, width(), height());
        g.setForeColor(m_fill);
        g.FillRect(0, 0, width(), height());
        g.setForeColor(m_border);
        g.DrawRect(0, 0, width(), height());
    }

private:
    unsigned m_fill;
    unsigned m_border;
};

// A sidebar icon of the program's pictures.
QImage icon(const char* name) {
    return mImages::byName(QString::fromLatin1(name)).toImage();
}

void fillSidebar(NvSourceList* list) {
    struct Category {
        const char* name;
        QStringList items;
    };
    const struct {
        const char* section;
        QImage categoryIcon;
        QImage itemIcon;
        std::vector<Category> categories;
    } sections[] = {
        {"AWAITING ACTION", icon("inbox"), icon("inbox"), {{"INBOX", {"Call the bank", "Renew passport"}}}},
        {"SPECIAL CATEGORIES",
         icon("folder2"),
         icon("documents"),
         {{"^Archive", {"Old lease", "Tax 2011", "Warranty cards"}}, {"^Templates", {}}}},
        {"MY CATEGORIES",
         icon("folder"),
         icon("documents"),
         {{"Personal", {"Recipes", "Travel plans"}}, {"Work", {"Meeting notes"}}}},
    };
    list->Style = 2;
    list->Clear();
    for (const auto& section : sections) {
        const QString sectionName = QString::fromLatin1(section.section);
        list->AppendSection(sectionName, true, false);
        for (const auto& category : section.categories) {
            auto node = NvSourceListItem::create(QString::fromLatin1(category.name));
            node->Icon = section.categoryIcon;
            list->AppendItem(node, sectionName, -1, -1);
            const int index = list->LastItemIndex();
            if (!category.items.isEmpty()) {
                node->BadgeCount = static_cast<int>(category.items.size());
            }
            for (const QString& title : category.items) {
                auto entry = NvSourceListItem::create(title);
                entry->Icon = section.itemIcon;
                list->AppendItem(entry, sectionName, index, -1);
            }
        }
    }
    list->CollapseSection(QStringLiteral("MY CATEGORIES"));
    // Open the archive and select one of its items, as after a click.
    list->ExpandItemAtRow(3);
    list->setListIndex(5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int captureAt = static_cast<int>(args.indexOf(QStringLiteral("--capture")));
    const QString capture = captureAt >= 0 ? args.value(captureAt + 1) : QString();

    platform::setApplicationFolder(QStringLiteral(KESTOVA_STAGE_DIR "/bin"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kestova controls"));
    window.setFixedSize(860, 410);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* sidebar = new NvSourceList(&window);
    sidebar->setGeometry(0, -1, 324, 314);
    sidebar->setKeepsActiveLook(true);
    sidebar->setFocusPolicy(Qt::ClickFocus);
    sidebar->Open = [](NvSourceList* list) {
        list->setBorder(true);
        list->setScrollBarVertical(true);
        list->setAutoHideScrollbars(true);
    };
    sidebar->open();
    fillSidebar(sidebar);

    new Box(&window, QRect(323, 149, 540, 48), 0xCCCCCC, 0xB3B3B3);
    auto* count = new QLabel(QStringLiteral("Documents: 4"), &window);
    count->setGeometry(550, 172, 112, 20);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFont(platform::pixelFont(QStringLiteral("SmallSystem"), 0, false));
    auto* pilOut = new PillButton(&window);
    pilOut->setGeometry(681, 153, 100, 18);
    pilOut->setCaption(QStringLiteral("Out"));
    pilOut->setToolTip(QStringLiteral("Move or Copy from Kestova"));
    auto* pilIn = new PillButton(&window);
    pilIn->setGeometry(681, 175, 100, 18);
    pilIn->setCaption(QStringLiteral("In"));
    pilIn->setToolTip(QStringLiteral("Move or Copy Into Kestova"));

    // Further pill buttons in the looks the other windows can show: disabled, and with menu.
    auto* disabled = new PillButton(&window);
    disabled->setGeometry(340, 100, 100, 18);
    disabled->setCaption(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* withMenu = new PillButton(&window);
    withMenu->setGeometry(460, 100, 120, 18);
    withMenu->setCaption(QStringLiteral("Menu"));
    withMenu->setHasMenu(true);
    withMenu->AddRow(QStringLiteral("First"));
    withMenu->AddDivider();
    withMenu->AddRow(QStringLiteral("Second"));

    auto* abMain = new ActionBar(&window);
    abMain->hasAddButton = true;
    abMain->hasRemovebutton = true;
    abMain->minimumWidth = 80;
    abMain->setGeometry(323, 312, 538, 25);
    abMain->setToolTip(QStringLiteral("Item Actions"));
    auto* status = new QLabel(&window);
    status->setGeometry(340, 40, 500, 20);
    const auto say = [status](const QString& text) { status->setText(text); };
    abMain->AddButtonPressed = [say](ActionBar*) { say(QStringLiteral("abMain: AddButtonPressed")); };
    abMain->RemoveButtonPressed = [say](ActionBar*) { say(QStringLiteral("abMain: RemoveButtonPressed")); };
    pilOut->ButtonAction = [say](PillButton*) { say(QStringLiteral("pilOut: ButtonAction")); };
    pilIn->ButtonAction = [say](PillButton*) { say(QStringLiteral("pilIn: ButtonAction")); };
    withMenu->MenuAction = [say](PillButton*) { say(QStringLiteral("Menu: MenuAction")); };
    sidebar->SelectedItem = [say](NvSourceList*, const NvSourceListItemPtr& item) {
        say(QStringLiteral("NvSL1: SelectedItem ") + item->Name);
    };
    // The action bar with every part shown, below the documents bar.
    auto* fullBar = new ActionBar(&window);
    fullBar->hasAddButton = true;
    fullBar->hasRemovebutton = true;
    fullBar->hasActionMenu = true;
    fullBar->hasResizeThumb = true;
    fullBar->setGeometry(340, 240, 300, 22);

    // A style-0 list with the row decorations the main window does not use: an eject
    // button, a custom button and a count badge.
    auto* devices = new NvSourceList(&window);
    devices->setGeometry(650, 205, 200, 100);
    devices->setBorder(false);
    devices->setKeepsActiveLook(true);
    devices->open();
    devices->Style = 0;
    devices->AppendSection(QStringLiteral("DEVICES"), true, true);
    auto disk = NvSourceListItem::create(QStringLiteral("Backup disk"));
    disk->Icon = icon("documents");
    disk->setEjectButton(true);
    devices->AppendItem(disk, QStringLiteral("DEVICES"), -1, -1);
    auto shared = NvSourceListItem::create(QStringLiteral("Shared"));
    shared->Icon = icon("folder");
    shared->Button = true;
    shared->ButtonImage = icon("searchimg");
    shared->BadgeCount = 7;
    devices->AppendItem(shared, QStringLiteral("DEVICES"), -1, -1);
    devices->setListIndex(1);

    window.show();
    if (!capture.isEmpty()) {
        QTimer::singleShot(300, &window, [&window, capture] {
            const bool saved = window.grab().save(capture);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
