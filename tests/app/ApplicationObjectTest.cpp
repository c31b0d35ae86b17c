/*
 * Checks the shared application object: App() gives the same pointer each time and is the
 * KestovaState that AppState() returns, with its default colours and flags. Also checks the
 * program's name, build and version formatting, and that an exception escaping an event handler
 * shows error 1999 and ends through the fatal-exit seam with status 1.
 */
#include "app/mProgramInfo.h"
#include "app/ui/Kestova.h"
#include "common/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ApplicationObject, DefaultsOfTheSharedState) {
    Kestova* app = App();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(App(), app);
    EXPECT_EQ(&AppState(), static_cast<KestovaState*>(app));
    EXPECT_EQ(app->GETpWindowColourE(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(app->GETpWindowColourS(), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(app->GETpAltRowColour(), QColor(0xE6, 0xED, 0xF5));
    // The logging level's default includes the double quotes.
    EXPECT_EQ(app->GETpSystemLoggingLevel(), QStringLiteral("\"99\""));
    EXPECT_FALSE(app->pDebug);
    EXPECT_FALSE(app->GETpDirtyWindow());
    EXPECT_FALSE(app->GETpRestartRequired());
    EXPECT_FALSE(app->GETpJustDecrypted());
    EXPECT_FALSE(app->GETpViewerOpen());
    EXPECT_FALSE(app->GETpLoggedOn2DB());
    EXPECT_FALSE(app->GETpDontWritePosZero());
}

TEST(ApplicationObject, ProgramInfo) {
    EXPECT_EQ(mProgramInfo::GETpProgramName(), QStringLiteral("Kestova"));
    EXPECT_EQ(mProgramInfo::GETpProgramBuild(), QStringLiteral("13012013_1200"));
    mProgramInfo::SETpVersionNumbers(3, 0, 12);
    EXPECT_EQ(mProgramInfo::GETpProgramVersion(), QStringLiteral("3.0.12"));
    // Put back to 1.0.0 so later tests see the usual version.
    mProgramInfo::SETpVersionNumbers(1, 0, 0);
}

TEST(ApplicationObject, ExceptionEscapingAnEventHandlerShowsError1999AndEndsTheProgram) {
    static int exitStatus; // outlives the test: the seam keeps the function until the next one
    exitStatus = 0;
    Kestova::setFatalExit([](int status) { exitStatus = status; });
    // The exception is thrown from a zero-delay timer callback, so it escapes an event handler.
    // Two event-loop rounds are run before the checks.
    QTimer::singleShot(0, App(), [] { throw std::runtime_error("out of range: index 7"); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(exitStatus, 1);
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("WARNING:"));
    // The message lines are joined by \r, and the exception's text is upper-cased ("out of range:
    // index 7" becomes "OUT OF RANGE: INDEX 7").
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Error: 1999\rAn Unhandled Exception Occurred ...\rOUT OF RANGE: INDEX 7"));
    EXPECT_EQ(testsupport::presenter().beepCount(), 0);
}
