#include "common/TestSupport.h"
#include "platform/MessagePresenter.h"

#include <gtest/gtest.h>

TEST(RecordingPresenter, RecordsBoxesAndBeepsInOrderAndAnswersFromScript) {
    auto& rec = testsupport::presenter();
    platform::MessageBoxSpec request;
    request.caption = QStringLiteral("Question");
    request.buttons = QStringList{QStringLiteral("Move"), QStringLiteral("Copy"), QStringLiteral("Cancel")};
    request.defaultButton = 1;
    rec.answerNext(2);
    platform::beep();
    EXPECT_EQ(platform::showMessage(request), 2);
    // The script has run out: the default button answers.
    EXPECT_EQ(platform::showMessage(request), 1);
    ASSERT_EQ(rec.entries().size(), 3u);
    EXPECT_TRUE(rec.entries()[0].isBeep);
    EXPECT_EQ(rec.boxes().size(), 2u);
    EXPECT_EQ(rec.beepCount(), 1);
}
