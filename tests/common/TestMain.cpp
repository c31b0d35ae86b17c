// The main of the window tests: the full application object on Qt's offscreen platform.

#include "app/ui/Kestova.h"
#include "common/TestSupport.h"
#include "startup/mWindowRegistry.h"

#include <gtest/gtest.h>

namespace {

// An unhandled error never ends the test program: it fails the test. Set again before every
// test, after the seams were put back.
void failInsteadOfExit() {
    Kestova::setFatalExit(
        [](int status) { ADD_FAILURE() << "the program would end with status " << status; });
}

class FatalExitListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { failInsteadOfExit(); }
};

} // namespace

int main(int argc, char** argv) {
    testsupport::prepareRun();
    Kestova app(argc, argv);
    mWindowRegistry::sRegisterWindows();
    failInsteadOfExit();

    testing::InitGoogleTest(&argc, argv);
    testsupport::installResetListener();
    testing::UnitTest::GetInstance()->listeners().Append(new FatalExitListener);
    const int rc = RUN_ALL_TESTS();
    testsupport::finishRun();
    return rc;
}
