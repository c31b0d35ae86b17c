/*
 * Tests the About window against a fixture that stages a temporary application folder holding the
 * 128-pixel icon and an empty cache file, fixes the screen size and sets up the cache database.
 * Each test therefore starts from the same images and window-position cache. The tests cover the
 * built form, the version line for each platform code, the window's fixed opening place and the
 * geometry it stores on close, asking again while it is open, and a missing icon. TearDown deletes
 * any window left open and forgets loaded pictures, so the next test loads the icon again from its
 * own folder.
 */
#include "app/mCodeBaseCsh.h"
#include "app/mCodeBaseGlv.h"
#include "app/mImages.h"
#include "app/mProgramInfo.h"
#include "app/ui/wAbout.h"
#include "common/TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AboutWindow : public testing::Test {
protected:
    void SetUp() override {
        // <temp>/bin with its SupportFiles (an empty cache file) and <temp>/Resources.
        const QString base = testsupport::tempDir();
        QDir().mkpath(base + QStringLiteral("/bin/SupportFiles"));
        QDir().mkpath(base + QStringLiteral("/Resources"));
        QFile::copy(QStringLiteral(KESTOVA_STAGE_DIR "/Resources/Kestova_128.png"),
                    base + QStringLiteral("/Resources/Kestova_128.png"));
        platform::setApplicationFolder(base + QStringLiteral("/bin"));
        // Forgotten first, so the icon is loaded from this test's Resources folder and not reused
        // from an earlier test.
        mImages::sForgetPictures();
        mCodeBaseGlv::SETpLocalCacheFileName(QStringLiteral("Kestova_Cache.v23"));
        mCodeBaseGlv::SETpMainScreenWidth(1920);
        mCodeBaseGlv::SETpMainScreenHeight(1200);
        // The cache file is created empty before the cache database call.
        QFile(base + QStringLiteral("/bin/SupportFiles/Kestova_Cache.v23")).open(QIODevice::WriteOnly);
        mCodeBaseCsh::sLTDB_CreateCacheDatabaseIfNotExist();
    }
    void TearDown() override {
        // exists() is checked first because instance() would build and show a new window just to
        // delete it.
        if (wAbout::exists())
            delete wAbout::instance();
        mImages::sForgetPictures();
    }
    static wAbout* openAbout() {
        wAbout* w = wAbout::instance();
        // Waits until the window is on screen so its geometry reflects where it was placed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static QRect cachedAbout() {
        // With no stored "About" row an empty QRect is returned, so the comparison fails visibly.
        if (!mCodeBaseCsh::SQL_s_Cache_FetchWindowPosition(QStringLiteral("About")))
            return {};
        return QRect(mCodeBaseGlv::GETpWinLeft(), mCodeBaseGlv::GETpWinTop(), mCodeBaseGlv::GETpWinWidth(),
                     mCodeBaseGlv::GETpWinHeight());
    }
};

} // namespace

TEST_F(AboutWindow, TheFormAsBuilt) {
    wAbout* w = openAbout();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(w->windowName(), QStringLiteral("About"));
    // Minimum and maximum equal the size, so the window cannot be resized.
    EXPECT_EQ(w->size(), QSize(388, 165));
    EXPECT_EQ(w->minimumSize(), QSize(388, 165));
    EXPECT_EQ(w->maximumSize(), QSize(388, 165));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);

    struct Control {
        QLabel* label;
        QRect geometry;
    } controls[] = {
        {w->sttCopyright, QRect(173, 20, 204, 20)},
        {w->sttProgramName, QRect(173, 42, 195, 25)},
        {w->Canvas1, QRect(20, 14, 134, 131)},
        {w->sttVersion, QRect(173, 72, 195, 20)},
    };
    for (const Control& c : controls) {
        EXPECT_EQ(c.label->geometry(), c.geometry) << c.label->objectName().toStdString();
        EXPECT_EQ(c.label->textInteractionFlags(), Qt::NoTextInteraction);
    }
    EXPECT_EQ(w->sttProgramName->text(), QStringLiteral("Kestova"));
    EXPECT_TRUE(w->sttProgramName->font().bold());
    EXPECT_EQ(w->sttProgramName->font().pointSize(), 14);
    EXPECT_EQ(w->sttProgramName->palette().color(QPalette::WindowText), QColor(0x4C, 0x4C, 0x4C));
    EXPECT_EQ(w->sttCopyright->font().pointSize(), 10);
    EXPECT_EQ(w->sttCopyright->text(), wAbout::fCopyrightText());
    EXPECT_FALSE(w->sttCopyright->text().isEmpty());
    EXPECT_EQ(w->Canvas1->focusPolicy(), Qt::NoFocus);
    // Equal cache keys mean the canvas shows the very pixmap mImages holds.
    EXPECT_EQ(w->Canvas1->pixmap().cacheKey(), mImages::Kestova_128().cacheKey());
    EXPECT_EQ(w->Canvas1->pixmap().size(), QSize(128, 128));
}

// "M" and "m" both give OSX, so the code's case is ignored. "X" and an empty code both give "...".
// Each window is deleted so the next openAbout builds one that reads the new code.
TEST_F(AboutWindow, VersionLineForEachPlatformCode) {
    mProgramInfo::SETpVersionNumbers(1, 0, 0);
    const struct {
        const char* code;
        const char* line;
    } cases[] = {
        {"M", "1.0.0 - OSX - 13012013_1200"}, {"m", "1.0.0 - OSX - 13012013_1200"},
        {"W", "1.0.0 - WIN - 13012013_1200"}, {"l", "1.0.0 - LIN - 13012013_1200"},
        {"X", "1.0.0 - ... - 13012013_1200"}, {"", "1.0.0 - ... - 13012013_1200"},
    };
    for (const auto& c : cases) {
        mCodeBaseGlv::SETpPlatform(QString::fromLatin1(c.code));
        wAbout* w = openAbout();
        EXPECT_EQ(w->sttVersion->text(), QLatin1String(c.line)) << c.code;
        delete w;
    }
}

TEST_F(AboutWindow, AlwaysOpensAtItsFixedPlaceAndStoresItsPlaceOnClose) {
    // A stored position exists, yet the window still opens at (100, 120).
    mCodeBaseCsh::SQL_s_Cache_UpdateWindowPosition(QStringLiteral("About"), 165, 388, 700, 500, 100,
                                                   QString());
    wAbout* w = openAbout();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(100, 120));
    w->move(300, 310);
    QTest::qWait(10);
    const QRect moved = w->geometry();
    EXPECT_TRUE(w->close());
    // Closing deletes the window later, so deferred deletes are run before exists() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wAbout::exists());
    EXPECT_EQ(cachedAbout(), moved);

    // A new instance ignores the stored row.
    EXPECT_EQ(openAbout()->geometry().topLeft(), QPoint(100, 120));
}

TEST_F(AboutWindow, AskingAgainWhileOpenGivesTheSameWindowUnchanged) {
    wAbout* w = openAbout();
    w->move(400, 420);
    QTest::qWait(10);
    const QPoint place = w->geometry().topLeft();
    // The changed platform code does not affect the open window: instance() returns it with its
    // place and its OSX version line unchanged.
    mCodeBaseGlv::SETpPlatform(QStringLiteral("W"));
    EXPECT_EQ(wAbout::instance(), w);
    EXPECT_EQ(w->geometry().topLeft(), place);
    EXPECT_TRUE(w->sttVersion->text().contains(QStringLiteral(" - OSX - ")));
}

TEST_F(AboutWindow, AMissingIconLeavesTheCanvasEmpty) {
    QFile::remove(testsupport::tempDir() + QStringLiteral("/Resources/Kestova_128.png"));
    wAbout* w = openAbout();
    EXPECT_TRUE(w->Canvas1->pixmap().isNull());
    // A missing icon leaves the canvas empty and reports nothing through the presenter.
    EXPECT_TRUE(testsupport::presenter().entries().empty());
}
