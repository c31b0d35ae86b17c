/*
 * Checks the presenter returned by testsupport::presenter, and platform::fButtonIndex. showMessage
 * records each box and beep in order and returns a button index. That index comes from answers
 * scripted with answerNext, by index, caption or role; when no answer is left, the default button
 * is used. An answer that names no button of the box fails the test. fButtonIndex maps a caption
 * or role to an index, or to -1.
 */
#include "common/TestSupport.h"
#include "platform/MessagePresenter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(RecordingPresenter, RecordsBoxesAndBeepsInOrderAndAnswersFromScript) {
    auto& rec = testsupport::presenter();
    platform::MessageBoxSpec request;
    request.caption = QStringLiteral("Question");
    request.buttons = QStringList{QStringLiteral("Move"), QStringLiteral("Copy"), QStringLiteral("Cancel")};
    request.defaultButton = 1;
    // Answer 2 is Cancel, the third button.
    rec.answerNext(2);
    platform::beep();
    EXPECT_EQ(platform::showMessage(request), 2);
    // The script has run out: the default button answers.
    EXPECT_EQ(platform::showMessage(request), 1);
    // Three entries: the beep, recorded first, and then the two boxes.
    ASSERT_EQ(rec.entries().size(), 3u);
    EXPECT_TRUE(rec.entries()[0].isBeep);
    EXPECT_EQ(rec.boxes().size(), 2u);
    EXPECT_EQ(rec.beepCount(), 1);
}

// An answer that names its button by caption or role finds it wherever the box puts it.
TEST(RecordingPresenter, AnswersNameTheirButtonByCaptionOrRole) {
    auto& rec = testsupport::presenter();
    platform::MessageBoxSpec request;
    request.caption = QStringLiteral("Discard the changes?");
    // Both orders of the same two buttons are tried, so answers have to be looked up by caption or
    // role rather than taken from a fixed place.
    for (const QStringList& buttons : {QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")},
                                       QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard")}}) {
        request.buttons = buttons;
        const int discard = int(buttons.indexOf(QStringLiteral("Discard")));
        request.defaultButton = discard;
        // With two buttons, Cancel sits at 1 minus Discard's index: 1 when Discard is first, 0
        // when it is second.
        request.cancelButton = 1 - discard;
        rec.answerNext("Discard");
        EXPECT_EQ(platform::showMessage(request), discard);
        rec.answerNext(QStringLiteral("Cancel"));
        EXPECT_EQ(platform::showMessage(request), 1 - discard);
        rec.answerNext(platform::ButtonRole::Cancel);
        EXPECT_EQ(platform::showMessage(request), 1 - discard);
        rec.answerNext(platform::ButtonRole::Default);
        EXPECT_EQ(platform::showMessage(request), discard);
    }
    // A box without buttons of its own has the one button "OK".
    platform::MessageBoxSpec note;
    note.caption = QStringLiteral("Saved");
    rec.answerNext("OK");
    EXPECT_EQ(platform::showMessage(note), 0);
}

TEST(RecordingPresenter, AnAnswerNamingNoButtonOfTheBoxFailsTheTest) {
    platform::MessageBoxSpec request;
    request.caption = QStringLiteral("Discard the changes?");
    request.buttons = QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")};
    request.defaultButton = 1;
    auto& rec = testsupport::presenter();
    int answer = -1;
    // Each block must add exactly one non-fatal failure whose message holds the given text, and
    // the box is still answered.
    EXPECT_NONFATAL_FAILURE(
        {
            rec.answerNext("Don't Save");
            answer = platform::showMessage(request);
        },
        "names no button of the box");
    EXPECT_EQ(answer, 1) << "the default button";
    // This box sets no cancel button, so a Cancel role answer names nothing.
    EXPECT_NONFATAL_FAILURE(
        {
            rec.answerNext(platform::ButtonRole::Cancel);
            answer = platform::showMessage(request);
        },
        "<cancel button>");
    // Captions are matched with letter case, so discard does not name Discard.
    EXPECT_NONFATAL_FAILURE(
        {
            rec.answerNext("discard");
            answer = platform::showMessage(request);
        },
        "\"discard\"");
}

TEST(MessageButtons, ButtonIndexByCaptionAndRole) {
    platform::MessageBoxSpec request;
    // A box without buttons counts as the single button OK, so OK and the default role find index
    // 0, and there is no cancel button.
    EXPECT_EQ(platform::fButtonIndex(request, QStringLiteral("OK")), 0);
    EXPECT_EQ(platform::fButtonIndex(request, platform::ButtonRole::Default), 0);
    EXPECT_EQ(platform::fButtonIndex(request, platform::ButtonRole::Cancel), -1);
    EXPECT_EQ(platform::fButtonIndex(request, QStringLiteral("Cancel")), -1);
    request.buttons = QStringList{QStringLiteral("Download Now"), QStringLiteral("Cancel")};
    request.defaultButton = 0;
    request.cancelButton = 1;
    EXPECT_EQ(platform::fButtonIndex(request, QStringLiteral("Download Now")), 0);
    EXPECT_EQ(platform::fButtonIndex(request, QStringLiteral("Cancel")), 1);
    EXPECT_EQ(platform::fButtonIndex(request, QStringLiteral("OK")), -1);
    // An empty caption names no button.
    EXPECT_EQ(platform::fButtonIndex(request, QString()), -1);
    EXPECT_EQ(platform::fButtonIndex(request, platform::ButtonRole::Cancel), 1);
    request.cancelButton = 2; // beyond the buttons: none
    EXPECT_EQ(platform::fButtonIndex(request, platform::ButtonRole::Cancel), -1);
}
