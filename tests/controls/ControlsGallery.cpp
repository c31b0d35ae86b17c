// The controls gallery: the sidebar source list, the action bar and the pill buttons placed
// as the main window places them, with the program's pictures from the build's Resources
// folder, and on a second page the thumbnail grid filled with generated pictures, to be
// looked at (or captured) on a real display.
//
//   controls_gallery                     shows the window until it is closed
//   controls_gallery --capture out.png   writes a picture of the window and quits
//   controls_gallery --page 1 ...        captures the thumbnail page (its own window)

#include "app/mImages.h"
#include "controls/ui/ActionBar.h"
#include "controls/ui/NvSourceList.h"
#include "controls/ui/PillButton.h"
#include "platform/Folders.h"
#include "platform/PixelGraphics.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"
#include "viewer/ui/oThumbNail.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

// A filled rectangle with a one-pixel border, like the forms' rectangle shapes.
class Box : public QWidget {
public:
    // The geometry is fixed at construction, so a Box needs no layout: it is placed in its
    // parent's coordinates at once.
    Box(QWidget* parent, const QRect& geometry, unsigned fill, unsigned border)
        : QWidget(parent), m_fill(fill), m_border(border) {
        setGeometry(geometry);
    }

protected:
    // The fill covers the whole box first, so that the border drawn by DrawRect lies on top of it.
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

// Every category in a section shares the section's icon, and its titles are appended as its
// children. The badge shows the number of children, so ^Templates, with none, gets no badge.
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
    // The style is set before Clear and before any section is appended.
    list->Style = 2;
    list->Clear();
    for (const auto& section : sections) {
        const QString sectionName = QString::fromLatin1(section.section);
        list->AppendSection(sectionName, true, false);
        for (const auto& category : section.categories) {
            auto node = NvSourceListItem::create(QString::fromLatin1(category.name));
            node->Icon = section.categoryIcon;
            list->AppendItem(node, sectionName, -1, -1);
            // The index of the category just appended, passed to AppendItem as the parent of its
            // entries.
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

// Simple generated pictures of several shapes and sizes, one of them not a picture at all.
QStringList writeGalleryPictures(const QString& folder) {
    QStringList files;
    const QStringList names = {"Harbour.png",   "Meadow.png", "Portrait of the family.png",  "Sunset.png",
                               "Tower.png",     "Lake.png",   "Receipt scan 2024-03-17.png", "Garden.png",
                               "Mountains.png", "Bridge.png", "Not a picture.png",           "Forest.png"};
    for (int i = 0; i < names.size(); ++i) {
        const QString path = folder + QLatin1Char('/') + names[i];
        files << path;
        // Index 10 is "Not a picture.png": text bytes under a .png name, so the grid gets one file
        // that cannot load as an image.
        if (i == 10) {
            QFile junk(path);
            if (junk.open(QIODevice::WriteOnly)) {
                junk.write("not a picture");
            }
            continue;
        }
        const bool tall = i % 3 == 2;
        QImage picture(tall ? 180 : 320, tall ? 320 : 200, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, picture.height());
        sky.setColorAt(0, QColor::fromHsv(i * 29 % 360, 120, 250));
        sky.setColorAt(1, QColor::fromHsv(i * 61 % 360, 200, 120));
        painter.fillRect(picture.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 240, 200));
        // A disc of radius 28 centred a third of the way in and down, above a strip covering the
        // lower third.
        painter.drawEllipse(QPoint(picture.width() / 3, picture.height() / 3), 28, 28);
        painter.setBrush(QColor::fromHsv(i * 43 % 360, 150, 70));
        painter.drawRect(0, picture.height() * 2 / 3, picture.width(), picture.height() / 3);
        painter.end();
        picture.save(path);
    }
    return files;
}

// The events go straight to the widget, not through the event queue. With releaseIt false the
// button stays down, so a following move with LeftButton held drags.
void sendClick(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers, bool releaseIt = true) {
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     modifiers);
    QCoreApplication::sendEvent(widget, &down);
    if (releaseIt) {
        QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       modifiers);
        QCoreApplication::sendEvent(widget, &up);
    }
}

// The thumbnail page (a window of its own): the grid with the viewer's settings beside its scroll bar, two
// items selected and a rubber band held over two more.
QWidget* thumbnailPage(const QString& folder) {
    auto* page = new QWidget;
    auto* grid = new NvThumbnailCanvas(page);
    grid->setGeometry(10, 10, 600, 360);
    applyViewerGridSettings(*grid);
    auto* bar = new QScrollBar(Qt::Vertical, page);
    bar->setGeometry(612, 10, 15, 360);
    auto* status = new QLabel(page);
    status->setGeometry(640, 10, 210, 40);
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    grid->MaxScrollValueChanged = [bar](NvThumbnailCanvas*, int32_t max, int32_t step) {
        bar->setRange(0, max);
        bar->setPageStep(step);
    };
    grid->ScrollValueChanged = [bar](NvThumbnailCanvas*, int32_t value) {
        // Without the blocker, setting the value would raise valueChanged, and so ScrollToRow,
        // from inside the grid's own scroll report.
        const QSignalBlocker blocker(bar);
        bar->setValue(value);
    };
    QObject::connect(bar, &QScrollBar::valueChanged, grid, [grid](int value) { grid->ScrollToRow(value); });
    grid->ClickedThumbnail = [status](NvThumbnailCanvas*, NvThumbnailPtr item, bool, int32_t, int32_t) {
        const auto* picture = dynamic_cast<oThumbNail*>(item.get());
        status->setText(picture ? picture->Text() : QString());
        // True only when the click hit a thumbnail; a click on empty space passes a null item, and
        // the label is cleared.
        return item != nullptr;
    };
    for (const QString& file : writeGalleryPictures(folder)) {
        grid->AddThumbnail(std::make_shared<oThumbNail>(file, QFileInfo(file).fileName()));
    }
    // Once shown: select two pictures and hold a band over two more.
    QTimer::singleShot(100, grid, [grid] {
        grid->Update(false);
        // Cells are 128 pixels plus padding, and 64 reaches a cell's middle. The column is index %
        // Columns and the row is index / Columns; with 4 columns, index 7 is column 3, row 1.
        const auto centre = [grid](int index) {
            return QPoint(grid->LeftInset() + index % grid->Columns() * (128 + grid->ColumnPadding()) + 64,
                          grid->TopInset() + index / grid->Columns() * (128 + grid->RowPadding()) + 64);
        };
        // A plain click selects picture 0, and a Control click adds picture 2 without clearing it.
        sendClick(grid, centre(0), Qt::NoModifier);
        sendClick(grid, centre(2), Qt::ControlModifier);
        const QPoint from(grid->LeftInset() + 128 + 20, grid->TopInset() + 128 + 5);
        // The band starts just past the first cell's right and bottom edges. It is pressed with
        // Control and never released, so the selection made so far is kept while the band is held.
        sendClick(grid, from, Qt::ControlModifier, false);
        const QPoint to = centre(7) + QPoint(-30, -20);
        // A move with the left button held and no release leaves the band drawn, spanning toward
        // picture 7, for the capture.
        QMouseEvent drag(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QCoreApplication::sendEvent(grid, &drag);
    });
    return page;
}

} // namespace

// Arguments: a --capture with no path after it gives an empty string, and then no capture. A
// --page value that is not a number becomes 0, the main window. For example, "--page 1 --capture
// out.png" writes the thumbnail window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int captureAt = static_cast<int>(args.indexOf(QStringLiteral("--capture")));
    const QString capture = captureAt >= 0 ? args.value(captureAt + 1) : QString();
    const int pageAt = static_cast<int>(args.indexOf(QStringLiteral("--page")));
    const int startPage = pageAt >= 0 ? args.value(pageAt + 1).toInt() : 0;
    // The generated pictures live here until main returns, so the files stay on disk while the
    // grid loads them.
    QTemporaryDir pictures;

    // Set before fillSidebar reads its icons, which the gallery takes from the build's pictures.
    platform::setApplicationFolder(QStringLiteral(KESTOVA_STAGE_DIR "/bin"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kestova controls"));
    window.setFixedSize(860, 410);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* sidebar = new NvSourceList(&window);
    // Placed one pixel above the window, so the list's top border row falls outside the window.
    sidebar->setGeometry(0, -1, 324, 314);
    sidebar->setKeepsActiveLook(true);
    sidebar->setFocusPolicy(Qt::ClickFocus);
    // Assigned before open() so that the border and scroll-bar settings are in place when the list
    // opens.
    sidebar->Open = [](NvSourceList* list) {
        list->setBorder(true);
        list->setScrollBarVertical(true);
        list->setAutoHideScrollbars(true);
    };
    sidebar->open();
    fillSidebar(sidebar);

    // Created before the label and pill buttons: later children of the same parent stack above
    // earlier ones, so the box stays behind them.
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
    // The menu gets two rows with a divider between them; choosing reports through MenuAction.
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
    // Every handler below writes to this one label, so the last action taken is the one shown.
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
    // Its 22-pixel height matches the height that ActionBarOpen expects after open().
    fullBar->setGeometry(340, 240, 300, 22);

    // A style-0 list with the row decorations the main window does not use: an eject
    // button, a custom button and a count badge.
    auto* devices = new NvSourceList(&window);
    devices->setGeometry(650, 205, 200, 100);
    devices->setBorder(false);
    devices->setKeepsActiveLook(true);
    devices->open();
    // The style is set after open() and before any section is appended.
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

    // The window is on the stack and deletes its own children, but the thumbnail page has no
    // parent, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> thumbnails(thumbnailPage(pictures.path()));
    thumbnails->setWindowTitle(QStringLiteral("Kestova thumbnails"));
    thumbnails->setFixedSize(860, 410);
    window.show();
    thumbnails->show();
    // Only a page of 1 picks the thumbnail window; any other value raises the main window.
    QWidget* shown = startPage == 1 ? thumbnails.get() : &window;
    shown->raise();
    if (!capture.isEmpty()) {
        // At 300 ms the thumbnail page's 100 ms clicks have already run, so a capture of it shows
        // the selection and the band. The exit code is 0 if the picture was saved and 1 if not.
        QTimer::singleShot(300, [shown, capture] {
            const bool saved = shown->grab().save(capture);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
