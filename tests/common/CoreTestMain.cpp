// The main of the core tests: no QApplication and no widgets. A QGuiApplication on the
// offscreen platform gives the text documents their fonts, with no display.

#include "common/TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::prepareRun();
    QGuiApplication app(argc, argv);

    testing::InitGoogleTest(&argc, argv);
    testsupport::installResetListener();
    const int rc = RUN_ALL_TESTS();
    testsupport::finishRun();
    return rc;
}
