/*
 * Tests the rounded frame over a black parent: the fill, a one-pixel border and corners cut by a
 * 16 by 16 oval. The frame must also report enter, move, press, drag, release and leave to its
 * callbacks with frame-local coordinates. Grabs take only the frame's rectangle from the parent,
 * so pixels outside the rounded corners show the parent's black.
 */
#include "controls/ui/RoundedFrame.h"
#include "ControlsTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using controlstest::dragTo;
using controlstest::hover;
using controlstest::pixel;

namespace {

// A frame over a black parent, as the search box of a window is set: white, a 1-pixel
// light-grey border and corners rounded by a 16 by 16 oval.
class RoundedFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // The parent fills itself with black, so any pixel the frame leaves unpainted reads as
        // 0x000000 in the grab.
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        parent.setPalette(palette);
        parent.resize(320, 60);
        frame = new RoundedFrame(&parent);
        frame->setGeometry(10, 10, 299, 31);
        frame->setFillColour(QColor(0xFF, 0xFF, 0xFF));
        frame->setBorderWidth(1);
        frame->setBorderColour(QColor(0xCC, 0xCC, 0xCC));
        frame->setCornerSize(QSize(16, 16));
    }
    // The grab rectangle equals the frame's geometry, so image coordinates are frame coordinates.
    // Point (298, 30) is the frame's bottom-right pixel.
    QImage picture() { return parent.grab(QRect(10, 10, 299, 31)).toImage(); }

    QWidget parent;
    RoundedFrame* frame = nullptr;
};

TEST_F(RoundedFrameTest, PaintsItsFillBorderAndRoundedCorners) {
    const QImage image = picture();
    EXPECT_EQ(pixel(image, 150, 15), 0xFFFFFFu); // the fill
    EXPECT_EQ(pixel(image, 150, 0), 0xCCCCCCu);  // the top border, straight part
    EXPECT_EQ(pixel(image, 0, 15), 0xCCCCCCu);   // the left border
    EXPECT_EQ(pixel(image, 298, 15), 0xCCCCCCu); // the right border
    EXPECT_EQ(pixel(image, 150, 30), 0xCCCCCCu); // the bottom border
    EXPECT_EQ(pixel(image, 0, 0), 0x000000u);    // outside the rounded corners
    EXPECT_EQ(pixel(image, 298, 30), 0x000000u);
    EXPECT_EQ(pixel(image, 4, 4), 0xFFFFFFu); // inside the corner's curve

    // With no border, the fill reaches the outer edge, so the top line takes the new fill colour.
    frame->setBorderWidth(0);
    frame->setFillColour(QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(pixel(picture(), 150, 0), 0x112233u);
}

TEST_F(RoundedFrameTest, ReportsTheMouseToItsOwner) {
    QStringList events;
    frame->MouseEnter = [&](RoundedFrame*) { events << "enter"; };
    frame->MouseExit = [&](RoundedFrame*) { events << "exit"; };
    frame->MouseMove = [&](RoundedFrame*, int x, int y) {
        events << QStringLiteral("move %1,%2").arg(x).arg(y);
    };
    // The press handler returns true. The release test below shows that without a press handler
    // the frame does not report the release.
    frame->MouseDown = [&](RoundedFrame*, int x, int y) {
        events << QStringLiteral("down %1,%2").arg(x).arg(y);
        return true;
    };
    frame->MouseDrag = [&](RoundedFrame*, int x, int y) {
        events << QStringLiteral("drag %1,%2").arg(x).arg(y);
    };
    frame->MouseUp = [&](RoundedFrame*, int x, int y) { events << QStringLiteral("up %1,%2").arg(x).arg(y); };
    parent.show();
    (void)QTest::qWaitForWindowExposed(&parent);

    // The enter event is sent directly. Its positions are local (5, 5) and window (15, 15), but
    // the enter callback takes no coordinates.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(frame, &enter);
    hover(frame, QPoint(20, 10));
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(30, 12));
    dragTo(frame, QPoint(40, 14));
    // The release point differs from the last drag point, which shows that MouseUp gets the
    // release's own position.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(41, 14));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(frame, &leave);
    EXPECT_EQ(events, (QStringList{"enter", "move 20,10", "down 30,12", "drag 40,14", "up 41,14", "exit"}));
}

TEST_F(RoundedFrameTest, WithoutAPressHandlerNoReleaseIsReported) {
    bool asked = false;
    frame->MouseUp = [&](RoundedFrame*, int, int) { asked = true; };
    // No MouseDown handler is set, so the release is not passed to MouseUp.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(30, 12));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_FALSE(asked);
}

} // namespace
