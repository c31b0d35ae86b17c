/*
 * Drives the viewer window end to end through the main window fixture: store items with documents
 * are built, the matching node is clicked, and the viewer's pages, captions, labels, grid and
 * hooks are then inspected. The fixture swaps the system opener and the drag starter for
 * recorders, so opening a file or dragging only appends to opened and drags. Each test follows the
 * same order: create items, openWindow, openViewer, clickNode, then finishRebuilds, which pumps
 * events until the background rebuild and every picture read have ended. Warnings are read back
 * through boxTexts; the platform letter set before opening selects the form settings.
 */
#include "ThumbnailTestSupport.h"
#include "app/KestovaState.h"
#include "app/mCodeBaseGlv.h"
#include "app/mCodebaseStdThreads.h"
#include "app/mGeneralSettings.h"
#include "app/ui/mWindowLinks.h"
#include "mainwindow/FileFixtures.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/SystemOpener.h"
#include "platform/ui/ListBase.h"
#include "store/mDataBase.h"
#include "viewer/PictureDecoder.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/oThumbNail.h"
#include "viewer/ui/wViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using Kind = ViewerDocuments::Kind;

namespace {

// Fill colours for test pictures, far enough apart that near() cannot mistake one for another.
QColor kRed(220, 30, 30);
QColor kGreen(30, 200, 60);
QColor kBlue(40, 60, 210);

// Encodes a solid-colour image as PNG bytes in memory; itemWith writes these bytes under every
// picture name, so files named ".jpg" or ".gif" also hold PNG data.
QByteArray pngOf(const QColor& colour, QSize size = QSize(96, 96)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Allows up to 8 units of difference per channel and ignores alpha.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

class ViewerTest : public MainWindowTest {
protected:
    // The system opener records each URL and reports success, so no real application starts; the
    // drag starter records the entries of each drag instead of starting one.
    void SetUp() override {
        MainWindowTest::SetUp();
        inbox = categoryKey(QStringLiteral("INBOX"));
        platform::setSystemOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        wViewer::SETpDragStarter(
            [this](QWidget*, const std::vector<wViewer::DragEntry>& entries) { drags.push_back(entries); });
    }
    // The viewer is deleted while the base fixture still exists, and the drag hook, which captures
    // this fixture, is emptied before the fixture goes away.
    void TearDown() override {
        if (wViewer::exists())
            delete wViewer::instance();
        wViewer::SETpDragStarter({});
        MainWindowTest::TearDown();
    }

    // An item with documents of these disk names; the files exist unless `withFiles` is false.
    // A picture name gets a picture of the next colour of `colours`.
    int32_t itemWith(const QString& title, const QStringList& diskNames, bool withFiles = true,
                     const QList<QColor>& colours = {}) {
        // Documents are added under the same text as shown name and disk name. Picture files get
        // the next colour of the list, or grey once it runs out, and the colour index advances
        // only for pictures. A name the store gives no file for is skipped.
        const int32_t key = addItem(inbox, title, storedBody("body"));
        int colour = 0;
        for (const QString& disk : diskNames) {
            addDocument(key, disk, disk);
            if (!withFiles)
                continue;
            const std::optional<QString> file = mDataBase::fDocumentFile(disk);
            if (!file)
                continue;
            const bool picture = ViewerDocuments::fKindOf(disk) == Kind::Picture;
            EXPECT_TRUE(filefixtures::writeFile(*file, picture ? pngOf(colours.value(colour++, Qt::gray))
                                                               : QByteArray("content")));
        }
        return key;
    }

    // Opens through the toolbar link, as the main window does, and caches the instance in v.
    wViewer* openViewer() {
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::Viewer));
        v = wViewer::instance();
        return v;
    }

    // Pumps at most 20000 event-loop passes while a rebuild is running. A failed ASSERT here only
    // returns from this helper, and the test goes on with a recorded failure.
    void finishRebuilds() {
        for (int i = 0; i < 20000 && mCodebaseStd::fViewerRebuildRunning(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(mCodebaseStd::fViewerRebuildRunning());
        QApplication::processEvents();
        // The pictures on screen are read on worker threads; their cells are drawn when they
        // arrive.
        ASSERT_TRUE(QTest::qWaitFor([] { return PictureDecoder::fPending() == 0; }, 20000));
        QApplication::processEvents();
    }

    QStringList captions() const {
        QStringList texts;
        for (int i = 0; i < v->tpViewer->count(); ++i)
            texts << v->tpViewer->tabText(i);
        return texts;
    }

    // A list's rows as "column 0|column 1|row tag".
    static QStringList rowsOf(const platform::ListBase* list) {
        QStringList rows;
        for (int row = 0; row < list->ListCount(); ++row)
            rows << list->Cell(row, 0) + QLatin1Char('|') + list->Cell(row, 1) + QLatin1Char('|') +
                        list->RowTag(row).toString();
        return rows;
    }

    // Assumes every grid item is an oThumbNail; the cast result is used without a null check.
    QStringList thumbnails() const {
        QStringList names;
        for (int i = 0; i < v->canNv->ThumbnailCount(); ++i)
            names << std::dynamic_pointer_cast<oThumbNail>(v->canNv->Thumbnail(i))->Text();
        return names;
    }

    // Every document shown, in every page.
    QStringList everythingShown() const {
        QStringList all = thumbnails();
        for (const platform::ListBase* list : {v->lstPDF, v->lstHTML, v->lstEncrypted, v->lstOther})
            for (int row = 0; row < list->ListCount(); ++row)
                all << list->Cell(row, 1);
        all.sort();
        return all;
    }

    QString shown(const QString& disk) const {
        return ViewerDocuments::fShownPath(mGeneralSettings::GETpDocumentsPath(), disk);
    }

    // Selects the row first; row -1 clears the selection and double-clicks a fixed point, which
    // the no-selection case uses.
    void doubleClickRow(platform::ListBase* list, int row) {
        list->setListIndex(row);
        const QPoint at = row >= 0 ? list->cellRect(row, 1).center() : QPoint(100, 150);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // The centre of an item's bounds as the grid last laid them out, in the grid's own
    // coordinates.
    QPoint cellCentre(int index) const {
        const BoundsRectangle& b = v->canNv->Thumbnail(index)->Bounds();
        return QPoint(b.Left + b.Width / 2, b.Top + b.Height / 2);
    }

    int32_t inbox = 0;
    wViewer* v = nullptr;
    QList<QUrl> opened;
    std::vector<std::vector<wViewer::DragEntry>> drags;
};

} // namespace

// Platform "L" gives the 600 by 300 form with the zoom slider hidden and live resizing off.
// Platform "M", set before the second opening, shows the slider, turns live resizing on, and opens
// at 800 by 400 at the stored place.
TEST_F(ViewerTest, OpensWithZeroCountsAndTheFormsSettingsAndClosesWithItsFlag) {
    mCodeBaseGlv::SETpPlatform(QStringLiteral("L"));
    openWindow();
    openViewer();
    // Right after opening every caption shows 0.
    EXPECT_EQ(captions(), QStringList({"Images [0]", "PDF [0]", "HTML [0]", "Encrypted [0]", "Other [0]"}));
    EXPECT_TRUE(AppState().GETpViewerOpen());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Viewer"));
    EXPECT_EQ(v->form()->size(), QSize(600, 300));
    for (const platform::ListBase* list : {v->lstPDF, v->lstHTML, v->lstEncrypted, v->lstOther}) {
        EXPECT_EQ(list->Heading(0), QStringLiteral(" "));
        EXPECT_EQ(list->Heading(1), QStringLiteral("Filename"));
        EXPECT_EQ(list->ColumnWidth(0), 40);
        EXPECT_EQ(list->DefaultRowHeight(), 24);
    }
    EXPECT_TRUE(v->ZoomSlider->isHidden());
    EXPECT_FALSE(v->GETpLiveResize());
    finishRebuilds();
    // Until the first rebuild the cell size is not yet the slider's.
    EXPECT_EQ(v->canNv->CellSize(), 150); // the slider's value, after the first rebuild

    // Grown with the window: the lists and the grid keep their distance to all four edges.
    v->resize(v->size() + QSize(200, 100));
    QApplication::processEvents();
    // 536 by 203 is the grid's size at the 600 by 300 form; the grid grows by exactly what the
    // window grows.
    EXPECT_EQ(v->canNv->width(), 536 + 200);
    EXPECT_EQ(v->canNv->height(), 203 + 100);

    // The toolbar's link closes it; the place is stored and the next opening is fresh.
    v->move(140, 160);
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::CloseViewer));
    QApplication::processEvents();
    EXPECT_FALSE(wViewer::exists());
    EXPECT_FALSE(AppState().GETpViewerOpen());
    // Closing also clears the rebuild target, so later rebuilds have no window to fill.
    EXPECT_EQ(ViewerRebuildTarget::fOpenViewer(), nullptr);
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::CloseViewer)); // nothing to close: no harm
    EXPECT_FALSE(wViewer::exists());

    mCodeBaseGlv::SETpPlatform(QStringLiteral("M"));
    openViewer();
    EXPECT_EQ(v->pos(), QPoint(140, 160));
    EXPECT_EQ(v->size(), QSize(800, 400));
    EXPECT_TRUE(v->GETpPhotoText().isEmpty());
    EXPECT_FALSE(v->ZoomSlider->isHidden());
    EXPECT_TRUE(v->GETpLiveResize());
}

// Of these eleven names two are pictures, two PDF, one HTML, two encrypted, and four others:
// "page.htm", "README", "archive.tar.gz" and "9 lives.txt". "shot.final.png" counts as a picture
// by its last extension only.
TEST_F(ViewerTest, SortsTheDocumentsByKindAndCountsThemInTheCaptions) {
    const QStringList names{"Photo.JPG",      "notes.PDF",      "page.htm",   "page.html",
                            "letter.v23Enc",  "README",         "a.pdf",      "Z.LETTER.V23ENC",
                            "shot.final.png", "archive.tar.gz", "9 lives.txt"};
    itemWith(QStringLiteral("Mixed"), names, true, {kRed, kGreen});
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Mixed"));
    finishRebuilds();

    EXPECT_EQ(captions(), QStringList({"Images [2]", "PDF [2]", "HTML [1]", "Encrypted [2]", "Other [4]"}));
    EXPECT_EQ(v->GETpCount(Kind::Other), 4);
    // In the order of the main window's list (by shown name, as the store sorts it), each as
    // first character, disk name, path.
    EXPECT_EQ(thumbnails(), QStringList({"Photo.JPG", "shot.final.png"}));
    EXPECT_EQ(rowsOf(v->lstPDF),
              QStringList({"a|a.pdf|" + shown("a.pdf"), "n|notes.PDF|" + shown("notes.PDF")}));
    EXPECT_EQ(rowsOf(v->lstHTML), QStringList({"p|page.html|" + shown("page.html")}));
    // "Z.LETTER.V23ENC" comes before "letter.v23Enc", and "9" before "R" before "a": the order is
    // by character code, capitals before lowercase.
    EXPECT_EQ(rowsOf(v->lstEncrypted), QStringList({"Z|Z.LETTER.V23ENC|" + shown("Z.LETTER.V23ENC"),
                                                    "l|letter.v23Enc|" + shown("letter.v23Enc")}));
    EXPECT_EQ(
        rowsOf(v->lstOther),
        QStringList({"9|9 lives.txt|" + shown("9 lives.txt"), "R|README|" + shown("README"),
                     "a|archive.tar.gz|" + shown("archive.tar.gz"), "p|page.htm|" + shown("page.htm")}));
    EXPECT_TRUE(shown("a.pdf").endsWith(QStringLiteral("/a/a.pdf")));

    // Striped rows: row 0 light blue-grey, row 1 white, across both columns.
    v->tpViewer->setCurrentIndex(1);
    QApplication::processEvents();
    const QImage stripes = v->lstPDF->viewport()->grab().toImage();
    for (int column : {0, 1}) {
        const QRect r0 = v->lstPDF->cellRect(0, column);
        const QRect r1 = v->lstPDF->cellRect(1, column);
        EXPECT_EQ(stripes.pixelColor(r0.right() - 4, r0.top() + 2), QColor(230, 237, 245)) << column;
        EXPECT_EQ(stripes.pixelColor(r1.right() - 4, r1.top() + 2), QColor(Qt::white)) << column;
    }

    // The selection shows the document's path; no selection leaves the label as it was.
    v->lstPDF->setListIndex(1);
    EXPECT_EQ(v->sttInfo2->text(), "Document: " + shown("notes.PDF"));
    EXPECT_EQ(v->sttInfo2->textFormat(), Qt::PlainText);
    v->lstPDF->setFocus();
    // The arrow key moves the selection from row 1 to row 0 and the label follows it.
    QTest::keyClick(v->lstPDF, Qt::Key_Up);
    EXPECT_EQ(v->sttInfo2->text(), "Document: " + shown("a.pdf"));
    v->lstPDF->setListIndex(-1);
    EXPECT_EQ(v->sttInfo2->text(), "Document: " + shown("a.pdf"));

    // Rebuilding the same item shows each document once.
    mCodebaseStd::sUpdateViewer();
    mCodebaseStd::sUpdateViewer();
    finishRebuilds();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(everythingShown(), sorted);
    EXPECT_EQ(captions(), QStringList({"Images [2]", "PDF [2]", "HTML [1]", "Encrypted [2]", "Other [4]"}));
}

TEST_F(ViewerTest, DoubleClickOpensWithTheSystemOrWarnsOfAMissingFile) {
    itemWith(QStringLiteral("Docs"), {"report.pdf", "x secret.V23ENC", "odd #%? name.txt"});
    // The item's files are never written, and "../escape.pdf" points outside the documents folder.
    const int32_t key = itemWith(QStringLiteral("Gone"), {"missing.pdf", "../escape.pdf"}, false);
    ASSERT_GT(key, 0);
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Docs"));
    finishRebuilds();
    // Set so the test can see whether a double click replaces the file in hand.
    AppState().pfolFile = QStringLiteral("before");

    // No row selected: nothing happens.
    doubleClickRow(v->lstPDF, -1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());

    const QString report = mDataBase::fDocumentFile(QStringLiteral("report.pdf")).value();
    doubleClickRow(v->lstPDF, 0);
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(report)}));
    EXPECT_EQ(AppState().pfolFile, report);
    // An encrypted document opens with the system too: the viewer does not decrypt.
    const QString secret = mDataBase::fDocumentFile(QStringLiteral("x secret.V23ENC")).value();
    doubleClickRow(v->lstEncrypted, 0);
    EXPECT_EQ(opened.value(1), QUrl::fromLocalFile(secret));
    // Names with "#", "%", "?" and blanks find their file.
    const QString odd = mDataBase::fDocumentFile(QStringLiteral("odd #%? name.txt")).value();
    doubleClickRow(v->lstOther, 0);
    EXPECT_EQ(opened.value(2), QUrl::fromLocalFile(odd));
    EXPECT_EQ(AppState().pfolFile, odd);
    EXPECT_TRUE(boxTexts().isEmpty());

    // A missing file and a hostile name: the two-line warning, nothing opened, the file in
    // hand unchanged.
    clickNode(QStringLiteral("Gone"));
    finishRebuilds();
    ASSERT_EQ(rowsOf(v->lstPDF).size(), 2);
    opened.clear();
    for (int row : {0, 1})
        doubleClickRow(v->lstPDF, row);
    EXPECT_TRUE(opened.isEmpty());
    // One warning for each of the two rows; "\r" separates the warning's two lines. The file in
    // hand stays the one from the last successful open.
    EXPECT_EQ(boxTexts(),
              QStringList(2, "ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"));
    EXPECT_EQ(AppState().pfolFile, odd);
}

// Forty documents make the first rebuild long enough that the second click lands while it still
// runs, which the ASSERT confirms.
TEST_F(ViewerTest, ItemsChosenInQuickSuccessionLeaveOnlyTheLastItemsDocumentsOnce) {
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("first%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "pdf" : "png");
    itemWith(QStringLiteral("First"), many, false);
    const QStringList second{"b.pdf", "c.png", "d.txt"};
    itemWith(QStringLiteral("Second"), second, false);
    itemWith(QStringLiteral("Empty"), {});
    openWindow();
    openViewer();

    clickNode(QStringLiteral("First"));
    ASSERT_TRUE(mCodebaseStd::fViewerRebuildRunning());
    clickNode(QStringLiteral("Second"));
    finishRebuilds();
    EXPECT_EQ(everythingShown(), second);
    EXPECT_EQ(captions(), QStringList({"Images [1]", "PDF [1]", "HTML [0]", "Encrypted [0]", "Other [1]"}));

    // An item with documents followed at once by one without: empty pages, zero counts.
    clickNode(QStringLiteral("First"));
    ASSERT_TRUE(mCodebaseStd::fViewerRebuildRunning());
    clickNode(QStringLiteral("Empty"));
    finishRebuilds();
    EXPECT_TRUE(everythingShown().isEmpty());
    EXPECT_EQ(captions(), QStringList({"Images [0]", "PDF [0]", "HTML [0]", "Encrypted [0]", "Other [0]"}));
    for (int kind = 0; kind < ViewerDocuments::kKindCount; ++kind)
        EXPECT_EQ(v->GETpCount(static_cast<Kind>(kind)), 0);

    // A row that the main window's list no longer has is not added.
    w->lstDocuments->AddRow(QStringLiteral("late.pdf"));
    w->lstDocuments->setCellTag(0, 0, QStringLiteral("late.pdf"));
    v->sAddDocument(1);
    v->sAddDocument(-1);
    EXPECT_TRUE(everythingShown().isEmpty());
}

// Forty documents keep the rebuild running when close() is called.
TEST_F(ViewerTest, ClosingDuringARebuildNeitherFailsNorReopensTheViewer) {
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("doc%1.%2").arg(i).arg(i % 2 ? "txt" : "gif");
    itemWith(QStringLiteral("Many"), many, false);
    itemWith(QStringLiteral("Other"), {"o.pdf"}, false);
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Many"));
    ASSERT_TRUE(mCodebaseStd::fViewerRebuildRunning());
    v->close();
    finishRebuilds();
    EXPECT_FALSE(wViewer::exists());
    EXPECT_FALSE(AppState().GETpViewerOpen());
    // The main window no longer keeps a viewer in line, and nothing opens one.
    clickNode(QStringLiteral("Other"));
    finishRebuilds();
    mCodebaseStd::sUpdateViewer();
    mCodebaseStd::sClearViewer();
    finishRebuilds();
    EXPECT_FALSE(wViewer::exists());
    EXPECT_FALSE(AppState().GETpViewerOpen());
}

TEST_F(ViewerTest, ThumbnailsForThePicturesAndTheSelectedImageByClickAndArrowKeys) {
    itemWith(QStringLiteral("Pictures"), {"a red.png", "b green.jpg", "c blue.gif", "d notes.pdf"}, true,
             {kRed, kGreen, kBlue});
    const int32_t hostile = addItem(inbox, QStringLiteral("Hostile"), storedBody("body"));
    addDocument(hostile, QStringLiteral("escape.png"), QStringLiteral("../escape.png"));
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Pictures"));
    finishRebuilds();
    ASSERT_EQ(thumbnails(), QStringList({"a red.png", "b green.jpg", "c blue.gif"}));
    // No picture is selected yet, so the label is empty.
    EXPECT_EQ(v->sttInfo->text(), QString());

    QTest::mouseClick(v->canNv, Qt::LeftButton, {}, cellCentre(1));
    EXPECT_EQ(v->GETpPhotoText(), QStringLiteral("b green.jpg"));
    EXPECT_EQ(v->sttInfo->text(), QStringLiteral("Selected Image: b green.jpg"));
    EXPECT_EQ(v->sttInfo->textFormat(), Qt::PlainText);
    QTest::keyClick(v->canNv, Qt::Key_Right);
    EXPECT_EQ(v->sttInfo->text(), QStringLiteral("Selected Image: c blue.gif"));
    QTest::keyClick(v->canNv, Qt::Key_Left);
    QTest::keyClick(v->canNv, Qt::Key_Left);
    EXPECT_EQ(v->sttInfo->text(), QStringLiteral("Selected Image: a red.png"));
    // A second picture added with Shift leaves both as they were.
    QTest::mouseClick(v->canNv, Qt::LeftButton, Qt::ShiftModifier, cellCentre(2));
    EXPECT_EQ(v->canNv->SelectionCount(), 3);
    EXPECT_EQ(v->GETpPhotoText(), QStringLiteral("a red.png"));
    EXPECT_EQ(v->sttInfo->text(), QStringLiteral("Selected Image: a red.png"));

    // A picture whose disk name could leave the documents folder: a grey cell with no file,
    // and its double click opens nothing and says that the file is not found.
    clickNode(QStringLiteral("Hostile"));
    finishRebuilds();
    ASSERT_EQ(thumbnails(), QStringList({"../escape.png"}));
    // The hostile name gets no file at all, not a path outside the folder.
    EXPECT_TRUE(std::dynamic_pointer_cast<oThumbNail>(v->canNv->Thumbnail(0))->File().isEmpty());
    QTest::mouseClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    EXPECT_EQ(v->GETpPhotoText(), QStringLiteral("../escape.png"));
    opened.clear();
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxTexts(),
              QStringList("ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"));
    // Back to the coloured pictures for the drag check.
    clickNode(QStringLiteral("Pictures"));
    finishRebuilds();

    // Dragging the selection: one entry per thumbnail, in window coordinates, plain pictures.
    v->canNv->SelectAll();
    QTest::mousePress(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    QTest::mouseMove(v->canNv, cellCentre(0) + QPoint(20, 20));
    QTest::mouseRelease(v->canNv, Qt::LeftButton, {}, cellCentre(0) + QPoint(20, 20));
    ASSERT_EQ(drags.size(), 1u);
    ASSERT_EQ(drags[0].size(), 3u);
    // Drag rectangles are in the viewer window's coordinates, so each cell's bounds are shifted by
    // the grid's offset inside the window.
    const QPoint origin = v->canNv->mapTo(v, QPoint(0, 0));
    const BoundsRectangle& b0 = v->canNv->Thumbnail(0)->Bounds();
    EXPECT_EQ(drags[0][0].rect, QRect(b0.Left + origin.x(), b0.Top + origin.y(), b0.Width, b0.Height));
    // Sampled at the horizontal middle, halfway down the cell's height less 20 pixels, the same
    // point as in the grabbed-window test.
    EXPECT_TRUE(near(drags[0][0].picture.pixelColor(b0.Width / 2, (b0.Height - 20) / 2), kRed));
}

TEST_F(ViewerTest, ScrollBarAndZoomSliderFollowTheGrid) {
    QStringList pictures;
    for (int i = 0; i < 30; ++i)
        pictures << QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
    // Thirty pictures without files are enough to need scrolling.
    itemWith(QStringLiteral("Album"), pictures, false);
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Album"));
    finishRebuilds();
    ASSERT_EQ(v->canNv->ThumbnailCount(), 30);
    EXPECT_EQ(v->MyScrollBar->maximum(), v->canNv->MaxScrollValue());
    EXPECT_GT(v->MyScrollBar->maximum(), 0);
    // One page step is one row.
    EXPECT_EQ(v->MyScrollBar->pageStep(), 1);
    v->MyScrollBar->setValue(2);
    EXPECT_EQ(v->canNv->FirstVisibleRow(), 2);
    // Scrolling the grid moves the bar, just as moving the bar scrolls the grid.
    v->canNv->ScrollUp(1);
    EXPECT_EQ(v->MyScrollBar->value(), 1);
    v->ZoomSlider->setValue(220);
    EXPECT_EQ(v->canNv->CellSize(), 220);
    // The next rebuild takes the cell size from the slider again.
    v->canNv->CellSize(90);
    mCodebaseStd::sUpdateViewer();
    finishRebuilds();
    EXPECT_EQ(v->canNv->CellSize(), 220);
}

// The picture the screenshot shows, checked: each picture's colour at its computed cell,
// and the captions with their counts.
TEST_F(ViewerTest, TheGrabbedWindowShowsEachPictureInItsCellAndTheCounts) {
    itemWith(QStringLiteral("Shot"),
             {"a red.png", "b green.png", "c blue.jpg", "d plan.pdf", "e page.html", "f.txt"}, true,
             {kRed, kGreen, kBlue});
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Shot"));
    finishRebuilds();
    const QImage shot = v->grab().toImage();
    const QPoint origin = v->canNv->mapTo(v, QPoint(0, 0));
    const int cell = v->canNv->CellSize();
    const QColor colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        // The computed cell: insets, then cell plus padding per column.
        const int column = i % v->canNv->Columns();
        const int row = i / v->canNv->Columns();
        const QPoint cellTopLeft(v->canNv->LeftInset() + column * (cell + v->canNv->ColumnPadding()),
                                 v->canNv->TopInset() + row * (cell + v->canNv->RowPadding()));
        const QPoint picture = origin + cellTopLeft + QPoint(cell / 2, (cell - 20) / 2);
        EXPECT_TRUE(near(shot.pixelColor(picture), colours[i]))
            << i << " " << shot.pixelColor(picture).name().toStdString();
        // The grey gap beside the cell is the grid's background.
        const QPoint gap = origin + cellTopLeft + QPoint(-3, cell / 2);
        EXPECT_TRUE(near(shot.pixelColor(gap), QColor(103, 103, 103))) << i;
    }
    EXPECT_EQ(captions(), QStringList({"Images [3]", "PDF [1]", "HTML [1]", "Encrypted [0]", "Other [1]"}));
}

TEST_F(ViewerTest, GridDoubleClickOpensThePictureUnderThePointerOrWarnsOfAMissingFile) {
    itemWith(QStringLiteral("Pictures"), {"a red.png", "b green.png", "c gone.png"}, true,
             {kRed, kGreen, kBlue});
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Pictures"));
    finishRebuilds();
    ASSERT_EQ(thumbnails(), QStringList({"a red.png", "b green.png", "c gone.png"}));
    const QString gone = mDataBase::fDocumentFile(QStringLiteral("c gone.png")).value();
    // Removed after the rebuild, so the grid still has the item but its file is gone.
    ASSERT_TRUE(QFile::remove(gone));

    // The picture under the pointer opens, whatever was selected alone before.
    QTest::mouseClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    ASSERT_EQ(v->GETpPhotoText(), QStringLiteral("a red.png"));
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, cellCentre(1));
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(mDataBase::fDocumentFile("b green.png").value())}));
    EXPECT_TRUE(boxTexts().isEmpty());

    // Empty grid space opens nothing, even with a picture selected alone before.
    opened.clear();
    QTest::mouseClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    // (2, 2) lies in the grid's inset, where no cell is.
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());

    // A picture whose file is gone: the two-line warning, nothing handed to the system.
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, cellCentre(2));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxTexts(),
              QStringList("ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"));
}

// A disk name that begins with a character outside the basic plane (two UTF-16 units) lies
// in the sub-folder named by the whole character, and the lists and the label say so.
TEST_F(ViewerTest, ANameBeginningWithAnEmojiShowsItsWholeFirstCharacterAndItsRealFolder) {
    // One character encoded as four UTF-8 bytes, two UTF-16 units in QString.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString pdf = smile + QStringLiteral("plan.pdf");
    const QString picture = smile + QStringLiteral("face.png");
    itemWith(QStringLiteral("Emoji"), {pdf, picture}, true, {kRed});
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Emoji"));
    finishRebuilds();

    const QString folder = mDataBase::fDocumentSubFolder(pdf).value();
    ASSERT_TRUE(folder.endsWith(QLatin1Char('/') + smile));
    ASSERT_EQ(v->lstPDF->ListCount(), 1);
    // The first-character column shows both UTF-16 units, not half of the pair.
    EXPECT_EQ(v->lstPDF->Cell(0, 0), smile);
    v->lstPDF->setListIndex(0);
    const QString label = v->sttInfo2->text();
    EXPECT_EQ(label, "Document: " + mGeneralSettings::GETpDocumentsPath() + smile + "/" + pdf);
    // The label's path is the file's own.
    const QString shownFile = mDataBase::fLocalPathFromURL(label.mid(QStringLiteral("Document: ").size()));
    EXPECT_EQ(QFileInfo(shownFile).absoluteFilePath(),
              QFileInfo(mDataBase::fDocumentFile(pdf).value()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(shownFile));

    doubleClickRow(v->lstPDF, 0);
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(mDataBase::fDocumentFile(pdf).value())}));
    EXPECT_TRUE(boxTexts().isEmpty());
    ASSERT_EQ(thumbnails(), QStringList({picture}));
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    EXPECT_EQ(opened.value(1), QUrl::fromLocalFile(mDataBase::fDocumentFile(picture).value()));
}

TEST_F(ViewerTest, ClosingWhilePicturesAreReadDropsThemSafely) {
    QStringList pictures;
    for (int i = 0; i < 6; ++i)
        pictures << QStringLiteral("large%1.png").arg(i);
    itemWith(QStringLiteral("Large"), pictures, false);
    // Large 4000 by 3000 pictures keep the worker threads busy long enough for the close to happen
    // while reads are pending.
    QImage large(4000, 3000, QImage::Format_RGB32);
    for (int i = 0; i < pictures.size(); ++i) {
        large.fill(QColor::fromHsv(i * 50, 200, 200));
        const QString file = mDataBase::fDocumentFile(pictures[i]).value();
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(large.save(file, "PNG"));
    }
    const int before = oThumbNail::LoadedSourcePictures();
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Large"));
    // Waits only for the rebuild, not for the pictures, so reads are still pending when the window
    // closes.
    for (int i = 0; i < 20000 && mCodebaseStd::fViewerRebuildRunning(); ++i)
        QApplication::processEvents();
    ASSERT_EQ(v->canNv->ThumbnailCount(), 6);
    // The grid is drawn and its pictures are being read: the window closes now.
    ASSERT_GT(PictureDecoder::fPending(), 0);
    v->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !wViewer::exists(); }));
    // The viewer has been deleted, and v must not be used after this point.
    v = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([] { return PictureDecoder::fPending() == 0; }, 20000));
    QApplication::processEvents();
    // The loaded-picture count is back to its starting value, so no read that finished after the
    // close was stored.
    EXPECT_EQ(oThumbNail::LoadedSourcePictures(), before) << "no picture arrived into a closed viewer";
    EXPECT_FALSE(AppState().GETpViewerOpen());
}

TEST_F(ViewerTest, GridDoubleClickWarnsWhenNoApplicationOpensThePicture) {
    itemWith(QStringLiteral("Pictures"), {"a red.png"}, true, {kRed});
    // This opener reports failure, so the viewer has to show its "No Application" warning.
    platform::setSystemOpener([this](const QUrl& url) {
        opened << url;
        return false;
    });
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Pictures"));
    finishRebuilds();
    AppState().pfolFile = QStringLiteral("before");
    QTest::mouseDClick(v->canNv, Qt::LeftButton, {}, cellCentre(0));
    const QString file = mDataBase::fDocumentFile(QStringLiteral("a red.png")).value();
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(boxTexts(), QStringList("ERROR:  No Application Could Open this File ...\ra red.png"));
    // As a list's double click: the file found is the file in hand.
    EXPECT_EQ(AppState().pfolFile, file);
}

// The lists show only the first character of a name: the warning names the whole document.
TEST_F(ViewerTest, ListDoubleClickWarningNamesTheWholeDocument) {
    const QStringList names = {"plan.pdf", "page.html", "secret.v23Enc", "odd.xyz"};
    itemWith(QStringLiteral("Lists"), names);
    platform::setSystemOpener([](const QUrl&) { return false; });
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Lists"));
    finishRebuilds();
    const std::vector<platform::ListBase*> lists = {v->lstPDF, v->lstHTML, v->lstEncrypted, v->lstOther};
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(names[qsizetype(i)].toStdString());
        // The recorded boxes are cleared for each list, so each check sees only its own warning.
        testsupport::presenter().clear();
        ASSERT_EQ(lists[i]->ListCount(), 1);
        doubleClickRow(lists[i], 0);
        EXPECT_EQ(boxTexts(),
                  QStringList("ERROR:  No Application Could Open this File ...\r" + names[qsizetype(i)]));
    }
}

TEST_F(ViewerTest, AFifoAmongThePicturesIsAGreyCellAtOnceAndHoldsNoWorker) {
    itemWith(QStringLiteral("Stalled"), {"a red.png", "b stalled.png"}, true, {kRed});
    // The second picture's file is a FIFO: nothing ever answers a read of it.
    const QString stalled = mDataBase::fDocumentFile(QStringLiteral("b stalled.png")).value();
    ASSERT_TRUE(QFile::remove(stalled));
    ASSERT_TRUE(viewertest::makeFifo(stalled));
    openWindow();
    openViewer();
    clickNode(QStringLiteral("Stalled"));
    for (int i = 0; i < 20000 && mCodebaseStd::fViewerRebuildRunning(); ++i)
        QApplication::processEvents();
    // The wait is limited to 5 seconds. Its result is kept and checked only after releaseFifo, so
    // a reader stuck in open() is let go before finishRebuilds, which would otherwise wait behind
    // it.
    const bool settled = QTest::qWaitFor([] { return PictureDecoder::fPending() == 0; }, 5000);
    // Whatever happened, no reader is left waiting on the FIFO.
    viewertest::releaseFifo(stalled);
    finishRebuilds();
    EXPECT_TRUE(settled) << "a worker waited on the FIFO";

    ASSERT_EQ(thumbnails(), QStringList({"a red.png", "b stalled.png"}));
    const auto fifoItem = std::dynamic_pointer_cast<oThumbNail>(v->canNv->Thumbnail(1));
    EXPECT_TRUE(fifoItem->Unreadable());
    const QImage grey = fifoItem->Image(false);
    ASSERT_FALSE(grey.isNull());
    // The grey cell matches the grid's background grey, 103, 103, 103.
    EXPECT_EQ(grey.pixelColor(grey.width() / 2, grey.height() / 2), QColor(103, 103, 103));
    const auto redItem = std::dynamic_pointer_cast<oThumbNail>(v->canNv->Thumbnail(0));
    // The readable picture beside the FIFO still loaded its source picture.
    EXPECT_TRUE(redItem->HoldsSourcePicture());
}
