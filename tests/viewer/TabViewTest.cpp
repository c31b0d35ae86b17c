#include "../mainwindow/MainWindowFixture.h"
#include "app/KestovaState.h"
#include "app/mCodeBaseCsh.h"
#include "app/ui/KestovaWindow.h"
#include "app/ui/mMenu.h"
#include "app/ui/mWindowLinks.h"
#include "common/BoundedTextSupport.h"
#include "common/RtfText.h"
#include "crypto/ui/wDecryptFile.h"
#include "platform/SqlStatement.h"
#include "platform/SystemOpener.h"
#include "platform/Worker.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/BoundedTextView.h"
#include "platform/ui/WindowTransition.h"
#include "store/mDataBase.h"
#include "store/mItemBody.h"
#include "store/mItemReadOnly.h"
#include "viewer/ui/wTabView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
    "\\uc0 \\ql\\b\\i0\\ul0\\f0\\cf0\\fs24 Bold red}";

// The RTF of a long note of short paragraphs (a pasted log), above the size that is read
// away from the event loop.
QByteArray longNoteRtf(const QByteArray& word) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs24 ";
    for (int i = 0; rtf.size() < platform::kLargeText; ++i)
        rtf += word + ' ' + QByteArray::number(i) + "\\par ";
    return rtf + "end}";
}

// The RTF of a pasted table: a row of twenty short cells, each a paragraph when read, well
// below the size of a long note.
QByteArray denseTableRtf(qsizetype size) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int row = 0; rtf.size() < size; ++row) {
        rtf += "\\trowd";
        for (int c = 1; c <= 20; ++c)
            rtf += "\\cellx" + QByteArray::number(c * 500);
        rtf += "\\pard\\intbl";
        for (int c = 1; c <= 20; ++c)
            rtf += ' ' + QByteArray::number(row % 100) + "\\cell";
        rtf += "\\row\n";
    }
    return rtf + '}';
}

bool lastBlockLaidOut(const QTextDocument* doc) {
    const QTextLayout* last = doc->lastBlock().layout();
    return last && last->lineCount() > 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Another program writing to the vault: an exclusive transaction on a connection of its own
// holds every reader of the datafile until it is released.
class VaultWriter {
public:
    VaultWriter() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(storetest::row(QStringLiteral("PRAGMA database_list")).value(2));
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(platform::SqlStatement::fRun(db, QStringLiteral("BEGIN EXCLUSIVE")));
    }
    ~VaultWriter() {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    void release() {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        if (db.isOpen()) {
            EXPECT_TRUE(platform::SqlStatement::fRun(db, QStringLiteral("COMMIT")));
            db.close();
        }
    }

private:
    static inline const QString kName = QStringLiteral("test-vault-writer");
};

// The real main window and vault, with tab views opened through the window links.
class TabView : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        platform::setSystemOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        openWindow();
    }
    void TearDown() override {
        for (wTabView* view : views())
            delete view;
        if (wDecryptFile::exists())
            delete wDecryptFile::instance();
        platform::setSystemOpener({});
        MainWindowTest::TearDown();
    }

    static QList<wTabView*> views() {
        QList<wTabView*> list;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<wTabView*>(widget))
                list << view;
        return list;
    }
    // Asks the window links for a tab view (as the menus do) and returns the new window.
    static wTabView* openTabView() {
        const QList<wTabView*> before = views();
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
        QApplication::processEvents();
        for (wTabView* view : views())
            if (!before.contains(view))
                return view;
        ADD_FAILURE() << "no new tab view";
        return nullptr;
    }
    // A tab view of a category, 1000 wide, opened as the menu opens it (the only one open), the
    // event loop not run since.
    wTabView* openAsTheMenuDoes(int32_t categoryPk) {
        mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Tab View"), 270, 1000, 10, 50, 100,
                                                       QString());
        w->pCategoryPk = categoryPk;
        EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
        EXPECT_EQ(views().size(), 1);
        wTabView* view = views().value(0);
        EXPECT_TRUE(view && view->isVisible());
        return view;
    }
    // A tab view of a category, opened at a width (the place the cache keeps).
    wTabView* openFor(int32_t categoryPk, int width = 400) {
        mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("Tab View"), 270, width, 10, 50, 100,
                                                       QString());
        w->pCategoryPk = categoryPk;
        return openTabView();
    }
    // Shows tab `index` and waits until its body is read.
    static txtTab* showTab(wTabView* view, int index) {
        view->tp1()->setCurrentIndex(index);
        txtTab* area = view->txt1(index);
        if (area) {
            EXPECT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 60000));
        }
        return area;
    }
    static QStringList captions(const wTabView* view) {
        QStringList list;
        for (int k = 0; k < view->tp1()->count(); ++k)
            list << view->tp1()->tabText(k);
        return list;
    }
    static QStringList listRows(const platform::ListBase* list) {
        QStringList rows;
        for (int row = 0; row < list->ListCount(); ++row)
            rows << list->List(row);
        return rows;
    }
    static void doubleClickRow(platform::ListBase* list, int row) {
        const QPoint at = list->cellRect(row, 0).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    QString documentFile(const QString& diskName) {
        return mDataBase::fDocumentFile(diskName).value_or(QString());
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(TabView, TabsFitTheWidthByTheirEstimateAndTheFirstItemAlwaysKeepsItsTab) {
    const struct {
        QList<int> titleLengths;
        int width;
        int tabs;
        int minimumWidth;
    } cases[] = {
        {{10, 12}, 400, 2, 254},
        // The third tab does not fit; the second stays (estimate 220 over the two).
        {{20, 10, 30}, 400, 2, 300},
        // The second tab (278 under 360) stays; only the third is left out.
        {{20, 20, 25}, 400, 2, 358},
        {{50}, 400, 1, 80},
        {{90, 2}, 400, 1, 400},
        {{10, 12, 30, 40}, 800, 4, 706},
    };
    int n = 0;
    for (const auto& c : cases) {
        const int32_t category = addCategory(QStringLiteral("Fit %1").arg(++n));
        QStringList titles;
        for (int i = 0; i < c.titleLengths.size(); ++i) {
            titles << QString(QChar(u'A' + i)) + QString(c.titleLengths[i] - 1, QLatin1Char('x'));
            ASSERT_GT(addItem(category, titles.last(), storedBody("body " + QByteArray::number(i))), 0);
        }
        wTabView* view = openFor(category, c.width);
        ASSERT_NE(view, nullptr);
        const std::string where = "case " + std::to_string(n);
        EXPECT_EQ(view->form()->width(), c.width) << where;
        EXPECT_EQ(captions(view), titles.mid(0, c.tabs)) << where;
        EXPECT_EQ(view->form()->minimumWidth(), c.minimumWidth) << where;
        EXPECT_EQ(view->GETpIntMaxValue(), c.tabs - 1) << where;
        // A tab left out has no widgets; every tab kept has its text and its list.
        EXPECT_EQ(view->findChildren<txtTab*>().size(), c.tabs) << where;
        EXPECT_EQ(view->findChildren<lstTab*>().size(), c.tabs) << where;
        for (int k = 0; k < c.tabs; ++k)
            EXPECT_EQ(showTab(view, k)->toPlainText(), QStringLiteral("body %1").arg(k)) << where;
        EXPECT_EQ(view->txt1(c.tabs), nullptr);
        view->close();
        QApplication::processEvents();
    }
}

TEST_F(TabView, ACategoryWithoutItemsKeepsTheFormsSingleEmptyTab) {
    wTabView* view = openFor(addCategory(QStringLiteral("Empty")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(captions(view), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(view->txt1(0)->toPlainText().isEmpty());
    EXPECT_FALSE(view->txt1(0)->isEnabled());
    EXPECT_EQ(view->lst1(0)->ListCount(), 0);
    EXPECT_EQ(view->form()->minimumWidth(), 80);
}

// A damaged vault: the documents of the items the building could not read are said once for
// all of them, with the database's message, and the items whose documents were read list
// them; a category whose items cannot be read is said, not shown as one without items.
TEST_F(TabView, WhatCannotBeReadIsSaidOnceNotShownAsNone) {
    const int32_t papers = addCategory(QStringLiteral("Papers"));
    const int32_t report = addItem(papers, QStringLiteral("Report"), storedBody("text"));
    const int32_t second = addItem(papers, QStringLiteral("Second"), storedBody("more"));
    const int32_t third = addItem(papers, QStringLiteral("Third"), storedBody("none"));
    addDocument(third, QStringLiteral("kept.txt"), QStringLiteral("kept.txt"));
    // The documents of the first two in turns, so that every page of the table holds both.
    storetest::addDocumentsInTurns({report, second}, 300);
    const int32_t heap = addCategory(QStringLiteral("Heap"));
    storetest::addItemsInTurns({heap}, 300,
                               storedBody("a note of some length to fill the pages of the table"));
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_doc_main")));
    ASSERT_TRUE(storetest::damageInTheMiddle(QStringLiteral("bas_vau_main")));
    const QString why = QStringLiteral("\rError Code: 11\nError Message: Database Disk Image Is Malformed");

    testsupport::presenter().clear();
    wTabView* view = openFor(papers, 1000);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(captions(view),
              (QStringList{QStringLiteral("Report"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The Documents of these Items Could Not Be Read from the Vault "
                                         "...\rReport\rSecond") +
                          why});
    EXPECT_EQ(listRows(view->lst1(2)), QStringList{QStringLiteral("kept.txt")});
    view->close();
    QApplication::processEvents();

    testsupport::presenter().clear();
    view = openFor(heap, 1000);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(
        boxTexts(),
        QStringList{QStringLiteral("The Items of this Category Could Not Be Read from the Vault ...") + why});
}

TEST_F(TabView, EachBodyFormIsShownWholeAndOnlyTheEncryptedFormIsDisabled) {
    const int32_t category = addCategory(QStringLiteral("Bodies"));
    const QString longText(5000, QLatin1Char('w'));
    const QByteArray encryptedRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ***ENCRYPTED***\\par QUJD}";
    addItem(category, "A rtf", storedBody(kRtf));
    addItem(category, "B plain", storedBody("plain & <b>words</b>"));
    addItem(category, "C stored", QStringLiteral("***ENCRYPTED***\rQUJD"));
    addItem(category, "D base64", storedBody("***encrypted***\rQUJD"));
    addItem(category, "E rtf of encrypted", storedBody(encryptedRtf));
    addItem(category, "F long", storedBody(longText.toUtf8()));
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 6);
    for (int k = 5; k >= 0; --k)
        showTab(view, k);

    const txtTab* rtf = view->txt1(0);
    EXPECT_EQ(rtf->toPlainText(), QStringLiteral("Bold red"));
    const QTextCharFormat styled = rtf->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_EQ(styled.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(rtf->isEnabled());

    EXPECT_EQ(view->txt1(1)->toPlainText(), QStringLiteral("plain & <b>words</b>"));
    EXPECT_TRUE(view->txt1(1)->isEnabled());
    EXPECT_EQ(view->txt1(2)->toPlainText(), QStringLiteral("***ENCRYPTED***\nQUJD"));
    EXPECT_FALSE(view->txt1(2)->isEnabled());
    EXPECT_EQ(view->txt1(3)->toPlainText(), QStringLiteral("***encrypted***\nQUJD"));
    EXPECT_FALSE(view->txt1(3)->isEnabled());
    EXPECT_EQ(view->txt1(4)->toPlainText(), QStringLiteral("***ENCRYPTED***\nQUJD"));
    EXPECT_TRUE(view->txt1(4)->isEnabled());
    // The text limit does not cut a body shown...
    txtTab* longArea = view->txt1(5);
    EXPECT_EQ(longArea->toPlainText(), longText);
    EXPECT_EQ(longArea->LimitText(), 3999);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(view->txt1(k)->isReadOnly());
    // ...it only stops typing.
    longArea->setReadOnly(false);
    longArea->setPlainText(QString(3997, QLatin1Char('w')));
    longArea->moveCursor(QTextCursor::End);
    QTest::keyClicks(longArea, QStringLiteral("xyz"));
    EXPECT_EQ(longArea->toPlainText().size(), 3999);
    EXPECT_TRUE(longArea->toPlainText().endsWith(QStringLiteral("xy")));
}

TEST_F(TabView, ATabChangeShowsThatTabsMembersAndPutsTheFocusInItsText) {
    const int32_t category = addCategory(QStringLiteral("Focus"));
    addItem(category, "One", storedBody("first"));
    addItem(category, "Two", storedBody("second"));
    addItem(category, "Three & more", storedBody("third"));
    wTabView* view = openFor(category);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    showTab(view, 0);
    // Titles are shown as they are ("&" is no shortcut mark).
    EXPECT_EQ(view->tp1()->tabBar()->tabText(1), QStringLiteral("Three && more"));
    EXPECT_EQ(QApplication::focusWidget(), view->txt1(0));
    for (int k : {2, 1, 0}) {
        view->tp1()->setCurrentIndex(k);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), view->txt1(k)) << k;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(view->txt1(j)->isVisible(), j == k) << k << " " << j;
            EXPECT_EQ(view->lst1(j)->isVisible(), j == k) << k << " " << j;
        }
    }

    // A contextual click on the text pops up the Edit menu, whose commands act on the text.
    QMenu* edit = EditMenu();
    ASSERT_NE(edit, nullptr);
    bool shown = false;
    QTimer::singleShot(0, edit, [&] {
        shown = edit->isVisible();
        edit->actions().last()->trigger(); // Select All
        edit->close();
    });
    emit view->txt1(0)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->txt1(0)->textCursor().selectedText(), QStringLiteral("first"));
}

TEST_F(TabView, DocumentsAreSortedAndADoubleClickOpensTheFileOrTheDecryptFileWindow) {
    const int32_t category = addCategory(QStringLiteral("Papers"));
    const int32_t item = addItem(category, "Report", storedBody("text"));
    const int32_t other = addItem(category, "Second", storedBody("more"));
    const QString odd = QStringLiteral("report #1 50% done?.txt");
    addDocument(item, QStringLiteral("beta.pdf"), QStringLiteral("beta.pdf"));
    addDocument(item, QStringLiteral("secret.V23ENC"), QStringLiteral("secret.V23ENC"));
    addDocument(item, odd, odd);
    addDocument(item, QStringLiteral("Alpha.txt"), QStringLiteral("Alpha.txt"));
    addDocument(item, QStringLiteral("gone.txt"), QStringLiteral("gone.txt"));
    addDocument(item, QStringLiteral("../../outside.txt"), QStringLiteral("../../outside.txt"));
    addDocument(other, QStringLiteral("zeta.txt"), QStringLiteral("zeta.txt"));
    for (const QString& disk : {QStringLiteral("beta.pdf"), QStringLiteral("secret.V23ENC"), odd,
                                QStringLiteral("Alpha.txt"), QStringLiteral("zeta.txt")})
        writeFile(documentFile(disk), "content");
    ASSERT_TRUE(documentFile(odd).endsWith(QStringLiteral("/r/") + odd));
    const QString outside = QFileInfo(documentFile(QStringLiteral("zeta.txt"))).absolutePath() +
                            QStringLiteral("/../../outside.txt");
    writeFile(outside, "outside");

    wTabView* view = openFor(category);
    ASSERT_NE(view, nullptr);
    lstTab* list = view->lst1(0);
    EXPECT_EQ(listRows(list),
              (QStringList{"../../outside.txt", "Alpha.txt", "beta.pdf", "gone.txt", odd, "secret.V23ENC"}));
    EXPECT_EQ(listRows(view->lst1(1)), QStringList{QStringLiteral("zeta.txt")});
    EXPECT_EQ(list->CellTag(2, 0).toString(), QStringLiteral("beta.pdf"));
    EXPECT_EQ(list->Cell(2, 1), QString::number(item));
    EXPECT_GT(list->RowTag(2).toString().toInt(), 0);

    // The rows are striped, the first tinted.
    const QImage shown = list->viewport()->grab().toImage();
    const int x = list->viewport()->width() - 12;
    EXPECT_EQ(shown.pixelColor(x, list->cellRect(0, 0).center().y()), AppState().GETpAltRowColour());
    EXPECT_EQ(shown.pixelColor(x, list->cellRect(1, 0).center().y()), QColor(255, 255, 255));

    // A double click with no row selected does nothing.
    list->setListIndex(-1);
    list->DoubleClick(list);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());

    // A document opens with the system, a name with "#", "%", "?" and blanks included.
    doubleClickRow(list, 4);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(documentFile(odd))});
    EXPECT_EQ(AppState().pfolFile, documentFile(odd));

    // An encrypted document (its extension in any letter case) goes to Decrypt File.
    doubleClickRow(list, 5);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_TRUE(wDecryptFile::exists());
    EXPECT_TRUE(wDecryptFile::instance()->isVisible());
    EXPECT_EQ(wDecryptFile::instance()->fFile(), documentFile(QStringLiteral("secret.V23ENC")));
    EXPECT_EQ(AppState().pfolFile, documentFile(QStringLiteral("secret.V23ENC")));

    // A missing file, and a name that would leave the documents folder: the warning, and
    // the file in hand stays.
    for (int row : {3, 0}) {
        testsupport::presenter().clear();
        doubleClickRow(list, row);
        ASSERT_EQ(testsupport::presenter().boxes().size(), 1u) << row;
        EXPECT_EQ(testsupport::presenter().boxes()[0].text,
                  QStringLiteral("ERROR:  Cannot Find this File ...\rIs the Media Mounted and Available ?"));
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(AppState().pfolFile, documentFile(QStringLiteral("secret.V23ENC")));
    }
}

TEST_F(TabView, TwoTabViewsKeepTheirCategoriesWhenTheMainWindowMovesOn) {
    const int32_t garden = addCategory(QStringLiteral("Garden"));
    const int32_t kitchen = addCategory(QStringLiteral("Kitchen"));
    addCategory(QStringLiteral("Office"));
    addItem(garden, "Roses", storedBody("red"));
    addItem(garden, "Tulips", storedBody("yellow"));
    addItem(kitchen, "Bread", storedBody("flour"));
    AppState().SETpDirtyWindow(true);
    activate();

    // With no category chosen the command opens nothing.
    w->pCategoryPk = 0;
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("ActionsTabView")));
    EXPECT_TRUE(views().isEmpty());

    clickNode(QStringLiteral("Garden"));
    ASSERT_EQ(w->pCategoryPk, garden);
    EXPECT_TRUE(w->fHandleMenuCommand(QStringLiteral("ActionsTabView")));
    ASSERT_EQ(views().size(), 1);
    wTabView* first = views().first();
    clickNode(QStringLiteral("Kitchen"));
    ASSERT_EQ(w->pCategoryPk, kitchen);
    wTabView* second = openTabView();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    clickNode(QStringLiteral("Office"));
    addItem(garden, "Asters", storedBody("blue"));
    QApplication::processEvents();
    EXPECT_EQ(first->GETpCategoryPk(), garden);
    EXPECT_EQ(captions(first), (QStringList{"Roses", "Tulips"}));
    EXPECT_EQ(showTab(first, 1)->toPlainText(), QStringLiteral("yellow"));
    EXPECT_EQ(second->GETpCategoryPk(), kitchen);
    EXPECT_EQ(captions(second), QStringList{QStringLiteral("Bread")});
    EXPECT_EQ(showTab(second, 0)->toPlainText(), QStringLiteral("flour"));
}

TEST_F(TabView, ATabViewClosedWhileItBuildsStopsAndGoesAway) {
    const int32_t category = addCategory(QStringLiteral("Busy"));
    for (int i = 0; i < 3; ++i) {
        const int32_t item = addItem(category, QStringLiteral("Item %1").arg(i), storedBody("text"));
        for (int d = 0; d < 20; ++d)
            addDocument(item, QStringLiteral("doc%1.txt").arg(d), QStringLiteral("doc%1.txt").arg(d));
    }
    int closed = 0;
    QTimer::singleShot(0, [&closed] {
        for (wTabView* view : views())
            closed += view->close() ? 1 : 0;
    });
    w->pCategoryPk = category;
    EXPECT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
    EXPECT_EQ(closed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(views().isEmpty());
    // The next request builds a whole new window.
    wTabView* view = openTabView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tp1()->count(), 3);
    EXPECT_EQ(view->lst1(2)->ListCount(), 20);
    EXPECT_TRUE(view->isVisible());
}

// A category of long notes: the window opens while the shown note is still read, with no
// other note read; each note is read when its tab is first shown, the user's clicks taken
// meanwhile, and is laid out a piece at a time once it is in place.
TEST_F(TabView, ALongNoteIsReadWhenItsTabIsShownWhileTheWindowTakesInput) {
    const int32_t category = addCategory(QStringLiteral("Logs"));
    const QByteArray first = longNoteRtf("first");
    const QByteArray third = longNoteRtf("third");
    addItem(category, "A log", storedBody(first));
    addItem(category, "B short", storedBody(kRtf));
    addItem(category, "C log", storedBody(third));
    wTabView* view = openAsTheMenuDoes(category);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 3);
    EXPECT_TRUE(view->txt1(0)->isReadingText());
    EXPECT_TRUE(view->txt1(1)->document()->isEmpty());
    EXPECT_TRUE(view->txt1(2)->document()->isEmpty());
    EXPECT_FALSE(view->txt1(2)->isReadingText());

    // Each note, once in place, is not yet laid out to its end.
    QList<bool> laidOutWhenShown;
    for (int k : {0, 2})
        QObject::connect(view->txt1(k), &platform::RichTextEdit::textShown, view,
                         [&laidOutWhenShown, view, k] {
                             laidOutWhenShown << lastBlockLaidOut(view->txt1(k)->document());
                         });
    // A click on the third tab while the first note is read shows that tab and reads its note.
    QTabBar* bar = view->tp1()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(view->tp1()->currentIndex(), 2);
    EXPECT_TRUE(view->txt1(2)->isVisible());
    EXPECT_TRUE(view->txt1(2)->isReadingText());
    EXPECT_TRUE(view->txt1(1)->document()->isEmpty());

    ASSERT_TRUE(QTest::qWaitFor(
        [view] { return !view->txt1(0)->isReadingText() && !view->txt1(2)->isReadingText(); }, 60000));
    EXPECT_EQ(laidOutWhenShown, (QList<bool>{false, false}));
    EXPECT_EQ(view->txt1(0)->toPlainText(), testsupport::plainTextOfRtf(first));
    EXPECT_EQ(view->txt1(2)->toPlainText(), testsupport::plainTextOfRtf(third));
    EXPECT_TRUE(view->txt1(2)->isEnabled());
    EXPECT_EQ(view->txt1(2)->textCursor().position(), 0);
    EXPECT_TRUE(view->txt1(1)->document()->isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([view] { return lastBlockLaidOut(view->txt1(2)->document()); }, 60000));
    EXPECT_EQ(showTab(view, 1)->toPlainText(), QStringLiteral("Bold red"));

    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A window closed while it reads goes away at once; the note read is dropped.
    ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView));
    ASSERT_EQ(views().size(), 1);
    EXPECT_TRUE(views().first()->txt1(0)->isReadingText());
    EXPECT_TRUE(views().first()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(views().isEmpty());
    platform::workerPool()->waitForDone();
    QApplication::processEvents();
}

// The window opens on the titles and keys alone: each body is fetched when its tab is first
// shown, as it is stored then; an item deleted meanwhile leaves its tab empty and disabled.
TEST_F(TabView, ABodyIsFetchedWhenItsTabIsFirstShown) {
    const int32_t category = addCategory(QStringLiteral("Later"));
    addItem(category, "A first", storedBody("first as stored"));
    const int32_t changed = addItem(category, "B changed", storedBody("before the open"));
    const int32_t deleted = addItem(category, "C deleted", storedBody("deleted after the open"));
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 3);
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("first as stored"));

    storetest::exec(QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?"),
                    {storedBody("after the open"), changed});
    storetest::exec(QStringLiteral("DELETE FROM bas_vau_main WHERE vau_pk = ?"), {deleted});
    EXPECT_EQ(showTab(view, 1)->toPlainText(), QStringLiteral("after the open"));
    EXPECT_TRUE(view->txt1(1)->isEnabled());
    EXPECT_EQ(showTab(view, 2)->toPlainText(), QString());
    EXPECT_FALSE(view->txt1(2)->isEnabled());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// The Tab View takes the item notice: "-" in the main window on an item it shows empties and
// disables that item's tab, whether its body was read (the tab shown, or shown before) or not
// yet; the other tabs keep their bodies.
TEST_F(TabView, AnItemDeletedInTheMainWindowEmptiesAndDisablesItsTab) {
    const int32_t category = addCategory(QStringLiteral("Deletes"));
    const int32_t kept = addItem(category, "A kept", storedBody("kept"));
    addItem(category, "B shown", storedBody("shown"));
    addItem(category, "C read before", storedBody("read before"));
    addItem(category, "D not read", storedBody("not read"));
    AppState().SETpDirtyWindow(true);
    activate();
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 4);
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(showTab(view, 2)->toPlainText(), QStringLiteral("read before"));
    EXPECT_EQ(showTab(view, 1)->toPlainText(), QStringLiteral("shown"));

    const auto removeInMainWindow = [this](const QString& title) {
        clickNode(title);
        ASSERT_EQ(w->itemEditor().row().title, title);
        pressRemove();
        EXPECT_FALSE(w->itemEditor().row().fIsStored()) << title.toStdString();
    };
    // The tab shown empties at once.
    removeInMainWindow(QStringLiteral("B shown"));
    txtTab* shown = view->txt1(1);
    ASSERT_TRUE(QTest::qWaitFor([shown] { return !shown->isReadingText(); }, 10000));
    EXPECT_TRUE(shown->document()->isEmpty());
    EXPECT_FALSE(shown->isEnabled());
    // A tab read before, and one never read: empty and disabled when shown.
    removeInMainWindow(QStringLiteral("C read before"));
    removeInMainWindow(QStringLiteral("D not read"));
    EXPECT_EQ(mDataBase::fCountRecords(QStringLiteral("bas_vau_main")), 1) << kept;
    for (int k : {2, 3}) {
        EXPECT_TRUE(showTab(view, k)->document()->isEmpty()) << k;
        EXPECT_FALSE(view->txt1(k)->isEnabled()) << k;
    }
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(view->txt1(0)->isEnabled());
    EXPECT_EQ(captions(view), (QStringList{"A kept", "B shown", "C read before", "D not read"}));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// "-" in the main window while the Tab View reads the item's body: the body read before the
// delete is given up, and the tab is emptied and disabled.
TEST_F(TabView, AnItemDeletedWhileItsBodyIsReadEmptiesAndDisablesItsTab) {
    const int32_t category = addCategory(QStringLiteral("Reading"));
    addItem(category, "A read", storedBody("read before the delete"));
    AppState().SETpDirtyWindow(true);
    activate();
    clickNode(QStringLiteral("A read"));
    wTabView* view = openAsTheMenuDoes(category);
    ASSERT_NE(view, nullptr);
    txtTab* area = view->txt1(0);
    // The worker has read the body; the text waits to be handed over.
    platform::workerPool()->waitForDone();
    ASSERT_TRUE(area->isReadingText());
    pressRemove();
    EXPECT_FALSE(w->itemEditor().row().fIsStored());
    ASSERT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 10000));
    EXPECT_TRUE(area->document()->isEmpty());
    EXPECT_FALSE(area->isEnabled());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// An item saved in another window: its tab shows the body as stored now, read again when the
// tab is next shown (no other tab is read meanwhile), and at once when it is the tab shown.
TEST_F(TabView, ABodySavedElsewhereIsShownWhenItsTabIsShownAgain) {
    const int32_t category = addCategory(QStringLiteral("Saves"));
    addItem(category, "A first", storedBody("first"));
    addItem(category, "B second", storedBody("second"));
    AppState().SETpDirtyWindow(true);
    activate();
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 2);
    EXPECT_EQ(showTab(view, 1)->toPlainText(), QStringLiteral("second"));
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("first"));
    const int readsBefore = platform::RichTextEdit::TestSeams::readingsOnWorker(*view->txt1(1));

    const auto saveInMainWindow = [this](const QString& title, const QString& text) {
        clickNode(title);
        ASSERT_EQ(w->itemEditor().row().title, title);
        w->txtData->setPlainText(text);
        ASSERT_TRUE(w->fHandleMenuCommand(QStringLiteral("FileSave")));
        const QVariant stored =
            storetest::scalar(QStringLiteral("SELECT vau_data FROM bas_vau_main WHERE vau_pk = ?"),
                              {w->itemEditor().row().key()});
        EXPECT_EQ(storetest::shownBodyText(stored.toString()), text);
    };
    // The hidden tab is read again only once it is shown.
    saveInMainWindow(QStringLiteral("B second"), QStringLiteral("second, saved"));
    EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(*view->txt1(1)), readsBefore);
    EXPECT_EQ(showTab(view, 1)->toPlainText(), QStringLiteral("second, saved"));
    EXPECT_TRUE(view->txt1(1)->isEnabled());
    // The tab shown is read again at once.
    saveInMainWindow(QStringLiteral("B second"), QStringLiteral("second, saved again"));
    txtTab* shown = view->txt1(1);
    ASSERT_TRUE(QTest::qWaitFor([shown] { return !shown->isReadingText(); }, 10000));
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("second, saved again"));
    EXPECT_TRUE(shown->isEnabled());
    // Another window's notice of an item no tab holds reads nothing.
    const int readsFirst = platform::RichTextEdit::TestSeams::readingsOnWorker(*view->txt1(0));
    saveInMainWindow(QStringLiteral("A first"), QStringLiteral("first, saved"));
    mWindowLinks::sItemChanged(999'999, mWindowLinks::ItemChange::Row);
    EXPECT_EQ(platform::RichTextEdit::TestSeams::readingsOnWorker(*view->txt1(0)), readsFirst);
    EXPECT_FALSE(shown->isReadingText());
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("first, saved"));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// Documents brought to an item or taken from it elsewhere: its tab lists them again.
TEST_F(TabView, ATabListsItsDocumentsAgainWhenTheyChangeElsewhere) {
    const int32_t category = addCategory(QStringLiteral("Papers"));
    const int32_t item = addItem(category, "A report", storedBody("text"));
    const int32_t other = addItem(category, "B other", storedBody("more"));
    addDocument(item, QStringLiteral("beta.txt"), QStringLiteral("beta.txt"));
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(listRows(view->lst1(0)), QStringList{QStringLiteral("beta.txt")});
    addDocument(item, QStringLiteral("alpha.txt"), QStringLiteral("alpha.txt"));
    addDocument(other, QStringLiteral("zeta.txt"), QStringLiteral("zeta.txt"));
    mWindowLinks::sItemChanged(item, mWindowLinks::ItemChange::Documents);
    EXPECT_EQ(listRows(view->lst1(0)), (QStringList{"alpha.txt", "beta.txt"}));
    EXPECT_TRUE(view->lst1(1)->ListCount() == 0);
    mWindowLinks::sItemChanged(other, mWindowLinks::ItemChange::Documents);
    EXPECT_EQ(listRows(view->lst1(1)), QStringList{QStringLiteral("zeta.txt")});
    EXPECT_EQ(listRows(view->lst1(0)), (QStringList{"alpha.txt", "beta.txt"}));
}

// Plain text from a size on, and dense RTF (a pasted table) as a long note, are read on the
// worker: the window is shown while they are read, and they are shown whole.
TEST_F(TabView, LargeAndDenseBodiesAreReadWhileTheWindowIsShown) {
    const QString plain = QString(QStringLiteral("a plain line\n")).repeated(platform::kLargeText / 13 + 1);
    const QByteArray table = denseTableRtf(platform::kLargeText + 1000);
    const struct {
        const char* name;
        QString stored;
        QString shown;
    } cases[] = {
        {"plain text", storedBody(plain.toUtf8()), plain},
        {"dense table", storedBody(table), testsupport::plainTextOfRtf(table)},
        {"long note", storedBody(longNoteRtf("line")), testsupport::plainTextOfRtf(longNoteRtf("line"))},
    };
    for (const auto& c : cases) {
        const int32_t category = addCategory(QString::fromLatin1(c.name));
        addItem(category, "A body", c.stored);
        // Opened as the menu opens it, the event loop not run since: a body read at once is
        // in place now.
        w->pCategoryPk = category;
        ASSERT_TRUE(mWindowLinks::sOpen(mWindowLinks::Window::TabView)) << c.name;
        ASSERT_EQ(views().size(), 1) << c.name;
        wTabView* view = views().first();
        EXPECT_TRUE(view->isVisible()) << c.name;
        EXPECT_TRUE(view->txt1(0)->isReadingText()) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->txt1(0)->isReadingText(); }, 60000)) << c.name;
        EXPECT_EQ(view->txt1(0)->toPlainText(), c.shown) << c.name;
        EXPECT_TRUE(view->txt1(0)->isEnabled()) << c.name;
        EXPECT_EQ(view->txt1(0)->textCursor().position(), 0) << c.name;
        view->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While Qt lays out a long note a piece at a time, the keys are taken: Quit, pressed in the
// Tab View or in the main window, is handled before the note is laid out to its end.
TEST_F(TabView, QuitIsTakenWhileALongNoteIsLaidOut) {
    QByteArray log = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs24 ";
    for (int i = 0; log.size() < 3'000'000; ++i)
        log += "12:00:00 job " + QByteArray::number(i) + " ok\\par ";
    log += "end}";
    const int32_t category = addCategory(QStringLiteral("Logs"));
    addItem(category, "A log", storedBody(log));
    AppState().SETpDirtyWindow(true);
    activate();
    // The quit is seen where it ends, with no closing fade in between.
    struct NoTransition : platform::TransitionBackend {
        std::unique_ptr<platform::WindowTransition>
        newTransition(const platform::TransitionRequest&) override {
            return nullptr;
        }
    };
    platform::setTransitionBackend(std::make_unique<NoTransition>());

    for (const bool inTabView : {true, false}) {
        const char* where = inTabView ? "Tab View" : "main window";
        m_quitStatus.clear();
        QWidget* window = nullptr;
        platform::RichTextEdit* area = nullptr;
        if (inTabView) {
            wTabView* view = openFor(category, 1000);
            ASSERT_NE(view, nullptr);
            window = view;
            area = view->txt1(0);
        } else {
            clickNode(QStringLiteral("A log"));
            window = w;
            area = w->txtData;
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << where;
        ASSERT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 60000)) << where;
        ASSERT_FALSE(lastBlockLaidOut(area->document())) << where;

        QList<bool> laidOutAtQuit;
        const QPointer<platform::RichTextEdit> shown(area);
        wMain::setQuitHandler([this, &laidOutAtQuit, shown](int status) {
            m_quitStatus << status;
            laidOutAtQuit << (shown && lastBlockLaidOut(shown->document()));
        });
        QCoreApplication::postEvent(
            window->windowHandle(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q")));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_quitStatus.isEmpty(); }, 20000)) << where;
        EXPECT_EQ(laidOutAtQuit, QList<bool>{false}) << where;
        EXPECT_EQ(m_quitStatus, QList<int>{0}) << where;
        // The quit asked the application to leave its event loops: a run of the main loop
        // takes that back, so that later loops (a popup menu's) run.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(views().isEmpty()) << where;
        // The quit closed the main window: the next turn opens it again.
        if (inTabView) {
            delete w;
            openWindow();
            AppState().SETpDirtyWindow(true);
            activate();
        }
    }
}

// Each body is fetched with its text on the worker, on a read-only connection of its own: the
// window is shown before its first body is read, and a writer holding the vault holds neither
// the window nor the tab. A read that still fails once the wait is over is said, and the body is
// read again when its tab is next shown: the item is not taken for a deleted one.
TEST_F(TabView, BodiesAreFetchedOnTheWorkerAndAFailedReadIsSaidAndTriedAgain) {
    const int32_t category = addCategory(QStringLiteral("Held"));
    addItem(category, "A first", storedBody("first"));
    addItem(category, "B second", storedBody("second"));
    addItem(category, "C third", storedBody("third"));
    wTabView* view = openAsTheMenuDoes(category);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tp1()->count(), 3);
    EXPECT_TRUE(view->txt1(0)->isReadingText());
    EXPECT_TRUE(view->txt1(0)->document()->isEmpty());
    EXPECT_EQ(showTab(view, 0)->toPlainText(), QStringLiteral("first"));

    // A writer holds the vault a moment: the tab waits for it, the event loop goes on.
    auto writer = std::make_unique<VaultWriter>();
    view->tp1()->setCurrentIndex(1);
    txtTab* second = view->txt1(1);
    EXPECT_TRUE(second->isReadingText());
    QTest::qWait(200);
    EXPECT_TRUE(second->isReadingText());
    writer->release();
    ASSERT_TRUE(QTest::qWaitFor([second] { return !second->isReadingText(); }, 10000));
    EXPECT_EQ(second->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(second->isEnabled());
    EXPECT_TRUE(testsupport::presenter().boxes().empty());

    // A writer that holds it longer than a read waits: the failure is said, the tab is not
    // disabled as a deleted item's, and the next showing of the tab reads the body. The read
    // waits as long as the vault's connection does, well under the program's own wait here.
    writer.reset();
    mDataBase::SETpBusyTimeout(300);
    writer = std::make_unique<VaultWriter>();
    view->tp1()->setCurrentIndex(2);
    txtTab* third = view->txt1(2);
    ASSERT_TRUE(QTest::qWaitFor([third] { return !third->isReadingText(); }, 4300));
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(
        testsupport::presenter().boxes()[0].text,
        QStringLiteral("This Item Could Not Be Read from the Vault ...\rError Message: database is locked"));
    EXPECT_TRUE(third->document()->isEmpty());
    EXPECT_TRUE(third->isEnabled());
    writer.reset();
    showTab(view, 0);
    EXPECT_EQ(showTab(view, 2)->toPlainText(), QStringLiteral("third"));
    EXPECT_TRUE(third->isEnabled());
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u);
}

// Qt lays a text without a page height out as one page of 8,388,607 pixels and loops for ever at
// the line that would pass it. A note taller than that is laid out to its end in pages, in both
// windows: one of some 19 million pixels in the rich form, its last line reached by scrolling,
// and one of some 26 million pixels, past the height QTextEdit's scroll range holds (21,474,836
// pixels), in the bounded form, its last line reached there. Each paragraph of the notes is one
// letter of 96 points: as tall as lines of the windows' own letters, in about an eighth of the
// paragraphs, which are what reading and laying a note out cost.
TEST_F(TabView, ANoteTallerThanQtsSinglePageIsLaidOutToItsEnd) {
    constexpr qreal kQtsSinglePage = 8'388'607;
    struct Row {
        const char* title;
        bool inTabView;
        qreal height;
        bool bounded;
    };
    const Row rows[] = {
        {"Tab rich", true, 19'000'000, false},
        {"Tab bounded", true, 26'000'000, true},
        {"Main rich", false, 19'000'000, false},
        {"Main bounded", false, 26'000'000, true},
    };
    // `paragraphs` paragraphs of one large letter each, the last one "the last line" in small ones
    // (or a large letter too).
    const auto tallNote = [](int paragraphs, const QByteArray& last) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs192 ";
        rtf.reserve(rtf.size() + 6 * qsizetype(paragraphs) + last.size());
        for (int i = 1; i < paragraphs; ++i)
            rtf += "x\\par ";
        return rtf + last + '}';
    };
    // The height of a paragraph, as the rich layout places it.
    const qreal paragraphHeight = [&] {
        QTextDocument doc;
        platform::readRtf(tallNote(1000, "x"), &doc);
        return (doc.documentLayout()->documentSize().height() - 2 * doc.documentMargin()) / 1000;
    }();
    ASSERT_GT(paragraphHeight, 100);
    const int32_t category = addCategory(QStringLiteral("Tall"));
    std::map<QString, int> lineCounts;
    for (const Row& row : rows) {
        const int lines = static_cast<int>(row.height / paragraphHeight);
        lineCounts[QString::fromLatin1(row.title)] = lines;
        addItem(category, row.title, storedBody(tallNote(lines, "{\\fs24 the last line}")));
    }
    AppState().SETpDirtyWindow(true);
    activate();
    wTabView* view = openFor(category, 1000);
    ASSERT_NE(view, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const QString title = QString::fromLatin1(row.title);
        platform::RichTextEdit* area = nullptr;
        if (row.inTabView) {
            area = showTab(view, static_cast<int>(captions(view).indexOf(title)));
        } else {
            clickNode(title);
            area = w->txtData;
        }
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([area] { return !area->isReadingText(); }, 60000));
        ASSERT_EQ(area->isBounded(), row.bounded);
        if (row.bounded) {
            platform::BoundedTextView* const bounded = area->boundedView();
            ASSERT_NE(bounded, nullptr);
            EXPECT_TRUE(bounded->isVisible());
            EXPECT_TRUE(bounded->isReadOnly());
            EXPECT_EQ(area->plainText().count(QLatin1Char('\n')) + 1, lineCounts[title]);
            ASSERT_GT(bounded->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(testsupport::lastLineShown(*bounded), QStringLiteral("the last line"));
            continue;
        }
        ASSERT_EQ(area->document()->blockCount(), lineCounts[title]);
        // The text is laid out in pages Qt can pass (a page of no height would never end).
        const qreal page = area->document()->pageSize().height();
        ASSERT_GT(page, 0);
        ASSERT_NE(page, kQtsSinglePage);
        // Laid out to its end, the scroll range holds it all (a width change lays it out again).
        QScrollBar* const bar = area->verticalScrollBar();
        ASSERT_TRUE(QTest::qWaitFor(
            [area, bar] { return lastBlockLaidOut(area->document()) && bar->maximum() > 18'000'000; },
            120000));
        const qreal height = area->document()->documentLayout()->documentSize().height();
        EXPECT_GT(height, 18'000'000);
        EXPECT_LT(height, platform::RichTextEdit::kBoundedHeight);
        EXPECT_FALSE(area->isBounded());
        // Every line stays in its place below the one before, past Qt's single page too.
        const QTextDocument* doc = area->document();
        qreal above = -1;
        for (int n = 0; n < doc->blockCount(); n += 997) {
            const qreal y = doc->findBlockByNumber(n).layout()->position().y();
            ASSERT_GT(y, above) << n;
            above = y;
        }
        // The last line is reached by scrolling: it lies in the view scrolled to the end.
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const QRectF last =
            area->document()->documentLayout()->blockBoundingRect(area->document()->lastBlock());
        EXPECT_GT(last.height(), 0);
        EXPECT_GE(last.top(), bar->value());
        EXPECT_LE(last.bottom(), bar->value() + area->viewport()->height());
    }
}
