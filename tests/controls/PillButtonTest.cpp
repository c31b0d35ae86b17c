/*
 * Tests the pill button with a fixed picture source in which each skin piece is one solid colour,
 * so a snapshot pixel shows which piece was painted there. A scripted subclass replaces the menu
 * popup, records the rows and separators it was given and answers with a chosen action. The
 * fixture's ButtonAction handler records the button's state and a snapshot at the moment it runs.
 * The tests cover the stretched middle between the caps, the pressed look following the pointer,
 * caption placement and the disabled look, the three row arrays behind the menu, menu reporting
 * and painting with no pictures at all.
 */
#include "controls/ui/PillButton.h"
#include "ControlsTestSupport.h"
#include "controls/ControlPictures.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using controlstest::pixel;
using controlstest::snapshot;
using controlstest::solidPicture;

namespace {

// Skin pieces of one colour each, 8 by 18 like the program's; the masks make the top-left
// pixel of the left cap and the top-right pixel of the right cap transparent.
const std::map<QString, QRgb> kSkin{
    {"popnormleft", 0xFF100000},        {"popnormmid", 0xFF200000},    {"popnormright", 0xFF300000},
    {"popnormrightnomenu", 0xFF400000}, {"popdisright", 0xFF500000},   {"popclickleft", 0xFF600000},
    {"popclickmid", 0xFF700000},        {"popclickright", 0xFF800000}, {"popclickrightnomenu", 0xFF900000},
};

// Known piece names give an 8 by 18 picture of their colour. Names starting "mask_" give a black
// mask with one white corner pixel, and any other name gives a null image.
QImage skinPicture(const QString& name) {
    const auto found = kSkin.find(name);
    if (found != kSkin.end()) {
        return solidPicture(8, 18, found->second);
    }
    if (name.startsWith(QStringLiteral("mask_"))) {
        QImage mask = solidPicture(8, 18, 0xFF000000);
        if (name == QStringLiteral("mask_left")) {
            mask.setPixel(0, 0, 0xFFFFFFFF);
        } else if (name == QStringLiteral("mask_right")) {
            mask.setPixel(7, 0, 0xFFFFFFFF);
        }
        return mask;
    }
    return {};
}

// The alpha byte is dropped because pixel() compares 24-bit colours. map::at throws for a name
// that is not in kSkin.
unsigned rgb(const QString& piece) {
    return kSkin.at(piece) & 0xFFFFFFu;
}

// A pill button whose menu is answered by the test instead of a person.
class ScriptedPill : public PillButton {
public:
    // The index counts separators as well: with rows Copy, a divider and Move, choose 2 picks
    // Move. QList::value gives nullptr for an index past the end.
    int choose = -1; // index among the menu's actions, -1 dismisses
    QStringList shown;
    int separators = 0;
    int stateDuringMenu = -1;

protected:
    // The state is recorded here so a test can check whether the button still looked pressed while
    // its menu was up.
    QAction* popUpMenu(QMenu& menu, const QPoint&) override {
        stateDuringMenu = State();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                ++separators;
            } else {
                shown << action->text();
            }
        }
        return choose >= 0 ? menu.actions().value(choose) : nullptr;
    }
};

class PillButtonTest : public testing::Test {
protected:
    void SetUp() override {
        // The picture source is installed before the button is built and shown, and it is cleared
        // in TearDown so it does not reach later tests.
        controls::setPictureSource(skinPicture);
        pill = std::make_unique<ScriptedPill>();
        pill->resize(100, 24);
        // The handler copies State() and a snapshot while it runs, so a test can see the look the
        // button had at that moment rather than after release.
        pill->ButtonAction = [this](PillButton* p) {
            ++actions;
            stateInHandler = p->State();
            imageInHandler = snapshot(*p);
        };
        controlstest::showAndWait(*pill);
    }
    void TearDown() override { controls::setPictureSource({}); }

    std::unique_ptr<ScriptedPill> pill;
    int actions = 0;
    int stateInHandler = -1;
    QImage imageInHandler;
};

} // namespace

TEST(PillButtonOpen, SetsHeight18BeforeRaisingOpen) {
    PillButton pill;
    pill.resize(100, 24);
    int heightAtOpen = 0;
    pill.Open = [&](PillButton* p) { heightAtOpen = p->height(); };
    // open() changes the height from 24 to 18, and Open already sees the new height.
    pill.open();
    EXPECT_EQ(pill.height(), 18);
    EXPECT_EQ(heightAtOpen, 18);
}

TEST_F(PillButtonTest, NormalLookStretchesTheMiddleBetweenTheCaps) {
    const QImage image = snapshot(*pill);
    // A width of 100 leaves 84 middle columns between the two 8-pixel caps: left cap x 0 to 7,
    // middle x 8 to 91, right cap x 92 to 99.
    EXPECT_EQ(pixel(image, 3, 9), rgb("popnormleft"));
    EXPECT_EQ(pixel(image, 8, 9), rgb("popnormmid"));
    EXPECT_EQ(pixel(image, 91, 9), rgb("popnormmid")) << "84 pixels from x 8";
    EXPECT_EQ(pixel(image, 92, 9), rgb("popnormrightnomenu"));
    EXPECT_EQ(pixel(image, 99, 17), rgb("popnormrightnomenu"));
    EXPECT_NE(pixel(image, 0, 0), rgb("popnormleft")) << "the mask makes the corner transparent";
    EXPECT_NE(pixel(image, 99, 0), rgb("popnormrightnomenu"));
}

TEST_F(PillButtonTest, PressedLookWhileHeldInsideAndActionOnlyOnReleaseInside) {
    // A press inside the button sets State 1 and switches all three pieces to their pressed
    // pictures.
    QTest::mousePress(pill.get(), Qt::LeftButton, {}, QPoint(50, 9));
    EXPECT_EQ(pill->State(), 1);
    QImage image = snapshot(*pill);
    EXPECT_EQ(pixel(image, 3, 9), rgb("popclickleft"));
    EXPECT_EQ(pixel(image, 8, 9), rgb("popclickmid"));
    EXPECT_EQ(pixel(image, 95, 9), rgb("popclickrightnomenu"));

    // Dragging below the 24-pixel height restores the normal look, and coming back inside presses
    // it again. Releasing at x 100 counts as outside, so no action is raised.
    controlstest::dragTo(pill.get(), QPoint(50, 30));
    EXPECT_EQ(pill->State(), 0);
    EXPECT_EQ(pixel(snapshot(*pill), 3, 9), rgb("popnormleft"));
    controlstest::dragTo(pill.get(), QPoint(60, 5));
    EXPECT_EQ(pill->State(), 1);
    controlstest::dragTo(pill.get(), QPoint(100, 5));
    QTest::mouseRelease(pill.get(), Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(actions, 0) << "x equal to the width is outside";
    EXPECT_EQ(pill->State(), 0);

    // Point (99, 17) is the last column inside the button, so this click raises the action.
    QTest::mouseClick(pill.get(), Qt::LeftButton, {}, QPoint(99, 17));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(stateInHandler, 1) << "the handler runs while the button still looks pressed";
    EXPECT_EQ(pixel(imageInHandler, 3, 9), rgb("popclickleft"));
    EXPECT_EQ(pill->State(), 0);
}

TEST_F(PillButtonTest, CaptionIsCentredOnALightLineAndGreyWhenDisabled) {
    const auto columnsOf = [](const QImage& image, unsigned colour) {
        std::vector<int> xs;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (pixel(image, x, y) == colour) {
                    xs.push_back(x);
                }
            }
        }
        return xs;
    };
    pill->setCaption(QStringLiteral("IIII"));
    QImage image = snapshot(*pill);
    const auto dark = columnsOf(image, 0x323232u);
    ASSERT_FALSE(dark.empty());
    EXPECT_FALSE(columnsOf(image, 0xE6E6E6u).empty());
    // The caption's horizontal centre is the mean of its leftmost and rightmost dark columns. It
    // must lie within 3 pixels of 50, half the width.
    const int middle =
        (*std::min_element(dark.begin(), dark.end()) + *std::max_element(dark.begin(), dark.end())) / 2;
    EXPECT_NEAR(middle, 50, 3);

    pill->setEnabled(false);
    image = snapshot(*pill);
    EXPECT_TRUE(columnsOf(image, 0x323232u).empty());
    EXPECT_FALSE(columnsOf(image, 0x898989u).empty());
    EXPECT_EQ(pixel(image, 95, 9), rgb("popnormrightnomenu")) << "disabled without menu: the same cap";

    // With a menu, a disabled button uses its own right cap and the caption moves left, starting
    // between x 8 and 11.
    pill->setHasMenu(true);
    image = snapshot(*pill);
    EXPECT_EQ(pixel(image, 95, 9), rgb("popdisright"));
    const auto grey = columnsOf(image, 0x898989u);
    ASSERT_FALSE(grey.empty());
    EXPECT_GE(*std::min_element(grey.begin(), grey.end()), 8) << "the caption starts after the left cap";
    EXPECT_LT(*std::min_element(grey.begin(), grey.end()), 12);
    pill->setEnabled(true);
    EXPECT_EQ(pixel(snapshot(*pill), 95, 9), rgb("popnormright"));
}

TEST_F(PillButtonTest, MenuRowsAndTheirOperations) {
    // ListCount is the last row index, so an empty list gives -1.
    EXPECT_EQ(pill->ListCount(), -1);
    pill->AddRow(QStringLiteral("One"), solidPicture(4, 4, 0xFF00FF00), 11);
    EXPECT_EQ(pill->ListCount(), 0);
    pill->AddDivider();
    pill->AddRow(QStringLiteral("Three"), {}, 33);
    // After this insertion the rows are Zero, One, "-", Three. Position 4 (one past the end) and 9
    // are then refused, so the count stays 3.
    pill->InsertRow(0, QStringLiteral("Zero"), {}, 0);
    pill->InsertRow(pill->ListCount() + 1, QStringLiteral("never"));
    pill->InsertDivider(9);
    EXPECT_EQ(pill->ListCount(), 3);
    EXPECT_EQ(pill->List(pill->ListCount()), "Three");
    EXPECT_EQ(pill->List(2), "-");
    EXPECT_EQ(pill->RowTag(1).toInt(), 11);
    EXPECT_FALSE(pill->Icon(1).isNull());
    EXPECT_TRUE(pill->List(4).isEmpty());
    EXPECT_TRUE(pill->Icon(-1).isNull());
    EXPECT_FALSE(pill->RowTag(7).isValid());
    // These writes change Drei's tag and Zero's icon, while the write at 8, past the end, changes
    // nothing.
    pill->setList(3, QStringLiteral("Drei"));
    pill->setRowTag(3, 3);
    pill->setIcon(0, solidPicture(2, 2, 0xFF0000FF));
    pill->setList(8, QStringLiteral("ignored"));
    // Removing row 0 leaves One, "-", Drei, with the tag 3 at index 2 and no icon there, since
    // Zero's icon went away with its row.
    pill->RemoveRow(0);
    EXPECT_EQ(pill->ListCount(), 2);
    EXPECT_EQ(pill->List(0), "One");
    EXPECT_EQ(pill->RowTag(2).toInt(), 3);
    EXPECT_TRUE(pill->Icon(2).isNull()) << "the three arrays move together";
}

TEST_F(PillButtonTest, ButtonWithMenuPopsUpItsRowsAndReportsAChoice) {
    int menuActions = 0;
    pill->MenuAction = [&](PillButton*) { ++menuActions; };
    pill->setHasMenu(true);
    // With no rows, the menu is still shown while the button is pressed (state 1), but nothing is
    // reported.
    QTest::mouseClick(pill.get(), Qt::LeftButton, {}, QPoint(50, 9));
    EXPECT_EQ(menuActions, 0) << "an empty menu reports nothing";
    EXPECT_EQ(pill->stateDuringMenu, 1);

    pill->AddRow(QStringLiteral("Copy"));
    pill->AddDivider();
    pill->AddRow(QStringLiteral("Move"));
    pill->choose = -1;
    QTest::mouseClick(pill.get(), Qt::LeftButton, {}, QPoint(50, 9));
    EXPECT_EQ(menuActions, 0) << "a dismissed menu reports nothing";
    // Index 2 counts the divider, so the choice is Move. MenuAction is raised once, and
    // ButtonAction is never raised for a menu button.
    pill->choose = 2;
    pill->shown.clear();
    pill->separators = 0;
    QTest::mouseClick(pill.get(), Qt::LeftButton, {}, QPoint(50, 9));
    EXPECT_EQ(menuActions, 1);
    EXPECT_EQ(pill->shown, (QStringList{"Copy", "Move"}));
    EXPECT_EQ(pill->separators, 1);
    EXPECT_EQ(actions, 0) << "a button with menu never raises ButtonAction";
    EXPECT_EQ(pill->State(), 0);
}

TEST(PillButtonPictures, MissingPicturesNeverStopThePainting) {
    // Every picture is null here, so showing, clicking and grabbing must all run without any skin
    // pieces.
    controls::setPictureSource([](const QString&) { return QImage(); });
    PillButton pill;
    pill.setCaption(QStringLiteral("Out"));
    pill.resize(100, 18);
    controlstest::showAndWait(pill);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(10, 9));
    const QImage image = snapshot(pill);
    EXPECT_EQ(image.size(), QSize(100, 18));
    controls::setPictureSource({});
}
