// The main of the window tests: the full application object on Qt's offscreen platform.

#include "app/ui/Kestova.h"
#include "common/TestSupport.h"
#include "startup/mWindowRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::prepareRun();
    Kestova app(argc, argv);
    mWindowRegistry::sRegisterWindows();
    app.setFatalExit([](int status) { ADD_FAILURE() << "the program would end with status " << status; });

    testing::InitGoogleTest(&argc, argv);
    testsupport::installResetListener();
    const int rc = RUN_ALL_TESTS();
    testsupport::finishRun();
    return rc;
}
