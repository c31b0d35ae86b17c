/*
 * Checks that a control placed with a design rectangle and a set of locks gets its geometry from
 * the container's size measured against the design size. A locked side keeps its distance to that
 * edge, and both opposite sides locked stretch the control. Only the far side locked moves it, and
 * no locks keep it fixed. geometryFor works out one rectangle, and an Anchoring object applies
 * that to each placed control whenever its form is resized.
 */
#include "platform/ui/Anchoring.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::Lock;
using platform::Locks;

TEST(Anchoring, GeometryForEachKindOfLock) {
    const QSize design(200, 100);
    const QRect control(20, 30, 50, 10);
    struct Case {
        const char* name;
        Locks locks;
        QRect grown;  // in a 300 by 160 container
        QRect shrunk; // in a 180 by 90 container
    } cases[] = {
        {"left top: fixed", Lock::Left | Lock::Top, QRect(20, 30, 50, 10), QRect(20, 30, 50, 10)},
        {"no locks: fixed", Lock::None, QRect(20, 30, 50, 10), QRect(20, 30, 50, 10)},
        {"right bottom: moves", Lock::Right | Lock::Bottom, QRect(120, 90, 50, 10), QRect(0, 20, 50, 10)},
        {"left right top: stretches in width", Lock::Left | Lock::Right | Lock::Top, QRect(20, 30, 150, 10),
         QRect(20, 30, 30, 10)},
        {"left top bottom: stretches in height", Lock::Left | Lock::Top | Lock::Bottom, QRect(20, 30, 50, 70),
         QRect(20, 30, 50, 0)},
        {"all four: stretches both ways", Lock::Left | Lock::Top | Lock::Right | Lock::Bottom,
         QRect(20, 30, 150, 70), QRect(20, 30, 30, 0)},
        {"right top: moves sideways", Lock::Right | Lock::Top, QRect(120, 30, 50, 10), QRect(0, 30, 50, 10)},
    };
    // For the grown container, 300 by 160 against 200 by 100 is 100 wider and 60 taller. Right and
    // bottom locks move the control to x 20+100 = 120 and y 30+60 = 90, or stretch it to width
    // 50+100 = 150 and height 10+60 = 70. Shrunk to 180 by 90, the same steps give 0, 20, 30 and
    // 0.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Anchoring::geometryFor(control, c.locks, design, QSize(300, 160)), c.grown)
            << c.name;
        EXPECT_EQ(platform::Anchoring::geometryFor(control, c.locks, design, QSize(180, 90)), c.shrunk)
            << c.name;
    }
}

TEST(Anchoring, ControlsFollowTheContainersResizes) {
    QWidget form;
    form.resize(200, 100);
    platform::Anchoring anchoring(&form, QSize(200, 100));
    auto* fixed = new QLabel(&form);
    auto* moving = new QLabel(&form);
    auto* stretching = new QLabel(&form);
    anchoring.place(fixed, QRect(5, 5, 40, 20), Lock::Left | Lock::Top);
    anchoring.place(moving, QRect(150, 70, 40, 20), Lock::Right | Lock::Bottom);
    anchoring.place(stretching, QRect(5, 30, 190, 40), Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    form.show();

    // Both offsets are 200 here: 150+200 = 350 and 70+200 = 270 for the moving label, 190+200 =
    // 390 and 40+200 = 240 for the stretching one.
    form.resize(400, 300);
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 40, 20));
    EXPECT_EQ(moving->geometry(), QRect(350, 270, 40, 20));
    EXPECT_EQ(stretching->geometry(), QRect(5, 30, 390, 240));

    // Resized through another size and back, every rectangle matches its design exactly, so each
    // layout is worked from the design rectangle rather than from the previous geometry.
    form.resize(250, 120);
    form.resize(200, 100); // back at the design size: nothing has drifted
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 40, 20));
    EXPECT_EQ(moving->geometry(), QRect(150, 70, 40, 20));
    EXPECT_EQ(stretching->geometry(), QRect(5, 30, 190, 40));

    delete moving; // a control that is gone is skipped
    // 100 wider and taller than the design: 190+100 = 290 and 40+100 = 140.
    form.resize(300, 200);
    EXPECT_EQ(stretching->geometry(), QRect(5, 30, 290, 140));
}

TEST(Anchoring, PlacingAControlAgainReplacesItsPlaceAndLocks) {
    QWidget form;
    form.resize(200, 100);
    platform::Anchoring anchoring(&form, QSize(200, 100));
    auto* label = new QLabel(&form);
    anchoring.place(label, QRect(5, 5, 40, 20), Lock::Left | Lock::Top | Lock::Bottom);
    anchoring.place(label, QRect(5, 60, 40, 20), Lock::Left | Lock::Bottom);
    form.show();
    // 50 taller, and only the second placement's bottom lock applies: y becomes 60+50 = 110 and
    // the height stays 20. The first placement's top and bottom locks would have stretched it from
    // y 5 instead.
    form.resize(200, 150);
    EXPECT_EQ(label->geometry(), QRect(5, 110, 40, 20));
}

} // namespace
